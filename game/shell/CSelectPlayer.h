// The main menu's player list: up to ten rows of name, rank and score; clicking a row makes that player
// current. OK closes it, "new player" opens the new-player dialog, and "remove" deletes the current
// player after the yes/no question. The volumes of whoever is current are applied when it is deleted.
#pragma once

#include <cstdint>
#include <memory>

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFButton;
class CFObject;
class CNewPlayer;
class CYesNo;

class CSelectPlayer {
public:
    static constexpr int STATE_SHOWING = CFDialog::PHASE_SHOWING;
    static constexpr int STATE_HIDING = CFDialog::PHASE_CLOSING;
    static constexpr int STATE_OPEN = CFDialog::PHASE_RUNNING;
    static constexpr int ROW_COUNT = 10;
    static constexpr int TAG_OK = 0;
    static constexpr int TAG_NEW_PLAYER = 3;
    static constexpr int TAG_REMOVE = 5;

    // Shows ("Profile", "select_player") at the screen centre, starts "show", fills the rows and marks
    // the current player's row.
    CSelectPlayer();
    // Applies the current player's volumes, then deletes the rows, the buttons, the child dialogs, the
    // dialog, the widget root and the layer.
    ~CSelectPlayer();
    CSelectPlayer(const CSelectPlayer&) = delete;
    CSelectPlayer& operator=(const CSelectPlayer&) = delete;

    // Once per frame (dt in seconds). An open child dialog takes the frame alone; when it closes the
    // rows are filled again (after a "yes" the current player is deleted first).
    void Update(float dt);
    void Render();
    bool IsClosed() const { return m_dialog.IsFinished(); }

    // Fills the rows from the profile store: name, rank name and score ("1,234,567"); empty rows are
    // hidden with empty texts; the current player's row is marked; remove needs two players and new
    // player room for one more.
    void Refresh();
    void OnOk(CFObject* sender, int button);
    void OnNewPlayer(CFObject* sender, int button);
    void OnRemove(CFObject* sender, int button);
    // A row's click: its player (the row's tag) becomes current and "username" shows its name.
    void OnRow(CFObject* sender, int button);

    int GetState() const { return m_dialog.GetPhase(); }
    CFButton* GetOkButton() const { return m_okButton; }
    CFButton* GetNewPlayerButton() const { return m_newPlayerButton; }
    CFButton* GetRemoveButton() const { return m_removeButton; }
    CFButton* GetRow(int i) const { return i >= 0 && i < ROW_COUNT ? m_rows[i] : nullptr; }
    CFAnimation* GetRowVisual(int i) const { return i >= 0 && i < ROW_COUNT ? m_rowVisuals[i] : nullptr; }
    CNewPlayer* GetNewPlayer() const { return m_newPlayer.get(); }
    CYesNo* GetQuestion() const { return m_question.get(); }

private:
    CFButton* MakeButton(CFAnimation* visual, int tag, void (CSelectPlayer::*handler)(CFObject*, int));
    void MarkRow(int index);
    void UpdateButtons();

    CDialogLayout m_dialog;
    CFButton* m_okButton = nullptr;
    CFButton* m_newPlayerButton = nullptr;
    CFButton* m_removeButton = nullptr;
    CFButton* m_rows[ROW_COUNT] = {};
    CFAnimation* m_okVisual = nullptr;
    CFAnimation* m_newPlayerVisual = nullptr;
    CFAnimation* m_removeVisual = nullptr;
    CFAnimation* m_rowVisuals[ROW_COUNT] = {};
    // The child dialogs stand over this one's layout: declared after it, they go first.
    std::unique_ptr<CNewPlayer> m_newPlayer;
    std::unique_ptr<CYesNo> m_question;
    std::uint8_t m_rankMissingLogged = 0;
};
