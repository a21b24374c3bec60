// The star sweep at the start of play: every cell of the board, column by column from the left, shows
// its chip's collected-star sparkle. Also the column timing that the hint blinking shares: cells sorted
// left to right, each new column 0.1 s after the one before it, the first at 0.
#pragma once

#include <vector>

class CBoardCell;

// One cell of a column sweep and the seconds it waits.
struct SweepStep {
    CBoardCell* cell = nullptr;
    float delay = 0.0f;
};

class CStarSequencer {
public:
    static constexpr float COLUMN_SECONDS = 0.1f;
    static constexpr float AFTER_SWEEP_SECONDS = 2.0f;

    struct Entry {
        float delay = 0.0f;
        bool started = false;       // its star has shown
        CBoardCell* cell = nullptr; // not owned
    };

    // `cells` sorted by x (stable: cells of one column keep their order), each with the delay of its
    // column: a cell further right than the last column opens a new one.
    static std::vector<SweepStep> SweepByColumns(std::vector<CBoardCell*> cells);

    // Waiting for its start.
    CStarSequencer() = default;

    // The sweep over `cells` begins; the start flag is cleared.
    void Start(const std::vector<CBoardCell*>& cells);
    // Counts the delays down; a cell whose delay has run out shows its chip's star once (dt in seconds).
    void Update(float dt);
    // True until the sweep has been started.
    bool IsPending() const { return m_start; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    float m_timer = 0.0f;
    bool m_start = true;
};
