// The level store: reads the read-only levels file "data/levels/levels.dat" once at start-up and keeps
// a copy of the record of the level about to be played, with three fields derived when a level is
// selected (the colour count, whether the board has item codes, and the chip-set resource group). Every
// part of play reads the current level's settings from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/play/records/LevelRecord.h"

class Hge;

class CLevelStore {
public:
    static constexpr const char* LEVELS_FILE = "data/levels/levels.dat";
    static constexpr const char* SIGNATURE = "RW2L";
    static constexpr std::size_t SIGNATURE_SIZE = 4;
    static constexpr std::uint16_t FILE_VERSION = 0x0102;
    static constexpr std::size_t HEADER_SIZE = 12;
    static constexpr std::size_t OFFSET_VERSION = 4;
    static constexpr std::size_t OFFSET_RECORD_COUNT = 6;

    // Becomes the process-wide instance, reads the levels file (relative to the working directory),
    // checks its header and selects record 0. A missing or refused file is logged; the store then holds
    // no records and its current record stays all zero.
    CLevelStore();
    // Frees the file image and clears the instance.
    ~CLevelStore();
    CLevelStore(const CLevelStore&) = delete;
    CLevelStore& operator=(const CLevelStore&) = delete;

    // The store, or null when none exists.
    static CLevelStore* GetInstance() { return s_instance; }

    // Makes record index (level number - 1) the current record and derives the three fields. An index
    // outside the records held leaves the previous current record unchanged.
    void Select(int index);
    // Makes a record of the caller's current (its stage counted from 0, as in the file) and derives the
    // fields as Select does; for tools and tests that play a record of their own.
    void SelectRecord(const LevelRecord& record);

    // The current level record; its stage counts from 1 once a record has been selected.
    const LevelRecord& GetRecord() const { return m_record; }
    // True when any cell code of the current record is above 6 (the board starts by revealing items).
    bool HasItemCodes() const { return m_hasItemCodes; }
    // 6 when the current record's sixth goal is set, else 5.
    int GetColourCount() const { return m_colourCount; }
    // "Items_<stage>": the resource group from which chips and items take their pictures.
    const std::string& GetChipSetGroup() const { return m_chipSetGroup; }
    // The record count that the file's header announces (0 without a usable file).
    int GetLevelCount() const { return m_levelCount; }
    // The records that lie wholly inside the file and that the header announces; Select uses only these.
    int GetUsableCount() const { return m_usableCount; }
    // The first fault found in the levels file, in a few words ("is missing", "has wrong version",
    // "announces 58 records but holds 29 whole ones"), or "" when it was read whole and sound.
    const std::string& GetFault() const { return m_fault; }
    // The chip-set group of a stage (counted from 1): "Items_<stage>".
    static std::string ChipSetGroupFor(int stage);

private:
    static constexpr int DEFAULT_COLOUR_COUNT = 5;

    // Derives the fields of the current record and keeps its potion low mark usable.
    void Derive();

    bool Read(Hge* hge);

    static CLevelStore* s_instance;

    LevelRecord m_record;
    bool m_hasItemCodes = false;
    int m_colourCount = DEFAULT_COLOUR_COUNT;
    std::string m_chipSetGroup;
    int m_levelCount = 0;
    int m_usableCount = 0;
    std::string m_fault;
    // The whole file; records start at HEADER_SIZE. Empty when no usable file is held.
    std::vector<std::uint8_t> m_file;
};
