// Replays every fuzz target's seed corpus (made at build time by the data set's builders) and every
// committed regression file (inputs on which a fuzzer once found a fault) through the same target
// functions the fuzzers run, so those inputs stay fixed in the Release and the sanitizer builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file()) {
            files.push_back(it->path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

void Replay(const FuzzTarget& target, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::vector<std::uint8_t> bytes = ReadBinaryFile(file);
        EXPECT_EQ(target.function(bytes.data(), bytes.size()), 0);
    }
}

class FuzzReplayTest : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplayTest, SeedsRunCleanly) {
    std::vector<std::string> seeds = FilesIn(fs::path(RW_BINARY_DIR) / "fuzz" / "seeds" / GetParam().name);
    ASSERT_FALSE(seeds.empty()) << "the build makes seeds for every target";
    Replay(GetParam(), seeds);
}

TEST_P(FuzzReplayTest, RegressionsRunCleanly) {
    Replay(GetParam(), FilesIn(fs::path(RW_SOURCE_DIR) / "tests" / "fuzz" / "regressions" / GetParam().name));
}

// Cut-off copies of every seed: the commonest damage a file meets on disk.
TEST_P(FuzzReplayTest, TruncatedSeedsRunCleanly) {
    for (const std::string& file : FilesIn(fs::path(RW_BINARY_DIR) / "fuzz" / "seeds" / GetParam().name)) {
        std::vector<std::uint8_t> bytes = ReadBinaryFile(file);
        for (std::size_t length :
             {std::size_t{0}, bytes.size() / 2, bytes.size() - std::min<std::size_t>(bytes.size(), 1)}) {
            SCOPED_TRACE(file + " cut to " + std::to_string(length));
            EXPECT_EQ(GetParam().function(bytes.data(), length), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, ::testing::ValuesIn(FUZZ_TARGETS),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

} // namespace
