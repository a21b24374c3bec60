// The rules dialog, opened by the in-game screen's rules button: eleven pages of the game's rules with
// previous and next buttons that wrap around, a close button, and a button that opens the tutorial
// screen over it. While it is open the play stands still; the in-game screen updates and draws it,
// polls IsFinished and deletes it.
#pragma once

#include <memory>

#include "game/play/dialogs/CDialogLayout.h"

class CFAnimation;
class CFButton;
class CFObject;
class CTutorialScreen;

class CRules {
public:
    static constexpr const char* MODULE = "Rules_Screen";
    static constexpr const char* EFFECT = "main";
    static constexpr int PAGE_COUNT = 11;
    static constexpr int PAGES_OBJECT = 1;
    static constexpr int BUTTONS_HOLDER_OBJECT = 0; // its first child holds the buttons on its object 4
    static constexpr int BUTTONS_OBJECT = 4;
    static constexpr int TAG_CLOSE = 0;
    static constexpr int TAG_TUTORIAL = 1;
    static constexpr int TAG_PREVIOUS = 2;
    static constexpr int TAG_NEXT = 3;
    static constexpr int BUTTON_COUNT = 4;

    // Shows ("Rules_Screen", "main") at the screen centre on page 1 and starts "show".
    CRules();
    // Deletes the tutorial screen, the buttons, the layout, the widget root and the layer.
    ~CRules();
    CRules(const CRules&) = delete;
    CRules& operator=(const CRules&) = delete;

    // Once per frame (dt in seconds): builds the buttons when "show" has ended, finishes when "hide"
    // has; an open tutorial screen alone runs (and is deleted once finished), else the layer and the
    // buttons do.
    void Update(float dt);
    // The open tutorial screen alone, or else the rules.
    void Render();
    bool IsFinished() const { return m_dialog.IsFinished(); }
    // Close, tutorial, previous page, next page, by tag.
    void OnClick(CFObject* sender, int button);

    int GetPhase() const { return m_dialog.GetPhase(); }
    int GetPage() const { return m_page; }
    // Buttons by tag.
    CFButton* GetButton(int tag) const { return tag >= 0 && tag < BUTTON_COUNT ? m_buttons[tag] : nullptr; }
    CFAnimation* GetPageAnimation(int index) const;
    CTutorialScreen* GetTutorial() const { return m_tutorial.get(); }
    CDialogLayout& GetDialog() { return m_dialog; }

private:
    void ShowPage();

    CDialogLayout m_dialog;
    int m_page = 1;
    CFButton* m_buttons[BUTTON_COUNT] = {};
    CFAnimation* m_visuals[BUTTON_COUNT] = {};
    CFAnimation* m_pages[PAGE_COUNT] = {};
    std::unique_ptr<CTutorialScreen> m_tutorial;
};
