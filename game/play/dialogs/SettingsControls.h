// The settings that both the options dialog and the in-game menu change: the three volumes (sound
// manager, resource sounds and the current player's record), the game's own cursor and full screen
// (both kept in the profiles header all players share), and how a volume slider's track shows a
// volume.
#pragma once

#include <cstdint>
#include <vector>

class CFAnimation;
class CFCheckBox;

namespace SettingsControls {

constexpr int EFFECTS = 0;
constexpr int MUSIC = 1;
constexpr int AMBIENCE = 2;
constexpr int VOLUME_COUNT = 3;
constexpr int FULL_VOLUME = 100;
constexpr float VOLUME_FADE = 0.5f;

// The sound manager's volume `which` (EFFECTS, MUSIC, AMBIENCE), 0..100; 0 without one.
int CurrentVolume(int which);
// Sets volume `which`: effects at once (also the resources' sounds), music and ambience faded over
// VOLUME_FADE; the current player's record keeps it.
void ApplyVolume(int which, int volume);
// A volume slider's value (0..1) for volume `which`, and the volume a value sets (truncated to whole
// per cent). The value is the nearest to volume / 100 that gives the volume back, so a slider applied
// in every frame leaves an unmoved volume as it was.
float SliderValue(int which);
void ApplySliderValue(int which, float value);
// Puts a track on the look of volume 0..100: the last frame at 100, else frame (n - 1) x v / 100.
void ShowVolume(CFAnimation* track, int volume);
// The game's own cursor on or off, for every player.
void SetCustomCursor(bool on);
bool IsCustomCursor();
// Switches between full screen and a window (the host's windowed state becomes the opposite of what
// it is now, as Alt+Enter does); the shared option stores what the host reports then.
void ToggleFullScreen();
bool IsFullScreen();
// Keeps a full-screen check box in step with the host, which Alt+Enter may switch while the dialog
// is open. Null is ignored.
void ShowFullScreen(CFCheckBox* box);

// The profiles file image as a settings dialog opens; empty without a profile store.
std::vector<std::uint8_t> TakeProfilesSnapshot();
// Called when a settings dialog is confirmed: writes the profiles file when its image differs from
// the snapshot, so a confirmed setting survives a crash or a kill before the program ends.
void SaveConfirmedChanges(const std::vector<std::uint8_t>& snapshot);

} // namespace SettingsControls
