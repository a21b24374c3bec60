// One player's record in the profiles file: 1184 bytes with the name, progress, score, mana, records,
// rank, trophies and medals, the one-time tutorial and notice flags, the volumes, the adventure map's
// state and the figures of the level being played. The record keeps the exact file bytes; the typed
// accessors below read and write its fields (little-endian). The profile store holds ten of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/play/records/RecordBytes.h"

struct PlayerProfile {
    static constexpr std::size_t SIZE = 1184;
    static constexpr std::size_t NAME_SIZE = 16;
    static constexpr std::size_t MAX_NAME_LENGTH = NAME_SIZE - 1;
    static constexpr int TROPHY_COUNT = 7;
    static constexpr int MEDAL_COUNT = 12;
    static constexpr int LOCATION_COUNT = 5;
    static constexpr int SONG_FLAG_COUNT = 6;
    static constexpr int SPECIAL_FIGURE_COUNT = 5;
    static constexpr int MAX_RANK = 9;
    static constexpr int MAX_VOLUME = 100;
    static constexpr int REGULAR_LEVEL_COUNT = 50;
    static constexpr int BONUS_LEVEL_COUNT = 5;
    // The adventure map's saved position is a scroll fraction: 0 at one end of the map, 1 at the other.
    static constexpr float MAX_MAP_POSITION = 1.0f;

    // Field offsets within the record.
    static constexpr std::size_t OFFSET_NAME = 0;
    static constexpr std::size_t OFFSET_REGULAR_PROGRESS = 16;
    static constexpr std::size_t OFFSET_BONUS_PROGRESS = 20;
    static constexpr std::size_t OFFSET_LONGEST_CHAIN = 24;
    static constexpr std::size_t OFFSET_SPELLS_CAST = 28;
    static constexpr std::size_t OFFSET_RANK = 32;
    static constexpr std::size_t OFFSET_TROPHIES = 36;
    static constexpr std::size_t OFFSET_MEDALS = 43;
    static constexpr std::size_t OFFSET_TOTAL_SCORE = 200;
    static constexpr std::size_t OFFSET_LAST_MANA = 204;
    static constexpr std::size_t OFFSET_ONE_TIME_FLAGS = 208;
    static constexpr std::size_t ONE_TIME_FLAG_COUNT = 39;
    static constexpr std::size_t OFFSET_MUSIC_VOLUME = 248;
    static constexpr std::size_t OFFSET_AMBIENCE_VOLUME = 252;
    static constexpr std::size_t OFFSET_EFFECTS_VOLUME = 256;
    static constexpr std::size_t OFFSET_TROPHY_NOTICE_DUE = 260;
    static constexpr std::size_t OFFSET_MAP_TOUR_DUE = 261;
    static constexpr std::size_t OFFSET_FIRST_MAP_VISIT = 262;
    static constexpr std::size_t OFFSET_MAP_POSITION = 264;
    static constexpr std::size_t OFFSET_LAST_MAP_BUTTON = 268;
    static constexpr std::size_t OFFSET_LAST_FIRST_COMPLETION = 272;
    static constexpr std::size_t OFFSET_CONGRATULATION_DUE = 276;
    static constexpr std::size_t OFFSET_LEVELS_SHOWN_ON_MAP = 284;
    static constexpr std::size_t OFFSET_SONG_SEEN = 288;
    static constexpr std::size_t OFFSET_SPECIAL_FIGURE_FOUND = 294;
    static constexpr std::size_t OFFSET_HINTS_ON = 299;
    static constexpr std::size_t OFFSET_LEVEL_HIGHEST_COMBO = 1148;
    static constexpr std::size_t OFFSET_LEVEL_LONGEST_CHAIN = 1152;
    static constexpr std::size_t OFFSET_LEVEL_POTION_FILLED = 1156;
    static constexpr std::size_t OFFSET_BLAST_CHAINS = 1160;
    static constexpr std::size_t OFFSET_SPECIAL_FIGURES_FOUND = 1164;
    static constexpr std::size_t OFFSET_BONUS_LEVELS_COMPLETED = 1168;
    static constexpr std::size_t OFFSET_REGULAR_LEVELS_COMPLETED = 1172;
    static constexpr std::size_t OFFSET_LEVELS_WITHOUT_LOW_POTION = 1176;
    static constexpr std::size_t OFFSET_LEVELS_WITHOUT_SPELL = 1180;

    // One-time flags, named by their byte offset in the record (the tutorial, tips and notices use the
    // offsets directly; these are the ones with a meaning of their own).
    static constexpr int FLAG_TUTORIAL_ENABLED = 208;
    static constexpr int FLAG_POTION_LOW_TIP = 212;
    static constexpr int FLAG_NO_MORE_MOVES_SHOWN = 215;
    static constexpr int FLAG_ITEM_SCROLL_NOTICE = 217;
    static constexpr int FLAG_SPELL_PANEL_NOTICE = 234;
    static constexpr int FLAG_RECOLOUR_LESSON = 235;
    static constexpr int FLAG_FIRST_BONUS_TUTORIAL = 236;
    static constexpr int FLAG_FIRST = static_cast<int>(OFFSET_ONE_TIME_FLAGS);
    static constexpr int FLAG_LAST = static_cast<int>(OFFSET_ONE_TIME_FLAGS + ONE_TIME_FLAG_COUNT - 1);

    // Values of a new record (every other byte is 0).
    static constexpr std::int32_t NEW_REGULAR_PROGRESS = 1;
    static constexpr std::int32_t NEW_MUSIC_VOLUME = 25;
    static constexpr std::int32_t NEW_AMBIENCE_VOLUME = 50;
    static constexpr std::int32_t NEW_EFFECTS_VOLUME = 100;
    static constexpr std::int32_t NO_LEVEL_COMPLETED = -1;

    std::uint8_t bytes[SIZE];

    // Zeroes the record, then writes the name and the values of a new player (tutorial on, default
    // volumes, every shell notice and location congratulation due, hints on).
    void InitNew(const std::string& name);

    // The name: the bytes up to the first 0 (at most 15 characters).
    std::string GetName() const;
    // Stores the name cut to 15 characters, zero-filled to 16 bytes.
    void SetName(const std::string& name);
    // True when the name field holds a terminating 0.
    bool HasTerminatedName() const;

    // Progress counters: the regular one starts at 1 and grows at each first completion of a regular
    // level; the bonus one grows at each first completion of a bonus level.
    std::int32_t GetRegularProgress() const { return ReadI32(OFFSET_REGULAR_PROGRESS); }
    void SetRegularProgress(std::int32_t v) { WriteI32(OFFSET_REGULAR_PROGRESS, v); }
    std::int32_t GetBonusProgress() const { return ReadI32(OFFSET_BONUS_PROGRESS); }
    void SetBonusProgress(std::int32_t v) { WriteI32(OFFSET_BONUS_PROGRESS, v); }

    // Records over all levels: the longest chain and the spells cast.
    std::int32_t GetLongestChain() const { return ReadI32(OFFSET_LONGEST_CHAIN); }
    void SetLongestChain(std::int32_t v) { WriteI32(OFFSET_LONGEST_CHAIN, v); }
    std::int32_t GetSpellsCast() const { return ReadI32(OFFSET_SPELLS_CAST); }
    void SetSpellsCast(std::int32_t v) { WriteI32(OFFSET_SPELLS_CAST, v); }

    // Rank 0..9.
    std::int32_t GetRank() const { return ReadI32(OFFSET_RANK); }
    void SetRank(std::int32_t v) { WriteI32(OFFSET_RANK, v); }

    // Trophies 0..6 and medals 0..11 won.
    bool HasTrophy(int trophy) const { return bytes[OFFSET_TROPHIES + Index(trophy)] != 0; }
    void SetTrophy(int trophy, bool won) { bytes[OFFSET_TROPHIES + Index(trophy)] = won ? 1 : 0; }
    bool HasMedal(int medal) const { return bytes[OFFSET_MEDALS + Index(medal)] != 0; }
    void SetMedal(int medal, bool won) { bytes[OFFSET_MEDALS + Index(medal)] = won ? 1 : 0; }

    // Total score over all levels; a level's score starts from it.
    std::int32_t GetTotalScore() const { return ReadI32(OFFSET_TOTAL_SCORE); }
    void SetTotalScore(std::int32_t v) { WriteI32(OFFSET_TOTAL_SCORE, v); }
    // Mana at the end of the last level (after a won duel: with the duel bonus); the next level starts
    // with it.
    std::int32_t GetLastMana() const { return ReadI32(OFFSET_LAST_MANA); }
    void SetLastMana(std::int32_t v) { WriteI32(OFFSET_LAST_MANA, v); }

    // A one-time flag (1 = shown or done), by its byte offset 208..246 in the record.
    bool GetOneTimeFlag(int offset) const { return bytes[FlagIndex(offset)] != 0; }
    void SetOneTimeFlag(int offset, bool set) { bytes[FlagIndex(offset)] = set ? 1 : 0; }
    bool IsTutorialEnabled() const { return GetOneTimeFlag(FLAG_TUTORIAL_ENABLED); }
    void SetTutorialEnabled(bool on) { SetOneTimeFlag(FLAG_TUTORIAL_ENABLED, on); }

    // Volumes 0..100.
    std::int32_t GetMusicVolume() const { return ReadI32(OFFSET_MUSIC_VOLUME); }
    void SetMusicVolume(std::int32_t v) { WriteI32(OFFSET_MUSIC_VOLUME, v); }
    std::int32_t GetAmbienceVolume() const { return ReadI32(OFFSET_AMBIENCE_VOLUME); }
    void SetAmbienceVolume(std::int32_t v) { WriteI32(OFFSET_AMBIENCE_VOLUME, v); }
    std::int32_t GetEffectsVolume() const { return ReadI32(OFFSET_EFFECTS_VOLUME); }
    void SetEffectsVolume(std::int32_t v) { WriteI32(OFFSET_EFFECTS_VOLUME, v); }

    // Shell notices: the trophy room's notice and the adventure map's quick tour are due (each cleared
    // when shown); the adventure map has not been visited yet (cleared when it closes).
    bool IsTrophyNoticeDue() const { return bytes[OFFSET_TROPHY_NOTICE_DUE] != 0; }
    void SetTrophyNoticeDue(bool due) { bytes[OFFSET_TROPHY_NOTICE_DUE] = due ? 1 : 0; }
    bool IsMapTourDue() const { return bytes[OFFSET_MAP_TOUR_DUE] != 0; }
    void SetMapTourDue(bool due) { bytes[OFFSET_MAP_TOUR_DUE] = due ? 1 : 0; }
    bool IsFirstMapVisit() const { return bytes[OFFSET_FIRST_MAP_VISIT] != 0; }
    void SetFirstMapVisit(bool first) { bytes[OFFSET_FIRST_MAP_VISIT] = first ? 1 : 0; }

    // The adventure map's saved scroll fraction and its last chosen button.
    float GetMapPosition() const { return RecordBytes::ReadF32(bytes, OFFSET_MAP_POSITION); }
    void SetMapPosition(float v) { RecordBytes::WriteF32(bytes, OFFSET_MAP_POSITION, v); }
    std::int32_t GetLastMapButton() const { return ReadI32(OFFSET_LAST_MAP_BUTTON); }
    void SetLastMapButton(std::int32_t v) { WriteI32(OFFSET_LAST_MAP_BUTTON, v); }

    // Index (level number - 1) of the last level completed for the first time; -1 in a new record.
    std::int32_t GetLastFirstCompletion() const { return ReadI32(OFFSET_LAST_FIRST_COMPLETION); }
    void SetLastFirstCompletion(std::int32_t v) { WriteI32(OFFSET_LAST_FIRST_COMPLETION, v); }

    // Location 0..4 still owes its congratulation window.
    bool IsCongratulationDue(int location) const { return bytes[OFFSET_CONGRATULATION_DUE + Index(location)] != 0; }
    void SetCongratulationDue(int location, bool due) {
        bytes[OFFSET_CONGRATULATION_DUE + Index(location)] = due ? 1 : 0;
    }

    // Regular levels the adventure map shows as finished.
    std::int32_t GetLevelsShownOnMap() const { return ReadI32(OFFSET_LEVELS_SHOWN_ON_MAP); }
    void SetLevelsShownOnMap(std::int32_t v) { WriteI32(OFFSET_LEVELS_SHOWN_ON_MAP, v); }

    // Song seen, indexed by level number / 10 (0..5).
    bool IsSongSeen(int song) const { return bytes[OFFSET_SONG_SEEN + Index(song)] != 0; }
    void SetSongSeen(int song, bool seen) { bytes[OFFSET_SONG_SEEN + Index(song)] = seen ? 1 : 0; }

    // Special figure 0..4 (of levels 7, 17, 27, 37, 47) found.
    bool IsSpecialFigureFound(int figure) const { return bytes[OFFSET_SPECIAL_FIGURE_FOUND + Index(figure)] != 0; }
    void SetSpecialFigureFound(int figure, bool found) {
        bytes[OFFSET_SPECIAL_FIGURE_FOUND + Index(figure)] = found ? 1 : 0;
    }

    // Hints on (the in-game menu's check box).
    bool AreHintsOn() const { return bytes[OFFSET_HINTS_ON] != 0; }
    void SetHintsOn(bool on) { bytes[OFFSET_HINTS_ON] = on ? 1 : 0; }

    // Figures of the level being played, cleared when a level starts: the highest combo, the longest
    // chain, and whether the potion was filled to the top.
    std::int32_t GetLevelHighestCombo() const { return ReadI32(OFFSET_LEVEL_HIGHEST_COMBO); }
    void SetLevelHighestCombo(std::int32_t v) { WriteI32(OFFSET_LEVEL_HIGHEST_COMBO, v); }
    std::int32_t GetLevelLongestChain() const { return ReadI32(OFFSET_LEVEL_LONGEST_CHAIN); }
    void SetLevelLongestChain(std::int32_t v) { WriteI32(OFFSET_LEVEL_LONGEST_CHAIN, v); }
    bool WasPotionFilled() const { return bytes[OFFSET_LEVEL_POTION_FILLED] != 0; }
    void SetPotionFilled(bool filled) { bytes[OFFSET_LEVEL_POTION_FILLED] = filled ? 1 : 0; }

    // Chains resolved with a blast item (types 3, 4, 5) over all levels.
    std::int32_t GetBlastChains() const { return ReadI32(OFFSET_BLAST_CHAINS); }
    void SetBlastChains(std::int32_t v) { WriteI32(OFFSET_BLAST_CHAINS, v); }
    // Special figures found, 0..5.
    std::int32_t GetSpecialFiguresFound() const { return ReadI32(OFFSET_SPECIAL_FIGURES_FOUND); }
    void SetSpecialFiguresFound(std::int32_t v) { WriteI32(OFFSET_SPECIAL_FIGURES_FOUND, v); }
    // The highest bonus level completed, counted 1..5.
    std::int32_t GetBonusLevelsCompleted() const { return ReadI32(OFFSET_BONUS_LEVELS_COMPLETED); }
    void SetBonusLevelsCompleted(std::int32_t v) { WriteI32(OFFSET_BONUS_LEVELS_COMPLETED, v); }
    // The highest regular level completed, 0..50.
    std::int32_t GetRegularLevelsCompleted() const { return ReadI32(OFFSET_REGULAR_LEVELS_COMPLETED); }
    void SetRegularLevelsCompleted(std::int32_t v) { WriteI32(OFFSET_REGULAR_LEVELS_COMPLETED, v); }
    // Regular levels finished in a row without the potion falling to its low mark.
    std::int32_t GetLevelsWithoutLowPotion() const { return ReadI32(OFFSET_LEVELS_WITHOUT_LOW_POTION); }
    void SetLevelsWithoutLowPotion(std::int32_t v) { WriteI32(OFFSET_LEVELS_WITHOUT_LOW_POTION, v); }
    // Levels finished in a row without casting a spell.
    std::int32_t GetLevelsWithoutSpell() const { return ReadI32(OFFSET_LEVELS_WITHOUT_SPELL); }
    void SetLevelsWithoutSpell(std::int32_t v) { WriteI32(OFFSET_LEVELS_WITHOUT_SPELL, v); }

private:
    std::int32_t ReadI32(std::size_t offset) const { return RecordBytes::ReadI32(bytes, offset); }
    void WriteI32(std::size_t offset, std::int32_t v) { RecordBytes::WriteI32(bytes, offset, v); }
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }
    static std::size_t FlagIndex(int offset) { return static_cast<std::size_t>(offset); }
};

static_assert(sizeof(PlayerProfile) == PlayerProfile::SIZE, "a player record is 1184 bytes");
static_assert(PlayerProfile::OFFSET_TROPHIES + PlayerProfile::TROPHY_COUNT == PlayerProfile::OFFSET_MEDALS,
              "the medals follow the trophies");
static_assert(PlayerProfile::OFFSET_ONE_TIME_FLAGS + PlayerProfile::ONE_TIME_FLAG_COUNT == 247,
              "the one-time flags end before the unused byte 247");
static_assert(PlayerProfile::OFFSET_SPECIAL_FIGURE_FOUND + PlayerProfile::SPECIAL_FIGURE_COUNT ==
                  PlayerProfile::OFFSET_HINTS_ON,
              "the hints flag follows the special figures");
static_assert(PlayerProfile::OFFSET_LEVELS_WITHOUT_SPELL + 4 == PlayerProfile::SIZE,
              "the levels without a spell end the record");
