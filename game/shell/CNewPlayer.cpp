// The new-player dialog.
#include "game/shell/CNewPlayer.h"

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFFont.h"
#include "engine/assets/CFResource.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFEdit.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("New player");

namespace {

constexpr int OK_OBJECT = 1;
constexpr int CARET_LAST_FRAME = 2;
constexpr const char* NAME_FONT = "DATA/FONTS/font1.hmchst11";

// Only the space character counts as blank; tabs and other characters are kept in the name.
bool IsBlank(char c) {
    return c == ' ';
}

// Strips leading and trailing spaces and keeps inner ones: "  Ann B " becomes "Ann B". An
// all-blank name becomes empty, because last stops at first.
std::string Trimmed(const std::string& name) {
    std::size_t first = 0;
    while (first < name.size() && IsBlank(name[first])) {
        ++first;
    }
    std::size_t last = name.size();
    while (last > first && IsBlank(name[last - 1])) {
        --last;
    }
    return name.substr(first, last - first);
}

} // namespace

// The caret's layer exists from construction, but the caret itself and the widgets wait for
// BuildWidgets, which runs once "show" has ended.
CNewPlayer::CNewPlayer() : m_cursorLayer(std::make_unique<CFAnimationLayer>()) {
    m_dialog.Load("Profile", "new_player", false);
    m_okVisual = m_dialog.Child(OK_OBJECT, 0); // a missing one is logged by the lookup
    m_dialog.Show();
    CFDialog::StopAll({m_okVisual});
    // The edit box is bound to this key in BuildWidgets, so a name typed in an earlier dialog does
    // not reappear.
    PlayServices::SetText(NAME_KEY, "");
}

CNewPlayer::~CNewPlayer() {
    // The caret goes before its layer; the dialog member then deletes its widgets, layout and layer.
    m_cursor.reset();
    m_cursorLayer.reset();
}

// Empty until BuildWidgets has made the edit box.
std::string CNewPlayer::TypedName() const {
    return m_edit != nullptr ? std::string(m_edit->GetText()) : std::string();
}

// Runs once, on the frame Step reports STEP_SHOWN. Keep takes ownership of each widget, and only
// raw pointers are kept here.
void CNewPlayer::BuildWidgets() {
    CFResource* resources = m_dialog.GetResources();
    // Without its picture the OK button is still there to be pressed by Enter.
    auto ok = std::make_unique<CFButton>(resources);
    if (m_okVisual != nullptr) {
        ok->AttachAnimation(m_okVisual);
    }
    ok->AddClickSound();
    ok->SetTag(0);
    // Clicks go to OnOk, which is the same path Enter takes in Update.
    ok->m_clickEvent += MakeDelegate(this, &CNewPlayer::OnOk);
    m_okButton = m_dialog.Keep(std::move(ok));
    auto edit = std::make_unique<CFEdit>(resources);
    edit->SetResource(resources);
    edit->SetTextKey(NAME_KEY);
    edit->SetText("");
    edit->SetMaxLength(MAX_NAME_LENGTH);
    m_edit = m_dialog.Keep(std::move(edit));
    // The caret starts at NO_POSITION; PlaceCursor moves it in every open frame.
    m_cursor = std::make_unique<CFAnimation>(m_cursorLayer.get(), NO_POSITION, NO_POSITION);
    m_cursor->Load(resources, "Profile", "cursor");
    m_cursor->SetVisible(true, true);
    m_cursor->PlayFrames(0, CARET_LAST_FRAME, true);
}

void CNewPlayer::Update(float dt) {
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        BuildWidgets();
    }
    // Keys are handled only while open, so anything typed during "show" or "hide" is ignored.
    if (GetState() == STATE_OPEN) {
        std::string name = TypedName();
        UpdateOkButton(name);
        PlaceCursor(name);
        CFEngine* engine = CFEngine::GetExisting();
        const int key = CFDialog::ClosingKey(engine != nullptr ? engine->GetHge() : nullptr);
        CProfileStore* profiles = CProfileStore::GetInstance();
        // With zero profiles Escape is ignored and the dialog stays open until a name is
        // confirmed.
        if (key == CFDialog::RESULT_CANCEL && profiles != nullptr && profiles->GetProfileCount() >= 1) {
            Close();
        } else if (key == CFDialog::RESULT_OK) {
            // Enter passes through OnOk's checks, so it does nothing while OK is disabled for a
            // blank name.
            OnOk(m_okButton, 1);
        }
    }
    // These run in every state, so the "show" and "hide" animations play.
    m_dialog.UpdateWidgets(dt);
    m_dialog.UpdateLayer(dt);
    m_cursorLayer->Update(dt);
}

void CNewPlayer::UpdateOkButton(const std::string& name) {
    bool allBlanks = true;
    for (char c : name) {
        allBlanks = allBlanks && IsBlank(c);
    }
    // Enabling replays the button's part: only on a change, or it would restart every frame.
    bool enabled = !name.empty() && !allBlanks;
    if (m_okButton->IsEnabled() != enabled) {
        m_okButton->SetEnabled(enabled);
    }
}

// The name is drawn centred on NAME_CENTRE_X, so the caret's x is the centre minus half the full
// width plus the width of the text before the caret. For example, a width of 80 with 30 before the
// caret gives 401 - 40 + 30 = 391.
void CNewPlayer::PlaceCursor(const std::string& name) {
    CFResource* resources = PlayServices::Resources();
    CFFont* font = resources != nullptr ? resources->GetFont(NAME_FONT) : nullptr;
    if (font == nullptr) {
        // The missing font is logged once per dialog. The caret keeps its last position, and
        // nothing is logged when there are no resources.
        if (m_fontMissingLogged == 0 && resources != nullptr) {
            m_fontMissingLogged = 1;
            LOG.Error(CFEngine::GetExisting()->GetHge(), "no font %s; the caret stays where it is", NAME_FONT);
        }
        return;
    }
    font->SetSpacing(0);
    int caret = m_edit->GetCaret();
    float width = static_cast<float>(font->GetStringWidth(name));
    float before = static_cast<float>(font->GetStringWidth(name.substr(0, static_cast<std::size_t>(caret))));
    m_cursor->SetPosition(NAME_CENTRE_X - width * 0.5f + before, NAME_BASELINE_Y, true);
}

void CNewPlayer::Close() {
    // The name is final from here: the edit box takes no more keys while "hide" plays.
    m_dialog.GetController()->RemoveObject(m_edit);
    m_dialog.Close(false);
}

void CNewPlayer::OnOk(CFObject* sender, int button) {
    // The open-state check stops a second click or Enter after closing from adding another
    // profile.
    if (sender == nullptr || !sender->IsEnabled() || button != 1 || GetState() != STATE_OPEN) {
        return;
    }
    // Closing comes first, so the edit box takes no more keys before the name is read.
    Close();
    if (m_cursor != nullptr) {
        m_cursor->SetVisible(false, true);
    }
    std::string name = Trimmed(TypedName());
    CProfileStore* profiles = CProfileStore::GetInstance();
    if (profiles == nullptr) {
        return;
    }
    // An existing name is made current instead of being added twice. The code then reads the
    // current profile after either branch.
    int index = profiles->FindProfile(name);
    if (index >= 0) {
        profiles->SetCurrentProfile(index);
    } else {
        profiles->CreateProfile(name);
    }
    profiles->ApplyVolumes();
    PlayerProfile* current = profiles->GetCurrentProfile();
    PlayServices::SetText("username", current != nullptr ? current->GetName().c_str() : "");
}

void CNewPlayer::Render() {
    m_dialog.Render(false);
    // The caret layer is drawn after the dialog, so it appears on top.
    m_cursorLayer->Render();
}
