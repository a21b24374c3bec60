// The regular board's moving items, after the chain that held one has been resolved: the roller turns
// the ring of cells around the chain's end, the shift pushes two lines through it one step each, and the
// tornado flies to a number of random plain chips and takes them one by one. The board owns one item
// motion and hands it the item's start and every frame of its motion; the motion keeps what an item in
// progress needs (the shift's pass, the chip carried off the board's edge, the tornado with the cells it
// still has to visit) and moves the board's chips through the board.
#pragma once

#include <memory>
#include <vector>

class CBoardCell;
class CChip;
class CGameField;
class CTornadoItem;

class CItemMotion {
public:
    // The item motion of `field`, which owns it and outlives it.
    explicit CItemMotion(CGameField& field);
    // Deletes the flying tornado and a chip still carried.
    ~CItemMotion();
    CItemMotion(const CItemMotion&) = delete;
    CItemMotion& operator=(const CItemMotion&) = delete;

    // The board's pending item starts its effect: the roller's ring or the shift's line sets off (the
    // board's item motion state follows), the tornado takes off towards its first target; an item with
    // nothing to move ends the item at once.
    void Start();
    // A frame of the item's motion (dt in seconds): the moving chips travel until they are all placed
    // (the shift then takes its second pass), or the tornado flies and takes its targets; the turn goes
    // on when the item is done, after the tornado by a refill.
    void Update(float dt);
    // Draws the flying tornado, if any.
    void Render();

    // The cells ordered into a path: from the first, each next cell a neighbour of the path's last cell
    // (appended) or else of its first (put in front), until none fits.
    static std::vector<CBoardCell*> OrderPath(std::vector<CBoardCell*> cells);
    // The shift's line of `pass` (1 the axis of the chain end's first neighbour, 2 the other) through
    // the chain end, ordered into a path.
    std::vector<CBoardCell*> ShiftLine(int pass) const;
    // Every chip of `path` moves one cell on; the last one goes round to the first cell of a ring, or
    // is carried off an open path.
    void MoveAlongPath(const std::vector<CBoardCell*>& path, bool ring);

    // The cells the tornado still has to visit, in order.
    const std::vector<CBoardCell*>& GetTornadoTargets() const { return m_tornadoTargets; }
    // The shift's pass: 0 none, 1 or 2 while it moves.
    int GetShiftPass() const { return m_shiftPass; }
    // The chip pushed off an open path, waiting for a free cell (owned), or null.
    const CChip* GetCarriedChip() const { return m_carried.get(); }

private:
    void ChooseTornadoTargets(int count);
    void PlaceCarriedChip();
    // The item is over: no pass, no pending item, the turn goes on.
    void Finish();
    // The tornado's frame of the item's motion.
    void UpdateTornado(float dt);

    CGameField& m_field;
    int m_shiftPass = 0;
    std::unique_ptr<CChip> m_carried;
    std::vector<CBoardCell*> m_tornadoTargets;
    std::unique_ptr<CTornadoItem> m_tornado;
};
