// The libFuzzer entry of one fuzz program; the build names the target with RW_FUZZ_FUNCTION.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return RW_FUZZ_FUNCTION(data, size);
}
