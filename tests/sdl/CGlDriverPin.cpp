// Mesa driver pin for the SDL test program.
#include "tests/sdl/CGlDriverPin.h"

#include <dlfcn.h>

#include <string>

namespace {

const char* const DRIVER_FOLDERS[] = {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri",
                                      "/usr/lib64/dri", "/usr/lib/dri"};
constexpr const char* SOFTWARE_DRIVER = "swrast_dri.so";

// A static object, so its constructor pins the driver during static initialization, before any
// test opens a GL context.
const CGlDriverPin s_pin;

} // namespace

CGlDriverPin::CGlDriverPin() {
    for (const char* folder : DRIVER_FOLDERS) {
        std::string path = std::string(folder) + "/" + SOFTWARE_DRIVER;
        // The first folder whose driver loads ends the search; the handle is never closed.
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr) {
            return;
        }
    }
}
