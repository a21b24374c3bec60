// Small shared reach of the play pieces into the engine: the resource manager, effect sounds by their
// number in the sound table, the host's random numbers, and the current player's record. Each answers
// sensibly when the part it reaches does not exist (a piece built in a test without an engine, or
// before a player was chosen).
#pragma once

class CFAnimation;
class CFMouse;
class CFSound;
class Hge;
class CFResource;
class CPlayScene;
struct PlayerProfile;

namespace PlayServices {

// The engine's resource manager, host, sound manager and mouse manager, each null without them.
CFResource* Resources();
Hge* Host();
CFSound* Sound();
CFMouse* Mouse();
// True while the screen queue holds a screen asked for and not yet shown.
bool IsScreenRequestPending();
// Plays effect `id` (the number in the sound table) once; with loop, looping and left running when it
// already plays.
void PlaySound(int id, bool loop = false);
// Stops effect `id`.
void StopSound(int id);
// The host's random integer in min..max (both ends included); min without a host.
int RandomInt(int min, int max);
// The host's random float in min..max; min without a host.
float RandomFloat(float min, float max);
// The current player's record, or null.
PlayerProfile* CurrentProfile();
// The first child of `parent` whose effect is `name`, or null (also for a null parent).
CFAnimation* FindChild(CFAnimation* parent, const char* name);
// The first child of the scene's background "main" whose effect is `name` (the panels live on these
// parts), or null without a background or such a child. Owned by the background.
CFAnimation* BackgroundPart(CPlayScene& scene, const char* name);
// Sets text variable `key` (ASCII) when the resource manager exists.
void SetText(const char* key, const char* text);
// Sets text variable `key` to the text of `source` (empty when the text table has no such key).
void SetTextFrom(const char* key, const char* source);

} // namespace PlayServices
