// The song replay dialog.
#include "game/shell/CSelectSong.h"

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/gui/CFButton.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CScreenFactory.h"
#include "game/shell/ShellServices.h"

namespace {

// Parts of the "main" layout, by object index: the panel is a top-level object, and the close part
// and the six song parts sit under it, song i at FIRST_SONG_OBJECT + i (2..7).
constexpr int PANEL_OBJECT = 0;
constexpr int CLOSE_OBJECT = 1;
constexpr int FIRST_SONG_OBJECT = 2;

} // namespace

CSelectSong::CSelectSong() {
    // The modules are loaded before the layout is read, so that the layout can draw from them.
    ShellServices::LoadModules(MODULES);
    m_dialog.Load("Song_replay", "main", false, false);
    // A missing part is logged by the lookup and left out.
    if (CFAnimation* panel = m_dialog.Child(PANEL_OBJECT, 0)) {
        // Without a panel, every song and close visual stays null, and the buttons made later get
        // a null visual.
        for (int i = 0; i < SONG_COUNT; ++i) {
            m_songVisuals[i] = m_dialog.Child(FIRST_SONG_OBJECT + i, 0, panel);
        }
        m_closeVisual = m_dialog.Child(CLOSE_OBJECT, 0, panel);
    }
    m_dialog.Show();
    // The parts are stopped only after Show has started the layout.
    for (CFAnimation* visual : m_songVisuals) {
        CFDialog::StopAll({visual});
    }
    CFDialog::StopAll({m_closeVisual});
}

// A disabled button gets no click delegate and is also switched off. A null result from Add is
// passed back as it is, and Update stores it.
CFButton* CSelectSong::MakeButton(CFAnimation* visual, int tag, bool enabled) {
    CFButton* button =
        m_dialog.Add<CFButton>(visual, tag, enabled ? MakeDelegate(this, &CSelectSong::OnButton) : nullptr);
    if (button != nullptr && !enabled) {
        button->SetEnabled(false);
    }
    return button;
}

void CSelectSong::Update(float dt) {
    // The buttons are made once, when "show" ends, from the profile as it is at that moment. With
    // no current player, every song button is disabled. For example, seen songs 0 and 2 give two
    // enabled song buttons and four disabled ones.
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        const PlayerProfile* profile = PlayServices::CurrentProfile();
        for (int i = 0; i < SONG_COUNT; ++i) {
            m_songButtons[i] = MakeButton(m_songVisuals[i], i, profile != nullptr && profile->IsSongSeen(i));
        }
        m_closeButton = MakeButton(m_closeVisual, TAG_CLOSE, true);
    }
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
    // The way-out key closes the dialog only while it is open and no close button could be made.
    if (GetState() == STATE_OPEN && m_closeButton == nullptr && ShellServices::IsWayOutPressed()) {
        Hide();
    }
}

void CSelectSong::Render() {
    m_dialog.Render(true);
}

void CSelectSong::Hide() {
    m_dialog.Close(false);
}

void CSelectSong::OnButton(CFObject* sender, int) {
    // Clicks during "show" or "hide" are ignored, so a second click cannot hide the dialog twice.
    if (sender == nullptr || GetState() != STATE_OPEN) {
        return;
    }
    Hide();
    const int tag = sender->GetTag();
    CFEngine* engine = CFEngine::GetExisting();
    // The close button's tag is -1 and only hides the dialog. Song tag 3 asks for screen
    // SCREEN_SONGS_FIRST + 3.
    if (tag >= 0 && engine != nullptr && engine->GetScreenQueue() != nullptr) {
        engine->GetScreenQueue()->RequestScreen(CScreenFactory::SCREEN_SONGS_FIRST + tag);
    }
}
