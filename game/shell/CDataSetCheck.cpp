// The start's check of the data set: modules, fonts, the text table and the levels file.
#include "game/shell/CDataSetCheck.h"

#include <cstddef>

#include "engine/assets/CFFont.h"
#include "engine/assets/CFResource.h"
#include "game/play/CGameProcess.h"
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

// In the order a player meets them.
constexpr ModuleList SCREEN_MODULES[] = {
    ListOf(START_MODULES),         ListOf(CMainMenu::MODULES),           ListOf(CAdventureMap::MODULES),
    ListOf(CGameProcess::MODULES), ListOf(CBonusLevelSelector::MODULES), ListOf(CSongs::MODULES),
    ListOf(CSelectSong::MODULES),  ListOf(CTrophyRoom::MODULES),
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
    for (int i = 0; i < texts; ++i) {
        if (!resources.GetTextEntry(i)->text.empty()) {
            return std::string();
        }
    }
    return "the text table " + Quoted(file) + " holds none of the " + std::to_string(texts) +
           " texts the resource script binds";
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
