/*
 * Announces a change of turn in two steps: scheduling records the mover and a due time, and the
 * tick plays the sound once that time has passed. Playing clears pendingMover but leaves
 * lastAnnouncedMover, which blocks a repeat until the mover changes or the state is reset.
 */
#include "Game/View/TessaronTurnSound.h"

#include "Engine/Core/EngClock.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/View/TessaronSound.h"

TurnSoundState g_TurnSound;

void TessaronResetTurnSound() {
  g_TurnSound.pendingMover = -1;
  g_TurnSound.lastAnnouncedMover = -1;
}

void TessaronScheduleTurnSound(bool force) {
  if (gvars.gameType != GAME_NETWORK || gvars.gameOver != 0 || gvars.playState < PS_NORMAL) return;
  i32 mover = gvars.playerToMove;
  // force skips this comparison only; the check against the last announced mover still holds.
  if (!force && mover == LastGameVars.playerToMove) return;
  // The same mover again keeps an announcement still pending at its time, and does not
  // repeat one already played.
  if (mover == g_TurnSound.lastAnnouncedMover) return;
  // Replaces an announcement still waiting. If the opponent's is due at 10.5 and the turn comes
  // back at 10.3, only the local one plays, after 10.5.
  g_TurnSound.pendingMover = mover;
  g_TurnSound.lastAnnouncedMover = mover;
  bool local = mover == gvars.localPlayer;
  g_TurnSound.dueTime =
      g_EngMiscCurrentTime + (local ? kTurnSoundLocalDelay : kTurnSoundOpponentDelay);
}

void TessaronPlayDueTurnSound() {
  if (g_TurnSound.pendingMover < 0 || g_EngMiscCurrentTime <= g_TurnSound.dueTime) return;
  bool local = g_TurnSound.pendingMover == gvars.localPlayer;
  g_GameHooks.playSound(local ? SOUND_TURN_START : SOUND_TURN_END);
  g_TurnSound.pendingMover = -1;
}
