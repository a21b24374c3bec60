// The level store: reading and checking the levels file, and selecting the current level record.
#include "game/play/records/CLevelStore.h"

#include <cstdio>
#include <cstring>

#include "game/play/records/RecordBytes.h"
#include "platform/host/CLogger.h"
#include "platform/host/Hge.h"
#include "platform/os/FileSystem.h"

constexpr CLogger LOG("Levels file");
constexpr CLogger PLAIN_LOG;

namespace {

constexpr const char* CHIP_SET_GROUP_FORMAT = "Items_%d";
// Thousands of level records; a larger file is not a levels file and is not read into memory.
constexpr std::size_t MAX_LEVELS_FILE_BYTES = 8u * 1024 * 1024;

} // namespace

CLevelStore* CLevelStore::s_instance = nullptr;

std::string CLevelStore::ChipSetGroupFor(int stage) {
    char name[32];
    std::snprintf(name, sizeof(name), CHIP_SET_GROUP_FORMAT, stage);
    return name;
}

CLevelStore::CLevelStore() {
    s_instance = this;
    std::memset(m_record.bytes, 0, sizeof(m_record.bytes));
    m_chipSetGroup = ChipSetGroupFor(1);

    Hge* hge = hgeCreate(HOST_VERSION);
    if (!Read(hge)) {
        m_file.clear();
        m_file.shrink_to_fit();
        m_levelCount = 0;
        m_usableCount = 0;
    }
    hge->Release();
    Select(0);
}

CLevelStore::~CLevelStore() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

bool CLevelStore::Read(Hge* hge) {
    std::string reason;
    if (!ReadWholeFile(LEVELS_FILE, m_file, MAX_LEVELS_FILE_BYTES, &reason)) {
        if (GetFileSize(LEVELS_FILE) < 0) {
            PLAIN_LOG.Error(hge, "Levels file not found");
            m_fault = "is missing";
        } else {
            PLAIN_LOG.Error(hge, "Levels file %s can't be read (%s)", LEVELS_FILE, reason.c_str());
            m_fault = "cannot be read (" + reason + ")";
        }
        return false;
    }
    // The signature is checked before the version, so a foreign file is reported as such.
    if (m_file.size() < SIGNATURE_SIZE || std::memcmp(m_file.data(), SIGNATURE, SIGNATURE_SIZE) != 0) {
        PLAIN_LOG.Error(hge, "Levels file incorrect");
        m_fault = m_file.empty() ? "is empty" : std::string("does not begin with \"") + SIGNATURE + "\"";
        return false;
    }
    if (m_file.size() < OFFSET_VERSION + 2 || RecordBytes::ReadU16(m_file.data(), OFFSET_VERSION) != FILE_VERSION) {
        PLAIN_LOG.Error(hge, "Levels file has wrong version");
        m_fault = "has wrong version";
        return false;
    }
    if (m_file.size() < HEADER_SIZE) {
        PLAIN_LOG.Error(hge, "Levels file incorrect");
        m_fault = "ends inside its header";
        return false;
    }
    m_levelCount = RecordBytes::ReadI32(m_file.data(), OFFSET_RECORD_COUNT);

    // A header may announce more records than the file holds (a cut-off copy): only whole records count.
    long long wholeRecords = static_cast<long long>((m_file.size() - HEADER_SIZE) / LevelRecord::SIZE);
    if (m_levelCount < 0 || m_levelCount > wholeRecords) {
        PLAIN_LOG.Warning(hge, "Levels file announces %d records but holds %lld whole ones; only those are used",
                          m_levelCount, wholeRecords);
        m_fault = "announces " + std::to_string(m_levelCount) + " records but holds " + std::to_string(wholeRecords) +
                  " whole ones";
        m_usableCount = m_levelCount < 0 ? 0 : static_cast<int>(wholeRecords);
    } else {
        m_usableCount = m_levelCount;
    }
    return true;
}

void CLevelStore::Select(int index) {
    if (index < 0 || index >= m_usableCount) {
        return;
    }
    std::memcpy(m_record.bytes, m_file.data() + HEADER_SIZE + LevelRecord::SIZE * static_cast<std::size_t>(index),
                LevelRecord::SIZE);
    Derive();
}

void CLevelStore::SelectRecord(const LevelRecord& record) {
    m_record = record;
    Derive();
}

void CLevelStore::Derive() {
    // The file counts stages from 0; the rest of the game counts them from 1.
    m_record.SetStage(static_cast<std::uint8_t>(m_record.GetStage() + 1));
    m_colourCount = m_record.HasSixColours() ? LevelRecord::COLOUR_COUNT : DEFAULT_COLOUR_COUNT;
    m_hasItemCodes = false;
    for (int cell = 0; cell < LevelRecord::CELL_COUNT; ++cell) {
        if (m_record.GetCellCode(cell) > LevelRecord::CODE_LAST_PLAIN) {
            m_hasItemCodes = true;
            break;
        }
    }
    m_chipSetGroup = ChipSetGroupFor(m_record.GetStage());
    // A low mark of 0 or less would leave the potion never low and never empty (the level could not
    // time out); one at half the potion or more would make it empty on the first frame.
    std::int32_t lowMark = m_record.GetPotionLowMark();
    if (lowMark < LevelRecord::MIN_POTION_LOW_MARK || lowMark > LevelRecord::MAX_POTION_LOW_MARK) {
        std::int32_t clamped = lowMark < LevelRecord::MIN_POTION_LOW_MARK ? LevelRecord::MIN_POTION_LOW_MARK
                                                                          : LevelRecord::MAX_POTION_LOW_MARK;
        Hge* hge = hgeCreate(HOST_VERSION);
        LOG.Warning(hge, "potion low mark %d of stage %d is outside %d..%d; %d is used", lowMark, m_record.GetStage(),
                    LevelRecord::MIN_POTION_LOW_MARK, LevelRecord::MAX_POTION_LOW_MARK, clamped);
        hge->Release();
        m_record.SetPotionLowMark(clamped);
    }
}
