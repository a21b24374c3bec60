// The start's check of the data set: modules, fonts, the text table and the levels file.
#include "game/shell/CDataSetCheck.h"

#include <cstddef>
#include <vector>

#include "engine/assets/CFFont.h"
#include "engine/assets/CFResource.h"
#include "game/play/CGameProcess.h"
#include "game/play/bonus/CBonusLevel2.h"
#include "game/play/bonus/CBonusLevel3.h"
#include "game/play/bonus/CBonusLevel4.h"
#include "game/play/bonus/CBonusLevel5.h"
#include "game/play/dialogs/CIngameMenu.h"
#include "game/play/dialogs/CNoMoreMoves.h"
#include "game/play/dialogs/CRules.h"
#include "game/play/dialogs/CTutorialScreen.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/LevelNumbers.h"
#include "game/shell/CAdventureMap.h"
#include "game/shell/CBonusLevelSelector.h"
#include "game/shell/CGameEntry.h"
#include "game/shell/CMainMenu.h"
#include "game/shell/CSelectSong.h"
#include "game/shell/CSongs.h"
#include "game/shell/CTrophyRoom.h"

namespace {

// One screen's list of modules, as the screen itself loads it.
struct ModuleList {
    const char* const* names;
    std::size_t count;
};

template <std::size_t N>
constexpr ModuleList ListOf(const char* const (&names)[N]) {
    return {names, N};
}

// The modules the start shows before any screen: the loading screen's and the cursor's.
constexpr const char* START_MODULES[] = {CGameEntry::SPLASH_MODULE, CGameEntry::CURSOR_MODULE};

// The dialogs over the play, each loading its own module when it opens. Without its module a dialog
// shows nothing and has no button to close it, while the play waits for it: the in-game menu (the only
// way back to the main menu), the rules with the tutorial they open, and the no-more-moves offer.
constexpr const char* DIALOG_MODULES[] = {CIngameMenu::MODULE, CRules::MODULE, CTutorialScreen::MODULE,
                                          CNoMoreMoves::MODULE};

// The bonus games' own pieces, loaded by each board when it is made: without them the board's items or
// ghosts are not drawn, and the game cannot be played. (The windows at a level's end are not among them:
// a level goes on without a window it cannot open, and says so in the log.)
constexpr const char* BONUS_BOARD_MODULES[] = {CBonusLevel2::MODULE, CBonusLevel3::MODULE, CBonusLevel4::MODULE};

// In the order a player meets them.
constexpr ModuleList SCREEN_MODULES[] = {
    ListOf(START_MODULES),          ListOf(CMainMenu::MODULES),
    ListOf(CAdventureMap::MODULES), ListOf(CGameProcess::MODULES),
    ListOf(DIALOG_MODULES),         ListOf(BONUS_BOARD_MODULES),
    ListOf(CBonusLevel5::MODULES),  ListOf(CBonusLevelSelector::MODULES),
    ListOf(CSongs::MODULES),        ListOf(CSelectSong::MODULES),
    ListOf(CTrophyRoom::MODULES),
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

std::string CDataSetCheck::FirstMissingModule(CFResource& resources) {
    for (const ModuleList& list : SCREEN_MODULES) {
        for (std::size_t i = 0; i < list.count; ++i) {
            if (resources.FindModule(list.names[i]) == nullptr) {
                return list.names[i];
            }
        }
    }
    // Every stage's level draws its background and its chips from modules of the stage's own.
    for (int stage = 1; stage <= CGameProcess::STAGE_COUNT; ++stage) {
        for (const std::string& module : {CGameProcess::BackgroundModule(stage), CLevelStore::ChipSetGroupFor(stage)}) {
            if (resources.FindModule(module.c_str()) == nullptr) {
                return module;
            }
        }
    }
    return std::string();
}

std::string CDataSetCheck::FontAndTextFault(CFResource& resources) {
    for (int i = 0; i < resources.GetFontCount(); ++i) {
        const std::string& file = resources.GetFontEntry(i)->file;
        std::string fault = CFFont::CheckFile(file.c_str());
        if (!fault.empty()) {
            return "the font file " + Quoted(file) + " " + fault;
        }
    }
    const int texts = resources.GetTextCount();
    if (texts == 0) {
        return std::string();
    }
    const std::string& file = resources.GetTextFile();
    if (file.empty()) {
        return "the resource script binds texts but names no text file";
    }
    if (!resources.GetTextFileFault().empty()) {
        return "the text table " + Quoted(file) + " " + resources.GetTextFileFault();
    }
    // A line the file defines always holds a character at least, so an empty line is one it lacks. Keys
    // bound to no line are text variables the code fills; they are not the file's to hold.
    const std::vector<std::wstring>& lines = resources.GetTextLines();
    const CFTextEntry* firstMissing = nullptr;
    int bound = 0;
    int held = 0;
    for (int i = 0; i < texts; ++i) {
        const CFTextEntry* entry = resources.GetTextEntry(i);
        if (entry->line < 0) {
            continue;
        }
        ++bound;
        const auto line = static_cast<std::size_t>(entry->line);
        if (line < lines.size() && !lines[line].empty()) {
            ++held;
        } else if (firstMissing == nullptr) {
            firstMissing = entry;
        }
    }
    if (firstMissing == nullptr) {
        return std::string();
    }
    if (held == 0) {
        return "the text table " + Quoted(file) + " holds none of the " + std::to_string(bound) +
               " texts the resource script binds";
    }
    return "the text table " + Quoted(file) + " has no text " + std::to_string(firstMissing->line) +
           ", which the resource script binds to " + Quoted(firstMissing->key);
}

std::string CDataSetCheck::FontPageFault(CFResource& resources) {
    for (int i = 0; i < resources.GetFontCount(); ++i) {
        const CFFont* font = resources.GetFontByIndex(i);
        if (font != nullptr && !font->GetPageFault().empty()) {
            return "the font file " + Quoted(resources.GetFontEntry(i)->file) + " " + font->GetPageFault();
        }
    }
    return std::string();
}

std::string CDataSetCheck::LevelsFault(const CLevelStore& levels) {
    const std::string file = Quoted(CLevelStore::LEVELS_FILE);
    if (!levels.GetFault().empty()) {
        return "the levels file " + file + " " + levels.GetFault();
    }
    if (levels.GetUsableCount() < LevelNumbers::LAST_LEVEL) {
        return "the levels file " + file + " holds " + std::to_string(levels.GetUsableCount()) + " levels of the " +
               std::to_string(LevelNumbers::LAST_LEVEL) + " the game plays";
    }
    return std::string();
}
