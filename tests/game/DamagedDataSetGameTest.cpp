// Damaged data sets through the game's entry, each in a game folder of its own: a font, a font's page
// image, the text table or the levels file truncated, garbage, empty or removed, a text table cut in
// half, and a resource script without a module a screen, a dialog over the play or a bonus board needs,
// each end the start at once with a fatal line naming the file and its fault and a failure status,
// before a game that cannot be played is shown; one missing picture or sound is only a warning and the
// game reaches its menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
constexpr const char* BODY_FONT_PAGE = "DATA/FONTS/font1_000.png";
constexpr const char* TITLE_FONT = "DATA/FONTS/font2.hmchst11";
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

// The first 30 % of the file, as a copy cut short leaves it.
Bytes FirstThirtyPercent(const Bytes& file) {
    return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() * 3 / 10));
}

// The file with 64 bytes of garbage written over it from `at` (a fraction of its size) on.
std::function<Bytes(const Bytes&)> GarbageWrittenAt(double at) {
    return [at](const Bytes& file) {
        Bytes damaged = file;
        const Bytes garbage = Garbage(Bytes(64));
        const auto start = static_cast<std::size_t>(static_cast<double>(file.size()) * at);
        std::copy(garbage.begin(), garbage.end(), damaged.begin() + static_cast<std::ptrdiff_t>(start));
        return damaged;
    };
}

// The UTF-16 text table cut after the line end nearest below its middle.
Bytes HalfAtLineEnd(const Bytes& file) {
    std::size_t cut = file.size() / 2 & ~static_cast<std::size_t>(1);
    while (cut >= 2 && !(file[cut - 2] == '\n' && file[cut - 1] == 0)) {
        cut -= 2;
    }
    return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
}

// Whether a UTF-16 text table (byte-order mark, then "$NNNNN  text" lines) holds a line for text `number`.
bool HoldsText(const Bytes& file, int number) {
    char mark[8];
    std::snprintf(mark, sizeof(mark), "$%05d", number);
    const std::string wanted = std::string("\n") + mark;
    std::string narrow = "\n"; // every unit's low byte; the marks are ASCII
    for (std::size_t i = 2; i + 1 < file.size(); i += 2) {
        narrow += static_cast<char>(file[i]);
    }
    return narrow.find(wanted) != std::string::npos;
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

    // Starts the entry on a game folder of its own in which `file` (or, when null, the resource script)
    // is damaged: `damage` makes the damaged bytes from the built ones (empty: the file is removed). The
    // start must end within seconds with a failure and leave the player's file as it was; returns the log.
    std::string StartDamaged(const std::string& name, const char* file,
                             const std::function<Bytes(const Bytes&)>& damage, const std::string& script) {
        const std::string folder = "case " + name;
        std::string game = file != nullptr ? MakeGameFolderWithOwnCopy(m_folder.File(folder), file)
                                           : MakePrivateGameFolder(m_folder.File(folder));
        if (file != nullptr) {
            Bytes built = ReadBinaryFile(game + "/" + file);
            EXPECT_FALSE(built.empty());
            std::filesystem::remove(game + "/" + file);
            if (damage) {
                m_folder.Write(folder + "/game/" + file, damage(built));
            }
        }
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(EntryIn(game, script).Main(), CGameEntry::EXIT_FAILED);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, SECONDS_ALLOWED);
        EXPECT_EQ(ReadBinaryFile(ProfilesPath()), NewPlayerProfiles("Ada")) << "the player's file is kept";
        return ReadTextFile(LogPath());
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
    const std::string bodyPage = font + "has a page image \"" + BODY_FONT_PAGE + "\" that cannot be decoded (";
    const std::string titlePage = std::string("the font file \"") + TITLE_FONT + "\" has a page image \"" +
                                  TITLE_FONT_PAGE + "\" that cannot be decoded (";
    const struct {
        const char* name;
        const char* file;
        std::function<Bytes(const Bytes&)> damage; // the damaged file's bytes from the built ones; empty: removed
        std::string problem;
    } cases[] = {
        {"font truncated", BODY_FONT, Half, font + "is truncated"},
        {"font garbage", BODY_FONT, Garbage, font + "is not font"},
        {"font removed", BODY_FONT, removed, font + "cannot be read (no such file)"},
        {"font page removed", TITLE_FONT_PAGE, removed,
         std::string("the font file \"") + TITLE_FONT + "\" has no page image \"" + TITLE_FONT_PAGE + "\""},
        // The body font is made for the cheat notices, the title font for the loading screen's title.
        {"font page cut to 30 %", BODY_FONT_PAGE, FirstThirtyPercent, bodyPage},
        {"font page with garbage in its middle", BODY_FONT_PAGE, GarbageWrittenAt(0.5), bodyPage},
        {"font page with garbage at its start", TITLE_FONT_PAGE, GarbageWrittenAt(0.0), titlePage},
        // Late in the compressed pixels, where the rest still inflates to a page of noise.
        {"font page with garbage late in its pixels", BODY_FONT_PAGE, GarbageWrittenAt(0.9), bodyPage},
        {"text table garbage", TEXT_TABLE, Garbage, texts + "is not in UTF-16 format"},
        {"text table removed", TEXT_TABLE, removed, texts + "cannot be read (no such file)"},
        {"text table without texts", TEXT_TABLE, TextsWithoutTexts, texts + "holds none of the "},
        // Half of 58 records and the header: 28 whole records.
        {"levels file truncated", LEVELS, Half, levels + "announces 58 records but holds 28 whole ones"},
        {"levels file garbage", LEVELS, Garbage, levels + "does not begin with \"RW2L\""},
        {"levels file empty", LEVELS, [](const Bytes&) { return Bytes(); }, levels + "is empty"},
        {"levels file removed", LEVELS, removed, levels + "is missing"},
        {"levels file of 30 levels", LEVELS, [](const Bytes& file) { return FirstLevels(file, 30); },
         levels + "holds 30 levels of the 58 the game plays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string log = StartDamaged(c.name, c.file, c.damage, m_script);
        std::size_t at = log.find(FATAL + c.problem);
        EXPECT_NE(at, std::string::npos) << log;
        if (at != std::string::npos && c.problem.back() == '(') {
            // The host's words for why the picture cannot be decoded.
            EXPECT_NE(log[at + std::string(FATAL).size() + c.problem.size()], ')') << log;
        }
    }
}

// A resource script without a module a screen, a dialog over the play or a bonus board loads ends the
// start, naming the module.
TEST_F(DamagedDataSetGameTest, ScriptWithoutAModuleThePlayNeedsEndsTheStart) {
    const char* const modules[] = {
        "Profile", "Field",
        // The in-game menu is the only way from a level back to the main menu; the tutorial is opened
        // from the rules; the hint character's windows hold the no-more-moves offer.
        "Ingame_Menu", "Tutorial", "DoviveZezuv",
        // The ghosts of two bonus games; the second board loads two modules of its own.
        "BonusLevel4", "BonusLevel5"};
    for (const char* module : modules) {
        SCOPED_TRACE(module);
        const std::string script = WithoutModule(m_script, module);
        ASSERT_NE(script, m_script) << "the script declares the module";
        std::string log = StartDamaged(std::string("without ") + module, nullptr, nullptr, script);
        EXPECT_NE(log.find(std::string(FATAL) + "the resource script has no module \"" + module + "\""),
                  std::string::npos)
            << log;
    }
}

// A text table cut short (at a line end, or in the middle of a line) names a text the script binds that
// the table lost: one the whole table holds and the cut one does not.
TEST_F(DamagedDataSetGameTest, TextTableCutInHalfNamesATextItLost) {
    const Bytes whole = ReadBinaryFile(std::string(RW_GAME_DIR) + "/" + TEXT_TABLE);
    ASSERT_GT(whole.size(), 1000u);
    const std::string lead = std::string(FATAL) + "the text table \"" + TEXT_TABLE + "\" has no text ";
    const struct {
        const char* name;
        std::function<Bytes(const Bytes&)> cut;
    } cases[] = {
        {"text table cut at a line end", HalfAtLineEnd},
        {"text table cut mid-line", Half},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes cut = c.cut(whole);
        ASSERT_LT(cut.size(), whole.size());
        std::string log = StartDamaged(c.name, TEXT_TABLE, c.cut, m_script);
        std::size_t at = log.find(lead);
        EXPECT_NE(at, std::string::npos) << log;
        if (at == std::string::npos) {
            continue;
        }
        int number = std::atoi(log.c_str() + at + lead.size());
        EXPECT_TRUE(HoldsText(whole, number)) << number;
        EXPECT_FALSE(HoldsText(cut, number)) << number;
        EXPECT_NE(log.find(", which the resource script binds to \"", at), std::string::npos) << log;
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
