// The tornado that a tornado item sends over the board: a mover with a big whirl picture that flies from
// target to target and shakes the chip it passes over. One exists at a time; it registers itself as the
// current tornado while it lives.
#pragma once

#include <vector>

#include "game/play/hud/CMover.h"

class CBoardCell;

class CTornadoItem : public CMover {
public:
    static constexpr float SPEED = 300.0f;
    static constexpr float DWELL = 0.25f;
    static constexpr const char* MODULE = "Field";
    static constexpr const char* EFFECT = "item_tornado_big";

    // The whirl ("Field", "item_tornado_big"), looping as the mover's picture at (x, y); the current
    // tornado from now on.
    CTornadoItem(float x, float y);
    // No current tornado any more (when it was this one).
    ~CTornadoItem() override;

    // The tornado now on the board, or null.
    static CTornadoItem* GetCurrent() { return s_current; }

    // The point that touches the board: the top-left of the whirl's first object.
    CFVector GetTouchPoint() const;
    // The chip of the cell among `cells` whose outline holds the touch point starts a random wobble;
    // nothing when no cell or no chip is there.
    void HitChipUnder(const std::vector<CBoardCell*>& cells);

private:
    static CTornadoItem* s_current;
};
