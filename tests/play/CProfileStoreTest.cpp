// The profile store: the file's place and size rules, creating, finding, selecting and deleting players,
// the bytes of a new record, safe saving, repairs of damaged files, and the volumes it hands out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/CFEngine.h"
#include "engine/core/CFSound.h"
#include "game/play/CProfileStore.h"
#include "game/play/RecordBytes.h"
#include "platform/os/FileSystem.h"
#include "platform/os/COsInstanceLock.h"
#include "platform/os/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace {

// The full size of the profiles file image. A valid file and every save are exactly this many
// bytes, and the unusable-file cases probe one byte on either side of it.
constexpr std::size_t IMAGE_SIZE = ProfilesFileImage::SIZE;
// Player records follow the header directly, so record i begins at RECORD_START +
// PlayerProfile::SIZE * i.
constexpr std::size_t RECORD_START = ProfilesFileHeader::SIZE;

// A valid file image with count players named "P1".."Pn".
std::vector<std::uint8_t> MakeImage(int count, int current = 0) {
    // The image is zero-filled, so any byte not written below (flags, the unused tail, records
    // past the count) compares as zero against what the store writes for a fresh or reset image.
    std::vector<std::uint8_t> image(IMAGE_SIZE, 0);
    RecordBytes::WriteU32(image.data(), ProfilesFileHeader::OFFSET_VERSION, ProfilesFileImage::VERSION);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, count);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX, current);
    // Names are written only for slots below MAX_PROFILES, while the header keeps whatever count
    // was asked for. For example, MakeImage(3, 2) names slots 0..2 "P1".."P3" and marks slot 2 as
    // current.
    for (int i = 0; i < count && i < ProfilesFileImage::MAX_PROFILES; ++i) {
        std::string name = "P" + std::to_string(i + 1);
        // Only the characters are copied; the zero byte left after them ends the name.
        std::memcpy(image.data() + RECORD_START + PlayerProfile::SIZE * static_cast<std::size_t>(i), name.c_str(),
                    name.size());
    }
    return image;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    // This is the path the store is expected to compute under the temp folder, and the first test
    // compares it with GetFilePath.
    std::string ProfilesPath() const { return m_folder.Path() + "/Hollowmere/Runeweave 2/profiles.dat"; }
    // The relative path puts the file where the store will look, so it must be written before the
    // store is constructed.
    void WriteProfiles(const std::vector<std::uint8_t>& bytes) {
        m_folder.Write("Hollowmere/Runeweave 2/profiles.dat", bytes);
    }
    // Copies the in-memory image so that it can be compared by value with files and with earlier
    // snapshots.
    std::vector<std::uint8_t> ImageOf(const CProfileStore& store) const {
        const std::uint8_t* bytes = store.GetImage().Bytes();
        return std::vector<std::uint8_t>(bytes, bytes + IMAGE_SIZE);
    }
    std::size_t LogLines() { return m_host->GetLog().GetLines().size(); }

    CTestHost m_host;
    CTempFolder m_folder;
    // Members are constructed in declaration order, so m_folder exists before m_data is built from
    // its Path().
    CDataFolder m_data{m_folder.Path()};
};

// The file is read back only after the block closes, which shows that destroying the store is what
// writes it.
TEST_F(ProfileStoreTest, MissingFileGivesAnEmptyStoreAndIsWrittenAtTheEnd) {
    {
        CProfileStore store;
        // The store registers itself as the instance while alive, and destruction clears it, as
        // checked after the block.
        EXPECT_EQ(CProfileStore::GetInstance(), &store);
        EXPECT_EQ(store.GetProfileCount(), 0);
        EXPECT_EQ(store.GetCurrentProfile(), nullptr);
        EXPECT_EQ(store.GetHeader()->GetVersion(), 279u);
        EXPECT_FALSE(store.GetHeader()->IsWindowed());
        EXPECT_FALSE(store.GetHeader()->IsCustomCursor());
        EXPECT_EQ(store.GetFilePath("profiles.dat"), ProfilesPath());
        // A missing file must leave the log empty, unlike the unusable files, which log the .bad
        // name.
        EXPECT_EQ(LogLines(), 0u);
    }
    EXPECT_EQ(CProfileStore::GetInstance(), nullptr);
    std::vector<std::uint8_t> written = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(written.size(), IMAGE_SIZE);
    // An empty store writes the version, a zero count, a zero current index and nothing else.
    EXPECT_EQ(written, MakeImage(0));
}

TEST_F(ProfileStoreTest, ValidFileIsReadWhole) {
    // Three players with the third current. The two flags and the nonzero last byte show that
    // loading keeps every byte, not only the fields it reads.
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
    // Saving at destruction writes the loaded bytes back unchanged.
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), image);
}

// Files the store cannot use are set aside as "profiles.dat.bad" and an empty store takes their place.
struct UnusableFile {
    // Returned by the name generator below as the test's name suffix.
    const char* name;
    // The file is truncated to this size or padded with 0x11 up to it.
    std::size_t size;
    // Written into the header before resizing, so the Empty case loses it along with every other
    // byte.
    std::uint32_t version;
};

class UnusableProfilesTest : public ProfileStoreTest, public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(UnusableProfilesTest, IsKeptAsBadAndReplacedOnSave) {
    // Starting from a valid two-player image, only the size or version makes the file unusable.
    std::vector<std::uint8_t> bytes = MakeImage(2);
    RecordBytes::WriteU32(bytes.data(), ProfilesFileHeader::OFFSET_VERSION, GetParam().version);
    bytes.resize(GetParam().size, 0x11);
    WriteProfiles(bytes);
    {
        CProfileStore store;
        EXPECT_EQ(store.GetProfileCount(), 0);
        EXPECT_EQ(store.GetCurrentProfile(), nullptr);
        EXPECT_EQ(store.GetHeader()->GetVersion(), 279u);
        // The .bad name is already logged at load, although nothing has been moved yet.
        EXPECT_TRUE(m_host.LogContains("profiles.dat.bad"));
        // Nothing is moved before the first save: a program that never saves leaves the file alone.
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), bytes);
        // CreateProfile saves, and that first save is what moves the old file aside before
        // writing.
        store.CreateProfile("Nia");
        EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), bytes);
    }
    std::vector<std::uint8_t> written = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(written.size(), IMAGE_SIZE);
    EXPECT_EQ(RecordBytes::ReadI32(written.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT), 1);
    // The save at destruction does not overwrite the .bad copy made by the first save.
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), bytes); // still the old file, untouched
}

// Being one byte short makes this file unusable. With saving at exit turned off and no call that
// saves, the file is neither rewritten nor moved to .bad.
TEST_F(ProfileStoreTest, StoreThatMustNotSaveWritesNothing) {
    std::vector<std::uint8_t> bytes = MakeImage(2);
    bytes.resize(IMAGE_SIZE - 1);
    WriteProfiles(bytes);
    {
        CProfileStore store;
        // This must be set before destruction, because the store otherwise saves at exit.
        store.SetSaveAtExit(false);
    }
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), bytes);
    EXPECT_FALSE(FileExists(ProfilesPath() + ".bad"));
}

// The cases are: one byte short, one byte long, zero bytes, and a full-size file whose version
// differs from the expected 279.
INSTANTIATE_TEST_SUITE_P(Files, UnusableProfilesTest,
                         ::testing::Values(UnusableFile{"OneByteShort", IMAGE_SIZE - 1, 279},
                                           UnusableFile{"OneByteLong", IMAGE_SIZE + 1, 279},
                                           UnusableFile{"Empty", 0, 279},
                                           UnusableFile{"WrongVersion", IMAGE_SIZE, 278}),
                         [](const ::testing::TestParamInfo<UnusableFile>& info) {
                             // gtest test names allow only letters, digits and underscores, which
                             // these names keep to.
                             return std::string(info.param.name);
                         });

TEST_F(ProfileStoreTest, NewRecordHoldsTheNewPlayerValuesAndNothingElse) {
    CProfileStore store;
    // The first player goes to slot 0 and becomes current.
    EXPECT_EQ(store.CreateProfile("Aria"), 0);

    // Because the expected record starts from zeros, any byte not listed below must be zero in a
    // new record.
    std::vector<std::uint8_t> expected(PlayerProfile::SIZE, 0);
    std::memcpy(expected.data(), "Aria", 4);
    const struct {
        std::size_t offset;
        std::int32_t value;
    } words[] = {{16, 1}, {248, 25}, {252, 50}, {256, 100}, {272, -1}};
    for (const auto& w : words) {
        RecordBytes::WriteI32(expected.data(), w.offset, w.value);
    }
    // These single bytes are set to one in a new record; their meanings appear through the flag
    // getters checked below.
    for (std::size_t offset : {208u, 260u, 261u, 262u, 276u, 277u, 278u, 279u, 280u, 299u}) {
        expected[offset] = 1;
    }
    // Reading the in-memory image makes the check independent of the save.
    const std::uint8_t* record = store.GetImage().Bytes() + RECORD_START;
    for (std::size_t i = 0; i < PlayerProfile::SIZE; ++i) {
        // Printing the byte index pinpoints which offset differs.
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

// Each setter must land on its own fixed offset in the record, which is read back raw with
// RecordBytes rather than through the getter.
TEST_F(ProfileStoreTest, TypedAccessorsWriteTheirOwnBytes) {
    CProfileStore store;
    store.CreateProfile("Bo");
    PlayerProfile* p = store.GetCurrentProfile();
    ASSERT_NE(p, nullptr);
    const struct {
        std::size_t offset;
        // Captureless lambdas convert to plain function pointers, so one table can hold the
        // offset, the setter and the value.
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
    // Indexed flag setters add their index to a base: trophy 6 lands at 36+6, medal 11 at 43+11,
    // song 5 at 288+5, and figure 4 at 294+4. SetOneTimeFlag is given the absolute offset 246.
    for (const auto& f : flags) {
        f.set(p);
        EXPECT_EQ(p->bytes[f.offset], 1) << "offset " << f.offset;
    }
    p->SetMapPosition(0.375f);
    // 0.375 is 1.5 × 2^-2, which gives sign 0, biased exponent 125 and mantissa bits 0x400000, so
    // 0x3EC00000. The float is therefore stored as its raw bit pattern.
    EXPECT_EQ(RecordBytes::ReadU32(p->bytes, 264), 0x3EC00000u); // 0.375 as an IEEE float
    store.GetHeader()->SetWindowed(true);
    store.GetHeader()->SetCustomCursor(true);
    // The header flags sit at bytes 16 and 17 of the whole image, inside the header and ahead of
    // the records.
    EXPECT_EQ(store.GetImage().Bytes()[16], 1);
    EXPECT_EQ(store.GetImage().Bytes()[17], 1);
}

TEST_F(ProfileStoreTest, NameIsCutToFifteenCharacters) {
    CProfileStore store;
    // Nineteen characters go in, but only the first fifteen are kept, leaving byte 15 of the name
    // field as its terminator.
    store.CreateProfile("ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(store.GetCurrentProfile()->GetName(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(store.GetCurrentProfile()->bytes[15], 0);
    // Finding goes by the stored, shortened name.
    EXPECT_EQ(store.FindProfile("ABCDEFGHIJKLMNO"), 0);
}

// Ten players fill every slot, so the eleventh create is refused.
TEST_F(ProfileStoreTest, EleventhCreateDoesNothing) {
    CProfileStore store;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(store.CreateProfile("P" + std::to_string(i + 1)), i);
    }
    std::vector<std::uint8_t> before = ImageOf(store);
    std::vector<std::uint8_t> fileBefore = ReadBinaryFile(ProfilesPath());
    // The refusal returns -1 and changes neither the image nor the file.
    EXPECT_EQ(store.CreateProfile("Eleven"), -1);
    EXPECT_EQ(ImageOf(store), before);
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), fileBefore);
    EXPECT_EQ(store.GetProfileCount(), 10);
    EXPECT_EQ(store.FindProfile("Eleven"), -1);
}

TEST_F(ProfileStoreTest, FindIsExactAndLooksOnlyAtThePlayers) {
    std::vector<std::uint8_t> image = MakeImage(2);
    // A name left behind in a slot past the count is not a player.
    std::memcpy(image.data() + RECORD_START + PlayerProfile::SIZE * 5, "Ghost", 5);
    WriteProfiles(image);
    CProfileStore store;
    EXPECT_EQ(store.FindProfile("P1"), 0);
    EXPECT_EQ(store.FindProfile("P2"), 1);
    // Matching is case-sensitive and exact, so neither "p2" nor the prefix "P" matches.
    EXPECT_EQ(store.FindProfile("p2"), -1);
    EXPECT_EQ(store.FindProfile("P"), -1);
    EXPECT_EQ(store.FindProfile("Ghost"), -1);
}

TEST_F(ProfileStoreTest, SelectingSavesAndIgnoresIndicesOutsideThePlayers) {
    WriteProfiles(MakeImage(3));
    CProfileStore store;
    // Selecting saves at once, so the file's header already holds index 2.
    store.SetCurrentProfile(2);
    EXPECT_EQ(store.GetCurrentProfile()->GetName(), "P3");
    EXPECT_EQ(RecordBytes::ReadI32(ReadBinaryFile(ProfilesPath()).data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX), 2);
    // 3 equals the count, 10 lies past every slot, and -1 is negative; none of them changes the
    // selection.
    for (int index : {3, 10, -1}) {
        store.SetCurrentProfile(index);
        EXPECT_EQ(store.GetCurrentIndex(), 2) << "index " << index;
    }
}

// A store that has a single player keeps it: deleting index 0 here changes no byte.
TEST_F(ProfileStoreTest, DeletingTheLastPlayerDoesNothing) {
    WriteProfiles(MakeImage(1));
    CProfileStore store;
    std::vector<std::uint8_t> before = ImageOf(store);
    store.DeleteProfile(0);
    EXPECT_EQ(ImageOf(store), before);
    EXPECT_EQ(store.GetProfileCount(), 1);
}

TEST_F(ProfileStoreTest, DeletingThirdOfFiveMovesTheLaterOnesDown) {
    // Five players with the fifth current. After the delete, the current index becomes 0, not the
    // 3 where P5 moved.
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
    // The fifth slot, vacated by the shift, is zeroed entirely.
    const std::uint8_t* slot5 = store.GetImage().Bytes() + RECORD_START + PlayerProfile::SIZE * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(slot5, slot5 + PlayerProfile::SIZE),
              std::vector<std::uint8_t>(PlayerProfile::SIZE, 0));
    // Deleting saves as well.
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), ImageOf(store));
}

TEST_F(ProfileStoreTest, DeletingOutsideThePlayersDoesNothing) {
    WriteProfiles(MakeImage(3, 1));
    CProfileStore store;
    std::vector<std::uint8_t> before = ImageOf(store);
    // 3 is the count itself, and therefore the first index past the players.
    for (int index : {3, 9, -1}) {
        store.DeleteProfile(index);
        EXPECT_EQ(ImageOf(store), before) << "index " << index;
    }
}

// Reset clears only memory; the file keeps its two players until something saves.
TEST_F(ProfileStoreTest, ResetEmptiesTheImageWithoutWriting) {
    WriteProfiles(MakeImage(2));
    CProfileStore store;
    store.Reset();
    // The cleared image matches an empty file: the version is restored and the count is zero.
    EXPECT_EQ(ImageOf(store), MakeImage(0));
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), MakeImage(2));
}

// A write that fails half-way must not cost the player the file they had.
TEST_F(ProfileStoreTest, FailedSaveKeepsThePreviousFileWhole) {
    // The file on disk must still hold these bytes after every failed save.
    std::vector<std::uint8_t> old = MakeImage(2);
    WriteProfiles(old);
    CProfileStore store;
    const struct {
        const char* name;
        long long failAfter;
    } cases[] = {{"nothing written", 0}, {"mid-write", 5000}, {"last byte", static_cast<long long>(IMAGE_SIZE) - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host->GetLog().ClearLines();
        // -1 turns the failure off again; it is restored right after Save so that the delete at
        // the end of the pass can save.
        SetWriteFailureAfterBytes(c.failAfter);
        // Create saves too and fails in the same way; the explicit Save after it is the one whose
        // result is checked.
        store.CreateProfile("Cai");
        bool saved = store.Save();
        SetWriteFailureAfterBytes(-1);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(m_host.LogContains("[E] Profiles file"));
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), old);
        // Counting the folder's entries shows that only profiles.dat remains there.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(ProfilesPath()).parent_path())) {
            (void)entry;
            ++files;
        }
        EXPECT_EQ(files, 1) << "no temporary file is left behind";
        // Each pass adds Cai in memory as index 2 despite the failed saves, so removing it returns
        // every pass to the same two players.
        store.DeleteProfile(2); // back to the two players: this save works and writes the same bytes
    }
    // With failures off, the same image now saves.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), ImageOf(store));
}

// Each case is a header count and current index written over ten named records, the count the
// store should keep, and the log text expected for the repair.
struct DamagedHeader {
    const char* name;
    std::int32_t count;
    std::int32_t current;
    int expectedCount;
    const char* logLine;
};

class DamagedHeaderTest : public ProfileStoreTest, public ::testing::WithParamInterface<DamagedHeader> {};

TEST_P(DamagedHeaderTest, IsRepairedOnLoad) {
    const DamagedHeader& c = GetParam();
    // All ten slots carry names, so whatever count survives the repair points at real records.
    std::vector<std::uint8_t> image = MakeImage(ProfilesFileImage::MAX_PROFILES);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, c.count);
    RecordBytes::WriteI32(image.data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX, c.current);
    WriteProfiles(image);
    CProfileStore store;
    EXPECT_EQ(store.GetProfileCount(), c.expectedCount);
    // Every repair case ends with index 0 as current.
    EXPECT_EQ(store.GetCurrentIndex(), 0);
    EXPECT_TRUE(m_host.LogContains(c.logLine));
    if (c.expectedCount == 0) {
        EXPECT_EQ(store.GetCurrentProfile(), nullptr);
    } else {
        EXPECT_EQ(store.GetCurrentProfile(), store.GetProfile(0));
    }
    // Everything the store does afterwards stays inside the ten records.
    store.CreateProfile("New");
    EXPECT_LE(store.GetProfileCount(), ProfilesFileImage::MAX_PROFILES);
    store.DeleteProfile(store.GetProfileCount() - 1);
}

// Counts above ten are cut to ten and negative counts become zero, while a current index outside
// the players becomes 0. The huge count is matched only by its log prefix.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedHeaderTest,
    ::testing::Values(DamagedHeader{"CountAboveTen", 11, 0, 10, "[W] Profiles file holds a profile count of 11"},
                      DamagedHeader{"HugeCount", 0x7FFFFFFF, 0, 10, "[W] Profiles file holds a profile count of"},
                      DamagedHeader{"NegativeCount", -3, 0, 0, "[W] Profiles file holds a profile count of -3"},
                      DamagedHeader{"CurrentPastCount", 4, 7, 4, "[W] Profiles file names profile 7 as current"},
                      DamagedHeader{"CurrentNegative", 4, -1, 4, "[W] Profiles file names profile -1 as current"},
                      DamagedHeader{"CurrentWithNoPlayers", 0, 2, 0, "[W] Profiles file names profile 2 as current"}),
    [](const ::testing::TestParamInfo<DamagedHeader>& info) { return std::string(info.param.name); });

TEST_F(ProfileStoreTest, UnterminatedNameIsCutAtFifteenCharacters) {
    std::vector<std::uint8_t> image = MakeImage(2);
    // Every byte of record 1's name field becomes 'Z', leaving it no terminator.
    std::memset(image.data() + RECORD_START + PlayerProfile::SIZE, 'Z', PlayerProfile::NAME_SIZE);
    // A nonzero byte right after the name shows that the repair stays inside the name field and
    // leaves the progress counter alone.
    image[RECORD_START + PlayerProfile::SIZE + PlayerProfile::NAME_SIZE] = 0x01; // the progress counter after it
    WriteProfiles(image);
    CProfileStore store;
    EXPECT_TRUE(m_host.LogContains("[W] Profiles file: the name of profile 1"));
    EXPECT_EQ(store.GetProfile(1)->GetName(), std::string(15, 'Z'));
    // The repair writes the terminator at byte 15, which keeps fifteen characters.
    EXPECT_EQ(store.GetProfile(1)->bytes[15], 0);
    EXPECT_EQ(store.GetProfile(1)->GetRegularProgress(), 1);
    EXPECT_EQ(store.GetProfile(0)->GetName(), "P1");
}

TEST_F(ProfileStoreTest, SoundFileIsNotRepairedOrLogged) {
    // Ten players with the last one current sit at the upper edge of both ranges and need no
    // repair.
    WriteProfiles(MakeImage(10, 9));
    CProfileStore store;
    EXPECT_EQ(LogLines(), 0u);
    EXPECT_EQ(store.GetCurrentIndex(), 9);
}

// The folder that a CDataFolder sets is read once, when the store is built.
TEST_F(ProfileStoreTest, FolderIsLookedUpWhenTheStoreIsBuilt) {
    CTempFolder other;
    std::string firstPath;
    {
        CProfileStore store;
        firstPath = store.GetFilePath("profiles.dat");
        // Created while the store lives, and the store ignores it; the save at destruction still
        // goes to the first place.
        CDataFolder moved(other.Path());
        EXPECT_EQ(store.GetFilePath("profiles.dat"), firstPath); // a later change does not move the store
    }
    EXPECT_EQ(firstPath, ProfilesPath());
    EXPECT_TRUE(FileExists(ProfilesPath()));
    // Nothing is written under the second folder.
    EXPECT_FALSE(FileExists(other.Path() + "/Hollowmere/Runeweave 2/profiles.dat"));
}

// Volumes go to the engine's sound manager; this needs the engine on the headless host.
class ProfileVolumesTest : public ::testing::Test {
protected:
    // The engine is initialised before the store is created, and TearDown deletes them in the
    // reverse order.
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
        // Clears the lock folder that SetUp set.
        COsInstanceLock::SetLockFolder("");
    }

    CTempFolder m_folder;
    // Declared after m_folder, so it is built from a folder that already exists.
    CDataFolder m_data{m_folder.Path()};
    CFEngine* m_engine = nullptr;
    CProfileStore* m_store = nullptr;
};

TEST_F(ProfileVolumesTest, WithoutPlayerTheDefaultsApply) {
    CFSound* sound = m_engine->GetSound();
    ASSERT_NE(sound, nullptr);
    // Setting 90 first shows that ApplyVolumes overwrites the manager's values with the defaults
    // 25/50/100 when no player is current.
    sound->SetMusicVolume(90);
    sound->SetAmbienceVolume(90);
    sound->SetEffectsVolume(90);
    m_store->ApplyVolumes();
    EXPECT_EQ(sound->GetMusicVolume(), 25);
    EXPECT_EQ(sound->GetAmbienceVolume(), 50);
    EXPECT_EQ(sound->GetEffectsVolume(), 100);
}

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

} // namespace
