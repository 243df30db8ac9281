// The turn announcement of network games: when the turn passes, a short sound tells whose
// turn it now is, a little later for the opponent's turn than for the local player's, and
// only once for each change of mover.
#pragma once
#include "Engine/Core/EngTypes.h"

struct TurnSoundState {
  i32 pendingMover = -1;        // -1: nothing to announce
  i32 lastAnnouncedMover = -1;  // -1: none yet
  f64 dueTime = 0.0;            // engine clock seconds
};
extern TurnSoundState g_TurnSound;

constexpr f64 kTurnSoundLocalDelay = 0.2;
constexpr f64 kTurnSoundOpponentDelay = 0.5;

// A new board: nothing pending, nothing announced.
void TessaronResetTurnSound();
// In a running network game, schedules the announcement of the player to move; unless force,
// only when the mover changed since the previous record.
void TessaronScheduleTurnSound(bool force);
// First step of the game tick: plays a due announcement (the start-turn sound for the local
// player, the end-turn sound for the opponent).
void TessaronPlayDueTurnSound();
