// The dialog in which a player types a name of up to 8 characters. OK (or Enter) selects the player of
// that name, or creates one, and makes it current with its volumes; Escape cancels unless no player
// exists yet, because the game needs one. The main menu and the player list open it.
#pragma once

#include <cstdint>
#include <string>

class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFEdit;
class CFObject;
class CFObjectController;

class CNewPlayer {
public:
    static constexpr int STATE_SHOWING = 0;
    static constexpr int STATE_HIDING = 1;
    static constexpr int STATE_OPEN = 2;
    static constexpr int MAX_NAME_LENGTH = 8;
    // The typed name is drawn centred on this x with its baseline on this y; the caret stands there.
    static constexpr float NAME_CENTRE_X = 401.0f;
    static constexpr float NAME_BASELINE_Y = 299.0f;
    static constexpr const char* NAME_KEY = "Create new player";

    // Shows ("Profile", "new_player") at the screen centre, starts "show" and empties the name.
    CNewPlayer();
    // Deletes the caret, the OK button, the edit box, the dialog, the widget root and both layers.
    ~CNewPlayer();
    CNewPlayer(const CNewPlayer&) = delete;
    CNewPlayer& operator=(const CNewPlayer&) = delete;

    // Once per frame (dt in seconds): builds the widgets when "show" has ended; while open keeps OK
    // enabled only for a name that is not all blanks, places the caret and takes Enter and Escape.
    void Update(float dt);
    void Render();
    bool IsClosed() const { return m_closed != 0; }

    // OK's click (button 1 = left): selects or creates the player of the typed name, trimmed of blanks,
    // applies its volumes and shows its name as "username". Nothing unless sender is enabled.
    void OnOk(CFObject* sender, int button);

    int GetState() const { return m_state; }
    CFButton* GetOkButton() const { return m_okButton; }
    CFEdit* GetEdit() const { return m_edit; }
    CFAnimation* GetCursor() const { return m_cursor; }

private:
    // The typed name: the edit box's own text (the text entry may be missing from the data set).
    std::string TypedName() const;
    void UpdateOkButton(const std::string& name);
    void PlaceCursor(const std::string& name);
    void Close();

    int m_state = STATE_SHOWING;
    std::uint8_t m_closed = 0;
    CFAnimationLayer* m_dialogLayer;
    CFAnimationLayer* m_cursorLayer;
    CFAnimation* m_dialog;
    CFObjectController* m_controller;
    CFButton* m_okButton = nullptr;
    CFEdit* m_edit = nullptr;
    CFAnimation* m_okVisual = nullptr;
    CFAnimation* m_cursor = nullptr;
    std::uint8_t m_fontMissingLogged = 0;
};
