// What the computer's two searches share: the move lists, one trial move on gvars and its
// undoing, the search's own random draws, and the scope that leaves no trace of a search.
#pragma once
#include "Game/Computer/TessaronComputer.h"
#include "Game/Rules/GameHooks.h"

// The search's own generator (the program's sequence, seeded per position and per line of
// play), so that a search leaves the game's generator alone and a position always gives the
// same decision whatever was pruned.
struct CompRng {
  u32 state;
  i32 Next() {
    state = state * 214013u + 2531011u;
    return static_cast<i32>((state >> 16) & 0x7fff);
  }
};
u32 CompRootSeed(const GameVars* record);
u32 CompChildSeed(u32 parent, const CompPlayMove& move);

// While it lives: the hooks give their empty answers; when it ends, gvars, the run-time tile
// table and the hooks are as they were when it began.
class CompSearchScope {
 public:
  CompSearchScope();
  ~CompSearchScope();
  CompSearchScope(const CompSearchScope&) = delete;
  CompSearchScope& operator=(const CompSearchScope&) = delete;

 private:
  GameVars vars_;
  PieceVars pieces_[kNumPieces];
  GameHooksQuiet quiet_;
};

// A random tile of the stack into handPlayer's hand, else into corePlayer's core. With an rng
// the draw is the search's: it is silent and uses no layout.
bool CompDrawTile(StackRecord* stack, StackLayout* stackLayout, i8 handPlayer, i8 corePlayer,
                  CompRng* rng);

HandRecord* CompHandOf(i32 player);
i32 CompSeat();  // the computer plays the opponent seat

// The legal placements of player's hand in list order. The full scan tests every cell; the
// frontier scan only the empty cells beside a tile (no other cell can match) and gives the
// same list.
i32 CompListMovesFullScan(CompPlayMove* moves, i32 player);
i32 CompListMovesFrontier(CompPlayMove* moves, i32 player);

// The empty cells beside a tile, in (x, y) order.
i32 CompFrontierCells(i16* cells);

// Plays one move of the mover on gvars as the search does (placement, catalysts, owed tiles
// drawn at once into the hand, change of turn); gives the placement's tiles and extra move and
// answers the mover.
i32 CompApplyMove(const CompPlayMove& move, u32 seed, i32* tiles, i32* extra);
// Puts gvars back to saved after CompApplyMove of tile, with the tile's run-time corners.
void CompUndoMove(const GameVars& saved, i32 tile);

// The value of a position reached by a placement: 10 x (tiles + extra), positive when the
// computer made it.
inline i32 CompLeafValue(i32 mover, i32 tiles, i32 extra) {
  i32 v = 10 * (tiles + extra);
  return mover == CompSeat() ? v : -v;
}
