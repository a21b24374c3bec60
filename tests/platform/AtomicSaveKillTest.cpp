// A save killed at any moment (kill -9, a power cut as far as the process can tell) leaves the old file
// or the new one whole, never a mix or a stub; what the killed saves leave behind is cleared by the
// next start.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/os/FileSystem.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr std::size_t FILE_SIZE = 11864; // a profiles file
constexpr int ROUNDS = 25;
constexpr int MAX_DELAY_US = 4000;

// Saves the two images in turn for ever; says "ready" on the pipe after the first whole save.
[[noreturn]] void SaveForEver(const std::string& path, const std::vector<std::uint8_t>& a,
                              const std::vector<std::uint8_t>& b, int readyFd) {
    for (unsigned i = 0;; ++i) {
        const std::vector<std::uint8_t>& image = (i % 2 == 0) ? b : a;
        if (!ReplaceFileAtomic(path, image.data(), image.size())) {
            ::_exit(2);
        }
        if (i == 0) {
            char ready = 'r';
            if (::write(readyFd, &ready, 1) != 1) {
                ::_exit(3);
            }
        }
    }
}

TEST(AtomicSave, KillAtAnyMomentLeavesTheOldOrTheNewFileWhole) {
    CTempFolder folder;
    std::string path = folder.File("profiles.dat");
    std::vector<std::uint8_t> a(FILE_SIZE, 'A');
    std::vector<std::uint8_t> b(FILE_SIZE, 'B');
    a.back() = 'a'; // a cut write of either shows as a wrong last byte or a short file
    b.back() = 'b';
    ASSERT_TRUE(ReplaceFileAtomic(path, a.data(), a.size()));

    std::mt19937 random(20240611); // the kill moments vary from round to round, the same in every run
    std::uniform_int_distribution<int> delay(0, MAX_DELAY_US);
    for (int round = 0; round < ROUNDS; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            SaveForEver(path, a, b, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the saving child did not start";
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

        std::vector<std::uint8_t> now = ReadBinaryFile(path);
        EXPECT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }

    RemoveLeftoverTemps(path);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"profiles.dat"});
}

} // namespace
