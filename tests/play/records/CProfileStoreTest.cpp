// The profile store: the file's place and size rules, creating, finding, selecting and deleting players,
// the bytes of a new record, safe saving, repairs of damaged files, and the volumes it hands out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/CFEngine.h"
#include "engine/core/CFSound.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/records/RecordBytes.h"
#include "platform/os/COsInstanceLock.h"
#include "platform/os/FileSystem.h"
#include "tests/support/TestSupport.h"

#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The image size, and the offset of record 0 just after the header; record i starts at
// RECORD_START + i * PlayerProfile::SIZE.
constexpr std::size_t IMAGE_SIZE = ProfilesFileImage::SIZE;
constexpr std::size_t RECORD_START = ProfilesFileHeader::SIZE;

// A valid file image with count players named "P1".."Pn".
std::vector<std::uint8_t> MakeImage(int count, int current = 0) {
    std::vector<std::uint8_t> image(IMAGE_SIZE, 0);
    RecordBytes::WriteU32(image.data(), ProfilesFileHeader::OFFSET_VERSION, ProfilesFileImage::VERSION);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, count);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX, current);
    for (int i = 0; i < count && i < ProfilesFileImage::MAX_PROFILES; ++i) {
        std::string name = "P" + std::to_string(i + 1);
        std::memcpy(image.data() + RECORD_START + PlayerProfile::SIZE * static_cast<std::size_t>(i), name.c_str(),
                    name.size());
    }
    return image;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    // The file's place lies under the temporary folder because the fixture sets XDG_DATA_HOME to
    // it.
    std::string ProfilesPath() const { return m_folder.Path() + "/Hollowmere/Runeweave 2/profiles.dat"; }
    void WriteProfiles(const std::vector<std::uint8_t>& bytes) {
        m_folder.Write("Hollowmere/Runeweave 2/profiles.dat", bytes);
    }
    std::vector<std::uint8_t> ImageOf(const CProfileStore& store) const {
        const std::uint8_t* bytes = store.GetImage().Bytes();
        return std::vector<std::uint8_t>(bytes, bytes + IMAGE_SIZE);
    }
    std::size_t LogLines() { return m_host->GetLog().GetLines().size(); }

    // m_data follows m_folder in declaration order, so XDG_DATA_HOME points at the temporary
    // folder before any store in a test body is built, and it is destroyed before the folder.
    CTestHost m_host;
    CTempFolder m_folder;
    CEnvironmentVariable m_data{"XDG_DATA_HOME", m_folder.Path()};
};

// With no file, the store starts empty with a default header of version 279 and logs nothing. The
// save at destruction writes exactly MakeImage(0), so the default header matches the one MakeImage
// writes.
TEST_F(ProfileStoreTest, MissingFileGivesAnEmptyStoreAndIsWrittenAtTheEnd) {
    {
        CProfileStore store;
        EXPECT_EQ(CProfileStore::GetInstance(), &store);
        EXPECT_EQ(store.GetProfileCount(), 0);
        EXPECT_EQ(store.GetCurrentProfile(), nullptr);
        EXPECT_EQ(store.GetHeader()->GetVersion(), 279u);
        EXPECT_FALSE(store.GetHeader()->IsWindowed());
        EXPECT_FALSE(store.GetHeader()->IsCustomCursor());
        EXPECT_EQ(store.GetFilePath("profiles.dat"), ProfilesPath());
        EXPECT_EQ(LogLines(), 0u);
    }
    // Destruction also clears the instance.
    EXPECT_EQ(CProfileStore::GetInstance(), nullptr);
    std::vector<std::uint8_t> written = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(written.size(), IMAGE_SIZE);
    EXPECT_EQ(written, MakeImage(0));
}

// Count, current index (2 names P3), both display options and even the last tail byte are taken
// unchanged, and the save at exit writes back the same bytes.
TEST_F(ProfileStoreTest, ValidFileIsReadWhole) {
    std::vector<std::uint8_t> image = MakeImage(3, 2);
    image[ProfilesFileHeader::OFFSET_WINDOWED] = 1;
    image[ProfilesFileHeader::OFFSET_CUSTOM_CURSOR] = 1;
    image[IMAGE_SIZE - 1] = 0x5A; // the unused tail is kept as it is
    WriteProfiles(image);
    {
        CProfileStore store;
        EXPECT_EQ(store.GetProfileCount(), 3);
        ASSERT_NE(store.GetCurrentProfile(), nullptr);
        EXPECT_EQ(store.GetCurrentProfile()->GetName(), "P3");
        EXPECT_TRUE(store.GetHeader()->IsWindowed());
        EXPECT_TRUE(store.GetHeader()->IsCustomCursor());
        EXPECT_EQ(ImageOf(store), image);
    }
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), image);
}

// Files the store cannot use are set aside as "profiles.dat.bad" and an empty store takes their place.
struct UnusableFile {
    // One unusable file: its name, the size it is padded (with 0x11) or cut to, the version
    // written into it, and the reason the log must name.
    const char* name;
    std::size_t size;
    std::uint32_t version;
    const char* reason;
};

class UnusableProfilesTest : public ProfileStoreTest, public ::testing::WithParamInterface<UnusableFile> {};

// Loading only logs the ".bad" name. The set-aside happens at the first save, which CreateProfile
// performs, and the save at destruction leaves that ".bad" copy as it was.
TEST_P(UnusableProfilesTest, IsKeptAsBadAndReplacedOnSave) {
    std::vector<std::uint8_t> bytes = MakeImage(2);
    RecordBytes::WriteU32(bytes.data(), ProfilesFileHeader::OFFSET_VERSION, GetParam().version);
    // When the size ends before the version field, the written version is cut away with the rest.
    bytes.resize(GetParam().size, 0x11);
    WriteProfiles(bytes);
    {
        CProfileStore store;
        EXPECT_EQ(store.GetProfileCount(), 0);
        EXPECT_EQ(store.GetCurrentProfile(), nullptr);
        EXPECT_EQ(store.GetHeader()->GetVersion(), 279u);
        EXPECT_TRUE(m_host.LogContains("profiles.dat.bad"));
        EXPECT_TRUE(m_host.LogContains(std::string("is unusable (") + GetParam().reason + ")")) << GetParam().reason;
        // Nothing is moved before the first save: a program that never saves leaves the file alone.
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), bytes);
        store.CreateProfile("Nia");
        EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), bytes);
    }
    std::vector<std::uint8_t> written = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(written.size(), IMAGE_SIZE);
    EXPECT_EQ(RecordBytes::ReadI32(written.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT), 1);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), bytes); // still the old file, untouched
}

// The file is one byte short with the right version, which the store would repair. With saving at
// exit off nothing is written: the file stays as it was and no ".bad" appears.
TEST_F(ProfileStoreTest, StoreThatMustNotSaveWritesNothing) {
    std::vector<std::uint8_t> bytes = MakeImage(2);
    bytes.resize(IMAGE_SIZE - 1);
    WriteProfiles(bytes);
    {
        CProfileStore store;
        store.SetSaveAtExit(false);
    }
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), bytes);
    EXPECT_FALSE(FileExists(ProfilesPath() + ".bad"));
}

// Any file shorter than the header is too short, whatever its version. Once the header is whole, a
// version other than 279 makes the file unusable at any size, unlike a right version at a wrong
// size, which the WrongSizeFile cases repair.
INSTANTIATE_TEST_SUITE_P(
    Files, UnusableProfilesTest,
    ::testing::Values(UnusableFile{"Empty", 0, 279, "it is too short to hold the header"},
                      UnusableFile{"CutInsideTheHeader", 12, 279, "it is too short to hold the header"},
                      UnusableFile{"OneByteShortOfTheHeader", RECORD_START - 1, 279,
                                   "it is too short to hold the header"},
                      UnusableFile{"WrongVersion", IMAGE_SIZE, 278, "its version is wrong"},
                      UnusableFile{"WrongVersionOneByteLong", IMAGE_SIZE + 1, 278, "its version is wrong"},
                      UnusableFile{"WrongVersionOneByteShort", IMAGE_SIZE - 1, 280, "its version is wrong"},
                      UnusableFile{"WrongVersionCut", RECORD_START + 100, 0, "its version is wrong"}),
    [](const ::testing::TestParamInfo<UnusableFile>& info) { return std::string(info.param.name); });

// A file of the right version but the wrong size keeps the players it holds: a longer one is read up to
// the image's size, a shorter one up to its last whole record, and the rest of the image is zero. The
// source has three full players (the third current), both display options on and a marked unused tail;
// each case says which of its bytes make the image.
struct WrongSizeFile {
    const char* name;
    std::size_t size;
    std::size_t kept;      // the source's bytes that make the image; the rest is zero
    bool damagedMusic;     // player 1's music volume is 250 (100 once repaired)
    int players;           // loaded
    int current;           // loaded
    const char* sizeLine;  // part of the size repair's log line
    const char* countLine; // the count repair's log line, or null
};

class WrongSizeProfilesTest : public ProfileStoreTest, public ::testing::WithParamInterface<WrongSizeFile> {};

// The source holds three InitNew players scoring 1000, 2000 and 3000, with a last field of 7, 8
// and 9; the third is current, both display options are on and the tail is 0x5A. A file longer
// than the source is padded with 0xA5.
TEST_P(WrongSizeProfilesTest, KeepsTheWholeRecordsAndTheRestIsZero) {
    const WrongSizeFile& c = GetParam();
    std::vector<std::uint8_t> source = MakeImage(0);
    RecordBytes::WriteI32(source.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, 3);
    RecordBytes::WriteI32(source.data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX, 2);
    source[ProfilesFileHeader::OFFSET_CUSTOM_CURSOR] = 1;
    source[ProfilesFileHeader::OFFSET_WINDOWED] = 1;
    for (int i = 0; i < 3; ++i) {
        PlayerProfile player;
        player.InitNew("P" + std::to_string(i + 1));
        player.SetTotalScore(1000 * (i + 1));
        // The last field of the record, so a record cut just before its end is seen to be dropped.
        RecordBytes::WriteI32(player.bytes, PlayerProfile::OFFSET_LEVELS_WITHOUT_SPELL, 7 + i);
        std::memcpy(source.data() + RECORD_START + PlayerProfile::SIZE * static_cast<std::size_t>(i), player.bytes,
                    PlayerProfile::SIZE);
    }
    std::fill(source.end() - ProfilesFileImage::TRAILING_SIZE, source.end(), 0x5A); // the unused tail
    // The music field lies in record 1, the second player, so its repair is expected only while
    // that record still holds a player.
    const std::size_t music = RECORD_START + PlayerProfile::SIZE + PlayerProfile::OFFSET_MUSIC_VOLUME;
    if (c.damagedMusic) {
        RecordBytes::WriteI32(source.data(), music, 250);
    }
    std::vector<std::uint8_t> file = source;
    file.resize(c.size, 0xA5);
    WriteProfiles(file);

    std::vector<std::uint8_t> expected = source;
    // For example, CutOneByteBeforeTheEndOfTheThirdPlayer keeps Records(2) bytes: the third record
    // is zeroed, the count drops from 3 to 2, and current 2 no longer exists, so it becomes 0.
    std::fill(expected.begin() + static_cast<std::ptrdiff_t>(c.kept), expected.end(), 0);
    RecordBytes::WriteI32(expected.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, c.players);
    RecordBytes::WriteI32(expected.data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX, c.current);
    // With a single player kept, record 1 is zeroed anyway and no music repair is logged.
    if (c.damagedMusic && c.players > 1) {
        RecordBytes::WriteI32(expected.data(), music, PlayerProfile::MAX_VOLUME);
    }
    // The size line names the real length and the image size, 11864; each case adds how much of
    // the file was used.
    const std::string sizeLine =
        "[W] Profiles file \"" + ProfilesPath() + "\" is " + std::to_string(c.size) + " bytes long, not 11864; ";
    {
        CProfileStore store;
        EXPECT_EQ(store.GetProfileCount(), c.players);
        EXPECT_EQ(store.GetCurrentIndex(), c.current);
        EXPECT_EQ(ImageOf(store), expected);
        EXPECT_TRUE(m_host.LogContains(sizeLine + c.sizeLine)) << sizeLine + c.sizeLine;
        if (c.countLine != nullptr) {
            EXPECT_TRUE(m_host.LogContains(c.countLine)) << c.countLine;
        }
        EXPECT_EQ(m_host.LogContains("music volume (byte 248) is 250"), c.damagedMusic && c.players > 1);
        EXPECT_FALSE(m_host.LogContains("is unusable"));
        // Loading changes no file; the first Save writes the repaired image and sets the damaged
        // file aside, unchanged, as ".bad".
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), file) << "nothing is moved before the first save";
        EXPECT_TRUE(store.Save());
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), expected) << "the repaired image is saved";
        EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), file) << "the damaged file is kept as it was";
        EXPECT_TRUE(m_host.LogContains("(its size is wrong) is kept as \"" + ProfilesPath() + ".bad\""));
    }
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), expected);
    m_host->GetLog().ClearLines();
    // A second store on the saved file reads the same image and logs nothing, so the repaired
    // image passes every check on load; saving at exit is off, so this store writes nothing.
    CProfileStore again;
    again.SetSaveAtExit(false);
    EXPECT_EQ(ImageOf(again), expected);
    EXPECT_EQ(LogLines(), 0u) << "the saved file needs no further repair";
}

// The byte after the tenth record, where the unused tail begins.
constexpr std::size_t RECORDS_END = RECORD_START + ProfilesFileImage::MAX_PROFILES * PlayerProfile::SIZE;

// The offset just after count whole records: Records(0) is the end of the header and Records(3)
// the end of the third player.
constexpr std::size_t Records(std::size_t count) {
    return RECORD_START + count * PlayerProfile::SIZE;
}

// A longer file is read up to IMAGE_SIZE and the bytes past it are dropped. A shorter one keeps
// whole records only: IMAGE_SIZE - 1 keeps all ten and loses only the tail, Records(5) + 10 keeps
// five (the last two empty), and a cut inside the nth record keeps n - 1. HeaderOnly keeps no
// player, and its current 2 is logged as not existing.
INSTANTIATE_TEST_SUITE_P(
    Files, WrongSizeProfilesTest,
    ::testing::Values(
        WrongSizeFile{"OneByteLonger", IMAGE_SIZE + 1, IMAGE_SIZE, false, 3, 2, "its first 11864 bytes are used",
                      nullptr},
        WrongSizeFile{"GarbageAppended", IMAGE_SIZE + 5000, IMAGE_SIZE, true, 3, 2, "its first 11864 bytes are used",
                      nullptr},
        WrongSizeFile{"OneByteShorter", IMAGE_SIZE - 1, RECORDS_END, false, 3, 2,
                      "its header and the 10 whole profile record(s) it holds are used, the rest is empty", nullptr},
        WrongSizeFile{"CutPastThePlayers", Records(5) + 10, Records(5), true, 3, 2,
                      "its header and the 5 whole profile record(s)", nullptr},
        WrongSizeFile{"CutRightAfterTheThirdPlayer", Records(3), Records(3), false, 3, 2,
                      "its header and the 3 whole profile record(s)", nullptr},
        WrongSizeFile{"CutOneByteBeforeTheEndOfTheThirdPlayer", Records(3) - 1, Records(2), true, 2, 0,
                      "its header and the 2 whole profile record(s)",
                      "[W] Profiles file holds a profile count of 3; 2 is used"},
        WrongSizeFile{"CutInsideTheSecondPlayer", Records(1) + 600, Records(1), true, 1, 0,
                      "its header and the 1 whole profile record(s)",
                      "[W] Profiles file holds a profile count of 3; 1 is used"},
        WrongSizeFile{"CutInsideTheFirstPlayer", Records(0) + 16, Records(0), false, 0, 0,
                      "its header and the 0 whole profile record(s)",
                      "[W] Profiles file holds a profile count of 3; 0 is used"},
        WrongSizeFile{"HeaderOnly", RECORD_START, RECORD_START, false, 0, 0,
                      "its header and the 0 whole profile record(s)",
                      "[W] Profiles file names profile 2 as current, which does not exist"}),
    [](const ::testing::TestParamInfo<WrongSizeFile>& info) { return std::string(info.param.name); });

// A file far past any size limit of a read is no different: only its first bytes are read, and the
// damaged file is kept whole.
TEST_F(ProfileStoreTest, HugeFileOfTheRightVersionKeepsItsPlayers) {
    // The file is sparse and one byte past MAX_DATA_FILE_BYTES, with a valid two-player image
    // written over its start through an "r+b" stream that keeps the length. The store uses the
    // first 11864 bytes, and afterwards the ".bad" file still has the full length.
    const unsigned long long size = MAX_DATA_FILE_BYTES + 1;
    std::vector<std::uint8_t> image = MakeImage(2, 1);
    std::string path = m_folder.WriteSparse("Hollowmere/Runeweave 2/profiles.dat", size);
    {
        std::FILE* out = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(image.data(), 1, image.size(), out), image.size());
        std::fclose(out);
    }
    {
        CProfileStore store;
        EXPECT_EQ(store.GetProfileCount(), 2);
        EXPECT_EQ(store.GetCurrentIndex(), 1);
        EXPECT_EQ(ImageOf(store), image);
        EXPECT_TRUE(m_host.LogContains("is " + std::to_string(size) +
                                       " bytes long, not 11864; its first 11864 bytes are used"));
        EXPECT_TRUE(store.Save());
    }
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), image);
    EXPECT_EQ(GetFileSize(ProfilesPath() + ".bad"), static_cast<long long>(size));
}

// A new record is zero except for its name and the new player's values: 32-bit words at 16
// (regular progress 1), at 248, 252 and 256 (music 25, ambience 50, effects 100) and at 272 (last
// first completion -1), plus flag bytes of 1 at 208, 260..262, 276..280 and 299.
TEST_F(ProfileStoreTest, NewRecordHoldsTheNewPlayerValuesAndNothingElse) {
    CProfileStore store;
    EXPECT_EQ(store.CreateProfile("Aria"), 0);

    std::vector<std::uint8_t> expected(PlayerProfile::SIZE, 0);
    std::memcpy(expected.data(), "Aria", 4);
    const struct {
        std::size_t offset;
        std::int32_t value;
    } words[] = {{16, 1}, {248, 25}, {252, 50}, {256, 100}, {272, -1}};
    for (const auto& w : words) {
        RecordBytes::WriteI32(expected.data(), w.offset, w.value);
    }
    // Byte 262 is the first map visit, 276..280 the congratulation flags 0..4, and 299 the hints,
    // as the damaged-field cases below name them.
    for (std::size_t offset : {208u, 260u, 261u, 262u, 276u, 277u, 278u, 279u, 280u, 299u}) {
        expected[offset] = 1;
    }
    const std::uint8_t* record = store.GetImage().Bytes() + RECORD_START;
    for (std::size_t i = 0; i < PlayerProfile::SIZE; ++i) {
        EXPECT_EQ(record[i], expected[i]) << "byte " << i << " of the new record";
    }
    EXPECT_EQ(store.GetProfileCount(), 1);
    EXPECT_EQ(store.GetCurrentIndex(), 0);

    // The typed view of the same bytes.
    const PlayerProfile* p = store.GetCurrentProfile();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(), "Aria");
    EXPECT_EQ(p->GetRegularProgress(), 1);
    EXPECT_TRUE(p->IsTutorialEnabled());
    EXPECT_EQ(p->GetMusicVolume(), 25);
    EXPECT_EQ(p->GetAmbienceVolume(), 50);
    EXPECT_EQ(p->GetEffectsVolume(), 100);
    EXPECT_TRUE(p->IsTrophyNoticeDue());
    EXPECT_TRUE(p->IsMapTourDue());
    EXPECT_TRUE(p->IsFirstMapVisit());
    EXPECT_EQ(p->GetLastFirstCompletion(), -1);
    EXPECT_TRUE(p->IsCongratulationDue(4));
    EXPECT_TRUE(p->AreHintsOn());
    EXPECT_EQ(p->GetRegularLevelsCompleted(), 0);

    // Creating saves.
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), ImageOf(store));
}

// Each setter must write its value at the listed offset, read back through RecordBytes. The flag
// table places trophies from byte 36 and medals from byte 43, so trophy 6 is byte 42 and medal 11
// is byte 54.
TEST_F(ProfileStoreTest, TypedAccessorsWriteTheirOwnBytes) {
    CProfileStore store;
    store.CreateProfile("Bo");
    PlayerProfile* p = store.GetCurrentProfile();
    ASSERT_NE(p, nullptr);
    const struct {
        std::size_t offset;
        void (*set)(PlayerProfile*);
        std::int32_t value;
    } words[] = {
        {20, [](PlayerProfile* q) { q->SetBonusProgress(7); }, 7},
        {24, [](PlayerProfile* q) { q->SetLongestChain(31); }, 31},
        {28, [](PlayerProfile* q) { q->SetSpellsCast(12); }, 12},
        {32, [](PlayerProfile* q) { q->SetRank(9); }, 9},
        {200, [](PlayerProfile* q) { q->SetTotalScore(123456); }, 123456},
        {204, [](PlayerProfile* q) { q->SetLastMana(75); }, 75},
        {268, [](PlayerProfile* q) { q->SetLastMapButton(3); }, 3},
        {284, [](PlayerProfile* q) { q->SetLevelsShownOnMap(22); }, 22},
        {1148, [](PlayerProfile* q) { q->SetLevelHighestCombo(6); }, 6},
        {1152, [](PlayerProfile* q) { q->SetLevelLongestChain(17); }, 17},
        {1160, [](PlayerProfile* q) { q->SetBlastChains(101); }, 101},
        {1164, [](PlayerProfile* q) { q->SetSpecialFiguresFound(4); }, 4},
        {1168, [](PlayerProfile* q) { q->SetBonusLevelsCompleted(5); }, 5},
        {1172, [](PlayerProfile* q) { q->SetRegularLevelsCompleted(50); }, 50},
        {1176, [](PlayerProfile* q) { q->SetLevelsWithoutLowPotion(30); }, 30},
        {1180, [](PlayerProfile* q) { q->SetLevelsWithoutSpell(15); }, 15},
    };
    // The setters accumulate on one record, and each check reads only its own offset.
    for (const auto& w : words) {
        w.set(p);
        EXPECT_EQ(RecordBytes::ReadI32(p->bytes, w.offset), w.value) << "offset " << w.offset;
    }
    const struct {
        std::size_t offset;
        void (*set)(PlayerProfile*);
    } flags[] = {
        {36 + 6, [](PlayerProfile* q) { q->SetTrophy(6, true); }},
        {43 + 11, [](PlayerProfile* q) { q->SetMedal(11, true); }},
        {246, [](PlayerProfile* q) { q->SetOneTimeFlag(246, true); }},
        {288 + 5, [](PlayerProfile* q) { q->SetSongSeen(5, true); }},
        {294 + 4, [](PlayerProfile* q) { q->SetSpecialFigureFound(4, true); }},
        {1156, [](PlayerProfile* q) { q->SetPotionFilled(true); }},
    };
    for (const auto& f : flags) {
        f.set(p);
        EXPECT_EQ(p->bytes[f.offset], 1) << "offset " << f.offset;
    }
    p->SetMapPosition(0.375f);
    EXPECT_EQ(RecordBytes::ReadU32(p->bytes, 264), 0x3EC00000u); // 0.375 as an IEEE float
    // Header byte 16 belongs to the custom cursor and byte 17 to windowed mode; the display-option
    // repair below names byte 16 for the cursor.
    store.GetHeader()->SetWindowed(true);
    store.GetHeader()->SetCustomCursor(true);
    EXPECT_EQ(store.GetImage().Bytes()[16], 1);
    EXPECT_EQ(store.GetImage().Bytes()[17], 1);
}

// A 19-character name keeps its first 15 characters, byte 15 holds the terminator, and the cut
// name is what FindProfile matches.
TEST_F(ProfileStoreTest, NameIsCutToFifteenCharacters) {
    CProfileStore store;
    store.CreateProfile("ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(store.GetCurrentProfile()->GetName(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(store.GetCurrentProfile()->bytes[15], 0);
    EXPECT_EQ(store.FindProfile("ABCDEFGHIJKLMNO"), 0);
}

// Ten creates fill indices 0..9; the eleventh answers -1 and changes neither the image nor the
// file.
TEST_F(ProfileStoreTest, EleventhCreateDoesNothing) {
    CProfileStore store;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(store.CreateProfile("P" + std::to_string(i + 1)), i);
    }
    std::vector<std::uint8_t> before = ImageOf(store);
    std::vector<std::uint8_t> fileBefore = ReadBinaryFile(ProfilesPath());
    EXPECT_EQ(store.CreateProfile("Eleven"), -1);
    EXPECT_EQ(ImageOf(store), before);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), fileBefore);
    EXPECT_EQ(store.GetProfileCount(), 10);
    EXPECT_EQ(store.FindProfile("Eleven"), -1);
}

// Matching is whole and case-sensitive: "p2", the prefix "P" and "" find nothing. Record 2 lies
// past the count and has a score but no name, and it is never matched, not even by "".
TEST_F(ProfileStoreTest, FindIsExactAndLooksOnlyAtThePlayers) {
    std::vector<std::uint8_t> image = MakeImage(2);
    // A nameless record past the count is no player, whatever it holds.
    RecordBytes::WriteI32(image.data() + RECORD_START + PlayerProfile::SIZE * 2, PlayerProfile::OFFSET_TOTAL_SCORE, 9);
    WriteProfiles(image);
    CProfileStore store;
    EXPECT_EQ(store.FindProfile("P1"), 0);
    EXPECT_EQ(store.FindProfile("P2"), 1);
    EXPECT_EQ(store.FindProfile("p2"), -1);
    EXPECT_EQ(store.FindProfile("P"), -1);
    EXPECT_EQ(store.FindProfile(""), -1);
}

// SetCurrentProfile writes the new index to the file at once; indices at or past the count, and
// negative ones, are ignored.
TEST_F(ProfileStoreTest, SelectingSavesAndIgnoresIndicesOutsideThePlayers) {
    WriteProfiles(MakeImage(3));
    CProfileStore store;
    store.SetCurrentProfile(2);
    EXPECT_EQ(store.GetCurrentProfile()->GetName(), "P3");
    EXPECT_EQ(RecordBytes::ReadI32(ReadBinaryFile(ProfilesPath()).data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX), 2);
    for (int index : {3, 10, -1}) {
        store.SetCurrentProfile(index);
        EXPECT_EQ(store.GetCurrentIndex(), 2) << "index " << index;
    }
}

// The one remaining player cannot be deleted.
TEST_F(ProfileStoreTest, DeletingTheLastPlayerDoesNothing) {
    WriteProfiles(MakeImage(1));
    CProfileStore store;
    std::vector<std::uint8_t> before = ImageOf(store);
    store.DeleteProfile(0);
    EXPECT_EQ(ImageOf(store), before);
    EXPECT_EQ(store.GetProfileCount(), 1);
}

// Records 3 and 4 move down one place, the freed fifth record is zeroed, and the result is saved.
// The current index, 4 before, is expected at 0 afterwards rather than following its player to
// index 3.
TEST_F(ProfileStoreTest, DeletingThirdOfFiveMovesTheLaterOnesDown) {
    WriteProfiles(MakeImage(5, 4));
    CProfileStore store;
    store.DeleteProfile(2);
    EXPECT_EQ(store.GetProfileCount(), 4);
    EXPECT_EQ(store.GetCurrentIndex(), 0);
    const char* names[] = {"P1", "P2", "P4", "P5"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(store.GetProfile(i)->GetName(), names[i]);
    }
    EXPECT_EQ(store.GetProfile(4), nullptr);
    const std::uint8_t* slot5 = store.GetImage().Bytes() + RECORD_START + PlayerProfile::SIZE * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(slot5, slot5 + PlayerProfile::SIZE),
              std::vector<std::uint8_t>(PlayerProfile::SIZE, 0));
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), ImageOf(store));
}

// Indices equal to the count, past it or negative leave the image byte for byte.
TEST_F(ProfileStoreTest, DeletingOutsideThePlayersDoesNothing) {
    WriteProfiles(MakeImage(3, 1));
    CProfileStore store;
    std::vector<std::uint8_t> before = ImageOf(store);
    for (int index : {3, 9, -1}) {
        store.DeleteProfile(index);
        EXPECT_EQ(ImageOf(store), before) << "index " << index;
    }
}

// Reset empties only the image in memory; the file keeps its two players until a save.
TEST_F(ProfileStoreTest, ResetEmptiesTheImageWithoutWriting) {
    WriteProfiles(MakeImage(2));
    CProfileStore store;
    store.Reset();
    EXPECT_EQ(ImageOf(store), MakeImage(0));
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), MakeImage(2));
}

// A write that fails half-way must not cost the player the file they had.
TEST_F(ProfileStoreTest, FailedSaveKeepsThePreviousFileWhole) {
    // The old file holds two players with current 0; every failed save below must leave exactly
    // these bytes.
    std::vector<std::uint8_t> old = MakeImage(2);
    WriteProfiles(old);
    CProfileStore store;
    // Writes fail after 0 bytes, after 5000 bytes and one byte short of the image: before, inside
    // and at the end of the write.
    const struct {
        const char* name;
        long long failAfter;
    } cases[] = {{"nothing written", 0}, {"mid-write", 5000}, {"last byte", static_cast<long long>(IMAGE_SIZE) - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host->GetLog().ClearLines();
        SetWriteFailureAfterBytes(c.failAfter);
        // CreateProfile saves as well and fails in the same way; the explicit Save then reports
        // the failure.
        store.CreateProfile("Cai");
        bool saved = store.Save();
        // -1 turns the injected failure off before the checks.
        SetWriteFailureAfterBytes(-1);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(m_host.LogContains("[E] Profiles file"));
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), old);
        int files = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(ProfilesPath()).parent_path())) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, 1) << "no temporary file is left behind";
        // With the injection off, DeleteProfile(2) removes the player just created and saves two
        // players with current 0, the same bytes as the old file, so the next case again compares
        // against old.
        store.DeleteProfile(2); // back to the two players: this save works and writes the same bytes
    }
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), ImageOf(store));
}

// A kill may come at any step of a save: the profiles file must be whole at each of them, the old image
// or the new one, also in the first save after a repair, which keeps the damaged file under its ".bad"
// name first.
struct SaveWatch {
    // before is the file on disk when the save starts, after the image the save writes, and torn
    // collects the steps at which the file equals neither.
    std::string path;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    std::vector<std::string> steps;
    std::vector<std::string> torn; // the steps at which the profiles file was neither
};

// The hook is a plain function pointer with no context, so the watch is reached through this
// global for the length of one Save.
SaveWatch* s_saveWatch = nullptr;

// Called at each named step of a save; it reads the whole profiles file as it stands at that
// moment.
void WatchSaveStep(const char* step, const std::string& /*file*/) {
    s_saveWatch->steps.emplace_back(step);
    std::vector<std::uint8_t> now = ReadBinaryFile(s_saveWatch->path);
    if (now != s_saveWatch->before && now != s_saveWatch->after) {
        s_saveWatch->torn.emplace_back(step);
    }
}

// A count of 1 with three named records is repaired to three players on load, so the first save
// follows a repair. It keeps the damaged copy before it creates, writes and flushes a temporary
// file and then puts it in the profiles file's place, in that order.
TEST_F(ProfileStoreTest, ProfilesFileIsWholeAtEveryStepOfTheFirstSaveAfterARepair) {
    std::vector<std::uint8_t> image = MakeImage(3);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, 1);
    WriteProfiles(image);
    CProfileStore store;
    store.SetSaveAtExit(false);
    ASSERT_EQ(store.GetProfileCount(), 3);
    // before is the damaged file as written; after is the repaired image held in memory.
    SaveWatch watch{ProfilesPath(), image, ImageOf(store), {}, {}};
    s_saveWatch = &watch;
    SetSaveStepHook(&WatchSaveStep);
    bool saved = store.Save();
    SetSaveStepHook(nullptr);
    s_saveWatch = nullptr;
    EXPECT_TRUE(saved);
    EXPECT_EQ(watch.steps, (std::vector<std::string>{"copy kept", "temporary file created", "temporary file written",
                                                     "temporary file flushed", "file replaced"}));
    EXPECT_TRUE(watch.torn.empty()) << "no whole profiles file after: " << watch.torn.front();
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), image);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), ImageOf(store));
}

// A damaged file removed by hand while the game runs leaves nothing to keep: the saves go on and put the
// players back.
TEST_F(ProfileStoreTest, DamagedFileRemovedDuringTheRunDoesNotStopTheSaves) {
    // The damaged file is deleted after loading, so the save finds nothing to set aside: it writes
    // the image, creates no ".bad" and logs no error.
    std::vector<std::uint8_t> image = MakeImage(3);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, 1);
    WriteProfiles(image);
    CProfileStore store;
    store.SetSaveAtExit(false);
    std::filesystem::remove(ProfilesPath());
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), ImageOf(store));
    EXPECT_FALSE(std::filesystem::exists(ProfilesPath() + ".bad"));
    EXPECT_FALSE(m_host.LogContains("[E] "));
}

// What a save killed before its rename leaves: "profiles.dat.tmp.<pid>.<n>". Beside a missing profiles
// file a whole one is the players' latest save: it is loaded, and the start's clean-up puts it in place
// instead of removing it. A cut or foreign one is no save, and beside a profiles file every leftover goes.
enum class Leftover { WHOLE_TWO, WHOLE_THREE, CUT, WRONG_VERSION };

// One leftover temporary file: its contents, whether its name carries this process's id, and its
// age in seconds.
struct LeftoverFile {
    Leftover contents;
    bool own; // of this process (a save of its own, never a leftover)
    int age;  // seconds before now, for which is newest
};

// One start: whether a one-player profiles file exists, the leftovers, whether they appear before
// or after the store loads, and the players loaded, leftovers removed, players placed and files
// left that are expected.
struct LeftoverCase {
    const char* name;
    bool profilesFile; // a profiles file with one player is there
    std::vector<LeftoverFile> temps;
    bool madeAfterLoad; // the temporary files appear only after the store loaded
    int players;        // loaded
    int removed;        // by the clean-up
    int placed;         // the players of the profiles file after the clean-up (-1: no profiles file)
    int left;           // temporary files still there
};

class LeftoverSaveTest : public ProfileStoreTest, public ::testing::WithParamInterface<LeftoverCase> {};

// Leftovers are named "profiles.dat.tmp.<pid>.<n>", and their modification time is a fixed time
// less their age, so a smaller age is a newer file.
TEST_P(LeftoverSaveTest, WholeSaveBesideAMissingFileIsUsedAndKept) {
    const LeftoverCase& c = GetParam();
    std::string folder = m_folder.Path() + "/Hollowmere/Runeweave 2";
    std::filesystem::create_directories(folder);
    if (c.profilesFile) {
        WriteProfiles(MakeImage(1));
    }
    auto makeTemps = [&]() {
        int n = 0;
        for (const LeftoverFile& temp : c.temps) {
            // WHOLE_TWO holds two players and the other kinds start from three; CUT is cut to 5000
            // bytes, and WRONG_VERSION carries version 278.
            std::vector<std::uint8_t> bytes = MakeImage(temp.contents == Leftover::WHOLE_TWO ? 2 : 3);
            if (temp.contents == Leftover::CUT) {
                bytes.resize(5000);
            } else if (temp.contents == Leftover::WRONG_VERSION) {
                RecordBytes::WriteU32(bytes.data(), ProfilesFileHeader::OFFSET_VERSION, 278);
            }
            // A foreign leftover uses an id one above this process's, so its name differs from the
            // store's own saves.
            int pid = temp.own ? ::getpid() : ::getpid() + 1;
            std::string name = "profiles.dat.tmp." + std::to_string(pid) + "." + std::to_string(++n);
            std::string path = m_folder.Write("Hollowmere/Runeweave 2/" + name, bytes);
            ASSERT_TRUE(SetFileLastWriteTime(path, OsFileTime{1700000000 - temp.age, 0}));
        }
    };
    if (!c.madeAfterLoad) {
        makeTemps();
    }
    CProfileStore store;
    store.SetSaveAtExit(false);
    EXPECT_EQ(store.GetProfileCount(), c.players);
    // The "the whole save" line appears only when the players came from a leftover because no
    // profiles file exists.
    EXPECT_EQ(m_host.LogContains("the whole save"), !c.profilesFile && c.players > 0);
    if (c.madeAfterLoad) {
        makeTemps();
    }
    // RemoveLeftoverSaves answers how many leftovers it deleted.
    EXPECT_EQ(store.RemoveLeftoverSaves(), c.removed);
    std::vector<std::uint8_t> file = ReadBinaryFile(ProfilesPath());
    if (c.placed < 0) {
        EXPECT_FALSE(std::filesystem::exists(ProfilesPath()));
    } else {
        EXPECT_EQ(file, MakeImage(c.placed));
    }
    int left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left += entry.path().filename() != "profiles.dat";
    }
    EXPECT_EQ(left, c.left);
}

// A whole leftover beside an absent profiles file is loaded and put in its place. Of two whole
// ones the newer (age 5, three players) wins and the other is removed. A cut or wrong-version one
// is removed, and no profiles file appears. This process's own temporary file is left alone.
// Beside a profiles file the leftover goes, and one made after loading is neither placed nor
// removed.
INSTANTIATE_TEST_SUITE_P(
    Files, LeftoverSaveTest,
    ::testing::Values(
        LeftoverCase{"WholeSaveBesideAMissingFile", false, {{Leftover::WHOLE_THREE, false, 0}}, false, 3, 0, 3, 0},
        LeftoverCase{"NewestOfTwoWholeSaves",
                     false,
                     {{Leftover::WHOLE_THREE, false, 5}, {Leftover::WHOLE_TWO, false, 60}},
                     false,
                     3,
                     1,
                     3,
                     0},
        LeftoverCase{"CutSave", false, {{Leftover::CUT, false, 0}}, false, 0, 1, -1, 0},
        LeftoverCase{"WrongVersion", false, {{Leftover::WRONG_VERSION, false, 0}}, false, 0, 1, -1, 0},
        LeftoverCase{"OwnSave", false, {{Leftover::WHOLE_THREE, true, 0}}, false, 0, 0, -1, 1},
        LeftoverCase{"BesideTheProfilesFile", true, {{Leftover::WHOLE_THREE, false, 0}}, false, 1, 1, 1, 0},
        LeftoverCase{"WholeSaveFoundOnlyAtTheCleanUp", false, {{Leftover::WHOLE_THREE, false, 0}}, true, 0, 0, -1, 1}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

// Records 0..named-1 hold players; count and current are written into the header, followed by the
// count expected after loading and a log line that must appear.
struct DamagedHeader {
    const char* name;
    int named; // records 0..named-1 hold a player
    std::int32_t count;
    std::int32_t current;
    int expectedCount;
    const char* logLine;
};

class DamagedHeaderTest : public ProfileStoreTest, public ::testing::WithParamInterface<DamagedHeader> {};

// After any header repair the current index is 0, and the current profile is record 0, or null
// with no players.
TEST_P(DamagedHeaderTest, IsRepairedOnLoad) {
    const DamagedHeader& c = GetParam();
    std::vector<std::uint8_t> image = MakeImage(c.named);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, c.count);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX, c.current);
    WriteProfiles(image);
    CProfileStore store;
    EXPECT_EQ(store.GetProfileCount(), c.expectedCount);
    EXPECT_EQ(store.GetCurrentIndex(), 0);
    EXPECT_TRUE(m_host.LogContains(c.logLine));
    if (c.expectedCount == 0) {
        EXPECT_EQ(store.GetCurrentProfile(), nullptr);
    } else {
        EXPECT_EQ(store.GetCurrentProfile(), store.GetProfile(0));
    }
    // Everything the store does afterwards stays inside the ten records.
    store.CreateProfile("New");
    // With ten players kept, CreateProfile answers -1 and the count stays at ten.
    EXPECT_LE(store.GetProfileCount(), ProfilesFileImage::MAX_PROFILES);
    store.DeleteProfile(store.GetProfileCount() - 1);
}

// Counts above ten, the largest int and negatives all become the ten named players; a current
// index past the count or negative becomes 0, also when there are no players.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedHeaderTest,
    ::testing::Values(DamagedHeader{"CountAboveTen", 10, 11, 0, 10, "[W] Profiles file holds a profile count of 11"},
                      DamagedHeader{"HugeCount", 10, 0x7FFFFFFF, 0, 10, "[W] Profiles file holds a profile count of"},
                      DamagedHeader{"NegativeCount", 10, -3, 0, 10, "[W] Profiles file holds a profile count of -3"},
                      DamagedHeader{"CurrentPastCount", 4, 4, 7, 4, "[W] Profiles file names profile 7 as current"},
                      DamagedHeader{"CurrentNegative", 4, 4, -1, 4, "[W] Profiles file names profile -1 as current"},
                      DamagedHeader{"CurrentWithNoPlayers", 0, 0, 2, 0,
                                    "[W] Profiles file names profile 2 as current"}),
    [](const ::testing::TestParamInfo<DamagedHeader>& info) { return std::string(info.param.name); });

// All 16 name bytes hold 'Z' with no terminator. The store keeps 15 and zeroes byte 15, and the
// regular progress at byte 16, right after the name, stays 1.
TEST_F(ProfileStoreTest, UnterminatedNameIsCutAtFifteenCharacters) {
    std::vector<std::uint8_t> image = MakeImage(2);
    std::memset(image.data() + RECORD_START + PlayerProfile::SIZE, 'Z', PlayerProfile::NAME_SIZE);
    image[RECORD_START + PlayerProfile::SIZE + PlayerProfile::NAME_SIZE] = 0x01; // the progress counter after it
    WriteProfiles(image);
    CProfileStore store;
    EXPECT_TRUE(m_host.LogContains("[W] Profiles file: the name of profile 1"));
    EXPECT_EQ(store.GetProfile(1)->GetName(), std::string(15, 'Z'));
    EXPECT_EQ(store.GetProfile(1)->bytes[15], 0);
    EXPECT_EQ(store.GetProfile(1)->GetRegularProgress(), 1);
    EXPECT_EQ(store.GetProfile(0)->GetName(), "P1");
}

// A count outside 0..10 keeps the players whose records hold a name, so the next new player does not
// overwrite one of them.
TEST_F(ProfileStoreTest, DamagedCountKeepsTheNamedPlayersAndTheNextOneIsAddedAfterThem) {
    // The count -1 gives way to the three named records, so the new player gets index 3 instead of
    // overwriting record 0, and CreateProfile's save sets the original file aside.
    std::vector<std::uint8_t> image = MakeImage(3);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, -1);
    WriteProfiles(image);
    CProfileStore store;
    ASSERT_EQ(store.GetProfileCount(), 3);
    EXPECT_EQ(store.CreateProfile("New"), 3);
    EXPECT_EQ(store.GetProfile(0)->GetName(), "P1");
    EXPECT_EQ(store.GetProfile(2)->GetName(), "P3");
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), image) << "the damaged file is kept as it was";
}

// A count that does not match the records: every record that holds a name or a player's progress up to
// the last named one stays a player, in the file's order; empty records among them are left out; a
// player's record without a name gets one. Each record carries its own score, so the test sees the
// progress travel with its player, and a new player afterwards takes a fresh record.
struct PlayerCountCase {
    const char* name;
    std::vector<std::string> records; // "" an empty record, "?" progress without a name, else a name
    std::int32_t count;
    std::int32_t current;
    std::vector<std::string> players; // afterwards, in order
    std::vector<int> from;            // the file record each player comes from
    int expectedCurrent;
    const char* logLine;
};

class PlayerCountTest : public ProfileStoreTest, public ::testing::WithParamInterface<PlayerCountCase> {};

// Record 0 scores 1000 and record 5 scores 6000; distinct scores tell which file record each
// loaded player came from.
std::int32_t ScoreOf(int record) {
    return 1000 * (record + 1);
}

TEST_P(PlayerCountTest, KeepsEveryPlayerAndTheNextNewOneTakesAFreshRecord) {
    const PlayerCountCase& c = GetParam();
    std::vector<std::uint8_t> image = MakeImage(0);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, c.count);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX, c.current);
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        // Each non-empty record gets its score, then a name is copied over the record's start, so
        // a "?" record has progress but no name.
        std::uint8_t* record = image.data() + RECORD_START + PlayerProfile::SIZE * i;
        if (!c.records[i].empty()) {
            RecordBytes::WriteI32(record, PlayerProfile::OFFSET_TOTAL_SCORE, ScoreOf(static_cast<int>(i)));
        }
        if (!c.records[i].empty() && c.records[i] != "?") {
            std::memcpy(record, c.records[i].c_str(), c.records[i].size());
        }
    }
    WriteProfiles(image);
    const int players = static_cast<int>(c.players.size());
    {
        CProfileStore store;
        EXPECT_TRUE(m_host.LogContains(c.logLine)) << c.logLine;
        ASSERT_EQ(store.GetProfileCount(), players);
        EXPECT_EQ(store.GetCurrentIndex(), c.expectedCurrent);
        for (int i = 0; i < players; ++i) {
            EXPECT_EQ(store.GetProfile(i)->GetName(), c.players[i]) << "player " << i;
            EXPECT_EQ(store.GetProfile(i)->GetTotalScore(), ScoreOf(c.from[i])) << "player " << i;
            EXPECT_EQ(store.FindProfile(c.players[i]), i);
        }
        // Players that moved up leave no stale name in the records after the last player.
        for (int i = players; i < ProfilesFileImage::MAX_PROFILES; ++i) {
            const PlayerProfile& left = store.GetImage().profiles[i];
            EXPECT_TRUE(left.GetName().empty()) << "no name is left past the players: record " << i;
        }
        // The next player takes the index just past the kept players, and their scores stay, so no
        // kept record was reused.
        EXPECT_EQ(store.CreateProfile("NEW"), players);
        for (int i = 0; i < players; ++i) {
            EXPECT_EQ(store.GetProfile(i)->GetTotalScore(), ScoreOf(c.from[i])) << "player " << i << " kept";
        }
    }
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), image) << "the damaged file is kept as it was";
    std::vector<std::uint8_t> saved = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(saved.size(), IMAGE_SIZE);
    // The saved count is the kept players plus the new one.
    EXPECT_EQ(RecordBytes::ReadI32(saved.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT), players + 1);
}

// The current index follows its player: in NegativeCountWithAGap current 3 is D, which moves to 2,
// and in EmptyRecordInsideTheCount current 2 becomes 1. A current past the kept players, like 5 in
// CountAboveTheNamed, becomes 0. Ghost in record 5 becomes player 1 after the empty records. A
// nameless record gets "Player" with its position plus one, and in GivenNameIsNotTaken "Player 1"
// is taken, so record 0 gets "Player 2".
INSTANTIATE_TEST_SUITE_P(
    Records, PlayerCountTest,
    ::testing::Values(
        PlayerCountCase{"CountBelowTheNamed",
                        {"ADA1", "BOB2", "CY3"},
                        1,
                        2,
                        {"ADA1", "BOB2", "CY3"},
                        {0, 1, 2},
                        2,
                        "[W] Profiles file holds a profile count of 1; 3 is used"},
        PlayerCountCase{"CountZeroWithNamed",
                        {"ADA1", "BOB2", "CY3"},
                        0,
                        0,
                        {"ADA1", "BOB2", "CY3"},
                        {0, 1, 2},
                        0,
                        "[W] Profiles file holds a profile count of 0; 3 is used"},
        PlayerCountCase{"CountAboveTheNamed",
                        {"ADA1", "BOB2", "CY3"},
                        10,
                        5,
                        {"ADA1", "BOB2", "CY3"},
                        {0, 1, 2},
                        0,
                        "[W] Profiles file holds a profile count of 10; 3 is used"},
        PlayerCountCase{"NegativeCountWithAGap",
                        {"A", "B", "", "D"},
                        -1,
                        3,
                        {"A", "B", "D"},
                        {0, 1, 3},
                        2,
                        "[W] Profiles file holds a profile count of -1; 3 is used"},
        PlayerCountCase{"EmptyRecordInsideTheCount",
                        {"A", "", "C"},
                        3,
                        2,
                        {"A", "C"},
                        {0, 2},
                        1,
                        "[W] Profiles file: profile 1 is empty and no player; the players after it move up"},
        PlayerCountCase{"EmptyRecordBeforeANamedOnePastTheCount",
                        {"A", "", "", "", "", "Ghost"},
                        1,
                        0,
                        {"A", "Ghost"},
                        {0, 5},
                        0,
                        "[W] Profiles file holds a profile count of 1; 2 is used"},
        PlayerCountCase{"CountedRecordWithoutAName",
                        {"A", "?", "C"},
                        3,
                        1,
                        {"A", "Player 2", "C"},
                        {0, 1, 2},
                        1,
                        "[W] Profiles file: profile 1 holds a player's record without a name; it is named "
                        "\"Player 2\""},
        PlayerCountCase{"NamelessRecordBeforeANamedOnePastTheCount",
                        {"A", "?", "C"},
                        1,
                        0,
                        {"A", "Player 2", "C"},
                        {0, 1, 2},
                        0,
                        "it is named \"Player 2\""},
        PlayerCountCase{"GivenNameIsNotTaken",
                        {"?", "Player 1"},
                        2,
                        0,
                        {"Player 2", "Player 1"},
                        {0, 1},
                        0,
                        "profile 0 holds a player's record without a name; it is named \"Player 2\""}),
    [](const ::testing::TestParamInfo<PlayerCountCase>& info) { return std::string(info.param.name); });

// A size of 4 marks a 32-bit field, 1 a byte, and 0 the map position float; damaged and repaired
// are raw bits.
struct DamagedField {
    const char* name;
    std::size_t offset; // within record 0
    int size;           // 4: a 32-bit number, 1: a byte, 0: the float map position (bits given)
    std::uint32_t damaged;
    std::uint32_t repaired;
    const char* logLine;
};

// __builtin_bit_cast keeps the conversion constexpr and gives a float's IEEE bits, for example
// 1.0f as 0x3F800000.
constexpr std::uint32_t FloatBits(float f) {
    return __builtin_bit_cast(std::uint32_t, f);
}

class DamagedFieldTest : public ProfileStoreTest, public ::testing::WithParamInterface<DamagedField> {};

// Every damaged field is brought into its range with a log line; the file on disk is kept as ".bad" by
// the first save, and the saved file holds the repaired value.
TEST_P(DamagedFieldTest, IsRepairedLoggedAndTheDamagedFileKept) {
    const DamagedField& c = GetParam();
    // Record 0 is a full new player with one field damaged, while record 1 holds only the name P2
    // and current is 1; a repair must change neither the count nor the current index.
    std::vector<std::uint8_t> image = MakeImage(2, 1);
    std::uint8_t* record = image.data() + RECORD_START;
    PlayerProfile fresh;
    fresh.InitNew("P1");
    std::memcpy(record, fresh.bytes, PlayerProfile::SIZE);
    if (c.size == 1) {
        record[c.offset] = static_cast<std::uint8_t>(c.damaged);
    } else {
        RecordBytes::WriteU32(record, c.offset, c.damaged);
    }
    WriteProfiles(image);
    {
        CProfileStore store;
        EXPECT_TRUE(m_host.LogContains(c.logLine)) << c.logLine;
        EXPECT_EQ(store.GetProfileCount(), 2);
        EXPECT_EQ(store.GetCurrentIndex(), 1);
        const std::uint8_t* loaded = store.GetProfile(0)->bytes;
        std::uint32_t value = c.size == 1 ? loaded[c.offset] : RecordBytes::ReadU32(loaded, c.offset);
        EXPECT_EQ(value, c.repaired);
        // Nothing else in the record changed.
        std::vector<std::uint8_t> expected(record, record + PlayerProfile::SIZE);
        // Everything except the damaged field must equal the bytes written.
        if (c.size == 1) {
            expected[c.offset] = static_cast<std::uint8_t>(c.repaired);
        } else {
            RecordBytes::WriteU32(expected.data(), c.offset, c.repaired);
        }
        EXPECT_EQ(std::vector<std::uint8_t>(loaded, loaded + PlayerProfile::SIZE), expected);
    }
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), image);
    EXPECT_TRUE(
        m_host.LogContains("[W] Profiles file \"" + ProfilesPath() + "\" (damaged fields were repaired) is kept as"));
    std::vector<std::uint8_t> saved = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(saved.size(), IMAGE_SIZE);
    const std::uint8_t* savedRecord = saved.data() + RECORD_START;
    EXPECT_EQ(c.size == 1 ? savedRecord[c.offset] : RecordBytes::ReadU32(savedRecord, c.offset), c.repaired);
}

// Gives the two's-complement bits of a negative number, e.g. Int(-5) is 0xFFFFFFFB.
constexpr std::uint32_t Int(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

// The rows show these ranges: rank 0..9, regular progress 0..51, bonus progress up to 5, volumes
// 0..100, last map button up to 54, last first completion at least -1, levels shown on the map up
// to 50, figures and bonus levels up to 5, regular levels 0..50, and other counts at least 0. Any
// non-zero flag byte becomes 1, a NaN or infinite map position becomes 0, and finite positions are
// held to 0..1.
INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedFieldTest,
    ::testing::Values(
        DamagedField{"RankPastNine", PlayerProfile::OFFSET_RANK, 4, 12, 9,
                     "profile 0's rank (byte 32) is 12; 9 is used"},
        DamagedField{"RankNegative", PlayerProfile::OFFSET_RANK, 4, Int(-5), 0, "profile 0's rank (byte 32) is -5"},
        DamagedField{"RankHuge", PlayerProfile::OFFSET_RANK, 4, Int(0x7FFFFFFF), 9, "profile 0's rank"},
        DamagedField{"RegularProgressNegative", PlayerProfile::OFFSET_REGULAR_PROGRESS, 4, Int(-3), 0,
                     "regular progress"},
        DamagedField{"RegularProgressPastTheLevels", PlayerProfile::OFFSET_REGULAR_PROGRESS, 4, 400, 51,
                     "regular progress"},
        DamagedField{"BonusProgressPastFive", PlayerProfile::OFFSET_BONUS_PROGRESS, 4, 9, 5, "bonus progress"},
        DamagedField{"NegativeLongestChain", PlayerProfile::OFFSET_LONGEST_CHAIN, 4, Int(-1), 0, "longest chain"},
        DamagedField{"NegativeSpells", PlayerProfile::OFFSET_SPELLS_CAST, 4, Int(-7), 0, "spells cast"},
        DamagedField{"NegativeScore", PlayerProfile::OFFSET_TOTAL_SCORE, 4, Int(-100), 0, "total score"},
        DamagedField{"NegativeMana", PlayerProfile::OFFSET_LAST_MANA, 4, Int(-3), 0, "mana"},
        DamagedField{"MusicPastHundred", PlayerProfile::OFFSET_MUSIC_VOLUME, 4, 250, 100, "music volume"},
        DamagedField{"AmbienceNegative", PlayerProfile::OFFSET_AMBIENCE_VOLUME, 4, Int(-1), 0, "ambience volume"},
        DamagedField{"EffectsPastHundred", PlayerProfile::OFFSET_EFFECTS_VOLUME, 4, 101, 100, "effects volume"},
        DamagedField{"MapButtonPastTheMap", PlayerProfile::OFFSET_LAST_MAP_BUTTON, 4, 55, 54, "last map button"},
        DamagedField{"LastCompletionBelowNone", PlayerProfile::OFFSET_LAST_FIRST_COMPLETION, 4, Int(-2), Int(-1),
                     "last level completed first"},
        DamagedField{"ShownOnMapPastFifty", PlayerProfile::OFFSET_LEVELS_SHOWN_ON_MAP, 4, 51, 50,
                     "levels shown on the map"},
        DamagedField{"NegativeCombo", PlayerProfile::OFFSET_LEVEL_HIGHEST_COMBO, 4, Int(-2), 0, "highest combo"},
        DamagedField{"NegativeLevelChain", PlayerProfile::OFFSET_LEVEL_LONGEST_CHAIN, 4, Int(-2), 0,
                     "level's longest chain"},
        DamagedField{"NegativeBlastChains", PlayerProfile::OFFSET_BLAST_CHAINS, 4, Int(-2), 0, "blast chains"},
        DamagedField{"FiguresPastFive", PlayerProfile::OFFSET_SPECIAL_FIGURES_FOUND, 4, 6, 5, "special figures found"},
        DamagedField{"BonusLevelsPastFive", PlayerProfile::OFFSET_BONUS_LEVELS_COMPLETED, 4, 6, 5,
                     "bonus levels completed"},
        DamagedField{"RegularLevelsPastFifty", PlayerProfile::OFFSET_REGULAR_LEVELS_COMPLETED, 4, 99, 50,
                     "regular levels completed"},
        DamagedField{"RegularLevelsNegative", PlayerProfile::OFFSET_REGULAR_LEVELS_COMPLETED, 4, Int(-1), 0,
                     "regular levels completed"},
        DamagedField{"NegativeLowPotionStreak", PlayerProfile::OFFSET_LEVELS_WITHOUT_LOW_POTION, 4, Int(-4), 0,
                     "levels without low potion"},
        DamagedField{"NegativeSpellFreeStreak", PlayerProfile::OFFSET_LEVELS_WITHOUT_SPELL, 4, Int(-4), 0,
                     "levels without a spell"},
        DamagedField{"TrophyByteTwo", PlayerProfile::OFFSET_TROPHIES + 3, 1, 2, 1, "trophies (byte 39) hold 2"},
        DamagedField{"MedalByte", PlayerProfile::OFFSET_MEDALS + 11, 1, 0xFF, 1, "medals (byte 54) hold 255"},
        DamagedField{"OneTimeFlag", 246, 1, 7, 1, "one-time flags (byte 246)"},
        DamagedField{"NoticeFlag", PlayerProfile::OFFSET_FIRST_MAP_VISIT, 1, 9, 1, "notices (byte 262)"},
        DamagedField{"CongratulationFlag", PlayerProfile::OFFSET_CONGRATULATION_DUE + 4, 1, 3, 1,
                     "congratulations (byte 280)"},
        DamagedField{"SongFlag", PlayerProfile::OFFSET_SONG_SEEN + 5, 1, 2, 1, "songs seen (byte 293)"},
        DamagedField{"FigureFlag", PlayerProfile::OFFSET_SPECIAL_FIGURE_FOUND, 1, 2, 1, "special figures (byte 294)"},
        DamagedField{"HintsFlag", PlayerProfile::OFFSET_HINTS_ON, 1, 4, 1, "hints (byte 299)"},
        DamagedField{"PotionFilledFlag", PlayerProfile::OFFSET_LEVEL_POTION_FILLED, 1, 4, 1, "full potion"},
        DamagedField{"MapPositionNaN", PlayerProfile::OFFSET_MAP_POSITION, 0, 0x7FC00000u, 0,
                     "map position (byte 264) is nan; 0 is used"},
        DamagedField{"MapPositionInfinite", PlayerProfile::OFFSET_MAP_POSITION, 0, 0x7F800000u, 0,
                     "map position (byte 264) is inf; 0 is used"},
        DamagedField{"MapPositionMinusInfinite", PlayerProfile::OFFSET_MAP_POSITION, 0, 0xFF800000u, 0,
                     "map position (byte 264) is -inf; 0 is used"},
        DamagedField{"MapPositionPastTheEnd", PlayerProfile::OFFSET_MAP_POSITION, 0, FloatBits(3.5f), FloatBits(1.0f),
                     "map position (byte 264) is 3.5; 1 is used"},
        DamagedField{"MapPositionBeforeTheStart", PlayerProfile::OFFSET_MAP_POSITION, 0, FloatBits(-0.25f), 0,
                     "map position (byte 264) is -0.25; 0 is used"}),
    [](const ::testing::TestParamInfo<DamagedField>& info) { return std::string(info.param.name); });

// The options shared by all players are yes/no bytes too.
TEST_F(ProfileStoreTest, DisplayOptionBytesPastOneAreRepaired) {
    // Byte 16 holds the custom cursor, so 5 becomes 1, while the windowed byte, already 1, stays.
    std::vector<std::uint8_t> image = MakeImage(1);
    image[ProfilesFileHeader::OFFSET_CUSTOM_CURSOR] = 5;
    image[ProfilesFileHeader::OFFSET_WINDOWED] = 1;
    WriteProfiles(image);
    CProfileStore store;
    EXPECT_TRUE(m_host.LogContains("[W] Profiles file: the display options (byte 16) hold 5; 1 is used"));
    EXPECT_EQ(store.GetImage().header.bytes[ProfilesFileHeader::OFFSET_CUSTOM_CURSOR], 1);
    EXPECT_EQ(store.GetImage().header.bytes[ProfilesFileHeader::OFFSET_WINDOWED], 1);
}

// Records past the count are no players: whatever they hold is neither repaired nor logged.
TEST_F(ProfileStoreTest, RecordsPastTheCountAreNotRepaired) {
    // Record 1 lies past a count of 1 and holds rank 40, yet no line is logged.
    std::vector<std::uint8_t> image = MakeImage(1);
    RecordBytes::WriteI32(image.data() + RECORD_START + PlayerProfile::SIZE, PlayerProfile::OFFSET_RANK, 40);
    WriteProfiles(image);
    CProfileStore store;
    EXPECT_EQ(LogLines(), 0u);
}

// Ten players with the last one current sit at the limits and still need no repair and no log
// line.
TEST_F(ProfileStoreTest, SoundFileIsNotRepairedOrLogged) {
    WriteProfiles(MakeImage(10, 9));
    CProfileStore store;
    EXPECT_EQ(LogLines(), 0u);
    EXPECT_EQ(store.GetCurrentIndex(), 9);
}

// The folder is taken from XDG_DATA_HOME when the store is built: moving the variable during the
// store's life changes neither its path nor where the save at destruction lands.
TEST_F(ProfileStoreTest, FolderIsLookedUpWhenTheStoreIsBuilt) {
    CTempFolder other;
    std::string firstPath;
    {
        CProfileStore store;
        firstPath = store.GetFilePath("profiles.dat");
        CEnvironmentVariable moved("XDG_DATA_HOME", other.Path());
        EXPECT_EQ(store.GetFilePath("profiles.dat"), firstPath); // a later change does not move the store
    }
    EXPECT_EQ(firstPath, ProfilesPath());
    EXPECT_TRUE(FileExists(ProfilesPath()));
    EXPECT_FALSE(FileExists(other.Path() + "/Hollowmere/Runeweave 2/profiles.dat"));
}

// Volumes go to the engine's sound manager; this needs the engine on the headless host.
class ProfileVolumesTest : public ::testing::Test {
protected:
    // The engine is initialised before the store is built, with its lock folder and log file in
    // the temporary folder; TearDown deletes the store before the engine and then clears the lock
    // folder.
    void SetUp() override {
        COsInstanceLock::SetLockFolder(m_folder.Path());
        m_engine = CFEngine::GetInstance();
        m_engine->GetSettings()->title = "Runeweave 2";
        m_engine->GetSettings()->logFile = m_folder.File("engine.log");
        m_engine->Init();
        m_store = new CProfileStore();
    }
    void TearDown() override {
        delete m_store;
        delete m_engine;
        COsInstanceLock::SetLockFolder("");
    }

    CTempFolder m_folder;
    CEnvironmentVariable m_data{"XDG_DATA_HOME", m_folder.Path()};
    CFEngine* m_engine = nullptr;
    CProfileStore* m_store = nullptr;
};

// Without a current player, ApplyVolumes sets 25, 50 and 100 over the 90s set before, the same
// volumes a new player starts with.
TEST_F(ProfileVolumesTest, WithoutPlayerTheDefaultsApply) {
    CFSound* sound = m_engine->GetSound();
    ASSERT_NE(sound, nullptr);
    sound->SetMusicVolume(90);
    sound->SetAmbienceVolume(90);
    sound->SetEffectsVolume(90);
    m_store->ApplyVolumes();
    EXPECT_EQ(sound->GetMusicVolume(), 25);
    EXPECT_EQ(sound->GetAmbienceVolume(), 50);
    EXPECT_EQ(sound->GetEffectsVolume(), 100);
}

// The current player's volumes are passed on as they are, 0 included.
TEST_F(ProfileVolumesTest, CurrentPlayersVolumesApply) {
    m_store->CreateProfile("Vee");
    PlayerProfile* p = m_store->GetCurrentProfile();
    p->SetMusicVolume(40);
    p->SetAmbienceVolume(0);
    p->SetEffectsVolume(70);
    m_store->ApplyVolumes();
    CFSound* sound = m_engine->GetSound();
    EXPECT_EQ(sound->GetMusicVolume(), 40);
    EXPECT_EQ(sound->GetAmbienceVolume(), 0);
    EXPECT_EQ(sound->GetEffectsVolume(), 70);

    // A damaged record cannot hand the sound manager volumes outside 0..100.
    p->SetMusicVolume(5000);
    p->SetEffectsVolume(-20);
    m_store->ApplyVolumes();
    EXPECT_EQ(sound->GetMusicVolume(), 100);
    EXPECT_EQ(sound->GetEffectsVolume(), 0);
}

// Set-aside files pile up rather than replace each other: each damaged file may be the only copy of
// some player's progress.
TEST_F(ProfileStoreTest, SetAsideNeverReplacesAnOlderBadFile) {
    // With n older set-aside files named ".bad", ".bad.2" up to ".bad.n", the new one takes the
    // next free name: with none it gets ".bad", with one ".bad.2", and with three ".bad.4".
    struct Case {
        int older;            // set-aside files already there: ".bad", ".bad.2", ...
        const char* expected; // the name the new one gets
    } cases[] = {{0, ".bad"}, {1, ".bad.2"}, {3, ".bad.4"}};
    for (const Case& c : cases) {
        CTempFolder folder;
        CEnvironmentVariable data("XDG_DATA_HOME", folder.Path());
        std::string path = folder.Path() + "/Hollowmere/Runeweave 2/profiles.dat";
        for (int i = 1; i <= c.older; ++i) {
            folder.Write("Hollowmere/Runeweave 2/profiles.dat.bad" + (i == 1 ? std::string() : "." + std::to_string(i)),
                         "older " + std::to_string(i));
        }
        // A 100-byte file is shorter than the header, so it is unusable and set aside at the first
        // save.
        std::vector<std::uint8_t> damaged = MakeImage(2);
        damaged.resize(100);
        folder.Write("Hollowmere/Runeweave 2/profiles.dat", damaged);
        {
            CProfileStore store;
            ASSERT_TRUE(store.Save());
        }
        EXPECT_EQ(ReadBinaryFile(path + c.expected), damaged) << c.older << " older files";
        for (int i = 1; i <= c.older; ++i) {
            std::string name = path + ".bad" + (i == 1 ? std::string() : "." + std::to_string(i));
            EXPECT_EQ(ReadTextFile(name), "older " + std::to_string(i)) << name;
        }
        EXPECT_EQ(ReadBinaryFile(path).size(), IMAGE_SIZE);
    }
}

// A profiles file that is a symbolic link (the player keeps it elsewhere) stays a link; saving replaces
// the file it points at, and a damaged one is set aside there.
TEST_F(ProfileStoreTest, SymbolicLinkStaysALink) {
    // The link is relative, "../../elsewhere/mine.dat" from the profiles folder, so it resolves to
    // elsewhere/mine.dat in the temporary folder. With no target, the save creates the target
    // through the link, and a 10-byte target is set aside beside the target, not beside the link.
    struct Case {
        const char* name;
        bool targetExists;
        std::size_t targetSize;
    } cases[] = {{"valid target", true, IMAGE_SIZE}, {"missing target", false, 0}, {"damaged target", true, 10}};
    for (const Case& c : cases) {
        CTempFolder folder;
        CEnvironmentVariable data("XDG_DATA_HOME", folder.Path());
        std::string target = folder.Path() + "/elsewhere/mine.dat";
        std::filesystem::create_directories(folder.Path() + "/elsewhere");
        std::filesystem::create_directories(folder.Path() + "/Hollowmere/Runeweave 2");
        std::vector<std::uint8_t> before = MakeImage(1);
        before.resize(c.targetSize);
        if (c.targetExists) {
            folder.Write("elsewhere/mine.dat", before);
        }
        std::string link = folder.Path() + "/Hollowmere/Runeweave 2/profiles.dat";
        std::filesystem::create_symlink("../../elsewhere/mine.dat", link);
        std::vector<std::uint8_t> saved;
        {
            CProfileStore store;
            store.CreateProfile("Linked");
            const std::uint8_t* bytes = store.GetImage().Bytes();
            saved.assign(bytes, bytes + IMAGE_SIZE);
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.name;
        EXPECT_EQ(ReadBinaryFile(target), saved) << c.name;
        if (c.targetSize == 10) {
            EXPECT_EQ(ReadBinaryFile(target + ".bad"), before) << c.name;
        }
    }
}

// A folder where the file belongs is no damaged file: it is neither set aside nor replaced, and the
// reason is said once, not at every save.
TEST_F(ProfileStoreTest, FolderInPlaceOfTheFileIsReportedOnceAndLeftAlone) {
    // A folder with a file in it stands where profiles.dat belongs.
    std::filesystem::create_directories(ProfilesPath());
    m_folder.Write("Hollowmere/Runeweave 2/profiles.dat/keep.txt", "mine");
    {
        CProfileStore store;
        EXPECT_EQ(store.GetProfileCount(), 0);
        EXPECT_EQ(store.CreateProfile("Nia"), 0); // play goes on in memory
        EXPECT_FALSE(store.Save());
    }
    EXPECT_TRUE(std::filesystem::is_directory(ProfilesPath()));
    EXPECT_EQ(ReadTextFile(ProfilesPath() + "/keep.txt"), "mine");
    EXPECT_FALSE(std::filesystem::exists(ProfilesPath() + ".bad"));
    // CreateProfile, Save and the destructor all try to save, yet only one "[E] Profiles file"
    // line is logged.
    EXPECT_EQ(m_host->GetLog().Count("[E] Profiles file"), 1);
    EXPECT_TRUE(m_host.LogContains("it is a folder"));
}

// Runs fn in a child process and answers its exit status; gtest checks do not cross the fork, so fn
// reports through the status (0 = as expected) and says why on the error output.
constexpr int CHILD_SKIPPED = 77;

// Output is flushed before the fork so buffered text is not written twice, and the child leaves
// through _exit, so the parent's exit handlers and static destructors do not run in it. The answer
// is the exit code, 128 plus the signal for a killed child, or -1 when fork or waitpid fails.
int RunInChild(const std::function<int()>& fn) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        int result = fn();
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Writes the reason to stderr and returns code, so a child can report and exit in one step.
int Fail(int code, const char* why) {
    std::fprintf(stderr, "child: %s\n", why);
    return code;
}

// A file only this user may not read is the player's, not damaged: no set-aside, never saved over.
// Root reads anything, so as root the store runs in a child that has given its rights up.
TEST_F(ProfileStoreTest, UnreadableFileIsReportedAndNeverSavedOver) {
    std::vector<std::uint8_t> image = MakeImage(3);
    WriteProfiles(image);
    // The folders are writable to everyone, so a refusal to save must come from the store and not
    // from permissions.
    for (const std::string& folder :
         {m_folder.Path(), m_folder.Path() + "/Hollowmere", m_folder.Path() + "/Hollowmere/Runeweave 2"}) {
        ::chmod(folder.c_str(), 0777); // writable to anyone: the store must refrain, not be stopped
    }
    ::chmod(ProfilesPath().c_str(), 0);
    int result = RunInChild([this]() {
        // setgid comes before setuid because, once root is given up, the process could no longer
        // change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            return Fail(CHILD_SKIPPED, "cannot give up root");
        }
        CProfileStore store;
        if (store.GetProfileCount() != 0 || store.CreateProfile("New") != 0) {
            return Fail(1, "the store does not start empty");
        }
        if (store.Save()) {
            return Fail(2, "the store saved over the file");
        }
        if (!m_host.LogContains("[E] Profiles file") || !m_host.LogContains("may not read")) {
            return Fail(3, "no [E] line names the reason");
        }
        return 0;
    });
    if (result == CHILD_SKIPPED) {
        GTEST_SKIP() << "root cannot take another user's rights here";
    }
    EXPECT_EQ(result, 0);
    ::chmod(ProfilesPath().c_str(), 0600);
    // Read permission was given back just above so the file can be compared; it must still hold
    // the original three players.
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), image);
    EXPECT_FALSE(std::filesystem::exists(ProfilesPath() + ".bad"));
}

// A save that cannot be written keeps the previous file whole and says why. The read-only folder and
// the full disk are real: a small memory file system mounted in a child's own mount namespace (which
// works for root, where permission bits would not stop the write).
enum class SaveFault { WRITE_ERROR, READ_ONLY, DISK_FULL };

// In a child: a small memory file system over the folder, in the child's own mount namespace. False
// where the machine does not permit it.
bool MountPrivateMemoryFolder(const std::string& folder) {
    // The root mount is made recursively private, so the tmpfs mounted over the folder stays in
    // the child's namespace; the mount hides the folder's earlier contents, and its 64k size makes
    // a full disk quick to reach.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
}

// Fills the file system that holds `file` to its last block.
void FillDisk(const std::string& file) {
    // Writes and flushes 4096-byte blocks until one fails; the filler file stays, so the file
    // system remains full.
    std::FILE* filler = std::fopen(file.c_str(), "wb");
    std::vector<char> block(4096, 'x');
    while (filler != nullptr && std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    if (filler != nullptr) {
        std::fclose(filler);
    }
}

struct SaveFaultCase {
    const char* name;
    SaveFault fault;
    const char* reason; // the system's text the [E] line carries
};

class ProfileSaveFaultTest : public ProfileStoreTest, public ::testing::WithParamInterface<SaveFaultCase> {};

// The first save must succeed before the failure is set up. The save after the second create must
// then fail, leave the earlier file, log the system's reason and leave no temporary file.
TEST_P(ProfileSaveFaultTest, KeepsThePreviousFileAndReportsIt) {
    const SaveFaultCase& c = GetParam();
    int result = RunInChild([this, &c]() {
        if (c.fault != SaveFault::WRITE_ERROR && !MountPrivateMemoryFolder(m_folder.Path())) {
            return Fail(CHILD_SKIPPED, "no private mounts");
        }
        CProfileStore store;
        store.CreateProfile("Kept");
        std::vector<std::uint8_t> before = ReadBinaryFile(ProfilesPath());
        if (before.size() != IMAGE_SIZE) {
            return Fail(1, "the first save failed");
        }
        if (c.fault == SaveFault::WRITE_ERROR) {
            SetWriteFailureAfterBytes(100);
        } else if (c.fault == SaveFault::READ_ONLY) {
            if (::mount(nullptr, m_folder.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                return Fail(CHILD_SKIPPED, "cannot remount read-only");
            }
        } else {
            FillDisk(m_folder.File("filler"));
        }
        store.CreateProfile("Lost");
        bool saved = store.Save();
        SetWriteFailureAfterBytes(-1);
        if (saved) {
            return Fail(2, "the save reported success");
        }
        if (ReadBinaryFile(ProfilesPath()) != before) {
            return Fail(3, "the previous file changed");
        }
        if (!m_host.LogContains(std::string("could not be written (") + c.reason + ")")) {
            return Fail(4, "no [E] line with the reason");
        }
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path() + "/Hollowmere/Runeweave 2")) {
            if (entry.path().filename() != "profiles.dat") {
                return Fail(5, "a temporary file was left behind");
            }
        }
        return 0;
    });
    if (result == CHILD_SKIPPED) {
        GTEST_SKIP() << "this machine does not permit private mounts (unshare and mount need CAP_SYS_ADMIN)";
    }
    EXPECT_EQ(result, 0);
}

// The data folder is checked at start, before the player has made a player or changed a setting: each
// way it can be unusable is named in an "[E]" line with the folder; a usable one passes and keeps no
// probe file. The read-only folder and the full disk are real, as above.
struct FolderFaultCase {
    const char* name;
    SaveFault fault; // WRITE_ERROR stands for "no fault" here
    bool fileInPlace;
    const char* reason;
};

class ProfileFolderCheckTest : public ProfileStoreTest, public ::testing::WithParamInterface<FolderFaultCase> {};

// Without a fault and with nothing in the way, CheckFolder answers true, logs nothing and leaves
// the folder empty; each unusable case must make it answer false and log the folder with the
// reason.
TEST_P(ProfileFolderCheckTest, NamesTheFolderAndTheReasonAtStart) {
    const FolderFaultCase& c = GetParam();
    int result = RunInChild([this, &c]() {
        if (c.fault != SaveFault::WRITE_ERROR && !MountPrivateMemoryFolder(m_folder.Path())) {
            return Fail(CHILD_SKIPPED, "no private mounts");
        }
        if (c.fileInPlace) {
            // A 3-byte file takes the data folder's own path, so the folder cannot be made there.
            m_folder.Write("Hollowmere/Runeweave 2", std::vector<std::uint8_t>{1, 2, 3});
        }
        if (c.fault == SaveFault::READ_ONLY &&
            ::mount(nullptr, m_folder.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return Fail(CHILD_SKIPPED, "cannot remount read-only");
        }
        if (c.fault == SaveFault::DISK_FULL) {
            std::filesystem::create_directories(m_folder.Path() + "/Hollowmere/Runeweave 2");
            FillDisk(m_folder.File("filler"));
        }
        CProfileStore store;
        bool usable = store.CheckFolder();
        const std::string folder = m_folder.Path() + "/Hollowmere/Runeweave 2";
        if (c.reason == nullptr) {
            if (!usable || LogLines() != 0) {
                return Fail(1, "a usable folder was reported");
            }
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                (void)entry;
                // Any entry at all means the probe file was left behind.
                return Fail(2, "the probe file was left behind");
            }
            return 0;
        }
        if (usable) {
            return Fail(3, "an unusable folder passed");
        }
        if (!m_host.LogContains("[E] Profiles: the data folder \"" + folder + "\" cannot be written (") ||
            !m_host.LogContains(c.reason)) {
            return Fail(4, "no [E] line with the folder and the reason");
        }
        return 0;
    });
    if (result == CHILD_SKIPPED) {
        GTEST_SKIP() << "this machine does not permit private mounts (unshare and mount need CAP_SYS_ADMIN)";
    }
    EXPECT_EQ(result, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProfileFolderCheckTest,
    ::testing::Values(FolderFaultCase{"Usable", SaveFault::WRITE_ERROR, false, nullptr},
                      FolderFaultCase{"ReadOnly", SaveFault::READ_ONLY, false, "Read-only file system"},
                      FolderFaultCase{"FileInItsPlace", SaveFault::WRITE_ERROR, true, "not a folder"},
                      FolderFaultCase{"FullDisk", SaveFault::DISK_FULL, false, "No space left on device"}),
    [](const ::testing::TestParamInfo<FolderFaultCase>& info) { return std::string(info.param.name); });

// Without XDG_DATA_HOME and HOME the user database gives the home; nothing is ever put under "/", nor
// below a home that does not exist.
TEST(ProfileFolderTest, WithoutTheEnvironmentTheHomeComesFromTheUserDatabase) {
    // Both variables are unset, so the expected folder is the user database's home plus
    // "/.local/share", or empty when that home is "/" or not a folder.
    CEnvironmentVariable data("XDG_DATA_HOME", nullptr);
    CEnvironmentVariable home("HOME", nullptr);
    const struct passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    std::string expected = std::string(user->pw_dir) == "/" || !std::filesystem::is_directory(user->pw_dir)
                               ? std::string()
                               : std::string(user->pw_dir) + "/.local/share";
    EXPECT_EQ(GetCommonDataFolder(), expected);
    // rfind with position 0 tests for a prefix, so this fails when the folder begins with
    // "/.local/share", a path directly under the root.
    EXPECT_NE(CProfileStore::FolderFromEnvironment().rfind("/.local/share", 0), 0u) << "never under the root";
}

// The reasons are the system's texts for an input/output error, a read-only file system and a full
// disk.
INSTANTIATE_TEST_SUITE_P(
    Faults, ProfileSaveFaultTest,
    ::testing::Values(SaveFaultCase{"WriteError", SaveFault::WRITE_ERROR, "Input/output error"},
                      SaveFaultCase{"ReadOnlyFolder", SaveFault::READ_ONLY, "Read-only file system"},
                      SaveFaultCase{"FullDisk", SaveFault::DISK_FULL, "No space left on device"}),
    [](const ::testing::TestParamInfo<SaveFaultCase>& info) { return std::string(info.param.name); });

} // namespace
