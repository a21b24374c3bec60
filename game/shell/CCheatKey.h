// The cheat-key watcher: it reads the key pressed in every frame, keeps the last eleven, and toggles
// the process-wide cheat flag when they spell the cheat code, then shows "Cheat Mode Enabled" or
// "Cheat Mode Disabled" for five seconds at the top of the screen. Ctrl and Alt held while it is made
// (at start-up) turn cheat mode on without a notice. The entry hooks its Update and Render on the
// engine's events, so it runs on every screen after the screen itself; the in-game screen reads the flag
// and asks it whether a key continues the code before taking it as one of its cheat keys.
#pragma once

#include <cstddef>
#include <string>

class CFFont;

class CCheatKey {
public:
    static constexpr const char* CODE = "WIZARDKEY42";
    static constexpr std::size_t CODE_LENGTH = 11;
    static constexpr float NOTICE_SECONDS = 5.0f;
    static constexpr float FADE_SECONDS = 1.0f;
    static constexpr float NOTICE_X = 400.0f;
    static constexpr float NOTICE_Y = 85.0f;
    static constexpr const char* FONT = "DATA/FONTS/font1.hmchst11";
    static constexpr const char* ENABLED = "Cheat Mode Enabled";
    static constexpr const char* DISABLED = "Cheat Mode Disabled";

    // Takes the notice font (a missing one is logged once: the code still works, no notice is drawn),
    // registers the in-game screen's key test, and toggles cheat mode silently when Ctrl and Alt are
    // held.
    CCheatKey();
    // Withdraws the key test.
    ~CCheatKey();
    CCheatKey(const CCheatKey&) = delete;
    CCheatKey& operator=(const CCheatKey&) = delete;

    // Once per frame (dt in seconds): this frame's key from the host, then the notice's clock.
    void Update(float dt);
    // The notice, centred at the top of the screen, while it runs.
    void Render();
    // One pressed key (a host key code; 0 for none): appended to the typed keys (the last eleven kept);
    // when they spell the code the flag toggles and the notice starts.
    void OnKey(int key);

    // The process-wide cheat flag.
    static bool IsCheatMode();
    // True when `key`, pressed now, continues a partly typed code of the watcher that lives (so the
    // in-game screen does not take it as a cheat key); false without a watcher.
    static bool ContinuesCode(int key);
    // The same for given typed keys.
    static bool ContinuesCode(const std::string& typed, int key);

    const std::string& GetTyped() const { return m_typed; }
    const std::string& GetNotice() const { return m_notice; }
    float GetTimeLeft() const { return m_timeLeft; }
    int GetAlpha() const { return m_alpha; }

private:
    std::string m_typed;
    float m_timeLeft = 0.0f;
    std::string m_notice;
    int m_alpha = 0;
    CFFont* m_font = nullptr;

    static CCheatKey* s_instance;
};
