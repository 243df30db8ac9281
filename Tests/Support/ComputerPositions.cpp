/*
 * Builds repeatable game positions for tests of the computer player and measures what a single
 * placement would gain. A position starts from a fresh game in the global gvars, deals both hands
 * and lets random legal moves be played, each through the game's own evaluation. The caller must
 * heed a false result, which leaves gvars half played.
 */
#include "Tests/Support/ComputerPositions.h"

#include "Engine/Core/EngRandom.h"
#include "Game/Computer/TessaronComputerSearch.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Game/Rules/TessaronStones.h"

namespace tess::test {

namespace {

bool DrawToHand(i32 player) {
  return ComputerTakeRandomPieceFromStackToHandOrStack(&gvars.mainCore, &g_MainCoreLayout,
                                                       static_cast<i8>(player), -1);
}

bool PlayRandomPlacement() {
  // One list shared by all calls, so a move taken from it is good only until the next call fills
  // it again.
  static CompPlayMove moves[kCompMaxMoves];
  i32 mover = gvars.playerToMove;
  i32 n = CompListMovesFrontier(moves, mover);
  if (n == 0) return false;
  const CompPlayMove& m = moves[EngMiscRand() % n];
  // The tile leaves the hand, is turned, and stands on the board before the evaluation, which
  // reads the grid.
  HandsRemovePiece(&gvars.hands[mover], &g_HandLayouts[mover], m.slot);
  PiecesSetPieceRotation(m.tile, static_cast<i8>(m.rotation), 0.0f);
  gvars.grid[m.x][m.y] = static_cast<i8>(m.tile);
  gvars.pieces[m.tile].location = LOC_BOARD;
  TessaronEvaluatePlacement(m.x, m.y, 0, nullptr, nullptr, false);
  // Takes owed tiles from random piles, trying again on an empty one, until nothing is owed or the
  // stacks run out.
  while (gvars.playState == PS_TAKING_OWED && gvars.mainCore.total > 0) {
    i32 pile = EngMiscRand() % kNumPiles;
    if (gvars.mainCore.piles[pile].count == 0) continue;
    TessaronTakeOwedTile(pile, EngMiscRand() % gvars.mainCore.piles[pile].count);
  }
  // Fails when tiles are still owed with the stacks empty, since play cannot go on normally from
  // there.
  return gvars.playState == PS_NORMAL;
}

}  // namespace

bool MakePosition(const PositionRecipe& recipe) {
  GameSetHooks(nullptr);
  // The seed comes before all random choices, so the same recipe leads to the same moves.
  EngMiscSeedRandom(recipe.seed);
  TessaronInitGameData();
  gvars.gameType = GAME_COMPUTER;
  PiecesInitVars();
  TessaronResetBoard(true);
  StacksInit();
  StonesInit();
  HandsInitVars();
  for (i32 i = 0; i < recipe.handSize; i++) {
    if (!DrawToHand(gvars.localPlayer) || !DrawToHand(gvars.oppPlayer)) return false;
  }
  gvars.playState = PS_NORMAL;
  gvars.playerToMove = gvars.oppPlayer;
  for (i32 ply = 0; ply < recipe.plies; ply++) {
    // Remembered because the placement can pass the turn, while the refill is for the player who
    // moved.
    i32 mover = gvars.playerToMove;
    if (!PlayRandomPlacement()) return false;
    if (recipe.refill) {
      while (gvars.hands[mover].count < recipe.handSize && gvars.mainCore.total > 0) {
        if (!DrawToHand(mover)) return false;
      }
    }
  }
  // The opponent is to move whatever the number of plies, and needs at least one tile for the
  // position to be of use.
  gvars.playerToMove = gvars.oppPlayer;
  gvars.prevMover = gvars.localPlayer;
  return gvars.hands[gvars.oppPlayer].count > 0;
}

// Tries the move on the real board and takes it back. The cell must be empty beforehand, as it is
// set to -1 afterwards; the hand and the tile's location are not touched.
i32 PlacementGain(const CompPlayMove& m) {
  i8 kept = gvars.pieces[m.tile].rotation;
  PiecesSetPieceRotation(m.tile, static_cast<i8>(m.rotation), 0.0f);
  gvars.grid[m.x][m.y] = static_cast<i8>(m.tile);
  i32 tiles = 0;
  i8 extra = 0;
  TessaronEvaluatePlacement(m.x, m.y, 1, &tiles, &extra, false);
  gvars.grid[m.x][m.y] = -1;
  PiecesSetPieceRotation(m.tile, kept, 0.0f);
  return tiles + extra;
}

}  // namespace tess::test
