// Path resolution, whole-file I/O, file times and the atomic replace.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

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

namespace {

// What the reads are tried on: a four-byte file "1234", a sparse file of 3 GiB, a FIFO nobody writes to
// and a folder, under the names four.bin, huge.bin, fifo.bin and folder.bin.
void WriteReadSubjects(const CTempFolder& folder) {
    folder.Write("four.bin", "1234");
    folder.WriteSparse("huge.bin", 3ULL * 1024 * 1024 * 1024);
    folder.MakeFifo("fifo.bin");
    ::mkdir(folder.File("folder.bin").c_str(), 0755);
}

} // namespace

TEST(FileSystem, ReadsRefuseHugeAndSpecialFilesWithoutWaiting) {
    CTempFolder folder;
    WriteReadSubjects(folder);
    struct Case {
        const char* file;
        std::size_t limit;
        bool read;
        const char* reason; // part of the reason given, when refused
    } cases[] = {
        {"four.bin", 4, true, ""},
        {"four.bin", 3, false, "4 bytes, more than the 3 allowed"},
        {"huge.bin", MAX_DATA_FILE_BYTES, false, "3221225472 bytes, more than the"},
        {"fifo.bin", MAX_DATA_FILE_BYTES, false, "not a regular file"},
        {"folder.bin", MAX_DATA_FILE_BYTES, false, "not a regular file"},
        {"none.bin", MAX_DATA_FILE_BYTES, false, "no such file"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data{1, 2};
        std::string reason;
        EXPECT_EQ(ReadWholeFile(folder.File(c.file), data, c.limit, &reason), c.read) << c.file;
        EXPECT_EQ(data.size(), c.read ? 4u : 0u) << c.file;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.file << ": " << reason;
    }
    std::vector<std::uint8_t> data;
    EXPECT_FALSE(ReadWholeFile(folder.File("huge.bin"), data)) << "the plain read has a limit too";
    EXPECT_FALSE(ReadWholeFile(folder.File("fifo.bin"), data));
}

// The start of a file is read whatever its size, with the size told; special files are refused as by
// the whole read.
TEST(FileSystem, StartOfAFileIsReadWhateverItsSize) {
    CTempFolder folder;
    WriteReadSubjects(folder);
    struct Case {
        const char* file;
        std::size_t limit;
        std::vector<std::uint8_t> start;
        long long size; // -1: refused
    } cases[] = {
        {"four.bin", 4, {'1', '2', '3', '4'}, 4},
        {"four.bin", 10, {'1', '2', '3', '4'}, 4},
        {"four.bin", 3, {'1', '2', '3'}, 4},
        {"four.bin", 0, {}, 4},
        {"huge.bin", 2, {0, 0}, 3221225472LL},
        {"fifo.bin", 4, {}, -1},
        {"folder.bin", 4, {}, -1},
        {"none.bin", 4, {}, -1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data{9, 9};
        long long size = 7;
        EXPECT_EQ(ReadFileStart(folder.File(c.file), data, c.limit, &size), c.size >= 0) << c.file << " " << c.limit;
        EXPECT_EQ(data, c.start) << c.file << " " << c.limit;
        EXPECT_EQ(size, c.size) << c.file << " " << c.limit;
    }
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

// A second name for a file, the file itself staying where it is: never over an existing file, and a
// copy that fails leaves nothing behind. The copy is what serves where the file system has no links.
TEST(FileSystem, KeptCopyLeavesTheFileInPlaceAndNeverReplacesAnother) {
    CTempFolder folder;
    std::string big(200 * 1024 + 7, 'b'); // more than one read's worth
    big.back() = 'e';
    std::string from = folder.Write("from.dat", big);
    folder.Write("taken.dat", "older");
    folder.MakeFifo("fifo.dat");
    for (bool (*keep)(const std::string&, const std::string&) : {&KeepFileCopy, &CopyFileNoReplace}) {
        SCOPED_TRACE(keep == &KeepFileCopy ? "link or copy" : "copy");
        std::string to = folder.File(keep == &KeepFileCopy ? "kept.dat" : "copied.dat");
        ASSERT_TRUE(keep(from, to));
        EXPECT_EQ(ReadTextFile(to), big);
        EXPECT_EQ(ReadTextFile(from), big) << "the file stays where it was";

        errno = 0;
        EXPECT_FALSE(keep(from, folder.File("taken.dat")));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(ReadTextFile(folder.File("taken.dat")), "older");

        errno = 0;
        EXPECT_FALSE(keep(folder.File("missing.dat"), folder.File("never.dat")));
        EXPECT_EQ(errno, ENOENT);
        EXPECT_FALSE(std::filesystem::exists(folder.File("never.dat")));
    }
    EXPECT_FALSE(CopyFileNoReplace(folder.File("fifo.dat"), folder.File("never.dat"))) << "a FIFO is not waited on";
    SetWriteFailureAfterBytes(1000);
    EXPECT_FALSE(CopyFileNoReplace(from, folder.File("never.dat")));
    SetWriteFailureAfterBytes(-1);
    EXPECT_FALSE(std::filesystem::exists(folder.File("never.dat"))) << "a failed copy leaves nothing";
}

TEST(FileSystem, MakeDirectoriesCreatesEveryLevel) {
    CTempFolder folder;
    std::string deep = folder.File("Hollowmere/Runeweave 2");
    EXPECT_TRUE(MakeDirectories(deep));
    EXPECT_TRUE(MakeDirectories(deep)); // already there
    EXPECT_TRUE(WriteWholeFile(deep + "/x", "1", 1));
}

// The data folder is XDG_DATA_HOME when it is set, else below a home folder that exists exactly as
// named; a home that is missing, a file, the root folder or only a folder of another letter case gives
// none, so nothing is ever made from the root down.
TEST(FileSystem, DataFolderOnlyBelowAHomeThatExists) {
    CTempFolder folder;
    MakeDirectories(folder.File("home"));
    folder.Write("plain-file", std::string("x"));
    const std::string home = folder.File("home");
    const std::string other = folder.File("Home");
    const struct {
        const char* name;
        const char* xdg;
        std::string home;
        std::string expected;
    } cases[] = {
        {"a home that exists", nullptr, home, home + "/.local/share"},
        {"its trailing separators", nullptr, home + "//", home + "/.local/share"},
        {"XDG_DATA_HOME, made when used", "/nowhere/data", home, "/nowhere/data"},
        {"a home that does not exist", nullptr, folder.File("missing"), ""},
        {"a file for a home", nullptr, folder.File("plain-file"), ""},
        {"only another letter case", nullptr, other, ""},
        {"the root folder", nullptr, "/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEnvironmentVariable xdg("XDG_DATA_HOME", c.xdg);
        CEnvironmentVariable variable("HOME", c.home);
        EXPECT_EQ(GetCommonDataFolder(), c.expected);
    }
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

// The game folder becomes the working directory: the one named, else $RW2_GAME_DIR, else the
// executable's folder; a folder that cannot be entered leaves the working directory where it was.
TEST(FileSystem, EnterGameFolderPicksTheNamedThenTheEnvironmentThenTheExecutablesFolder) {
    CTempFolder named;
    CTempFolder fromEnvironment;
    CTempFolder start;
    const std::string missing = named.Path() + "/no such folder";
    struct Case {
        const char* name;
        std::string folder;
        const char* environment; // null: unset
        bool entered;
        std::string expected;
    } cases[] = {
        {"named folder", named.Path(), fromEnvironment.Path().c_str(), true, named.Path()},
        {"environment", "", fromEnvironment.Path().c_str(), true, fromEnvironment.Path()},
        {"empty environment", "", "", true, GetExecutableFolder()},
        {"no environment", "", nullptr, true, GetExecutableFolder()},
        {"missing named folder", missing, nullptr, false, start.Path()},
        {"missing folder from the environment", "", missing.c_str(), false, start.Path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorkingDirectory restore(start.Path());
        CEnvironmentVariable environment("RW2_GAME_DIR", c.environment);
        EXPECT_EQ(EnterGameFolder(c.folder), c.entered);
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(c.expected));
    }
}
