// Reads the game's levels from their readable text form (content/levels/*.txt) into level records, the
// way the level packer turns them into "data/levels/levels.dat". One block per level names every field of
// the record; mistakes are collected as "file:line: message" so a level designer finds them at once.
//
// The text form:
//   # a comment runs to the end of the line
//   level 12                      starts the block of level number 12 (1..50 regular, 51..55 bonus,
//                                 56..58 duels)
//   stage 2                       1..5 as the game counts stages (the file stores it from 0)
//   bonus_kind 0                  0 regular board or duel, 1..5 a bonus mode
//   event 0                       0 none, else the event window shown before the level
//   potion_drain 1.1              units of 300 per second
//   potion_display_speed 50       units per second the drawn potion follows the real one
//   potion_low_mark 60            units; the potion counts as low at or below it (1..300)
//   potion_drain_increase 0.01    added to the drain at each faster step
//   potion_slow_down 3.5          drain divisor reached at an empty potion while low (at least 1)
//   potion_refill_factor 0.55     units added per point of refill
//   spell_costs 12 24 0           mana of swap, shuffle, recolour (0..255; a third cost of 0: no third spell)
//   goals 20 20 20 20 20 -1       chips to remove per colour 0..5; -1 none; a sixth goal of -1: five colours
//   cap_star 2   cap_explode 1   cap_line 1   cap_colour_clear 1         reward items on the board at once
//   cap_wooden_shield 2   cap_metal_shield 0   cap_roller 1   cap_shift 0   cap_tornado 0   cap_horn 0
//   cap_phantom 1   cap_spreading_freezer 0                              other kinds on the board at once
//   spread_period 4               turns between two spreads of the spreading freezers (at least 1)
//   tornado_targets 5             plain chips a tornado takes
//   chance_wooden_shield 3   chance_metal_shield 0   chance_roller 2   chance_shift 0   chance_tornado 0
//   chance_horn 0                 widths on one 0..99 scale in this order (together at most 100)
//   chance_phantom 2              per cent
//   cells                         then 10 rows of 10 cell codes: row r holds cells 10r..10r+9 in order
//     .  .  .  . ...              ("." is -1, a random plain chip)
//   end
// Every key exactly once per block, in any order; several keys may share a line. Cell codes of the
// regular board: -1, 0..5 a plain chip of that colour, 6 a plain chip of any colour, 7 coin, 8 star,
// 9 explode, 10 line, 11 colour-clear, 12 roller, 13 shift, 14 tornado, 15 wooden shield, 16 metal
// shield, 17 horn, 18 wall, 31 spreading freezer of any colour, 32..37 of colour 0..5, 63 phantom of any
// colour, 64..69 of colour 0..5 (colour 5 only with six colours). Bonus boards: kind 1 ignores the codes;
// kind 2 takes -1 or a colour; kinds 3 and 5 take -1 or 18 (a wall, a grave); kind 4 takes -1, 18 (a
// wall) or a colour (a chip to collect).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/play/records/LevelRecord.h"

class CLevelTextReader {
public:
    // Reads one text file; its levels join those read before. False when the file cannot be opened or
    // holds mistakes (all of them are added to the error list).
    bool ReadFile(const std::string& path);
    // Reads text as if it came from the named file (tests and ReadFile).
    bool ReadText(const std::string& fileName, const std::string& text);
    // After the last file: every level from 1 to the highest number read must be there. False (errors
    // added) when some are missing.
    bool CheckComplete();

    // The levels read, by level number.
    const std::map<int, LevelRecord>& GetLevels() const { return m_levels; }
    // "file:line: message" for every mistake found so far.
    const std::vector<std::string>& GetErrors() const { return m_errors; }

    // The levels file image: the "RW2L" header with the level count, then the records of levels 1..N in
    // order.
    std::vector<std::uint8_t> BuildLevelsFile() const;

private:
    struct Block;

    void Error(const std::string& file, int line, const std::string& message);
    bool ParseField(Block& block, const std::vector<std::string>& tokens, const std::string& file, int line);
    void FinishBlock(Block& block, const std::string& file, int line);
    void CheckCells(const Block& block, const std::string& file);

    std::map<int, LevelRecord> m_levels;
    std::map<int, std::string> m_levelPlaces; // where each level was defined, "file:line"
    std::vector<std::string> m_errors;
};
