// Fuzz target: the levels file. Every record the store accepts is selected, and the fields play derives
// from it (stage, colour count, chip-set group, the item flag) must agree with the record's bytes.
#include "tests/fuzz/FuzzTargets.h"

#include <string>

#include "game/play/records/CLevelStore.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Reads every field of the current record through its accessor, as the boards will.
long long SumFields(const LevelRecord& record) {
    long long sum = static_cast<long long>(record.GetStage()) + record.GetBonusKind();
    sum += static_cast<long long>(record.GetEventNumber()) + record.GetPotionLowMark();
    for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
        sum += record.GetCellCode(cell);
    }
    for (int spell = 0; spell < LevelRecord::SPELL_COUNT; ++spell) {
        sum += record.GetSpellCost(spell);
    }
    for (int colour = 0; colour < LevelRecord::COLOUR_COUNT; ++colour) {
        sum += record.GetGoal(colour);
    }
    return sum + record.GetStarCap() + record.GetShiftCap() + record.GetPhantomChance() + record.GetSpreadPeriod();
}

void CheckDerived(const CLevelStore& store) {
    const LevelRecord& record = store.GetRecord();
    FUZZ_CHECK(store.GetColourCount() == (record.HasSixColours() ? 6 : 5));
    FUZZ_CHECK(store.GetChipSetGroup() == "Items_" + std::to_string(record.GetStage()));
    bool items = false;
    for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
        items = items || record.GetCellCode(cell) > LevelRecord::CODE_LAST_PLAIN;
    }
    FUZZ_CHECK(store.HasItemCodes() == items);
    (void)SumFields(record);
}

} // namespace

int FuzzLevelsFile(const std::uint8_t* data, std::size_t size) {
    CFuzzWorld& world = CFuzzWorld::Get();
    world.BeginInput();
    world.Write(CLevelStore::LEVELS_FILE, data, size);
    CLevelStore store;
    FUZZ_CHECK(CLevelStore::GetInstance() == &store);
    int usable = store.GetUsableCount();
    FUZZ_CHECK(usable >= 0);
    FUZZ_CHECK(size < CLevelStore::HEADER_SIZE ||
               static_cast<std::size_t>(usable) <= (size - CLevelStore::HEADER_SIZE) / LevelRecord::SIZE);
    FUZZ_CHECK(usable == 0 || usable <= store.GetLevelCount());
    // Without a usable record nothing is derived: the current record stays all zero.
    if (usable > 0) {
        CheckDerived(store);
    }
    // Indices outside the usable records keep the current record, whatever the header claims.
    for (int index : {-1, usable, store.GetLevelCount(), store.GetLevelCount() - 1}) {
        LevelRecord before = store.GetRecord();
        store.Select(index);
        if (index < 0 || index >= usable) {
            FUZZ_CHECK(std::string(reinterpret_cast<const char*>(before.bytes), LevelRecord::SIZE) ==
                       std::string(reinterpret_cast<const char*>(store.GetRecord().bytes), LevelRecord::SIZE));
        }
    }
    for (int index = 0; index < usable; ++index) {
        store.Select(index);
        const std::uint8_t* fileRecord =
            data + CLevelStore::HEADER_SIZE + LevelRecord::SIZE * static_cast<std::size_t>(index);
        // The stage counts from 1 after selection; every other byte is the file's.
        FUZZ_CHECK(store.GetRecord().GetStage() ==
                   static_cast<std::uint8_t>(fileRecord[LevelRecord::OFFSET_STAGE] + 1));
        CheckDerived(store);
    }
    return 0;
}
