// The hint character in the top-left corner of the in-game screen: it fidgets on its own (22 state
// animations that stand in for object 0 of its owner), reacts to clicks, and comments on play in small
// windows of the resource group "DoviveZezuv" chosen by message id 0..56: praise, remarks at the end of a
// round, tutorial and information windows, and the offer to restart when the potion has run dry. Boards
// and panels reach it through their scene and ask for a state or a message.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

class CFAnimation;
class CFAnimationLayer;
class CPlayScene;

class CGiggle {
public:
    static constexpr int STATE_COUNT = 22;
    static constexpr int STATE_OPENING = 0;
    static constexpr int STATE_REST = 1;
    static constexpr int STATE_GESTURE_FIRST = 2;
    static constexpr int STATE_GESTURE_LAST = 11;
    static constexpr int STATE_CLICKED_FIRST = 12;
    static constexpr int STATE_CLICKED_LAST = 13;
    static constexpr int STATE_SIDE_CLICKED = 14;
    static constexpr int STATE_STUCK = 20;
    static constexpr int STATE_BEFORE_END = 21;
    static constexpr int MESSAGE_COUNT = 57;
    static constexpr int MESSAGE_NO_MOVES = 0;
    static constexpr int MESSAGE_CLICKED = 18;
    static constexpr int MESSAGE_POTION_LOW = 20;
    static constexpr int MESSAGE_FIRST_INFO = 21;
    static constexpr int MESSAGE_TUTORIAL_SWAP = 25;
    static constexpr int MESSAGE_RESTART = 56;
    static constexpr int LAST_TIMED_MESSAGE = 19;
    static constexpr float CLOSE_SECONDS = 3.0f;
    static constexpr float REST_MIN_SECONDS = 8.0f;
    static constexpr float REST_MAX_SECONDS = 16.0f;
    static constexpr const char* WINDOW_GROUP = "DoviveZezuv";

    // Collects the state animations of `owner` (not owned; may be null: the character then shows
    // nothing but still handles its messages) and enters the opening state 0. `scene` (it outlives the
    // character) is asked about the duel, the mana and the background, and told to pause the potion.
    CGiggle(CPlayScene& scene, CFAnimation* owner);
    // Deletes the window and its layer.
    ~CGiggle();
    CGiggle(const CGiggle&) = delete;
    CGiggle& operator=(const CGiggle&) = delete;

    // Once per frame (dt in seconds): window timing and replacement, the window layer, the idle timer,
    // clicks on the character, and the idle cycle.
    void Update(float dt);
    // Draws the message window.
    void Render();

    // Asks for state 0..21: a click reaction does not interrupt a reaction, state 20 or the opening; 20 is
    // not entered twice; every other request is applied at once.
    void SetState(int state);
    int GetState() const { return m_state; }
    // Asks for window `id` (0..56). With `now` it replaces the window at once, otherwise the current
    // window starts "hide" and the new one follows at the next update. While the restart window (56) is
    // open every request is ignored; in state 20 only 0 and 56 are taken.
    void ShowMessage(int id, bool now);
    // Drops the requests for window `id` that wait behind the first one in the queue (while a window is
    // being built, and its owner opens a dialog for it, that window's request is still the first).
    void DropWaiting(int id);
    // Starts "hide" on the window; it stays until the next window is built.
    void CloseWindow();
    // Deletes the window at once.
    void DeleteWindow();
    // The window now shown (owned here), or null; callers attach buttons to its parts.
    CFAnimation* GetWindow() const { return m_window.get(); }
    int GetMessageId() const { return m_messageId; }
    // How many hint windows have been opened in this run: tells a new window from the last one, whatever
    // memory it (or a new character) happens to take.
    static int GetWindowsOpened() { return s_windowsOpened; }
    const std::deque<int>& GetQueue() const { return m_messages; }
    // True once the opening is over: boards wait for it before play starts.
    bool IsReady() const { return m_ready; }
    bool IsActive() const { return m_active; }
    // An inactive character pauses the potion and keeps its window until it is active again.
    void SetActive(bool active);
    float GetIdleTimer() const { return m_idleTimer; }
    CFAnimation* GetStatePart(int state) const;
    // Called just before the window is deleted (replaced or dropped), so that whoever built on its parts
    // lets go of them; an empty handler clears it.
    void SetWindowGoneHandler(std::function<void()> handler) { m_windowGone = std::move(handler); }

    // The effect of "DoviveZezuv" that window `id` loads on `scene` (random picks drawn from the host);
    // empty for message 0 on a bonus board and for ids outside 0..56.
    static std::string WindowEffect(CPlayScene& scene, int id);

private:
    void BuildParts();
    void ApplyNextState(int state);
    void OpenMessageWindow();
    void HandleClick();
    // Tells the window's users it goes, then deletes it.
    void DiscardWindow();

    CPlayScene& m_scene;
    std::unique_ptr<CFAnimation> m_window;
    float m_closeTimer = 0.0f;
    bool m_closing = false;
    int m_messageId = -1;
    static int s_windowsOpened;
    std::deque<int> m_messages;
    int m_state = -1;
    bool m_ready = false;
    bool m_active = true;
    float m_idleTimer = 0.0f;
    CFAnimation* m_stateParts[STATE_COUNT] = {};
    CFAnimation* m_currentPart = nullptr;
    CFAnimation* m_owner;
    std::unique_ptr<CFAnimationLayer> m_layer;
    std::function<void()> m_windowGone;
};
