// One cell of a board: its centre on screen, its diamond outline for the mouse, the chip it holds, its
// animation part of the board layout, and its neighbours, each paired with the direction in which it
// lies (0 up and right, 1 down and right, 2 down and left, 3 up and left; screen y grows downwards).
// Boards are graphs of these; chains, collapses and the field's spiral walk them by direction.
#pragma once

#include <memory>
#include <vector>

class CChip;
class CFAnimation;

// A point of a cell outline, in whole logical pixels.
struct CellPoint {
    int x = 0;
    int y = 0;
};

// The hit test of cell outlines: true when (px, py) lies inside the convex polygon of n points given
// clockwise on screen, or on one of its edges.
bool PointInQuad(const CellPoint* points, int n, int px, int py);

class CBoardCell {
public:
    static constexpr int OUTLINE_POINTS = 4;
    static constexpr int COLOUR_MARKS = 6;
    static constexpr int NO_DIRECTION = -1;

    // A hidden cell at (0, 0) with no chip, no animation and no number; its mana mark is set.
    CBoardCell();
    // Deletes the chip it holds.
    ~CBoardCell();
    CBoardCell(const CBoardCell&) = delete;
    CBoardCell& operator=(const CBoardCell&) = delete;

    // ---- neighbours ----
    // Appends a neighbour with its direction (NO_DIRECTION: linked without a direction).
    void AddNeighbour(CBoardCell* cell, int direction);
    bool HasNeighbour(const CBoardCell* cell) const;
    // The direction paired with that neighbour, or -1 (not a neighbour, or one without a direction).
    int DirectionOf(const CBoardCell* cell) const;
    // The neighbour paired with direction 0..3, or null.
    CBoardCell* NeighbourAt(int direction) const;
    // The neighbour on the other side: NeighbourAt((d + 2) mod 4).
    CBoardCell* OppositeNeighbour(int direction) const;
    const std::vector<CBoardCell*>& GetNeighbours() const { return m_neighbours; }
    const std::vector<int>& GetDirections() const { return m_directions; }

    // ---- place and outline ----
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    void SetPosition(float x, float y) {
        m_x = x;
        m_y = y;
    }
    // Sets the outline, four points clockwise on screen.
    void SetOutline(const CellPoint* points);
    const CellPoint* GetOutline() const { return m_outline; }
    // True when the point (whole logical pixels) lies in the outline, edges included.
    bool Contains(int px, int py) const { return PointInQuad(m_outline, OUTLINE_POINTS, px, py); }

    // ---- contents: the cell owns the chip it holds ----
    CChip* GetChip() const { return m_chip.get(); }
    // Holds `chip` from now on; the chip it held is deleted (null: the cell is left empty).
    void SetChip(std::unique_ptr<CChip> chip);
    // Hands the chip it holds to the caller and is left empty.
    std::unique_ptr<CChip> TakeChip();
    // Exchanges the chips of the two cells.
    void SwapChip(CBoardCell& other) { m_chip.swap(other.m_chip); }
    CFAnimation* GetAnimation() const { return m_animation; }
    void SetAnimation(CFAnimation* animation) { m_animation = animation; }
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }

    // ---- marks ----
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsInChain() const { return m_inChain; }
    void SetInChain(bool in) { m_inChain = in; }
    bool IsMarked() const { return m_marked; }
    // Set by the move finder on the cells whose group it has explored.
    bool IsVisited() const { return m_visited; }
    void SetVisited(bool visited) { m_visited = visited; }
    void SetMarked(bool marked) { m_marked = marked; }
    // The centre of an explosion: its "item_explode_destroy" plays when its chip goes.
    bool IsExplosionCentre() const { return m_explosionCentre; }
    void SetExplosionCentre(bool centre) { m_explosionCentre = centre; }
    // Set while the cell still shows its mana: the field's disappearing plays "mana_out" on it.
    bool HasManaMark() const { return m_manaMark; }
    void SetManaMark(bool mark) { m_manaMark = mark; }
    // One mark per colour 0..5 for the computer player's search.
    bool GetColourMark(int colour) const;
    void SetColourMark(int colour, bool mark);

private:
    bool m_visible = false;
    bool m_inChain = false;
    bool m_marked = false;
    bool m_visited = false;
    bool m_explosionCentre = false;
    bool m_manaMark = true;
    float m_x = 0.0f;
    float m_y = 0.0f;
    std::unique_ptr<CChip> m_chip;
    CFAnimation* m_animation = nullptr;
    int m_number = -1;
    CellPoint m_outline[OUTLINE_POINTS];
    bool m_colourMarks[COLOUR_MARKS] = {false, false, false, false, false, false};
    std::vector<CBoardCell*> m_neighbours;
    std::vector<int> m_directions;
};
