// The process-wide play values that outlive any one in-game screen: the current level number with its
// play order (bonus levels after levels 4, 14, 24, 34, 44), relaxed mode, where a level was started
// from, where the songs screen returns, and the cheat flag. They sit below the play so that the shell
// and the dialogs it opens without an in-game screen (the duel options, yes/no) reach them too.
#pragma once

namespace PlayProgress {

// The current level number: 1..50 regular, 51..55 bonus, 56..58 duels.
int CurrentLevel();
void SetCurrentLevel(int level);
// Play order: 4 -> 51 -> 5, 14 -> 52 -> 15, ... 44 -> 55 -> 45, 50 -> 1; and back.
void NextLevel();
void PrevLevel();

bool IsRelaxed();
void SetRelaxed(bool on);
// The level was started from the bonus selector.
bool IsFromBonusSelector();
void SetFromBonusSelector(bool on);
// A duel was started from the no-more-moves dialog (it returns to the map, not the main menu).
bool IsDuelFromNoMoves();
void SetDuelFromNoMoves(bool on);
// Where the songs screen returns: the trophy room (something was won before it) or the adventure map.
bool DoSongsReturnToTrophyRoom();
void SetSongsReturnToTrophyRoom(bool on);
bool IsCheatMode();
void SetCheatMode(bool on);

} // namespace PlayProgress
