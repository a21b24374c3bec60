// The dialog in which a player types a name of up to 8 characters. OK (or Enter) selects the player of
// that name, or creates one, and makes it current with its volumes; Escape cancels unless no player
// exists yet, because the game needs one. The main menu and the player list open it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFAnimationLayer;
class CFButton;
class CFEdit;
class CFObject;

class CNewPlayer {
public:
    static constexpr int STATE_SHOWING = CFDialog::PHASE_SHOWING;
    static constexpr int STATE_HIDING = CFDialog::PHASE_CLOSING;
    static constexpr int STATE_OPEN = CFDialog::PHASE_RUNNING;
    static constexpr int MAX_NAME_LENGTH = 8;
    // The typed name is drawn centred on this x with its baseline on this y; the caret stands there.
    static constexpr float NAME_CENTRE_X = 401.0f;
    static constexpr float NAME_BASELINE_Y = 299.0f;
    static constexpr const char* NAME_KEY = "Create new player";

    // Shows ("Profile", "new_player") at the screen centre, starts "show" and empties the name.
    CNewPlayer();
    // Deletes the caret and its layer; the dialog then deletes the OK button, the edit box, the layout,
    // the widget root and its layer.
    ~CNewPlayer();
    CNewPlayer(const CNewPlayer&) = delete;
    CNewPlayer& operator=(const CNewPlayer&) = delete;

    // Once per frame (dt in seconds): builds the widgets when "show" has ended; while open keeps OK
    // enabled only for a name that is not all blanks, places the caret and takes Enter and Escape.
    void Update(float dt);
    void Render();
    bool IsClosed() const { return m_dialog.IsFinished(); }

    // OK's click (button 1 = left): selects or creates the player of the typed name, trimmed of blanks,
    // applies its volumes and shows its name as "username". Nothing unless sender is enabled.
    void OnOk(CFObject* sender, int button);

    int GetState() const { return m_dialog.GetPhase(); }
    CFButton* GetOkButton() const { return m_okButton; }
    CFEdit* GetEdit() const { return m_edit; }
    CFAnimation* GetCursor() const { return m_cursor.get(); }

private:
    // The typed name: the edit box's own text (the text entry may be missing from the data set).
    std::string TypedName() const;
    void UpdateOkButton(const std::string& name);
    void PlaceCursor(const std::string& name);
    void BuildWidgets();
    void Close();

    CDialogLayout m_dialog;
    // The caret blinks on a layer of its own, over the dialog's.
    std::unique_ptr<CFAnimationLayer> m_cursorLayer;
    std::unique_ptr<CFAnimation> m_cursor;
    CFButton* m_okButton = nullptr;
    CFEdit* m_edit = nullptr;
    CFAnimation* m_okVisual = nullptr;
    std::uint8_t m_fontMissingLogged = 0;
};
