// Damaged data sets through the game's entry, each in a game folder of its own: a font, the text table
// or the levels file truncated, garbage, empty or removed, and a resource script without a module a
// screen needs, each end the start at once with a fatal line naming the file and its fault and a
// failure status, before a game that cannot be played is shown; one missing picture or sound is only a
// warning and the game reaches its menu.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/CFResource.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "tests/game/GameEntryFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* BODY_FONT = "DATA/FONTS/font1.hmchst11";
constexpr const char* TITLE_FONT_PAGE = "DATA/FONTS/font2_001.png";
constexpr const char* TEXT_TABLE = "data/texts/texts.txt";
constexpr const char* LEVELS = "data/levels/levels.dat";
constexpr const char* FATAL = "[Fatal Error] Game: the data set cannot be used: ";
constexpr double SECONDS_ALLOWED = 10.0; // a start takes a fraction of that on a loaded machine
constexpr int FRAME_BUDGET = 600;

// Levels file layout: a 12-byte header ("RW2L", version, record count, 2 spare bytes), then 560 bytes
// per level.
constexpr std::size_t LEVELS_HEADER = 12;
constexpr std::size_t LEVEL_RECORD = 560;

Bytes Half(const Bytes& file) {
    return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() / 2));
}

// As many bytes as the file, none of them making a header the game knows.
Bytes Garbage(const Bytes& file) {
    Bytes garbage(file.size());
    std::uint32_t state = 12345u;
    for (std::uint8_t& byte : garbage) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(0x20 + (state >> 16) % 0x5F);
    }
    return garbage;
}

// A sound levels file of the first `levels` records, its header saying so.
Bytes FirstLevels(const Bytes& file, std::uint32_t levels) {
    Bytes shorter(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(LEVELS_HEADER + LEVEL_RECORD * levels));
    for (int i = 0; i < 4; ++i) {
        shorter[6 + i] = static_cast<std::uint8_t>(levels >> (8 * i));
    }
    return shorter;
}

// A UTF-16 text file with its byte-order mark whose lines define no text.
Bytes TextsWithoutTexts(const Bytes&) {
    Bytes file = {0xFF, 0xFE};
    for (char c : std::string("no numbered line here\n")) {
        file.push_back(static_cast<std::uint8_t>(c));
        file.push_back(0);
    }
    return file;
}

// The script with the module declared under `name` renamed, so the script no longer declares it.
std::string WithoutModule(const std::string& script, const std::string& name) {
    std::string changed = script;
    const std::string declaration = "r.CreateModule(\"" + name + "\")";
    std::size_t at = changed.find(declaration);
    if (at != std::string::npos) {
        changed.replace(at, declaration.size(), "r.CreateModule(\"" + name + "_gone\")");
    }
    return changed;
}

class DamagedDataSetGameTest : public GameEntryFixture {
protected:
    void SetUp() override {
        GameEntryFixture::SetUp();
        m_script = ReadTextFile(m_folder.File("effects.as"));
        ASSERT_GT(m_script.size(), 1000u);
        WriteProfiles(NewPlayerProfiles("Ada"));
    }

    // A fresh entry in the game folder, with the resource script (and no compiled cache of another one).
    CGameEntry& EntryIn(const std::string& game, const std::string& script) {
        if (ReadTextFile(m_folder.File("effects.as")) != script) {
            m_folder.Write("effects.as", script);
            std::filesystem::remove(CFResource::CacheNameFor(m_folder.File("effects.as").c_str()));
        }
        std::filesystem::remove(LogPath());
        CGameEntry& entry = NewEntry();
        entry.SetGameFolder(game);
        // A start that is not ended runs the frame loop for these frames (10 s of play) and ends with 0.
        Host()->SetFrameBudget(FRAME_BUDGET);
        return entry;
    }

    std::string m_script;
};

// Each row damages one file of its own game folder (or the resource script); the start ends within
// seconds with the fatal line naming the file and its first fault, and the player's file is kept.
TEST_F(DamagedDataSetGameTest, DamageThatLeavesNoPlayableGameEndsTheStart) {
    const std::function<Bytes(const Bytes&)> removed;
    const std::string font = std::string("the font file \"") + BODY_FONT + "\" ";
    const std::string texts = std::string("the text table \"") + TEXT_TABLE + "\" ";
    const std::string levels = std::string("the levels file \"") + LEVELS + "\" ";
    const struct {
        const char* name;
        const char* file;                          // the damaged file, or null: the resource script is changed
        std::function<Bytes(const Bytes&)> damage; // the damaged file's bytes from the built ones; empty: removed
        std::string script;
        std::string problem;
    } cases[] = {
        {"font truncated", BODY_FONT, Half, m_script, font + "is truncated"},
        {"font garbage", BODY_FONT, Garbage, m_script, font + "is not font"},
        {"font removed", BODY_FONT, removed, m_script, font + "cannot be read (no such file)"},
        {"font page removed", TITLE_FONT_PAGE, removed, m_script,
         std::string("the font file \"DATA/FONTS/font2.hmchst11\" has no page image \"") + TITLE_FONT_PAGE + "\""},
        {"text table garbage", TEXT_TABLE, Garbage, m_script, texts + "is not in UTF-16 format"},
        {"text table removed", TEXT_TABLE, removed, m_script, texts + "cannot be read (no such file)"},
        {"text table without texts", TEXT_TABLE, TextsWithoutTexts, m_script, texts + "holds none of the "},
        // Half of 58 records and the header: 28 whole records.
        {"levels file truncated", LEVELS, Half, m_script, levels + "announces 58 records but holds 28 whole ones"},
        {"levels file garbage", LEVELS, Garbage, m_script, levels + "does not begin with \"RW2L\""},
        {"levels file empty", LEVELS, [](const Bytes&) { return Bytes(); }, m_script, levels + "is empty"},
        {"levels file removed", LEVELS, removed, m_script, levels + "is missing"},
        {"levels file of 30 levels", LEVELS, [](const Bytes& file) { return FirstLevels(file, 30); }, m_script,
         levels + "holds 30 levels of the 58 the game plays"},
        {"profile module missing", nullptr, nullptr, WithoutModule(m_script, "Profile"),
         "the resource script has no module \"Profile\""},
        {"board module missing", nullptr, nullptr, WithoutModule(m_script, "Field"),
         "the resource script has no module \"Field\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.file != nullptr || c.script != m_script) << "the row damages something";
        const std::string folder = std::string("case ") + c.name;
        std::string game = c.file != nullptr ? MakeGameFolderWithOwnCopy(m_folder.File(folder), c.file)
                                             : MakePrivateGameFolder(m_folder.File(folder));
        if (c.file != nullptr) {
            Bytes built = ReadBinaryFile(game + "/" + c.file);
            ASSERT_FALSE(built.empty());
            std::filesystem::remove(game + "/" + c.file);
            if (c.damage) {
                m_folder.Write(folder + "/game/" + c.file, c.damage(built));
            }
        }
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(EntryIn(game, c.script).Main(), CGameEntry::EXIT_FAILED);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, SECONDS_ALLOWED);
        std::string log = ReadTextFile(LogPath());
        EXPECT_NE(log.find(FATAL + c.problem), std::string::npos) << log;
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), NewPlayerProfiles("Ada")) << "the player's file is kept";
    }
}

// One picture or one sound missing is a warning: the game reaches its menu and ends with 0.
TEST_F(DamagedDataSetGameTest, OneMissingPictureOrSoundIsOnlyAWarning) {
    const struct {
        const char* file;
        const char* warning;
    } cases[] = {
        {"gfx/trophy/hall.png", "[W] Host: cannot load texture \"gfx/trophy/hall.png\""},
        {"sfx/sounds/click.ogg", "[W] Host: cannot load sound \"sfx/sounds/click.ogg\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string game = MakeGameFolderWithOwnCopy(m_folder.File(std::string("case ") + c.file), c.file);
        std::filesystem::remove(game + "/" + c.file);
        CGameEntry& entry = EntryIn(game, m_script);
        bool started = entry.StartUp();
        EXPECT_TRUE(started);
        if (started) {
            EXPECT_NE(WaitFor<CMainMenu>(), nullptr) << "the game reaches its menu";
            Host()->RequestClose();
            EXPECT_TRUE(Host()->RunFrames(5));
        }
        EXPECT_EQ(entry.ShutDown(), CGameEntry::EXIT_OK);
        std::string log = ReadTextFile(LogPath());
        EXPECT_NE(log.find(c.warning), std::string::npos) << log;
        EXPECT_EQ(log.find("[Fatal Error]"), std::string::npos) << log;
    }
}

} // namespace
