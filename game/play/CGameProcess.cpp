// The in-game screen: level set-up, the frame, restart, level order, music choice and cheat keys.
#include "game/play/CGameProcess.h"

#include <cstdio>

#include "engine/app/CFEngine.h"
#include "engine/app/CScreenQueue.h"
#include "engine/assets/CFAnimation.h"
#include "engine/assets/CFAnimationLayer.h"
#include "engine/assets/CFFont.h"
#include "engine/assets/CFResource.h"
#include "engine/core/CFSound.h"
#include "engine/core/ScreenSpace.h"
#include "engine/gui/CFButton.h"
#include "engine/gui/CFMouse.h"
#include "engine/gui/CFObjectController.h"
#include "game/play/CInGameParts.h"
#include "game/play/board/CBoardCell.h"
#include "game/play/board/CChip.h"
#include "game/play/board/CGameField.h"
#include "game/play/board/CLevelBase.h"
#include "game/play/board/CMoveIndicator.h"
#include "game/play/board/CScoreKeeper.h"
#include "game/play/bonus/CBonusLevel1.h"
#include "game/play/bonus/CBonusLevel2.h"
#include "game/play/bonus/CBonusLevel3.h"
#include "game/play/bonus/CBonusLevel4.h"
#include "game/play/bonus/CBonusLevel5.h"
#include "game/play/hud/CGiggle.h"
#include "game/play/hud/CItemScrolls.h"
#include "game/play/hud/CManaIndicator.h"
#include "game/play/records/CLevelStore.h"
#include "game/play/records/PlayerProfile.h"
#include "game/play/scene/IInGameParts.h"
#include "game/play/scene/PlayServices.h"
#include "platform/host/CLogger.h"

namespace {

// Log channel that RefuseLevel uses to report a level that cannot be played.
constexpr CLogger LOG("In-game screen");

// Screen id requested from the screen queue in two cases: when a level is refused, and when a
// restart is asked for on a level reached from the bonus selector.
constexpr int SCREEN_MAIN_MENU = 2;
// The menu and rules buttons sit in the bottom-right corner, clear of the board.
constexpr float BUTTON_X = 725.0f;
constexpr float RULES_BUTTON_Y = 522.0f;
constexpr float MENU_BUTTON_Y = 568.0f;
// Object index in the background's scene animation whose first substitute becomes the owner
// animation handed to CGiggle.
constexpr int GIGGLE_OWNER_OBJECT = 11;
// Object index, in the character's window, of the part that becomes the restart hint button once
// the potion runs empty.
constexpr int HINT_BUTTON_OBJECT = 2;
// Object slot of the interface's "item_scroll_1" effect that SetBonusIcons points at the bonus
// icon.
constexpr int BONUS_ICON_OBJECT = 19;
// Number of item pictures substituted into each of the two scrolls, named item_1 to item_6.
constexpr int ITEM_KINDS = 6;
// Level each stage key jumps to in cheat mode: key 1 gives level 1, key 3 gives level 21 and key 5
// gives level 41.
constexpr int CHEAT_LEVELS[CGameProcess::STAGE_COUNT] = {1, 11, 21, 31, 41};
// Highest chip type in the cheat cycle; NextCheatType turns it back into type 1.
constexpr int LAST_ITEM_BEFORE_WRAP = 8;
// A chip type the cheat key leaves alone: the cracked grave has no kind after it.
constexpr int CHEAT_KEEP_TYPE = 17;

using PlayServices::Host;
using PlayServices::Sound;

// The index 0..count-1 of the first track at or after `from` (wrapping) whose key "<prefix><i + 1>"
// is on; 0 when no key is on, so that the choice always ends.
bool TrackEnabled(const char* section, const char* prefix, int index) {
    // Builds the key from the 0-based index plus one, so index 0 in section "Music_2" with prefix
    // "Random" reads key "Random1". A missing key defaults to 1 and so counts as on, and with no
    // host every track counts as on.
    Hge* host = Host();
    char key[32];
    std::snprintf(key, sizeof(key), "%s%d", prefix, index + 1);
    return host == nullptr || host->IniGetInt(section, key, 1) != 0;
}

// True when at least one of the first count tracks is on; the callers' do-while loops rely on this
// to end.
bool AnyTrackEnabled(const char* section, const char* prefix, int count) {
    for (int i = 0; i < count; ++i) {
        if (TrackEnabled(section, prefix, i)) {
            return true;
        }
    }
    return false;
}

// Moves a button whose face is centred on its position to (x, y): its pictures and the rectangle that
// takes the pointer (which the pictures' move leaves where it was, at the screen centre).
void PlaceButton(CFButton* button, float x, float y) {
    button->SetPosition(x, y);
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Only the size is read back. The left and top are replaced so the rectangle is centred on (x,
    // y): a 60 by 40 face placed at (725, 568) gets its rectangle from (695, 548).
    button->GetRect(&left, &top, &width, &height);
    button->SetRect(x - width / 2.0f, y - height / 2.0f, width, height);
}

// The chip type the cheat key turns `type` into.
int NextCheatType(int type) {
    if (type == CHEAT_KEEP_TYPE) {
        return type;
    }
    // Type 3 becomes 4, type 8 wraps to 1, and type 17 stays 17 so the caller skips the
    // replacement. Any other type above 8 simply goes up by one.
    return type == LAST_ITEM_BEFORE_WRAP ? 1 : type + 1;
}

} // namespace

// The screen now alive; the constructor sets it and the destructor clears it only if it still
// points here.
CGameProcess* CGameProcess::s_instance = nullptr;
// Optional predicate: when set and it returns true for a key, CheckCheatKeys does not act on that
// key.
CGameProcess::CheatKeyFilter CGameProcess::s_cheatKeyFilter = nullptr;
// Factories are static pointers, so another builder can be put in. With a null board factory the
// screen runs without a board, and SetupLevel refuses no level for that.
CGameProcess::BoardFactory CGameProcess::s_boardFactory = &CGameProcess::CreateBoard;
CGameProcess::PartsFactory CGameProcess::s_partsFactory = &CInGameParts::Create;
// Empty list that GetChain and GetCells return when there is no board, so they can hand out a
// reference in every case.
const std::vector<CBoardCell*> CGameProcess::s_noCells;

// Name of the background module for a stage number: stage 3 gives "Background_3". The same number
// also picks the music section and the ambience.
std::string CGameProcess::BackgroundModule(int stage) {
    char module[32];
    std::snprintf(module, sizeof(module), "Background_%d", stage);
    return module;
}

// Maps a bonus kind to the number the screen builds from. Kinds 2, 3 and 1 become 1, 2 and 3; any
// other kind, such as 0, 4 or 5, is returned as it is.
int CGameProcess::GetBonusNumber(int bonusKind) {
    switch (bonusKind) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 1:
        return 3;
    default:
        return bonusKind;
    }
}

// Bonus number of the record the store has selected, or 0 when there is no store.
int CGameProcess::GetBonusNumber() {
    CLevelStore* store = CLevelStore::GetInstance();
    return store != nullptr ? GetBonusNumber(store->GetRecord().GetBonusKind()) : 0;
}

// Returns an empty string when the current level is playable, otherwise the reason. On the way it
// selects the current level's record in the store, which the constructor and SetupLevel then read
// through GetRecord.
std::string CGameProcess::CheckLevel() {
    CLevelStore* store = CLevelStore::GetInstance();
    char reason[96];
    if (store == nullptr) {
        return "no level store";
    }
    // Levels count from FIRST_LEVEL and are checked against the usable record count; the record
    // index is the level minus one.
    if (GetCurrentLevel() < FIRST_LEVEL || GetCurrentLevel() > store->GetUsableCount()) {
        std::snprintf(reason, sizeof(reason), "the levels file holds %d usable records", store->GetUsableCount());
        return reason;
    }
    store->Select(GetCurrentLevel() - 1);
    const LevelRecord& record = store->GetRecord();
    int kind = record.GetBonusKind();
    // Kind 0 is a regular board, and 1..BONUS_KIND_COUNT are bonus kinds.
    if (kind < 0 || kind > BONUS_KIND_COUNT) {
        std::snprintf(reason, sizeof(reason), "unknown bonus kind %d", kind);
        return reason;
    }
    int stage = record.GetStage();
    // Both the record's stage and the number the screen builds from (the bonus number on bonus levels)
    // name the background, the music and the ambience.
    int screenStage = kind != 0 ? GetBonusNumber(kind) : stage;
    // A bonus record of kind 2 in stage 4 builds as stage 1, so both 4 and 1 must lie in
    // 1..STAGE_COUNT.
    if (stage < 1 || stage > STAGE_COUNT || screenStage < 1 || screenStage > STAGE_COUNT) {
        std::snprintf(reason, sizeof(reason), "stage %d outside 1..%d", stage, STAGE_COUNT);
        return reason;
    }
    // A regular board without any goal would be won on its first frame (and the win stored).
    if (kind == 0) {
        bool anyGoal = false;
        // A single colour with a positive goal is enough.
        for (int colour = 0; colour < LevelRecord::COLOUR_COUNT; ++colour) {
            anyGoal = anyGoal || record.GetGoal(colour) > 0;
        }
        if (!anyGoal) {
            return "no goal to reach";
        }
    }
    return std::string();
}

// Gives the regular field for kind 0 and one bonus class for each known bonus kind. It gives null
// for an unknown kind, and for a bonus board that reports itself unusable, which the unique_ptr
// then destroys here.
CLevelBase* CGameProcess::CreateBoard(CPlayScene& scene, int bonusKind, bool isDuel, int aiLevel) {
    if (bonusKind == 0) {
        return CGameField::Create(scene, bonusKind, isDuel, aiLevel);
    }
    std::unique_ptr<CBonusBoard> board;
    // Classes are named after their statistics window, not their kind.
    switch (bonusKind) {
    case CBonusLevel3::BONUS_KIND:
        board = std::make_unique<CBonusLevel3>(scene);
        break;
    case CBonusLevel1::BONUS_KIND:
        board = std::make_unique<CBonusLevel1>(scene);
        break;
    case CBonusLevel2::BONUS_KIND:
        board = std::make_unique<CBonusLevel2>(scene);
        break;
    case CBonusLevel4::BONUS_KIND:
        board = std::make_unique<CBonusLevel4>(scene);
        break;
    case CBonusLevel5::BONUS_KIND:
        board = std::make_unique<CBonusLevel5>(scene);
        break;
    default:
        return nullptr;
    }
    // The caller takes the board it is handed.
    return board->IsUsable() ? board.release() : nullptr;
}

// ---- construction ----

CGameProcess::CGameProcess(bool isDuel, int aiLevel)
    : m_isDuel(isDuel), m_engine(CFEngine::GetExisting()), m_backgroundLayer(std::make_unique<CFAnimationLayer>()),
      m_interfaceLayer(std::make_unique<CFAnimationLayer>()) {
    // Registers this screen as the instance and hooks Update and Render before anything can fail.
    // A refused level therefore still has its handlers, and they return at once because
    // RefuseLevel sets m_playable to false.
    s_instance = this;
    SetName("CGameProcess");
    m_updateEvent += MakeDelegate(this, &CGameProcess::Update);
    m_renderEvent += MakeDelegate(this, &CGameProcess::Render);
    CFResource* resources = PlayServices::Resources();

    // The pointer particle is loaded but hidden; Update moves it to the mouse each frame.
    m_mouseParticle = std::make_unique<CFAnimation>(m_interfaceLayer.get(), NO_POSITION, NO_POSITION);
    if (resources != nullptr) {
        m_mouseParticle->Load(resources, "Interface", "mouse_particle");
    }
    m_mouseParticle->SetVisible(false, false);
    // Parts are built before the level check, so RefuseLevel and the destructor can find them. A
    // null factory leaves the screen without parts, and every parts call is then skipped.
    if (s_partsFactory != nullptr) {
        m_parts.reset(s_partsFactory(*this));
    }
    // A duel never counts as coming from the bonus selector, so Restart reloads the duel rather
    // than leaving for the menu.
    if (isDuel) {
        SetFromBonusSelector(false);
    }

    // On refusal the constructor stops here: no background, character, widgets or buttons are
    // made, and the screen only waits for the menu screen it requested.
    std::string reason = CheckLevel();
    if (!reason.empty()) {
        RefuseLevel(reason);
        return;
    }
    // The store is non-null here because CheckLevel returned empty, and its selected record is the
    // current level's.
    CLevelStore* store = CLevelStore::GetInstance();
    m_bonusKind = store->GetRecord().GetBonusKind();
    if (m_bonusKind != 0) {
        m_stageNumber = GetBonusNumber(m_bonusKind);
    } else {
        // The AI level is kept only for duels on a regular board; bonus levels leave m_aiLevel as
        // it was.
        m_aiLevel = isDuel ? aiLevel : 0;
        m_stageNumber = store->GetRecord().GetStage();
    }

    const std::string module = BackgroundModule(m_stageNumber);
    // The modules the level's pieces draw from; loading one already loaded changes nothing.
    if (resources != nullptr) {
        for (const char* name : MODULES) {
            resources->LoadModule(name, -1);
        }
        resources->LoadModule(module.c_str(), -1);
        resources->LoadModule(store->GetChipSetGroup().c_str(), -1);
    }
    m_background = std::make_unique<CFAnimation>(m_backgroundLayer.get(), NO_POSITION, NO_POSITION);
    if (resources != nullptr) {
        m_background->Load(resources, module.c_str(), "main");
    }
    m_background->MuteSound(true);
    m_background->SetVisible(true, true);
    m_background->Play(false);
    // Keeps the main and stage parts for SetupLevel, which reloads the item scrolls on main and
    // shows stage only outside duels.
    m_backgroundMain = PlayServices::FindChild(m_background.get(), "main");
    m_stagePart = PlayServices::FindChild(m_background.get(), "stage");
    // Walks two levels of substitution: the first substitute of object 0 is the scene, and its
    // first substitute at GIGGLE_OWNER_OBJECT becomes the owner. A missing step passes null to
    // CGiggle.
    CFAnimation* scene = m_background->CountSubstituted(0) > 0 ? m_background->GetSubstituted(0, 0) : nullptr;
    CFAnimation* owner = scene != nullptr && scene->CountSubstituted(GIGGLE_OWNER_OBJECT) > 0
                             ? scene->GetSubstituted(GIGGLE_OWNER_OBJECT, 0)
                             : nullptr;
    m_giggle = std::make_unique<CGiggle>(*this, owner);

    // The controller feeds mouse input to the menu and rules buttons, and later to the hint
    // button. It must not outlive the buttons it holds, which the destructor's order keeps.
    m_widgets = std::make_unique<CFObjectController>(CFMouse::GetInstance());
    m_menuButton = std::make_unique<CFButton>(PlayServices::Resources());
    m_menuButton->AddAnimation("Interface", "bt_menu");
    m_menuButton->AddClickSound();
    PlaceButton(m_menuButton.get(), BUTTON_X, MENU_BUTTON_Y);
    m_menuButton->m_clickEvent += MakeDelegate(this, &CGameProcess::OnMenuClick);
    m_widgets->AddObject(m_menuButton.get());
    m_rulesButton = std::make_unique<CFButton>(PlayServices::Resources());
    m_rulesButton->AddAnimation("Interface", "bt_rules");
    m_rulesButton->AddClickSound();
    PlaceButton(m_rulesButton.get(), BUTTON_X, RULES_BUTTON_Y);
    m_rulesButton->m_clickEvent += MakeDelegate(this, &CGameProcess::OnRulesClick);
    m_widgets->AddObject(m_rulesButton.get());

    // The font is only used to print the frame rate in cheat mode.
    m_font = resources != nullptr ? resources->GetFont(FONT) : nullptr;
    // SetupLevel runs CheckLevel again and builds the pieces for one level; Restart calls it the
    // same way.
    SetupLevel();
}

CGameProcess::~CGameProcess() {
    // In this order, each one cleared as it goes: the board's own destructor still reaches the screen
    // and must find what is gone as gone; the animations go before their layers.
    if (m_parts != nullptr) {
        m_parts->DeleteLevelParts();
    }
    m_parts.reset();
    m_scoreKeeper.reset();
    DeleteBoard();
    m_itemScrolls.reset();
    m_giggle.reset();
    DeleteHintButton();
    m_menuButton.reset();
    m_rulesButton.reset();
    m_widgets.reset();
    m_mouseParticle.reset();
    m_background.reset();
    m_backgroundLayer.reset();
    m_interfaceLayer.reset();
    // A newer screen may already hold the static slot, so it is cleared only while it still points
    // here.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

// Marks the screen unplayable, so Update and Render do nothing, then asks for the main menu; the
// reason is only logged.
void CGameProcess::RefuseLevel(const std::string& reason) {
    m_playable = false;
    LOG.Error(Host(), "level %d cannot be played (%s); back to the main menu", GetCurrentLevel(), reason.c_str());
    if (m_engine != nullptr && m_engine->GetScreenQueue() != nullptr) {
        m_engine->GetScreenQueue()->RequestScreen(SCREEN_MAIN_MENU);
    }
}

// Removes the hint button from the controller before freeing it, so the controller keeps no
// dangling pointer; does nothing when there is no button.
void CGameProcess::DeleteHintButton() {
    if (m_hintButton == nullptr) {
        return;
    }
    if (m_widgets != nullptr) {
        m_widgets->RemoveObject(m_hintButton.get());
    }
    m_hintButton.reset();
}

// Builds one level from the current record, in this order: frame, texts, music, mana, icons, item
// scrolls, board, spell panel and score keeper. Called from the constructor, and from Restart
// after the old level's pieces are gone.
void CGameProcess::SetupLevel() {
    CFAnimation* frame = CLevelBase::FramePart(m_background.get());
    if (frame != nullptr) {
        frame->SetVisible(true, true);
    }
    if (m_giggle != nullptr) {
        // A character in STATE_STUCK is moved on to STATE_BEFORE_END before its window and the
        // hint button go.
        if (m_giggle->GetState() == CGiggle::STATE_STUCK) {
            m_giggle->SetState(CGiggle::STATE_BEFORE_END);
        }
        DeleteHintButton();
        m_giggle->DeleteWindow();
    }
    std::string reason = CheckLevel();
    // m_background is null only when the constructor stopped early. CheckLevel also reselects the
    // record, which the cheat keys or the level order may have changed.
    if (!reason.empty() || m_background == nullptr) {
        RefuseLevel(reason.empty() ? "no background" : reason);
        return;
    }
    const LevelRecord& record = CLevelStore::GetInstance()->GetRecord();
    m_bonusKind = record.GetBonusKind();
    // A restart may lead into another stage (the cheat keys, the next level after a stage's last): its
    // chip set must be there before the item pictures take from it.
    if (CFResource* resources = PlayServices::Resources()) {
        resources->LoadModule(CLevelStore::GetInstance()->GetChipSetGroup().c_str(), -1);
    }
    char text[32];
    bool bonus = m_bonusKind != 0;
    // Same rule as in the constructor: a bonus level shows and builds from its bonus number (kind
    // 1 shows "bonus 3"), and a regular level shows its level number.
    m_stageNumber = bonus ? GetBonusNumber(m_bonusKind) : record.GetStage();
    if (bonus) {
        std::snprintf(text, sizeof(text), "bonus %d", m_stageNumber);
    } else {
        std::snprintf(text, sizeof(text), "%d", GetCurrentLevel());
    }
    PlayServices::SetText("Level_00", text);
    // The music is chosen only after m_stageNumber is set, because it reads the Music_<stage>
    // section.
    StartMusic();
    std::snprintf(text, sizeof(text), "%d", m_stageNumber);
    PlayServices::SetText("stageN", text);

    if (m_parts != nullptr) {
        m_parts->BuildPotionAndMana(IsDuel());
        // In a duel both sides start at DUEL_START_MANA. A single game restores side 0 from the
        // profile's last mana, or 0 when there is no profile.
        if (IsDuel()) {
            m_parts->SetMana(0, DUEL_START_MANA);
            m_parts->SetMana(1, DUEL_START_MANA);
        } else {
            PlayerProfile* profile = PlayServices::CurrentProfile();
            m_parts->SetMana(0, profile != nullptr ? profile->GetLastMana() : 0);
        }
    }

    // The icons are substituted and the scrolls' pictures reloaded before CItemScrolls is made, so
    // the new items show the current chip set.
    SetBonusIcons(m_bonusKind);
    if (m_backgroundMain != nullptr) {
        m_backgroundMain->ReloadSubstituted("item_scroll_1s", -1);
        m_backgroundMain->ReloadSubstituted("item_scroll_2s", -1);
    }
    m_itemScrolls = std::make_unique<CItemScrolls>(*this, IsDuel());

    // The board is made after the item scrolls and before the spell panel and score keeper.
    m_board.reset(s_boardFactory != nullptr ? s_boardFactory(*this, m_bonusKind, IsDuel(), m_aiLevel) : nullptr);
    // A regular level without a board still plays on. Only a missing bonus board is refused, and
    // not when there is no factory at all.
    if (m_board == nullptr && bonus && s_boardFactory != nullptr) {
        // A bonus level without its game would wait for ever behind a paused potion.
        std::snprintf(text, sizeof(text), "no board for bonus kind %d", m_bonusKind);
        RefuseLevel(text);
        return;
    }
    if (m_parts != nullptr) {
        m_parts->BuildSpellPanel(IsDuel());
    }
    m_scoreKeeper = std::make_unique<CScoreKeeper>(*this, IsDuel());
    if (m_board != nullptr) {
        m_board->SetFrameAnimation(m_background.get());
    }

    if (bonus) {
        PlayServices::SetTextFrom("level", "tooltips_Bonus");
    } else {
        PlayServices::SetTextFrom("level", IsDuel() ? "Duel_string" : "tooltips_Level");
    }
    // Shows the bonus number on bonus levels and the level number otherwise; duels show no number
    // and hide the stage part.
    std::snprintf(text, sizeof(text), "%d", bonus ? m_stageNumber : GetCurrentLevel());
    PlayServices::SetText("level_N", IsDuel() ? "" : text);
    if (m_stagePart != nullptr) {
        m_stagePart->SetVisible(!IsDuel(), true);
    }
}

void CGameProcess::DeleteBoard() {
    // Each board's own destructor runs through the virtual one of the base.
    m_board.reset();
}

// Reloads the current level in place, or leaves for the main menu when the level came from the
// bonus selector.
void CGameProcess::Restart() {
    if (IsFromBonusSelector()) {
        if (m_engine != nullptr && m_engine->GetScreenQueue() != nullptr) {
            m_engine->GetScreenQueue()->RequestScreen(SCREEN_MAIN_MENU);
        }
        return;
    }
    // Tears down in the reverse of the order SetupLevel builds in: score keeper, board, level
    // parts, then item scrolls.
    m_scoreKeeper.reset();
    DeleteBoard();
    if (m_parts != nullptr) {
        m_parts->DeleteLevelParts();
    }
    m_itemScrolls.reset();
    SetupLevel();
}

// ---- music ----

void CGameProcess::StartMusic() {
    char section[32];
    std::snprintf(section, sizeof(section), "Music_%d", m_stageNumber);
    // A track this screen has moved away from still fades out for a while, and the host reports it
    // playing until it stops: drawn again in that time, it must start again rather than fade to silence.
    const int previous = m_musicStarted ? m_musicTrack : -1;
    // Falls back to track 0 when no Random key is on. Otherwise it draws random indices until one
    // is on, which ends because AnyTrackEnabled found one.
    m_musicTrack = 0;
    if (AnyTrackEnabled(section, "Random", MUSIC_CHOICES)) {
        do {
            m_musicTrack = PlayServices::RandomInt(0, MUSIC_CHOICES - 1);
        } while (!TrackEnabled(section, "Random", m_musicTrack));
    }
    CFSound* sound = Sound();
    if (sound == nullptr) {
        return;
    }
    // The menu music is stopped in every case.
    sound->StopMusic(MUSIC_MENU, MUSIC_FADE_SECONDS);
    // Track 2 left playing by the last set-up and drawn again keeps playing. If track 1 is drawn
    // instead, every track is stopped and track 1 is started, even when the host reports it still
    // playing.
    const bool fadingOut = previous >= 0 && previous != m_musicTrack;
    if (fadingOut || !sound->IsMusicPlaying(m_musicTrack)) {
        sound->StopMusic(-1, MUSIC_FADE_SECONDS);
        sound->PlayMusic(m_musicTrack, true, 0, MUSIC_FADE_SECONDS);
    }
    m_musicStarted = true;
    // The ambience index is the stage number minus one, so stage 1 uses ambience 0; it is
    // restarted only when it is not already playing.
    int ambience = m_stageNumber - 1;
    if (!sound->IsAmbiencePlaying(ambience)) {
        sound->StopAmbience(-1, MUSIC_FADE_SECONDS);
        sound->PlayAmbience(ambience, true, 0, MUSIC_FADE_SECONDS);
    }
}

// Steps to the next Select track after the current one, wrapping at MUSIC_SELECTABLE, then
// restarts the music and returns the new index. From track 2, with 3 selectable and only Select1
// on, (2 + 1) % 3 gives track 0.
int CGameProcess::NextMusicTrack() {
    char section[32];
    std::snprintf(section, sizeof(section), "Music_%d", m_stageNumber);
    if (!AnyTrackEnabled(section, "Select", MUSIC_SELECTABLE)) {
        m_musicTrack = 0;
    } else {
        do {
            m_musicTrack = (m_musicTrack + 1) % MUSIC_SELECTABLE;
        } while (!TrackEnabled(section, "Select", m_musicTrack));
    }
    if (CFSound* sound = Sound()) {
        sound->StopMusic(-1, MUSIC_FADE_SECONDS);
        sound->PlayMusic(m_musicTrack, true, 0, MUSIC_FADE_SECONDS);
        m_musicStarted = true;
    }
    return m_musicTrack;
}

// ---- bonus icons ----

void CGameProcess::SetBonusIcons(int bonusKind) {
    // Points slots 0..5 of each of the two item scrolls at item_1..item_6 of the current chip set
    // group, then points the bonus icon slot at the effect for the kind.
    CFResource* resources = PlayServices::Resources();
    CLevelStore* store = CLevelStore::GetInstance();
    if (resources == nullptr || store == nullptr) {
        return;
    }
    const std::string& group = store->GetChipSetGroup();
    char scroll[32];
    char item[32];
    for (int kind = 0; kind < ITEM_KINDS; ++kind) {
        std::snprintf(item, sizeof(item), "item_%d", kind + 1);
        for (int side = 0; side < 2; ++side) {
            std::snprintf(scroll, sizeof(scroll), "item_scroll_%d", side + 1);
            resources->SetSubstitution("Interface", scroll, group.c_str(), item, kind);
        }
    }
    const char* module = "Interface";
    const char* effect = "bonus_none";
    // Kinds 1 and 3 share one icon module; kind 0, kind 2 and any other kind get the empty icon.
    if (bonusKind == 1 || bonusKind == 3) {
        module = "BonusLevel1";
        effect = "diamond_list";
    } else if (bonusKind == 4) {
        module = "BonusLevel4";
        effect = "scroll";
    } else if (bonusKind == 5) {
        module = "BonusLevel5";
        effect = "scroll";
    }
    // The bonus modes bring their icons with them; until a mode's module exists the icon stays empty.
    if (resources->FindEffect(module, effect) == nullptr) {
        module = "Interface";
        effect = "bonus_none";
    } else if (!resources->IsModuleLoaded(module)) {
        // The icon's sprites are made when its module loads, and not every board draws from it.
        resources->LoadModule(module, -1);
    }
    resources->SetSubstitution("Interface", "item_scroll_1", module, effect, BONUS_ICON_OBJECT);
}

// ---- the frame ----

void CGameProcess::Update(float dt) {
    // While a dialog is open, only the dialog updates, plus the character when the open dialog is
    // the no-more-moves one. The board, scrolls and widgets stay frozen.
    if (!m_playable) {
        return;
    }
    if (m_parts != nullptr && m_parts->IsDialogOpen()) {
        if (m_parts->IsNoMoreMovesOpen() && m_giggle != nullptr) {
            m_giggle->Update(dt);
        }
        m_parts->UpdateDialog(dt);
        return;
    }
    if (m_giggle != nullptr) {
        m_giggle->Update(dt);
    }
    if (m_scoreKeeper != nullptr) {
        m_scoreKeeper->Update(dt, GetSideInTurn());
    }
    m_interfaceLayer->Update(dt);
    CFMouse* mouse = CFMouse::GetInstance();
    if (mouse != nullptr) {
        m_mouseParticle->SetPosition(mouse->m_x, mouse->m_y, true);
    }
    // Cheat keys only set m_restartRequested; the restart itself runs just below, in the same
    // frame.
    if (IsCheatMode()) {
        CheckCheatKeys();
    }
    if (m_restartRequested) {
        m_restartRequested = false;
        Restart();
        // A restart can refuse the new level, and after that nothing else may be updated.
        if (!m_playable) {
            return;
        }
    }
    // When the potion runs empty while the character is active, this shows the restart message and
    // makes the character inactive. The block then does not run again until the hint button makes
    // the character active.
    if (m_parts != nullptr && m_parts->IsPotionEmpty() && m_giggle != nullptr && m_giggle->IsActive()) {
        m_giggle->DeleteWindow();
        m_giggle->ShowMessage(MESSAGE_RESTART, true);
        m_giggle->SetActive(false);
        DeleteHintButton();
        CFAnimation* window = m_giggle->GetWindow();
        CFAnimation* part = window != nullptr && window->CountSubstituted(HINT_BUTTON_OBJECT) > 0
                                ? window->GetSubstituted(HINT_BUTTON_OBJECT, 0)
                                : nullptr;
        if (part != nullptr) {
            // The button takes the window's part for its looks, and its tag carries the message
            // id.
            m_hintButton = std::make_unique<CFButton>(PlayServices::Resources());
            m_hintButton->AttachAnimation(part);
            m_hintButton->SetTag(MESSAGE_RESTART);
            m_hintButton->m_clickEvent += MakeDelegate(this, &CGameProcess::OnHintClick);
            m_widgets->AddObject(m_hintButton.get());
        }
    }
    // The board updates last, after the widgets, parts and item scrolls.
    m_backgroundLayer->Update(dt);
    m_widgets->Update(dt);
    if (m_parts != nullptr) {
        m_parts->Update(dt);
    }
    if (m_itemScrolls != nullptr) {
        m_itemScrolls->Update(dt);
    }
    if (m_board != nullptr) {
        m_board->Update(dt);
    }
}

// Draws back to front: background, buttons, potion, board, score, item scrolls, panels and
// character. Last comes either the dialog, or the cursor and the interface layer that holds the
// pointer particle.
void CGameProcess::Render() {
    if (!m_playable) {
        return;
    }
    m_backgroundLayer->Render();
    m_widgets->Render();
    if (m_parts != nullptr) {
        m_parts->RenderPotion();
    }
    if (m_board != nullptr) {
        m_board->Render();
    }
    if (m_scoreKeeper != nullptr) {
        m_scoreKeeper->Render();
    }
    if (m_itemScrolls != nullptr) {
        m_itemScrolls->Render();
    }
    if (m_parts != nullptr) {
        m_parts->RenderPanels();
    }
    if (m_giggle != nullptr) {
        m_giggle->Render();
    }
    if (m_parts != nullptr && m_parts->IsDialogOpen()) {
        m_parts->RenderDialog();
    } else {
        if (m_parts != nullptr) {
            m_parts->RenderCursor();
        }
        m_interfaceLayer->Render();
    }
    Hge* host = Host();
    // The frame-rate line is drawn only in cheat mode.
    if (IsCheatMode() && m_font != nullptr && host != nullptr) {
        m_font->SetBlendMode(2);
        m_font->SetColor(0xFFFFFFFFu);
        m_font->Printf(FPS_X, FPS_Y, "FPS: %d", host->GetFPS());
    }
}

void CGameProcess::OnMenuClick(CFObject*, int) {
    if (m_parts != nullptr) {
        m_parts->OpenMenu();
    }
}

void CGameProcess::OnRulesClick(CFObject*, int) {
    if (m_parts != nullptr) {
        m_parts->OpenRules();
    }
}

void CGameProcess::OnHintClick(CFObject*, int) {
    // Clicks are handled inside the widgets' update, which runs after the restart check, so the
    // restart happens in the next frame's Update.
    m_restartRequested = true;
    // The button is drawn by a part of the character's window and still plays its states on that part
    // after this handler returns: the window goes with the level's set-up at the restart, not here.
    if (m_giggle != nullptr) {
        m_giggle->SetActive(true);
    }
}

// ---- cheat keys ----

void CGameProcess::ClearGoals() {
    // Sets the goal of each colour the level uses to 0 and keeps the remaining count for colours
    // past GetColourCount, then resets the scrolls for side 0. With 4 colours in use, colours 0..3
    // become 0.
    CLevelStore* store = CLevelStore::GetInstance();
    if (m_itemScrolls == nullptr || store == nullptr) {
        return;
    }
    int goals[CItemScrolls::COLOURS];
    for (int colour = 0; colour < CItemScrolls::COLOURS; ++colour) {
        goals[colour] = colour < store->GetColourCount() ? 0 : m_itemScrolls->GetRemaining(colour, 0);
    }
    m_itemScrolls->Reset(goals, 0);
}

void CGameProcess::CheckCheatKeys() {
    Hge* host = Host();
    if (host == nullptr) {
        return;
    }
    // Typing the code (to switch cheat mode off) must not fire the keys it contains (R, 4, 2).
    int key = host->GetKey();
    if (s_cheatKeyFilter == nullptr || !s_cheatKeyFilter(key)) {
        CheckCheatKey(key);
    }
}

void CGameProcess::CheckCheatKey(int key) {
    // Keys 1..STAGE_COUNT jump to CHEAT_LEVELS. The letter cases below are offsets from
    // HOST_KEY_A, so B is HOST_KEY_A + 1.
    if (key >= HOST_KEY_0 + 1 && key <= HOST_KEY_0 + STAGE_COUNT) {
        SetCurrentLevel(CHEAT_LEVELS[key - HOST_KEY_0 - 1]);
        m_restartRequested = true;
        return;
    }
    CFMouse* mouse = CFMouse::GetInstance();
    switch (key) {
    case HOST_KEY_END:
        ClearGoals();
        break;
    case HOST_KEY_A + ('B' - 'A'): {
        // B moves the chip under the pointer one step along NextCheatType.
        CBoardCell* cell = m_board != nullptr ? m_board->GetCellUnderMouse() : nullptr;
        if (cell != nullptr && cell->GetChip() != nullptr) {
            int type = cell->GetChip()->GetType();
            if (NextCheatType(type) != type) {
                m_board->ReplaceChip(cell, NextCheatType(type));
            }
        }
        break;
    }
    case HOST_KEY_A + ('M' - 'A'):
        if (m_parts != nullptr && mouse != nullptr) {
            m_parts->AddMana(0, CHEAT_MANA, mouse->m_x, mouse->m_y);
            m_parts->AddMana(1, CHEAT_MANA, mouse->m_x, mouse->m_y);
        }
        break;
    // R clears the goals, raises the profile's rank by one up to MAX_RANK, and flags the board for
    // the rank notice.
    case HOST_KEY_A + ('R' - 'A'): {
        ClearGoals();
        PlayerProfile* profile = PlayServices::CurrentProfile();
        if (profile != nullptr && profile->GetRank() < MAX_RANK) {
            profile->SetRank(profile->GetRank() + 1);
        }
        if (m_board != nullptr) {
            m_board->SetRankChanged(true);
            m_board->SetNoticePending(true);
        }
        break;
    }
    case HOST_KEY_A + ('T' - 'A'):
        if (m_parts != nullptr) {
            m_parts->TogglePotionPause();
        }
        break;
    // Comma and period step the level order back and forward, then reload.
    case HOST_KEY_COMMA:
        PrevLevelNumber();
        m_restartRequested = true;
        break;
    case HOST_KEY_PERIOD:
        NextLevelNumber();
        m_restartRequested = true;
        break;
    default:
        break;
    }
}

// ---- the parts' seam and the play scene ----

void CGameProcess::SetPotionPaused(bool paused) {
    if (m_parts != nullptr) {
        m_parts->SetPotionPaused(paused);
    }
}

int CGameProcess::GetMana(int side) {
    return m_parts != nullptr ? m_parts->GetMana(side) : 0;
}

int CGameProcess::GetManaInFlight(int side) {
    CManaIndicator* mana = m_parts != nullptr ? m_parts->GetManaIndicator() : nullptr;
    return mana != nullptr ? mana->GetManaInFlight(side) : 0;
}

void CGameProcess::OpenNoMoreMoves() {
    if (m_parts != nullptr) {
        m_parts->OpenNoMoreMoves();
    }
}

CGameField* CGameProcess::GetField() const {
    // Null when there is no board or when the board is a bonus board; the field-only queries below
    // use this to tell the two apart.
    return dynamic_cast<CGameField*>(m_board.get());
}

int CGameProcess::GetSideInTurn() {
    CGameField* field = GetField();
    return field != nullptr ? field->GetSide() : 0;
}

int CGameProcess::GetTutorialStep() {
    CGameField* field = GetField();
    return field != nullptr ? field->GetTutorialStep() : 0;
}

void CGameProcess::SetTutorialStep(int step) {
    if (CGameField* field = GetField()) {
        field->SetTutorialStep(step);
    }
}

bool CGameProcess::IsPlayersTurn() {
    CGameField* field = GetField();
    return field != nullptr && field->IsPlayersTurn();
}

bool CGameProcess::IsAnyMoveLeft() {
    CGameField* field = GetField();
    // Without a regular field a move counts as left; with one, a move is left when the move
    // indicator has any candidate.
    return field == nullptr || !field->GetMoveIndicator()->GetCandidates().empty();
}

int CGameProcess::GetDuelOutcome() {
    return m_board != nullptr ? m_board->GetDuelOutcome() : 0;
}

bool CGameProcess::IsHintHeldByBoard() {
    // True only on a regular field while the character's window is showing the no-moves message.
    return GetField() != nullptr && m_giggle != nullptr && m_giggle->GetWindow() != nullptr &&
           m_giggle->GetMessageId() == CGiggle::MESSAGE_NO_MOVES;
}

int CGameProcess::GetChainColour() {
    CGameField* field = GetField();
    // Gives -1 when there is no regular field.
    return field != nullptr ? field->ChainColour() : -1;
}

CBoardCell* CGameProcess::GetChainEnd() {
    CGameField* field = GetField();
    return field != nullptr ? field->GetChainEnd() : nullptr;
}

const std::vector<CBoardCell*>& CGameProcess::GetChain() {
    CGameField* field = GetField();
    return field != nullptr ? field->GetChain() : s_noCells;
}

const std::vector<CBoardCell*>& CGameProcess::GetCells() {
    return m_board != nullptr ? m_board->GetCells() : s_noCells;
}

int CGameProcess::GetHintState() {
    return m_giggle != nullptr ? m_giggle->GetState() : 0;
}

void CGameProcess::SetHintState(int state) {
    if (m_giggle != nullptr) {
        m_giggle->SetState(state);
    }
}

// Passes false to ShowMessage where ShowHintMessage passes true.
void CGameProcess::QueueHintMessage(int message) {
    if (m_giggle != nullptr) {
        m_giggle->ShowMessage(message, false);
    }
}

void CGameProcess::ShowHintMessage(int message) {
    if (m_giggle != nullptr) {
        m_giggle->ShowMessage(message, true);
    }
}

void CGameProcess::CloseHintWindow() {
    if (m_giggle != nullptr) {
        m_giggle->CloseWindow();
    }
}
