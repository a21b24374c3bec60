// The adventure map's song replay dialog: a titled button for each of the six songs, usable once the
// player has seen that song, and a close button. A song button closes the dialog and plays the song
// again (the songs screen returns to the map).
#pragma once

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFButton;
class CFObject;

class CSelectSong {
public:
    // The modules the window draws from, loaded when it is made.
    static constexpr const char* MODULES[] = {"Common", "Song_replay"};
    static constexpr int STATE_SHOWING = CFDialog::PHASE_SHOWING;
    static constexpr int STATE_HIDING = CFDialog::PHASE_CLOSING;
    static constexpr int STATE_OPEN = CFDialog::PHASE_RUNNING;
    static constexpr int SONG_COUNT = 6;
    static constexpr int TAG_CLOSE = -1;

    // Shows ("Song_replay", "main") at the centre and starts "show"; the buttons come when it has ended.
    CSelectSong();
    // The dialog deletes the close button, the six song buttons, the layout, the widget root and the layer.
    ~CSelectSong() = default;
    CSelectSong(const CSelectSong&) = delete;
    CSelectSong& operator=(const CSelectSong&) = delete;

    // Once per frame (dt in seconds), called by the map: the buttons appear when "show" has ended (a song
    // not yet seen gets a disabled one), and the dialog reports closed when "hide" has ended.
    void Update(float dt);
    void Render();
    bool IsClosed() const { return m_dialog.IsFinished(); }

    // Every button's click: the dialog hides; a song button (tag 0..5) asks for its song's screen.
    void OnButton(CFObject* sender, int button);

    int GetState() const { return m_dialog.GetPhase(); }
    CFButton* GetSongButton(int i) const { return i >= 0 && i < SONG_COUNT ? m_songButtons[i] : nullptr; }
    CFButton* GetCloseButton() const { return m_closeButton; }

private:
    CFButton* MakeButton(CFAnimation* visual, int tag, bool enabled);
    void Hide();

    CDialogLayout m_dialog;
    CFButton* m_songButtons[SONG_COUNT] = {};
    CFButton* m_closeButton = nullptr;
    CFAnimation* m_songVisuals[SONG_COUNT] = {};
    CFAnimation* m_closeVisual = nullptr;
};
