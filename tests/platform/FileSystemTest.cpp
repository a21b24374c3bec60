// Path resolution, whole-file I/O, file times and the atomic replace.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/COsInstanceLock.h"
#include "platform/os/FileSystem.h"
#include "tests/support/TestSupport.h"

TEST(FileSystem, ResolvesSeparatorsAndLetterCase) {
    CTempFolder folder;
    folder.Write("DATA/Fonts/font1.bin", "x");
    folder.Write("data/levels/levels.dat", "y");
    struct Case {
        const char* asked;
        const char* found; // relative to the folder; null = left as asked (with '/' separators)
    } cases[] = {
        {"DATA/Fonts/font1.bin", "DATA/Fonts/font1.bin"},
        {"data/fonts/FONT1.BIN", "DATA/Fonts/font1.bin"},
        {"DATA\\FONTS\\font1.bin", "DATA/Fonts/font1.bin"},
        {"data/levels/levels.dat", "data/levels/levels.dat"},
        {"Data\\Levels\\LEVELS.DAT", "data/levels/levels.dat"},
        {"data//levels/levels.dat", "data/levels/levels.dat"},
        {"data/missing/file.txt", nullptr},
    };
    for (const Case& c : cases) {
        std::string asked = folder.Path() + "/" + c.asked;
        std::string expected = folder.Path() + "/" + (c.found != nullptr ? c.found : "data/missing/file.txt");
        EXPECT_EQ(ResolvePath(asked), expected) << c.asked;
    }
    CWorkingDirectory cwd(folder.Path());
    EXPECT_EQ(ResolvePath("data\\LEVELS\\levels.DAT"), "data/levels/levels.dat");
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(ReadWholeFile("Data/Fonts/Font1.bin", bytes));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{'x'});
}

TEST(FileSystem, ReadWriteAndFileTimes) {
    CTempFolder folder;
    std::string path = folder.File("a.bin");
    std::vector<std::uint8_t> data;
    EXPECT_FALSE(ReadWholeFile(path, data));
    EXPECT_EQ(GetFileSize(path), -1);
    ASSERT_TRUE(WriteWholeFile(path, "hello", 5));
    EXPECT_EQ(GetFileSize(path), 5);
    ASSERT_TRUE(ReadWholeFile(path, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "hello");

    OsFileTime stamp{1234567890, 123456789};
    ASSERT_TRUE(SetFileLastWriteTime(path, stamp));
    OsFileTime read;
    ASSERT_TRUE(GetFileLastWriteTime(path, &read));
    EXPECT_EQ(read, stamp);
    EXPECT_FALSE(GetFileLastWriteTime(folder.File("none"), &read));
}

TEST(FileSystem, AtomicReplaceKeepsTheOldFileWhenTheWriteFails) {
    CTempFolder folder;
    std::string path = folder.File("profiles.dat");
    ASSERT_TRUE(ReplaceFileAtomic(path, "old contents", 12));
    std::string big(4096, 'n');
    SetWriteFailureAfterBytes(100);
    EXPECT_FALSE(ReplaceFileAtomic(path, big.data(), big.size()));
    SetWriteFailureAfterBytes(-1);
    EXPECT_EQ(ReadTextFile(path), "old contents");
    EXPECT_EQ(std::filesystem::directory_iterator(folder.Path())->path().filename(), "profiles.dat")
        << "no temporary file is left behind";
    ASSERT_TRUE(ReplaceFileAtomic(path, big.data(), big.size()));
    EXPECT_EQ(ReadTextFile(path), big);
}

TEST(FileSystem, MakeDirectoriesCreatesEveryLevel) {
    CTempFolder folder;
    std::string deep = folder.File("Hollowmere/Runeweave 2");
    EXPECT_TRUE(MakeDirectories(deep));
    EXPECT_TRUE(MakeDirectories(deep)); // already there
    EXPECT_TRUE(WriteWholeFile(deep + "/x", "1", 1));
}

TEST(InstanceLock, SecondHolderIsRefusedUntilRelease) {
    CTempFolder folder;
    COsInstanceLock::SetLockFolder(folder.Path());
    COsInstanceLock first;
    COsInstanceLock second;
    EXPECT_TRUE(first.TryAcquire("Runeweave 2"));
    EXPECT_FALSE(second.TryAcquire("Runeweave 2"));
    EXPECT_TRUE(second.IsHeldElsewhere());
    EXPECT_TRUE(second.TryAcquire("Another Title"));
    second.Release();
    first.Release();
    EXPECT_TRUE(second.TryAcquire("Runeweave 2"));
    EXPECT_FALSE(second.IsHeldElsewhere());
    COsInstanceLock::SetLockFolder("");
}
