/*
 * Lists the legal placements of a hand and plays or takes back single trial moves directly on
 * gvars, so both searches share one set of rules. A search opens a CompSearchScope, hashes the
 * position into a root seed, lists moves, then pairs each CompApplyMove with a CompUndoMove given
 * a copy of gvars taken before the move. Seeds pass from parent to child along the line of play
 * and decide the tiles drawn for owed ones. Live draws go through the same draw routine without a
 * generator.
 */
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngRandom.h"
#include "Game/Computer/TessaronComputerSearch.h"
#include "Game/Net/TessaronNetForm.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronPlacement.h"

namespace {

// Order matters: mixing a then b gives a different hash from b then a, so a line of play is told
// apart from its transposition.
u32 Mix(u32 h, u32 v) {
  h ^= v + 0x9e3779b9u + (h << 6) + (h >> 2);
  return h;
}

// Does not check for room; ListMovesOn tests count against kCompMaxMoves before each call.
void Append(CompPlayMove* moves, i32* count, i32 slot, i32 x, i32 y, i32 tile, i32 r) {
  CompPlayMove& m = moves[(*count)++];
  m = {};
  m.slot = static_cast<u8>(slot);
  m.x = x;
  m.y = y;
  m.tile = tile;
  m.rotation = static_cast<u8>(r);
}

// A cell off the grid counts as unoccupied, so callers may pass x - 1 or y + 1 at the border.
bool Occupied(i32 x, i32 y) { return TessaronIsOnGrid(x, y) && gvars.grid[x][y] != -1; }

// The legal placements of player's hand on the given empty cells (in (x, y) order), in list
// order: slot, rotation, then the cells.
i32 ListMovesOn(CompPlayMove* moves, i32 player, const i16* cells, i32 n) {
  i32 count = 0;
  const HandRecord* hand = CompHandOf(player);
  for (i32 slot = 0; slot < hand->count && slot < kHandSlots; slot++) {
    i32 tile = hand->tile[slot];
    if (tile < 0 || tile >= kNumPieces) continue;
    i8 kept = gvars.pieces[tile].rotation;
    for (i32 r = 0; r < 4; r++) {
      // The legality test takes no rotation argument, so the tile itself must be turned first; its
      // own rotation is put back after the fourth turn.
      PiecesSetPieceRotation(tile, static_cast<i8>(r), 0.0f);
      for (i32 i = 0; i < n && count < kCompMaxMoves; i++) {
        const i32 x = static_cast<u16>(cells[i]) / kGridSize;
        const i32 y = static_cast<u16>(cells[i]) % kGridSize;
        if (TessaronIsPlacementAllowed(tile, x, y)) Append(moves, &count, slot, x, y, tile, r);
      }
    }
    PiecesSetPieceRotation(tile, kept, 0.0f);
  }
  return count;
}

}  // namespace

// FNV-1a over the serialised record, so equal positions get equal seeds. The static buffer makes
// it unfit for concurrent calls.
u32 CompRootSeed(const GameVars* record) {
  static u8 image[kGameVarsBytes];
  TessaronGameVarsToBytes(record, image);
  u32 h = 2166136261u;
  for (u32 i = 0; i < kGameVarsBytes; i++) h = (h ^ image[i]) * 16777619u;
  return h;
}

// Built from tile, cell and rotation, not from the list index or slot, so a move gets the same
// seed however the list was ordered or pruned.
u32 CompChildSeed(u32 parent, const CompPlayMove& move) {
  u32 h = Mix(parent, static_cast<u32>(move.tile));
  h = Mix(h, static_cast<u32>(move.x * kGridSize + move.y));
  return Mix(h, move.rotation);
}

CompSearchScope::CompSearchScope() : vars_(gvars) { memcpy(pieces_, pieceVars, sizeof(pieces_)); }

// The body runs before quiet_ is destroyed, so the hooks are still silent while the state is
// copied back.
CompSearchScope::~CompSearchScope() {
  gvars = vars_;
  memcpy(pieceVars, pieces_, sizeof(pieces_));
}

i32 CompSeat() { return gvars.oppPlayer; }

HandRecord* CompHandOf(i32 player) {
  return player == gvars.oppPlayer ? &gvars.hands[gvars.oppPlayer == 1 ? 1 : 0]
                                   : &gvars.hands[gvars.localPlayer == 1 ? 1 : 0];
}

// Picks a pile first and then a place in it, so tiles in short piles come up more often: with
// piles of 1 and 9, the lone tile has about a 1 in 2 chance and each other about 1 in 18. A valid
// handPlayer takes precedence over corePlayer.
bool CompDrawTile(StackRecord* stack, StackLayout* stackLayout, i8 handPlayer, i8 corePlayer,
                  CompRng* rng) {
  // Only piles that really hold tiles count: a total that disagrees with the piles must not
  // send the pile draw round for ever.
  i32 piles = 0;
  bool any = false;
  if (stack) {
    piles = stack->numPiles > kNumPiles ? kNumPiles : stack->numPiles;
    for (i32 p = 0; p < piles; p++) any = any || stack->piles[p].count > 0;
  }
  if (!stack || stack->total < 1 || piles < 1 || !any) {
    if (!rng) DebugError("ComputerTakeRandomPieceFromStackToHandOrStack", "No pieces");
    return false;
  }
  auto next = [rng]() { return rng ? rng->Next() : EngMiscRand(); };
  i32 pile;
  do {
    pile = next() % piles;
  } while (stack->piles[pile].count < 1);
  i32 position = next() % stack->piles[pile].count;
  i32 tile = StacksRemovePiece(stack, stackLayout, pile, position);
  if (tile < 0) return false;
  if (TessaronIsPlayer(handPlayer)) {
    HandRecord* hand = &gvars.hands[handPlayer];
    return HandsAddPieceToHand(hand, rng ? nullptr : &g_HandLayouts[handPlayer], tile,
                               stack == &gvars.mainCore);
  }
  if (TessaronIsPlayer(corePlayer)) {
    StacksAddPieceToCore(&gvars.cores[corePlayer], rng ? nullptr : &g_CoreLayouts[corePlayer], -1,
                         tile);
  }
  return true;
}

i32 CompListMovesFullScan(CompPlayMove* moves, i32 player) {
  static i16 cells[kGridSize * kGridSize];
  i32 n = 0;
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      if (gvars.grid[x][y] == -1) cells[n++] = static_cast<i16>(x * kGridSize + y);
    }
  }
  return ListMovesOn(moves, player, cells, n);
}

// Scans x before y, the same order as the full scan, which keeps move indices comparable between
// the two lists.
i32 CompFrontierCells(i16* cells) {
  i32 n = 0;
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      if (gvars.grid[x][y] != -1) continue;
      if (Occupied(x - 1, y) || Occupied(x + 1, y) || Occupied(x, y - 1) || Occupied(x, y + 1)) {
        cells[n++] = static_cast<i16>(x * kGridSize + y);
      }
    }
  }
  return n;
}

i32 CompListMovesFrontier(CompPlayMove* moves, i32 player) {
  static i16 cells[kGridSize * kGridSize];
  return ListMovesOn(moves, player, cells, CompFrontierCells(cells));
}

i32 CompApplyMove(const CompPlayMove& move, u32 seed, i32* tiles, i32* extra) {
  // Read before the evaluation and TessaronPassTurn, which can change whose turn it is.
  i32 mover = gvars.playerToMove == 1 ? 1 : 0;
  HandsRemovePiece(CompHandOf(mover), nullptr, move.slot);
  PiecesSetPieceRotation(move.tile, static_cast<i8>(move.rotation), 0.0f);
  gvars.grid[move.x][move.y] = static_cast<i8>(move.tile);
  gvars.pieces[move.tile].location = LOC_BOARD;
  i32 t = 0;
  i8 e = 0;
  TessaronEvaluatePlacement(move.x, move.y, kEvalSearch, &t, &e, false);
  if (gvars.playState == PS_TAKING_OWED) {
    CompRng rng{seed};
    // An empty core merely makes the draws fail; the debt is still cleared below, so the position
    // returns to normal play.
    for (i32 i = gvars.tilesOwed[mover]; i > 0; i--) {
      CompDrawTile(&gvars.mainCore, nullptr, static_cast<i8>(mover), -1, &rng);
    }
    gvars.tilesOwed[mover] = 0;
    gvars.playState = PS_NORMAL;
    // The pending flag must be read before it is cleared: the turn passes only when no extra move
    // is due.
    if (!gvars.extraMovePending) TessaronPassTurn();
    gvars.extraMovePending = 0;
  }
  *tiles = t;
  *extra = e;
  return mover;
}

void CompUndoMove(const GameVars& saved, i32 tile) {
  // Restore gvars first, since the rotation to reapply is read from it; pieceVars lies outside
  // gvars and would otherwise keep the trial rotation's corners.
  gvars = saved;
  PiecesSetPieceRotation(tile, gvars.pieces[tile].rotation, 0.0f);
}

bool ComputerTakeRandomPieceFromStackToHandOrStack(StackRecord* stack, StackLayout* stackLayout,
                                                   i8 handPlayer, i8 corePlayer) {
  // The null generator selects the live draw: the game's random sequence, real layouts and an
  // error message when nothing can be drawn.
  return CompDrawTile(stack, stackLayout, handPlayer, corePlayer, nullptr);
}
