// A chip on a board: a plain gem of one colour (type 0) or an item (types 1 to 17) with the four rules
// that say what the board may do with it, the pictures it shows on its own animation layer, the hits
// that wear shields and rips down, the freezer's melting, phantom chips that change colour, and the
// wobble with which chips shake when something lands near them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class CFAnimation;
class CFAnimationLayer;

class CPlayScene;

class CChip {
public:
    // Item types.
    static constexpr int TYPE_PLAIN = 0;
    static constexpr int TYPE_COIN = 1;
    static constexpr int TYPE_STAR = 2;
    static constexpr int TYPE_EXPLODE = 3;
    static constexpr int TYPE_MATCH_LINE = 4;
    static constexpr int TYPE_RUNEWEAVE = 5;
    static constexpr int TYPE_ROLLER = 6;
    static constexpr int TYPE_SHIFT = 7;
    static constexpr int TYPE_TORNADO = 8;
    static constexpr int TYPE_WOODEN_SHIELD = 9;
    static constexpr int TYPE_METAL_SHIELD = 10;
    static constexpr int TYPE_FREEZER_LIGHT = 11;
    static constexpr int TYPE_FREEZER = 12;
    static constexpr int TYPE_HORN = 13;
    static constexpr int TYPE_WALL = 14;
    static constexpr int TYPE_METAL_SHIELD_HIT = 15;
    static constexpr int TYPE_RIP = 16;
    static constexpr int TYPE_RIP_HIT = 17;
    static constexpr int TYPE_COUNT = 18;

    // Rule flags.
    static constexpr int RULE_START_CHAIN = 0;
    static constexpr int RULE_JOIN_CHAIN = 1;
    static constexpr int RULE_SLIDE = 2;
    static constexpr int RULE_SWAP = 3;
    static constexpr int RULE_COUNT = 4;

    // Wobble: pushes from this far away (logical pixels) or further do nothing; the speed in pixels per
    // second; the push distance of a random wobble (its amplitude is about 6.93).
    static constexpr float WOBBLE_REACH = 280.0f;
    static constexpr float WOBBLE_SPEED = 150.0f;
    static constexpr float RANDOM_WOBBLE_DISTANCE_SQUARED = 20000.0f;

    // Sound table numbers the chip plays.
    static constexpr int SOUND_WOODEN_SHIELD_BREAKS = 15;
    static constexpr int SOUND_SHIELD_HIT = 16;
    static constexpr int SOUND_SHIELD_BREAKS = 17;
    static constexpr int SOUND_FREEZER = 18;
    static constexpr int SOUND_FREEZER_MELTS = 19;
    static constexpr int SOUND_PHANTOM_CHANGES = 20;

    // A plain chip (type 0) of no colour (-1) at (0, 0) with no pictures; it can be hit. `scene` (it
    // outlives the chip) keeps the score of the shields it breaks.
    explicit CChip(CPlayScene& scene);
    // Deletes its pictures, then its layer.
    ~CChip();
    CChip(const CChip&) = delete;
    CChip& operator=(const CChip&) = delete;

    // The rule flags of type 0..17 as the table gives them (all 0 for a type outside it).
    static bool TableRule(int type, int rule);

    // Type := t; the rules from the table, but the chip may always slide (rule 2 := 1); then the
    // pictures of the type from module "Field". `flag` is kept for the board and changes nothing here.
    void SetType(int type, bool flag);
    int GetType() const { return m_type; }
    // A number no other chip of this run carries: an observer tells a new chip from an old one by it,
    // whatever memory the new one happens to take.
    std::uint64_t GetSerial() const { return m_serial; }
    bool GetRule(int rule) const;
    void SetRule(int rule, bool on);
    // Colour := c; the main picture becomes effect "item_<c + 1>" of the level's chip set, held at its
    // first frame.
    void SetColour(int colour);
    // Colour := c, pictures untouched.
    void SetColourValue(int colour) { m_colour = colour; }
    int GetColour() const { return m_colour; }
    bool IsSameColour(const CChip* other) const { return other != nullptr && other->m_colour == m_colour; }
    bool IsBlastItem() const { return m_type >= TYPE_EXPLODE && m_type <= TYPE_RUNEWEAVE; }
    bool IsMoverItem() const { return m_type >= TYPE_ROLLER && m_type <= TYPE_TORNADO; }
    bool IsActiveItem() const { return m_type >= TYPE_EXPLODE && m_type <= TYPE_TORNADO; }
    bool IsPhantom() const { return m_phantom; }

    // The rest position in logical pixels; every picture moves there (a wobble moves them around it).
    void SetPos(float x, float y);
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }

    // Once per frame: the wobble, the pictures, and the chip can be hit again.
    void Update(float dt);
    void Render();

    // One hit. Taken only when the chip has not been hit in this frame or force is given; returns
    // whether it was taken. Shields and rips lose a level (9 -> 0; 10 -> 15 -> 0; 16 -> 17 -> 0);
    // with award, a broken shield gives its points to the side in turn. Other types take the hit
    // without change.
    bool PlayKill(bool force, bool award);
    // A freezer (11 or 12) melts into a plain chip.
    void PlayFreezerKill();
    // Makes the chip a phantom that changes its colour between turns.
    void MakePhantom();
    // A phantom's change: one of the level's other colours, drawn once; the chip becomes plain.
    void RerollColour();
    // Plays the collected-star picture from its first frame.
    void ShowCollectedStar();

    // Starts a wobble pushed from (px, py): nothing from WOBBLE_REACH or further; nearer pushes shake
    // harder ((WOBBLE_REACH - distance) / 20 pixels) and die down by a pixel per bounce.
    void StartWobble(float px, float py);
    // A wobble from a random direction unless one runs; with keep it shakes 1 pixel for ever (until
    // StopWobble).
    void StartRandomWobble(bool keep);
    // Ends a wobble; the chip goes back to its rest position.
    void StopWobble();
    bool IsWobbling() const { return m_wobbling; }
    float GetAmplitude() const { return m_amplitude; }
    // Where the chip is drawn now (the rest position unless it wobbles).
    float GetDrawX() const { return m_wobbling ? m_wobbleX : m_x; }
    float GetDrawY() const { return m_wobbling ? m_wobbleY : m_y; }

    CFAnimationLayer* GetLayer() const { return m_layer.get(); }
    CFAnimation* GetMainPicture() const { return m_main.get(); }
    CFAnimation* GetWoodenShieldPicture() const { return m_woodenShield.get(); }
    CFAnimation* GetMetalShieldPicture() const { return m_metalShield.get(); }
    CFAnimation* GetFreezerPicture() const { return m_freezer.get(); }
    CFAnimation* GetRipPicture() const { return m_rip.get(); }
    CFAnimation* GetPhantomPicture() const { return m_phantomPicture.get(); }
    CFAnimation* GetCollectedStarPicture() const { return m_collectedStar.get(); }

private:
    // A new picture of (module, effect) on the chip's layer, shown, at the chip's drawn position.
    std::unique_ptr<CFAnimation> MakePicture(const char* module, const char* effect);
    // Makes `picture` from module "Field" when it is missing.
    CFAnimation* EnsurePicture(std::unique_ptr<CFAnimation>& picture, const char* effect);
    // Every picture slot of the chip, in the order they are let go.
    std::array<std::unique_ptr<CFAnimation>*, 7> PictureSlots();
    void ReplaceMain(const char* module, const char* effect);
    void ApplyPosition(float x, float y);
    void AimWobble();
    void StartWobbleAt(float distance, float angle);

    bool m_rules[RULE_COUNT] = {true, true, true, true};
    float m_x = 0.0f;
    float m_y = 0.0f;
    bool m_typeFlag = false;
    bool m_phantom = false;
    std::unique_ptr<CFAnimation> m_metalShield;
    std::unique_ptr<CFAnimation> m_rip;
    bool m_wobbling = false;
    bool m_wobbleKeep = false;
    float m_amplitude = 0.0f;
    float m_angle = 0.0f;
    float m_wobbleX = 0.0f;
    float m_wobbleY = 0.0f;
    float m_restX = 0.0f;
    float m_restY = 0.0f;
    float m_directionX = 0.0f;
    float m_directionY = 0.0f;
    int m_type = TYPE_PLAIN;
    int m_colour = -1;
    CPlayScene& m_scene;
    std::uint64_t m_serial;
    bool m_hittable = true;
    std::unique_ptr<CFAnimation> m_main;
    std::unique_ptr<CFAnimation> m_woodenShield;
    std::unique_ptr<CFAnimation> m_freezer;
    std::unique_ptr<CFAnimation> m_phantomPicture;
    std::unique_ptr<CFAnimation> m_collectedStar;
    std::unique_ptr<CFAnimationLayer> m_layer;
};
