// One level of the game as the levels file stores it: 560 bytes with the potion's timing, the board's
// 100 cell chip codes, the bonus kind, the event window, the stage, the three spell costs, the goals per
// colour, the item caps and the chances of new items. The record keeps the exact file bytes; the typed
// accessors below read and write its fields (all little-endian). The level store holds the current one,
// and the level packer (tools/levelpack) builds them from the readable level texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/play/records/RecordBytes.h"

struct LevelRecord {
    static constexpr std::size_t SIZE = 560;
    static constexpr int CELL_COUNT = 100;
    static constexpr int COLOUR_COUNT = 6;
    static constexpr int SPELL_COUNT = 3;
    // A goal of NO_GOAL: the player need not remove that colour; as the sixth goal it means five colours.
    static constexpr std::int32_t NO_GOAL = -1;
    // Cell code of a random plain chip.
    static constexpr std::int32_t CODE_RANDOM_CHIP = -1;
    // Cell codes above this one place an item (codes 0..5 are plain chips, 6 a plain chip of any colour).
    static constexpr std::int32_t CODE_LAST_PLAIN = 6;
    // The potion holds 300 units and starts half full: a low mark must lie within 1..149, or the level
    // never times out (<= 0) or is empty on its first frame (>= 150).
    static constexpr std::int32_t MIN_POTION_LOW_MARK = 1;
    static constexpr std::int32_t MAX_POTION_LOW_MARK = 149;

    // Field offsets within the record.
    static constexpr std::size_t OFFSET_POTION_DRAIN = 0;
    static constexpr std::size_t OFFSET_POTION_DISPLAY_SPEED = 8;
    static constexpr std::size_t OFFSET_POTION_LOW_MARK = 12;
    static constexpr std::size_t OFFSET_POTION_DRAIN_INCREASE = 20;
    static constexpr std::size_t OFFSET_POTION_SLOW_DOWN = 24;
    static constexpr std::size_t OFFSET_POTION_REFILL_FACTOR = 28;
    static constexpr std::size_t OFFSET_CELL_CODES = 32;
    static constexpr std::size_t OFFSET_BONUS_KIND = 432;
    static constexpr std::size_t OFFSET_EVENT_NUMBER = 436;
    static constexpr std::size_t OFFSET_STAGE = 448;
    static constexpr std::size_t OFFSET_SPELL_COSTS = 449;
    static constexpr std::size_t OFFSET_GOALS = 452;
    static constexpr std::size_t OFFSET_SIXTH_GOAL = 472;
    static constexpr std::size_t OFFSET_CAP_STAR = 476;
    static constexpr std::size_t OFFSET_CAP_WOODEN_SHIELD = 480;
    static constexpr std::size_t OFFSET_CAP_METAL_SHIELD = 484;
    static constexpr std::size_t OFFSET_CAP_EXPLODE = 488;
    static constexpr std::size_t OFFSET_CAP_LINE = 492;
    static constexpr std::size_t OFFSET_CAP_COLOUR_CLEAR = 496;
    static constexpr std::size_t OFFSET_CAP_PHANTOM = 500;
    static constexpr std::size_t OFFSET_CAP_HORN = 504;
    static constexpr std::size_t OFFSET_CAP_SPREADING_FREEZER = 508;
    static constexpr std::size_t OFFSET_CAP_TORNADO = 512;
    static constexpr std::size_t OFFSET_CAP_ROLLER = 516;
    static constexpr std::size_t OFFSET_CAP_SHIFT = 520;
    static constexpr std::size_t OFFSET_SPREAD_PERIOD = 524;
    static constexpr std::size_t OFFSET_TORNADO_TARGETS = 528;
    static constexpr std::size_t OFFSET_CHANCE_WOODEN_SHIELD = 532;
    static constexpr std::size_t OFFSET_CHANCE_METAL_SHIELD = 536;
    static constexpr std::size_t OFFSET_CHANCE_TORNADO = 540;
    static constexpr std::size_t OFFSET_CHANCE_ROLLER = 544;
    static constexpr std::size_t OFFSET_CHANCE_SHIFT = 548;
    static constexpr std::size_t OFFSET_CHANCE_HORN = 552;
    static constexpr std::size_t OFFSET_CHANCE_PHANTOM = 556;

    std::uint8_t bytes[SIZE];

    // Potion (units of the potion's capacity 300, seconds): drain per second, the speed at which the
    // drawn level follows the real one, the low mark, the drain added per faster step, the drain divisor
    // reached at an empty potion, and the units added per point of refill.
    float GetPotionDrain() const { return RecordBytes::ReadF32(bytes, OFFSET_POTION_DRAIN); }
    float GetPotionDisplaySpeed() const { return RecordBytes::ReadF32(bytes, OFFSET_POTION_DISPLAY_SPEED); }
    std::int32_t GetPotionLowMark() const { return RecordBytes::ReadI32(bytes, OFFSET_POTION_LOW_MARK); }
    float GetPotionDrainIncrease() const { return RecordBytes::ReadF32(bytes, OFFSET_POTION_DRAIN_INCREASE); }
    float GetPotionSlowDown() const { return RecordBytes::ReadF32(bytes, OFFSET_POTION_SLOW_DOWN); }
    float GetPotionRefillFactor() const { return RecordBytes::ReadF32(bytes, OFFSET_POTION_REFILL_FACTOR); }
    void SetPotionDrain(float v) { RecordBytes::WriteF32(bytes, OFFSET_POTION_DRAIN, v); }
    void SetPotionDisplaySpeed(float v) { RecordBytes::WriteF32(bytes, OFFSET_POTION_DISPLAY_SPEED, v); }
    void SetPotionLowMark(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_POTION_LOW_MARK, v); }
    void SetPotionDrainIncrease(float v) { RecordBytes::WriteF32(bytes, OFFSET_POTION_DRAIN_INCREASE, v); }
    void SetPotionSlowDown(float v) { RecordBytes::WriteF32(bytes, OFFSET_POTION_SLOW_DOWN, v); }
    void SetPotionRefillFactor(float v) { RecordBytes::WriteF32(bytes, OFFSET_POTION_REFILL_FACTOR, v); }

    // The chip code of board cell 0..99 (-1 random plain chip, 0..5 a plain chip of that colour, above 6
    // items, walls, freezers and phantoms; bonus boards read their own meanings).
    std::int32_t GetCellCode(int cell) const { return RecordBytes::ReadI32(bytes, CellOffset(cell)); }
    void SetCellCode(int cell, std::int32_t code) { RecordBytes::WriteI32(bytes, CellOffset(cell), code); }

    // 0 regular board (also duels), 1..5 the bonus modes.
    std::int32_t GetBonusKind() const { return RecordBytes::ReadI32(bytes, OFFSET_BONUS_KIND); }
    void SetBonusKind(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_BONUS_KIND, v); }
    // 0 none; otherwise the board opens with the event window of this number.
    std::int32_t GetEventNumber() const { return RecordBytes::ReadI32(bytes, OFFSET_EVENT_NUMBER); }
    void SetEventNumber(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_EVENT_NUMBER, v); }

    // The stage (location) number: counted from 0 in the file, from 1 in the level store's current record.
    std::uint8_t GetStage() const { return bytes[OFFSET_STAGE]; }
    void SetStage(std::uint8_t v) { bytes[OFFSET_STAGE] = v; }

    // Mana cost of spell index 0..2 (swap, shuffle, recolour); a third cost of 0: the level has no third
    // spell.
    int GetSpellCost(int spell) const { return bytes[OFFSET_SPELL_COSTS + static_cast<std::size_t>(spell)]; }
    void SetSpellCost(int spell, std::uint8_t cost) {
        bytes[OFFSET_SPELL_COSTS + static_cast<std::size_t>(spell)] = cost;
    }

    // How many chips of colour 0..5 the player must remove; NO_GOAL for none.
    std::int32_t GetGoal(int colour) const { return RecordBytes::ReadI32(bytes, GoalOffset(colour)); }
    void SetGoal(int colour, std::int32_t v) { RecordBytes::WriteI32(bytes, GoalOffset(colour), v); }
    // Six colours unless the sixth goal is NO_GOAL.
    bool HasSixColours() const { return GetGoal(COLOUR_COUNT - 1) != NO_GOAL; }

    // Caps: how many of a kind may be on the board at once. Reward items (star type 2, explode 3, line 4,
    // colour-clearing 5), random items (wooden shield 9, metal shield 10, horn 13, tornado 8, roller 6,
    // shift 7), phantoms, and the spreading freezers (12) that the ten-turn rule keeps.
    std::int32_t GetStarCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_STAR); }
    std::int32_t GetWoodenShieldCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_WOODEN_SHIELD); }
    std::int32_t GetMetalShieldCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_METAL_SHIELD); }
    std::int32_t GetExplodeCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_EXPLODE); }
    std::int32_t GetLineCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_LINE); }
    std::int32_t GetColourClearCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_COLOUR_CLEAR); }
    std::int32_t GetPhantomCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_PHANTOM); }
    std::int32_t GetHornCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_HORN); }
    std::int32_t GetSpreadingFreezerCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_SPREADING_FREEZER); }
    std::int32_t GetTornadoCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_TORNADO); }
    std::int32_t GetRollerCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_ROLLER); }
    std::int32_t GetShiftCap() const { return RecordBytes::ReadI32(bytes, OFFSET_CAP_SHIFT); }
    void SetStarCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_STAR, v); }
    void SetWoodenShieldCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_WOODEN_SHIELD, v); }
    void SetMetalShieldCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_METAL_SHIELD, v); }
    void SetExplodeCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_EXPLODE, v); }
    void SetLineCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_LINE, v); }
    void SetColourClearCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_COLOUR_CLEAR, v); }
    void SetPhantomCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_PHANTOM, v); }
    void SetHornCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_HORN, v); }
    void SetSpreadingFreezerCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_SPREADING_FREEZER, v); }
    void SetTornadoCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_TORNADO, v); }
    void SetRollerCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_ROLLER, v); }
    void SetShiftCap(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CAP_SHIFT, v); }

    // Turns between two spreads of the spreading freezers.
    std::int32_t GetSpreadPeriod() const { return RecordBytes::ReadI32(bytes, OFFSET_SPREAD_PERIOD); }
    void SetSpreadPeriod(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_SPREAD_PERIOD, v); }
    // How many plain chips a tornado takes.
    std::int32_t GetTornadoTargets() const { return RecordBytes::ReadI32(bytes, OFFSET_TORNADO_TARGETS); }
    void SetTornadoTargets(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_TORNADO_TARGETS, v); }

    // Chance weights (widths on one 0..99 scale, in the order wooden shield, metal shield, roller,
    // shift, tornado, horn) of a new chip becoming that item; the phantom chance in per cent.
    std::int32_t GetWoodenShieldChance() const { return RecordBytes::ReadI32(bytes, OFFSET_CHANCE_WOODEN_SHIELD); }
    std::int32_t GetMetalShieldChance() const { return RecordBytes::ReadI32(bytes, OFFSET_CHANCE_METAL_SHIELD); }
    std::int32_t GetTornadoChance() const { return RecordBytes::ReadI32(bytes, OFFSET_CHANCE_TORNADO); }
    std::int32_t GetRollerChance() const { return RecordBytes::ReadI32(bytes, OFFSET_CHANCE_ROLLER); }
    std::int32_t GetShiftChance() const { return RecordBytes::ReadI32(bytes, OFFSET_CHANCE_SHIFT); }
    std::int32_t GetHornChance() const { return RecordBytes::ReadI32(bytes, OFFSET_CHANCE_HORN); }
    std::int32_t GetPhantomChance() const { return RecordBytes::ReadI32(bytes, OFFSET_CHANCE_PHANTOM); }
    void SetWoodenShieldChance(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CHANCE_WOODEN_SHIELD, v); }
    void SetMetalShieldChance(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CHANCE_METAL_SHIELD, v); }
    void SetTornadoChance(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CHANCE_TORNADO, v); }
    void SetRollerChance(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CHANCE_ROLLER, v); }
    void SetShiftChance(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CHANCE_SHIFT, v); }
    void SetHornChance(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CHANCE_HORN, v); }
    void SetPhantomChance(std::int32_t v) { RecordBytes::WriteI32(bytes, OFFSET_CHANCE_PHANTOM, v); }

private:
    static std::size_t CellOffset(int cell) { return OFFSET_CELL_CODES + 4 * static_cast<std::size_t>(cell); }
    static std::size_t GoalOffset(int colour) { return OFFSET_GOALS + 4 * static_cast<std::size_t>(colour); }
};

static_assert(sizeof(LevelRecord) == LevelRecord::SIZE, "a level record is 560 bytes");
static_assert(LevelRecord::OFFSET_CELL_CODES + 4 * LevelRecord::CELL_COUNT == LevelRecord::OFFSET_BONUS_KIND,
              "the cell codes end where the bonus kind starts");
static_assert(LevelRecord::OFFSET_SPELL_COSTS == LevelRecord::OFFSET_STAGE + 1, "spell costs follow the stage");
static_assert(LevelRecord::OFFSET_GOALS + 4 * (LevelRecord::COLOUR_COUNT - 1) == LevelRecord::OFFSET_SIXTH_GOAL,
              "the sixth goal decides the colour count");
static_assert(LevelRecord::OFFSET_GOALS + 4 * LevelRecord::COLOUR_COUNT == LevelRecord::OFFSET_CAP_STAR,
              "the caps follow the goals");
static_assert(LevelRecord::OFFSET_CHANCE_PHANTOM + 4 == LevelRecord::SIZE, "the phantom chance ends the record");
