// The select-player dialog.
#include "game/shell/CSelectPlayer.h"

#include <cstdio>

#include "engine/app/CFEngine.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFResource.h"
#include "engine/core/TextUtils.h"
#include "engine/gui/CFButton.h"
#include "game/play/dialogs/CYesNo.h"
#include "game/play/records/CProfileStore.h"
#include "game/play/scene/PlayServices.h"
#include "game/shell/CNewPlayer.h"
#include "platform/host/CLogger.h"

constexpr CLogger LOG("Select player");

namespace {

// Object 13 holds the OK, new-player and remove effects. Rows are objects 35 up to 35 + ROW_COUNT
// - 1.
constexpr int BUTTONS_OBJECT = 13;
constexpr int FIRST_ROW_OBJECT = 35;
// Rank r (0..9) is named by text "16.<r + 3> After_level_Congratulation_window".
constexpr int RANK_TEXT_OFFSET = 3;

// A child of the dialog by object and effect name, or null (logged by the lookup).
CFAnimation* Child(const CFDialog& dialog, int object, const char* effect) {
    CFAnimation* layout = dialog.GetLayout();
    return layout != nullptr ? layout->GetSubstitutedByName(object, effect) : nullptr;
}

} // namespace

// Refresh runs before the dialog is shown, so the rows exist from the start; OK, New and Remove
// are built later in Update.
CSelectPlayer::CSelectPlayer() {
    m_dialog.Load("Profile", "select_player", false);
    m_okVisual = Child(m_dialog, BUTTONS_OBJECT, "bt_ok");
    m_newPlayerVisual = Child(m_dialog, BUTTONS_OBJECT, "bt_new_player");
    m_removeVisual = Child(m_dialog, BUTTONS_OBJECT, "bt_remove");
    for (int i = 0; i < ROW_COUNT; ++i) {
        m_rowVisuals[i] = Child(m_dialog, FIRST_ROW_OBJECT + i, "bt_sel");
    }
    m_dialog.Show();
    CFDialog::StopAll({m_okVisual, m_newPlayerVisual, m_removeVisual});
    Refresh();
}

// OnRow changes the current player without applying volumes, so the volumes of whoever is current
// on leaving are applied here.
CSelectPlayer::~CSelectPlayer() {
    if (CProfileStore* profiles = CProfileStore::GetInstance()) {
        profiles->ApplyVolumes();
    }
    // The child dialogs, then the dialog member with the rows, the buttons, the layout and the layer.
    m_question.reset();
    m_newPlayer.reset();
}

CFButton* CSelectPlayer::MakeButton(CFAnimation* visual, int tag, void (CSelectPlayer::*handler)(CFObject*, int)) {
    return m_dialog.Add<CFButton>(visual, tag, MakeDelegate(this, handler));
}

// Row i shows profile i, and its text keys are numbered from 1: row 0 uses select_player_1,
// score_1 and rank_1. Rows past the profile count get empty texts.
void CSelectPlayer::Refresh() {
    CProfileStore* profiles = CProfileStore::GetInstance();
    CFResource* resources = PlayServices::Resources();
    const int count = profiles != nullptr ? profiles->GetProfileCount() : 0;
    char key[64];
    for (int i = 0; i < ROW_COUNT; ++i) {
        const int r = i + 1;
        // When count is above zero profiles is non-null, so this access needs no further check.
        PlayerProfile* profile = i < count ? profiles->GetProfile(i) : nullptr;
        std::string name;
        std::string score;
        std::wstring rank;
        if (profile != nullptr) {
            name = profile->GetName();
            score = FormatNumber(profile->GetTotalScore()); // "1,234,567"
            // For example, rank 2 gives key "16.5 After_level_Congratulation_window".
            std::snprintf(key, sizeof(key), "16.%d After_level_Congratulation_window",
                          profile->GetRank() + RANK_TEXT_OFFSET);
            const wchar_t* text = resources != nullptr ? resources->GetText(key) : nullptr;
            if (text != nullptr) {
                rank = text;
            } else if (m_rankMissingLogged == 0 && resources != nullptr) {
                m_rankMissingLogged = 1;
                LOG.Error(CFEngine::GetExisting()->GetHge(), "no text %s; the rank stays empty", key);
            }
        }
        std::snprintf(key, sizeof(key), "select_player_%d", r);
        PlayServices::SetText(key, name.c_str());
        std::snprintf(key, sizeof(key), "score_%d", r);
        PlayServices::SetText(key, score.c_str());
        std::snprintf(key, sizeof(key), "rank_%d", r);
        if (resources != nullptr) {
            resources->SetTextW(key, rank.c_str());
        }
        CFAnimation* visual = m_rowVisuals[i];
        if (profile != nullptr) {
            // A button is made only for a row that lacks one, so repeated refreshes keep existing
            // buttons. The tag is the row index, which OnRow uses as the profile index.
            if (m_rows[i] == nullptr && visual != nullptr) {
                visual->SetVisible(true, true);
                m_rows[i] = MakeButton(visual, i, &CSelectPlayer::OnRow);
                m_rows[i]->SetVisible(true);
                visual->Stop(false);
            }
        } else {
            if (visual != nullptr) {
                visual->SetVisible(false, true);
            }
            // After a removal the list is shorter, so the last occupied row loses its button.
            m_dialog.Remove(m_rows[i]);
            m_rows[i] = nullptr;
        }
    }
    MarkRow(profiles != nullptr ? profiles->GetCurrentIndex() : -1);
    UpdateButtons();
}

// Every row is reset first; an index of -1, one out of range or one on an empty row only clears
// the marks.
void CSelectPlayer::MarkRow(int index) {
    for (int i = 0; i < ROW_COUNT; ++i) {
        if (m_rows[i] != nullptr) {
            m_rows[i]->ResetState(true);
        }
    }
    if (index >= 0 && index < ROW_COUNT && m_rows[index] != nullptr) {
        m_rows[index]->SetState("selected", false, true);
    }
}

void CSelectPlayer::UpdateButtons() {
    CProfileStore* profiles = CProfileStore::GetInstance();
    const int count = profiles != nullptr ? profiles->GetProfileCount() : 0;
    if (m_removeButton != nullptr) {
        // Remove needs at least two players, so the last one can never be removed. New is allowed
        // while fewer than ROW_COUNT exist.
        m_removeButton->SetEnabled(count >= 2);
    }
    if (m_newPlayerButton != nullptr) {
        m_newPlayerButton->SetEnabled(count < ROW_COUNT);
    }
}

// An open child dialog takes the frame alone, and this dialog's layer and widgets wait until it
// closes.
void CSelectPlayer::Update(float dt) {
    if (m_newPlayer != nullptr) {
        m_newPlayer->Update(dt);
        if (m_newPlayer->IsClosed()) {
            m_newPlayer.reset();
            // The new-player dialog may have added or selected a player, so the rows are rebuilt.
            Refresh();
        }
        return;
    }
    if (m_question != nullptr) {
        m_question->Update(dt);
        if (m_question->IsFinished()) {
            CProfileStore* profiles = CProfileStore::GetInstance();
            if (m_question->GetAnswer() == CYesNo::ANSWER_YES && profiles != nullptr) {
                // The player removed is the current one, which is the marked row.
                profiles->DeleteProfile(profiles->GetCurrentIndex());
                // The menu shows the player who is current now, not the one just removed.
                PlayerProfile* current = profiles->GetCurrentProfile();
                PlayServices::SetText("username", current != nullptr ? current->GetName().c_str() : "");
            }
            m_question.reset();
            // Rebuilt after either answer, so a "no" also restores the marks.
            Refresh();
        }
        return;
    }
    if (m_dialog.Step() == CFDialog::STEP_SHOWN) {
        m_okButton = MakeButton(m_okVisual, TAG_OK, &CSelectPlayer::OnOk);
        m_newPlayerButton = MakeButton(m_newPlayerVisual, TAG_NEW_PLAYER, &CSelectPlayer::OnNewPlayer);
        m_removeButton = MakeButton(m_removeVisual, TAG_REMOVE, &CSelectPlayer::OnRemove);
        UpdateButtons();
    }
    m_dialog.UpdateLayer(dt);
    m_dialog.UpdateWidgets(dt);
}

void CSelectPlayer::Render() {
    m_dialog.Render(true);
    // Child dialogs are drawn over this one.
    if (m_newPlayer != nullptr) {
        m_newPlayer->Render();
    }
    if (m_question != nullptr) {
        m_question->Render();
    }
}

void CSelectPlayer::OnOk(CFObject*, int) {
    // The choice has already been applied by OnRow; OK only closes.
    m_dialog.Close(false);
}

void CSelectPlayer::OnNewPlayer(CFObject* sender, int) {
    if (sender != nullptr && sender->IsEnabled() && m_newPlayer == nullptr) {
        m_newPlayer = std::make_unique<CNewPlayer>();
    }
}

void CSelectPlayer::OnRemove(CFObject* sender, int) {
    if (sender != nullptr && sender->IsEnabled() && m_question == nullptr) {
        m_question = std::make_unique<CYesNo>();
    }
}

void CSelectPlayer::OnRow(CFObject* sender, int) {
    if (sender == nullptr) {
        return;
    }
    // The row's tag, given in Refresh, is its profile index.
    int index = sender->GetTag();
    MarkRow(index);
    CProfileStore* profiles = CProfileStore::GetInstance();
    if (profiles == nullptr) {
        return;
    }
    profiles->SetCurrentProfile(index);
    PlayerProfile* current = profiles->GetCurrentProfile();
    PlayServices::SetText("username", current != nullptr ? current->GetName().c_str() : "");
}
