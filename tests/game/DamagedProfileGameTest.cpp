// A damaged profiles file in the whole game on the headless host: each damaged field of a player who
// has been on the map before is repaired at start, the player goes from the main menu over the map
// into level 1 and wins it (the cheat key End, typed through the host's keys), and the game ends
// cleanly with the repaired value saved and the damaged file kept beside it. A player count that does
// not match the records, or a file of the wrong size, keeps every player it holds in the menu's list,
// and a save killed at any of its steps loses none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFResource.h"
#include "engine/core/TextUtils.h"
#include "engine/gui/CFButton.h"
#include "game/play/CGameProcess.h"
#include "game/play/board/CBoardMessage.h"
#include "game/play/board/CLevelBase.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/records/ProfilesFile.h"
#include "game/play/records/RecordBytes.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CNewPlayer.h"
#include "game/shell/CSelectPlayer.h"
#include "game/shell/CSongs.h"
#include "platform/os/FileSystem.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/support/TestSupport.h"

namespace {

struct DamagedPlayField {
    const char* name;
    std::size_t offset; // within the record, or the header when header is true
    bool header;
    std::uint32_t damaged;
    std::uint32_t repaired; // what the saved file holds after the level, or NOT_KEPT where play changes it
    const char* logLine;
};

constexpr std::uint32_t NOT_KEPT = 0xFFFFFFFFu;

class DamagedProfileGameTest : public GameEntryFixture, public ::testing::WithParamInterface<DamagedPlayField> {};

TEST_P(DamagedProfileGameTest, IsRepairedAndLevelOneIsWon) {
    const DamagedPlayField& c = GetParam();
    std::vector<std::uint8_t> image = VisitedPlayerProfiles();
    std::uint8_t* field = image.data() + (c.header ? 0 : ProfilesFileHeader::SIZE) + c.offset;
    RecordBytes::WriteU32(field, 0, c.damaged);
    WriteProfiles(image);

    ASSERT_TRUE(NewEntry().StartUp());
    Host()->SetRandomSeed(20240601);
    ASSERT_NE(MenuToLevelOne(), nullptr);
    EnableCheatMode();
    Key(HOST_KEY_END);
    int statistics = 0;
    ASSERT_TRUE(RunUntil([&] {
        CGameProcess* game = Game();
        if (game == nullptr || CGameProcess::GetCurrentLevel() != 1) {
            return true;
        }
        CBoardMessage* message = game->GetBoard() != nullptr ? game->GetBoard()->GetMessage() : nullptr;
        if (message != nullptr && message->GetButton(0) != nullptr &&
            message->GetPhase() == CBoardMessage::PHASE_WAITING) {
            statistics += std::string(message->GetAnimation()->GetModuleName()) == "Regular_levels_Statistics";
            Click(message->GetButton(0));
        }
        return false;
    }));
    EXPECT_EQ(statistics, 1) << "level 1 was won and its statistics shown";
    EXPECT_EQ(CGameProcess::GetCurrentLevel(), 2);
    Host()->RequestClose();
    EXPECT_TRUE(Host()->RunFrames(5));
    EXPECT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);

    std::string log = ReadTextFile(LogPath());
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), image) << "the damaged file is kept";
    std::vector<std::uint8_t> saved = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(saved.size(), ProfilesFileImage::SIZE);
    const std::uint8_t* record = saved.data() + ProfilesFileHeader::SIZE;
    EXPECT_EQ(RecordBytes::ReadI32(saved.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT), 1);
    EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_REGULAR_LEVELS_COMPLETED), 1);
    if (c.repaired != NOT_KEPT) {
        EXPECT_EQ(RecordBytes::ReadU32(record, c.offset), c.repaired) << "the repaired value is what is saved";
    }
    const std::int32_t rank = RecordBytes::ReadI32(record, PlayerProfile::OFFSET_RANK);
    EXPECT_GE(rank, 0);
    EXPECT_LE(rank, PlayerProfile::MAX_RANK);
}

constexpr std::uint32_t Int(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}

// The fields that level 1 and its results read, damaged as a hostile or broken file holds them.
INSTANTIATE_TEST_SUITE_P(
    Fields, DamagedProfileGameTest,
    ::testing::Values(DamagedPlayField{"RankPastNine", PlayerProfile::OFFSET_RANK, false, 12, 9,
                                       "profile 0's rank (byte 32) is 12"},
                      DamagedPlayField{"RankNegative", PlayerProfile::OFFSET_RANK, false, Int(-40), NOT_KEPT,
                                       "profile 0's rank (byte 32) is -40"},
                      DamagedPlayField{"NegativeCount", ProfilesFileHeader::OFFSET_PROFILE_COUNT, true, Int(-1),
                                       NOT_KEPT, "profile count of -1; 1 is used"},
                      DamagedPlayField{"MapPositionNaN", PlayerProfile::OFFSET_MAP_POSITION, false, 0x7FC00000u, 0,
                                       "map position (byte 264) is nan"},
                      DamagedPlayField{"MusicVolumePastHundred", PlayerProfile::OFFSET_MUSIC_VOLUME, false, 1000, 100,
                                       "music volume (byte 248) is 1000"},
                      DamagedPlayField{"NegativeScore", PlayerProfile::OFFSET_TOTAL_SCORE, false, Int(-5000), NOT_KEPT,
                                       "total score (byte 200) is -5000"},
                      DamagedPlayField{"NegativeMana", PlayerProfile::OFFSET_LAST_MANA, false, Int(-9), NOT_KEPT,
                                       "mana (byte 204) is -9"},
                      DamagedPlayField{"FiguresPastFive", PlayerProfile::OFFSET_SPECIAL_FIGURES_FOUND, false, 77, 5,
                                       "special figures found (byte 1164) is 77"},
                      DamagedPlayField{"MedalByte", PlayerProfile::OFFSET_MEDALS, false, 0x00000009u, NOT_KEPT,
                                       "medals (byte 43) hold 9"}),
    [](const ::testing::TestParamInfo<DamagedPlayField>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The players of a profiles file as the player meets them: the main menu's player list, a new player
// made there, and the profiles file written at the end.
class DamagedPlayersGameTest : public GameEntryFixture {
protected:
    // The main menu once it shows, or null.
    CMainMenu* Menu() {
        CMainMenu* menu = WaitFor<CMainMenu>();
        if (menu != nullptr) {
            Host()->RunFrames(2);
        }
        return menu;
    }
    // The names in the rows of the open player list.
    std::vector<std::string> Rows(CSelectPlayer* list) const {
        std::vector<std::string> names;
        for (int i = 0; i < CSelectPlayer::ROW_COUNT; ++i) {
            if (list->GetRow(i) != nullptr) {
                std::string key = "select_player_" + std::to_string(i + 1);
                const wchar_t* text = Engine()->GetResources()->GetText(key.c_str());
                names.push_back(text != nullptr ? WideToString(text) : "<none>");
            }
        }
        return names;
    }
    // The player list opened from the menu's player button, once its buttons are there.
    CSelectPlayer* OpenList(CMainMenu* menu) {
        Click(menu->GetButton(CMainMenu::PLAYER));
        CSelectPlayer* list = menu->GetSelectPlayer();
        if (list != nullptr) {
            RunUntil([&] { return list->GetState() == CSelectPlayer::STATE_OPEN; });
        }
        return list;
    }
    // Closes the player list, then the game as the window's close does; false when either did not end.
    bool CloseListAndGame(CMainMenu* menu, CSelectPlayer* list) {
        Click(list->GetOkButton());
        if (!RunUntil([&] { return menu->GetSelectPlayer() == nullptr; })) {
            return false;
        }
        Host()->RequestClose();
        return Host()->RunFrames(5) && m_entry->ShutDown() == CGameEntry::EXIT_OK;
    }
    // The names of the players a profiles file holds.
    static std::vector<std::string> PlayersIn(const std::vector<std::uint8_t>& file) {
        std::vector<std::string> names;
        if (file.size() != ProfilesFileImage::SIZE) {
            return names;
        }
        int count = RecordBytes::ReadI32(file.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT);
        for (int i = 0; i < count && i < ProfilesFileImage::MAX_PROFILES; ++i) {
            const char* name = reinterpret_cast<const char*>(file.data() + ProfilesFileHeader::SIZE +
                                                             PlayerProfile::SIZE * static_cast<std::size_t>(i));
            names.emplace_back(name, ::strnlen(name, PlayerProfile::MAX_NAME_LENGTH));
        }
        return names;
    }
};

// The file: ADA1, BOB2 and CY3 with their progress (each a score of its own and levels won),
// "?" a record with progress and no name, "" an empty record; the count and current index given.
std::vector<std::uint8_t> PlayersFile(const std::vector<std::string>& records, std::int32_t count,
                                      std::int32_t current) {
    std::vector<std::uint8_t> file(ProfilesFileImage::SIZE, 0);
    RecordBytes::WriteU32(file.data(), ProfilesFileHeader::OFFSET_VERSION, ProfilesFileImage::VERSION);
    RecordBytes::WriteI32(file.data(), ProfilesFileHeader::OFFSET_PROFILE_COUNT, count);
    RecordBytes::WriteI32(file.data(), ProfilesFileHeader::OFFSET_CURRENT_INDEX, current);
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].empty()) {
            continue;
        }
        PlayerProfile player;
        player.InitNew(records[i] == "?" ? std::string() : records[i]);
        player.SetTotalScore(1000 * static_cast<std::int32_t>(i + 1));
        player.SetRegularLevelsCompleted(static_cast<std::int32_t>(i + 1));
        std::memcpy(file.data() + ProfilesFileHeader::SIZE + PlayerProfile::SIZE * i, player.bytes,
                    PlayerProfile::SIZE);
    }
    return file;
}

struct PlayerCountCase {
    const char* name;
    std::vector<std::string> records;
    std::int32_t count;
    std::vector<std::string> players; // the rows at start
    std::vector<int> from;            // the file record of each row
    const char* logLine;
};

class PlayerCountGameTest : public DamagedPlayersGameTest, public ::testing::WithParamInterface<PlayerCountCase> {};

// Every player of the file is in the list, with no nameless row; a new player made there takes a fresh
// record; the saved file holds them all with their progress, and the damaged one is kept.
TEST_P(PlayerCountGameTest, EveryPlayerIsListedAndANewOneOverwritesNone) {
    const PlayerCountCase& c = GetParam();
    std::vector<std::uint8_t> image = PlayersFile(c.records, c.count, 0);
    WriteProfiles(image);
    ASSERT_TRUE(NewEntry().StartUp());
    CMainMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetNewPlayer(), nullptr) << "the players in the file are known";
    CSelectPlayer* list = OpenList(menu);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(list), c.players);
    ASSERT_TRUE(list->GetNewPlayerButton()->IsEnabled()) << "room for a new player";
    Click(list->GetNewPlayerButton());
    ASSERT_NE(list->GetNewPlayer(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return list->GetNewPlayer()->GetState() == CNewPlayer::STATE_OPEN; }));
    Type("DEW4");
    Key(HOST_KEY_ENTER);
    ASSERT_TRUE(RunUntil([&] { return list->GetNewPlayer() == nullptr; }));
    std::vector<std::string> expected = c.players;
    expected.emplace_back("DEW4");
    EXPECT_EQ(Rows(list), expected);
    ASSERT_TRUE(CloseListAndGame(menu, list));

    std::string log = ReadTextFile(LogPath());
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), image) << "the damaged file is kept";
    std::vector<std::uint8_t> saved = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(PlayersIn(saved), expected);
    for (std::size_t i = 0; i < c.from.size(); ++i) {
        const std::uint8_t* record = saved.data() + ProfilesFileHeader::SIZE + PlayerProfile::SIZE * i;
        EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_TOTAL_SCORE), 1000 * (c.from[i] + 1)) << i;
        EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_REGULAR_LEVELS_COMPLETED), c.from[i] + 1) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, PlayerCountGameTest,
                         ::testing::Values(PlayerCountCase{"CountOfOne",
                                                           {"ADA1", "BOB2", "CY3"},
                                                           1,
                                                           {"ADA1", "BOB2", "CY3"},
                                                           {0, 1, 2},
                                                           "Profiles file holds a profile count of 1; 3 is used"},
                                           PlayerCountCase{"CountOfZero",
                                                           {"ADA1", "BOB2", "CY3"},
                                                           0,
                                                           {"ADA1", "BOB2", "CY3"},
                                                           {0, 1, 2},
                                                           "Profiles file holds a profile count of 0; 3 is used"},
                                           PlayerCountCase{"CountOfTen",
                                                           {"ADA1", "BOB2", "CY3"},
                                                           10,
                                                           {"ADA1", "BOB2", "CY3"},
                                                           {0, 1, 2},
                                                           "Profiles file holds a profile count of 10; 3 is used"},
                                           PlayerCountCase{"EmptyRecordAmongThem",
                                                           {"ADA1", "", "CY3"},
                                                           3,
                                                           {"ADA1", "CY3"},
                                                           {0, 2},
                                                           "profile 1 is empty and no player"},
                                           PlayerCountCase{"PlayerWithoutAName",
                                                           {"ADA1", "?", "CY3"},
                                                           3,
                                                           {"ADA1", "Player 2", "CY3"},
                                                           {0, 1, 2},
                                                           "it is named \"Player 2\""}),
                         [](const ::testing::TestParamInfo<PlayerCountCase>& info) {
                             return std::string(info.param.name);
                         });

// A profiles file of the right version but the wrong size, as the game meets it at start: the players
// whose records it holds whole are in the menu's list with the current one shown, and the saved file
// holds them with their progress; a file that cannot be read as one (a wrong version, no whole header)
// starts the game without players. The damaged file is kept either way.
struct WrongSizeCase {
    const char* name;
    std::size_t size;
    std::uint32_t version;
    std::vector<std::string> players; // the rows at start (none: the new player is asked for)
    std::string current;              // the menu's player name
    const char* logLine;
};

class WrongSizeGameTest : public DamagedPlayersGameTest, public ::testing::WithParamInterface<WrongSizeCase> {};

TEST_P(WrongSizeGameTest, WholeRecordsArePlayersAtStart) {
    const WrongSizeCase& c = GetParam();
    std::vector<std::uint8_t> image = PlayersFile({"ADA1", "BOB2", "CY3"}, 3, 1);
    RecordBytes::WriteU32(image.data(), ProfilesFileHeader::OFFSET_VERSION, c.version);
    image.resize(c.size, 0xA5);
    WriteProfiles(image);
    ASSERT_TRUE(NewEntry().StartUp());
    CMainMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    if (c.players.empty()) {
        EXPECT_NE(menu->GetNewPlayer(), nullptr) << "no player: the first one is asked for";
        Host()->RequestClose();
        ASSERT_TRUE(Host()->RunFrames(5));
        ASSERT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
    } else {
        EXPECT_EQ(menu->GetNewPlayer(), nullptr) << "the players in the file are known";
        const wchar_t* shown = Engine()->GetResources()->GetText("username");
        EXPECT_EQ(shown != nullptr ? WideToString(shown) : "<none>", c.current);
        CSelectPlayer* list = OpenList(menu);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(Rows(list), c.players);
        for (std::size_t i = 0; i < c.players.size(); ++i) {
            EXPECT_EQ(list->GetRow(static_cast<int>(i))->IsPinned(), c.players[i] == c.current) << "row " << i;
        }
        ASSERT_TRUE(CloseListAndGame(menu, list));
    }

    std::string log = ReadTextFile(LogPath());
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), image) << "the damaged file is kept";
    std::vector<std::uint8_t> saved = ReadBinaryFile(ProfilesPath());
    ASSERT_EQ(PlayersIn(saved), c.players);
    for (std::size_t i = 0; i < c.players.size(); ++i) {
        const std::uint8_t* record = saved.data() + ProfilesFileHeader::SIZE + PlayerProfile::SIZE * i;
        EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_TOTAL_SCORE), 1000 * static_cast<int>(i + 1)) << i;
        EXPECT_EQ(RecordBytes::ReadI32(record, PlayerProfile::OFFSET_REGULAR_LEVELS_COMPLETED), static_cast<int>(i + 1))
            << i;
    }
    // Nothing of a dropped record or of the bytes past the image is saved.
    const std::size_t used = ProfilesFileHeader::SIZE + PlayerProfile::SIZE * c.players.size();
    EXPECT_TRUE(std::all_of(saved.begin() + static_cast<std::ptrdiff_t>(used), saved.end(),
                            [](std::uint8_t b) { return b == 0; }));
}

constexpr std::size_t FILE_SIZE = ProfilesFileImage::SIZE;
const std::vector<std::string> ALL_THREE = {"ADA1", "BOB2", "CY3"};

INSTANTIATE_TEST_SUITE_P(
    Sizes, WrongSizeGameTest,
    ::testing::Values(
        WrongSizeCase{"OneByteLonger", FILE_SIZE + 1, ProfilesFileImage::VERSION, ALL_THREE, "BOB2",
                      "is 11865 bytes long, not 11864; its first 11864 bytes are used"},
        WrongSizeCase{"GarbageAppended", FILE_SIZE + 70000, ProfilesFileImage::VERSION, ALL_THREE, "BOB2",
                      "is 81864 bytes long, not 11864; its first 11864 bytes are used"},
        WrongSizeCase{"OneByteShorter", FILE_SIZE - 1, ProfilesFileImage::VERSION, ALL_THREE, "BOB2",
                      "is 11863 bytes long, not 11864; its header and the 10 whole profile record(s)"},
        WrongSizeCase{"CutInsideTheThirdPlayer",
                      ProfilesFileHeader::SIZE + 2 * PlayerProfile::SIZE + 500,
                      ProfilesFileImage::VERSION,
                      {"ADA1", "BOB2"},
                      "BOB2",
                      "Profiles file holds a profile count of 3; 2 is used"},
        WrongSizeCase{"CutInsideTheSecondPlayer",
                      ProfilesFileHeader::SIZE + PlayerProfile::SIZE + 500,
                      ProfilesFileImage::VERSION,
                      {"ADA1"},
                      "ADA1",
                      "Profiles file names profile 1 as current, which does not exist; profile 0 is used"},
        WrongSizeCase{
            "CutInsideTheHeader", 12, ProfilesFileImage::VERSION, {}, "", "(it is too short to hold the header)"},
        WrongSizeCase{"WrongVersionOneByteLonger", FILE_SIZE + 1, 278, {}, "", "(its version is wrong)"},
        WrongSizeCase{"WrongVersionCut",
                      ProfilesFileHeader::SIZE + 2 * PlayerProfile::SIZE + 500,
                      278,
                      {},
                      "",
                      "(its version is wrong)"}),
    [](const ::testing::TestParamInfo<WrongSizeCase>& info) { return std::string(info.param.name); });

// A save killed at each of its steps (a child process running the whole game, killed through the file
// system's save hook), then the game started again: every player whose save had reached the disk is
// found, and nothing is left over. The first save after a repair keeps the damaged file first; the first
// save of all has no file to replace yet, so a kill before its bytes are written leaves no player.
enum class SaveScenario { FIRST_SAVE_AFTER_A_REPAIR, FIRST_SAVE_OF_ALL };

struct KillRound {
    const char* step;                 // where the child is killed
    std::vector<std::string> players; // found at the next start
};

struct KillCase {
    const char* name;
    SaveScenario scenario;
    std::vector<KillRound> rounds;    // each step of the game's saves, in order
    std::vector<std::string> players; // found after the game that was not killed
};

int s_killAtStep = 0;
int s_stepsSeen = 0;
int s_stepPipe = -1;

// In the child: the profiles file's save steps are counted, and at the chosen one the child says which
// step it is and is killed, leaving the disk as a kill -9 there would.
void KillAtStep(const char* step, const std::string& file) {
    if (file.find("profiles.dat") == std::string::npos || ++s_stepsSeen != s_killAtStep) {
        return;
    }
    ssize_t written = ::write(s_stepPipe, step, std::strlen(step));
    (void)written;
    ::raise(SIGKILL);
}

class SaveKillGameTest : public DamagedPlayersGameTest, public ::testing::WithParamInterface<KillCase> {
protected:
    // The child's game: to the menu (a first player typed in when there is none) and out again.
    bool PlayUntilTheSave(SaveScenario scenario) {
        if (!NewEntry().StartUp()) {
            return false;
        }
        CMainMenu* menu = Menu();
        if (menu == nullptr) {
            return false;
        }
        if (scenario == SaveScenario::FIRST_SAVE_OF_ALL) {
            if (menu->GetNewPlayer() == nullptr ||
                !RunUntil([&] { return menu->GetNewPlayer()->GetState() == CNewPlayer::STATE_OPEN; })) {
                return false;
            }
            Type("NIA");
            Key(HOST_KEY_ENTER);
            if (!RunUntil([&] { return menu->GetNewPlayer() == nullptr; })) {
                return false;
            }
        }
        Host()->RequestClose();
        return Host()->RunFrames(5) && m_entry->ShutDown() == CGameEntry::EXIT_OK;
    }
    // Runs the child's game killed at its step-th save step; the step's name, or "" when the game ended
    // by itself.
    std::string KilledGame(SaveScenario scenario, int step) {
        ReleaseEntry();
        int pipe[2];
        if (::pipe(pipe) != 0) {
            ADD_FAILURE() << "no pipe";
            return "";
        }
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            s_stepPipe = pipe[1];
            s_killAtStep = step;
            SetSaveStepHook(&KillAtStep);
            ::_exit(PlayUntilTheSave(scenario) ? 0 : 1);
        }
        ::close(pipe[1]);
        char name[64] = {};
        ssize_t length = child > 0 ? ::read(pipe[0], name, sizeof(name) - 1) : -1;
        ::close(pipe[0]);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) {
            ADD_FAILURE() << "no child";
            return "";
        }
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            return std::string(name, length > 0 ? static_cast<std::size_t>(length) : 0);
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's game did not reach its end";
        return "";
    }
};

TEST_P(SaveKillGameTest, EveryPlayerIsFoundAfterAKillAtEachStep) {
    const KillCase& c = GetParam();
    std::vector<std::uint8_t> damaged = PlayersFile({"ADA1", "BOB2", "CY3"}, 1, 0);
    for (std::size_t round = 0; round <= c.rounds.size(); ++round) {
        const bool last = round == c.rounds.size();
        const std::string step = last ? std::string() : c.rounds[round].step;
        const std::vector<std::string>& players = last ? c.players : c.rounds[round].players;
        SCOPED_TRACE(last ? std::string("not killed") : "killed at step " + std::to_string(round + 1) + ", " + step);
        std::filesystem::remove_all(ProfilesFolder());
        std::filesystem::create_directories(ProfilesFolder());
        if (c.scenario == SaveScenario::FIRST_SAVE_AFTER_A_REPAIR) {
            WriteProfiles(damaged);
        }
        EXPECT_EQ(KilledGame(c.scenario, static_cast<int>(round) + 1), step);

        // The next start: the players are in the menu's list (without any, the first is asked for).
        ASSERT_TRUE(NewEntry().StartUp());
        CMainMenu* menu = Menu();
        ASSERT_NE(menu, nullptr);
        if (players.empty()) {
            EXPECT_NE(menu->GetNewPlayer(), nullptr);
            Host()->RequestClose();
            ASSERT_TRUE(Host()->RunFrames(5));
            ASSERT_EQ(m_entry->ShutDown(), CGameEntry::EXIT_OK);
        } else {
            EXPECT_EQ(menu->GetNewPlayer(), nullptr) << "the players are known";
            CSelectPlayer* list = OpenList(menu);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(Rows(list), players);
            ASSERT_TRUE(CloseListAndGame(menu, list));
        }
        EXPECT_EQ(PlayersIn(ReadBinaryFile(ProfilesPath())), players);
        for (const auto& entry : std::filesystem::directory_iterator(ProfilesFolder())) {
            std::string name = entry.path().filename().string();
            if (name != "profiles.dat") {
                EXPECT_EQ(name.rfind("profiles.dat.bad", 0), 0u) << name << " is left over";
                EXPECT_EQ(ReadBinaryFile(entry.path().string()), damaged) << name << " is the damaged file";
            }
        }
        std::string log = ReadTextFile(LogPath());
        EXPECT_EQ(log.find("[E] "), std::string::npos) << log;
    }
}

const std::vector<std::string> THREE_PLAYERS = {"ADA1", "BOB2", "CY3"};
const std::vector<std::string> NIA = {"NIA"};

INSTANTIATE_TEST_SUITE_P(Saves, SaveKillGameTest,
                         ::testing::Values(KillCase{"FirstSaveAfterARepair",
                                                    SaveScenario::FIRST_SAVE_AFTER_A_REPAIR,
                                                    {{"copy kept", THREE_PLAYERS},
                                                     {"temporary file created", THREE_PLAYERS},
                                                     {"temporary file written", THREE_PLAYERS},
                                                     {"temporary file flushed", THREE_PLAYERS},
                                                     {"file replaced", THREE_PLAYERS}},
                                                    THREE_PLAYERS},
                                           KillCase{"FirstSaveOfAll",
                                                    SaveScenario::FIRST_SAVE_OF_ALL,
                                                    {{"temporary file created", {}},
                                                     {"temporary file written", NIA},
                                                     {"temporary file flushed", NIA},
                                                     {"file replaced", NIA},
                                                     {"temporary file created", NIA},
                                                     {"temporary file written", NIA},
                                                     {"temporary file flushed", NIA},
                                                     {"file replaced", NIA}},
                                                    NIA}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// What a save of an older version left when it was killed after moving the damaged file aside: no
// profiles file, the damaged one as ".bad", and the whole new image in a temporary file. The start uses
// that image and puts it in place.
TEST_F(DamagedPlayersGameTest, WholeSaveBesideAMissingFileIsUsedAtTheNextStart) {
    std::vector<std::uint8_t> damaged = PlayersFile({"ADA1", "BOB2", "CY3"}, 1, 0);
    std::vector<std::uint8_t> repaired = PlayersFile({"ADA1", "BOB2", "CY3"}, 3, 2);
    m_folder.Write("data/Hollowmere/Runeweave 2/profiles.dat.bad", damaged);
    std::string temp = "profiles.dat.tmp." + std::to_string(::getpid() + 1) + ".1";
    m_folder.Write("data/Hollowmere/Runeweave 2/" + temp, repaired);

    ASSERT_TRUE(NewEntry().StartUp());
    CMainMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetNewPlayer(), nullptr) << "the players are known";
    CSelectPlayer* list = OpenList(menu);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"ADA1", "BOB2", "CY3"}));
    EXPECT_TRUE(list->GetRow(2)->IsPinned()) << "the current player of the save";
    ASSERT_TRUE(CloseListAndGame(menu, list));

    EXPECT_EQ(ReadBinaryFile(ProfilesPath()), repaired);
    EXPECT_FALSE(std::filesystem::exists(ProfilesFolder() + "/" + temp));
    EXPECT_EQ(ReadBinaryFile(ProfilesPath() + ".bad"), damaged);
    EXPECT_NE(ReadTextFile(LogPath()).find("the whole save"), std::string::npos);
}

} // namespace
