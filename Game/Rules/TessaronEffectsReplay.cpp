/*
 * Finds the last move by comparing gvars with LastGameVars, then has the placement, stone and hook
 * code show its contacts, closed groups and sounds. LastGameVars must still hold the state from
 * before the move.
 */
#include "Game/Rules/TessaronEffectsReplay.h"

#include "Engine/Core/Debug.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Game/Rules/TessaronStones.h"

void TessaronCheckForNewEffectsFromLastGameVars() {
  DebugPlain("-------");
  i32 tileX = -1;
  i32 tileY = -1;
  i32 found = 0;
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      const i32 now = gvars.grid[x][y];
      if (LastGameVars.grid[x][y] == -1 && now >= 0 && now < kNumPieces) {
        tileX = x;
        tileY = y;
        found++;
      }
    }
  }
  if (found > 1) DebugError("TessaronIncomingStateSnapshot", "Seems to be more than one piece dropped");
  i32 stonePlayer = -1;
  const i32 seats[2] = {gvars.localPlayer == 1 ? 1 : 0, gvars.localPlayer == 1 ? 0 : 1};
  // The seat order puts the opponent last, so if both counts grew, the opponent's stone is the one
  // reported.
  for (i32 p : seats) {
    const i32 now = gvars.stones[p].onBoard;
    if (now >= 1 && now > LastGameVars.stones[p].onBoard) stonePlayer = p;
  }
  if (found > 0 && stonePlayer >= 0) {
    DebugError("TessaronCheckForNewEffectsFromLastGameVars",
               "Both a piece and a stone have been played");
    return;
  }
  if (found > 0) {
    // With effects on, the evaluation returns before it writes tilesOwed, playState or the turn,
    // so replaying a move does not pay its catalysts a second time.
    TessaronEvaluatePlacement(tileX, tileY, kEvalPlay, nullptr, nullptr, true);
    if (StonesCheckForNewClosedGroups(true)) {
      g_GameHooks.scheduleTurnSound(false);
      return;
    }
  } else if (stonePlayer >= 0 && !StonesCheckForNewClosedGroups(true)) {
    GameHookPlayRandomSound(stonePlayer == gvars.localPlayer ? 27 : 34, 7);
  }
  g_GameHooks.scheduleTurnSound(false);
}
