// The regular board's tutorial and one-time tips: level 1's question, its first-chain lesson with the
// pointing mouse and the lesson's button, the hints question, and the tips of single levels shown once
// per player through the hint character. The board owns one tutorial and hands it every frame of the
// player's turn; the tutorial keeps the step in progress (a step holds the spell panel, and the lesson
// lets only its own cell start a chain) and the buttons it builds on the hint character's window.
#pragma once

#include <memory>
#include <vector>

class CFAnimation;
class CFButton;
class CFObject;
class CGameField;
class CPlayScene;

class CBoardTutorial {
public:
    // The tutorial of `field`, played on `scene`; both outlive it.
    CBoardTutorial(CGameField& field, CPlayScene& scene);
    // The hint character forgets the window handler; the buttons leave the screen's widgets and are
    // deleted with the lesson's mouse.
    ~CBoardTutorial();
    CBoardTutorial(const CBoardTutorial&) = delete;
    CBoardTutorial& operator=(const CBoardTutorial&) = delete;

    // Whether tips may run this frame: a single level, no restart asked for and no screen queued.
    bool TipsAllowed() const;
    // Once a frame of the player's turn on a single level: the lesson's button shows once its mouse has
    // pointed; a click on a tip's text closes it; else the first tip due on this level opens.
    void Update(float dt);
    // A tutorial button was clicked (its id is the button's tag).
    void OnButton(CFObject* button, int mouseButton);
    // The first chain of the lesson was drawn: the lesson is over for this player.
    void EndFirstChainLesson();
    // The recolour lesson ends (the recolour was cast, or a right press): its window closes.
    void EndRecolourLesson();
    // Deletes the buttons taken off the screen during their own click (the start of the board's frame).
    void DeleteRetiredButtons();

    // The tutorial and tips step: 0 none (a step blocks the spell panel).
    int GetStep() const { return m_step; }
    void SetStep(int step) { m_step = step; }
    // Tutorial button 0 or 1 (null when none).
    CFButton* GetButton(int which) const { return which == 0 || which == 1 ? m_buttons[which].get() : nullptr; }
    // The lesson's pointing mouse, or null.
    CFAnimation* GetMouseAnimation() const { return m_mouseAnimation.get(); }

private:
    // Shows tip `message` at once with the step it opens; false when the character cannot show it now.
    bool OpenTip(int message, int step, bool deactivate);
    void AddButton(int slot, int object, int id, bool visible);
    // Takes the button of `slot` off the screen; it is deleted at the next frame's start.
    void RetireButton(int slot);
    void DeleteMouseAnimation();
    // The lesson's mouse points at the lesson cell on the board's layer.
    void ShowLessonMouse();
    // The character drops its window: the buttons built on it go with it.
    void OnHintWindowGone();

    CGameField& m_field;
    CPlayScene& m_scene;
    int m_step = 0;
    std::unique_ptr<CFButton> m_buttons[2];
    std::unique_ptr<CFAnimation> m_mouseAnimation;
    // Buttons taken off the screen during their own click; deleted at the next update.
    std::vector<std::unique_ptr<CFButton>> m_retiredButtons;
};
