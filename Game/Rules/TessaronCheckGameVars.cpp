/*
 * Walks a record from header to stacks, hands and stones and answers with the code of the first
 * rule it breaks. The order matters: later steps use grid cells, tile numbers and counts as
 * indexes that earlier steps have already bounded. Seats come from the live gvars, everything else
 * from the record. Nothing is changed, so a refused record can simply be dropped.
 */
#include "Game/Rules/TessaronCheckGameVars.h"

#include <cmath>

#include "Game/Rules/TessaronStones.h"

namespace {

bool OutOf(i32 value, i32 lo, i32 hi) { return value < lo || value > hi; }

// Any value other than 1 counts as seat 0, so the result can always index a two-player array.
i32 LiveLocal() { return gvars.localPlayer == 1 ? 1 : 0; }

i32 CheckHeader(const GameVars* r) {
  if (OutOf(r->gameType, 0, 5)) return 101;
  if (OutOf(r->gameOver, 0, 4)) return 102;
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      i32 t = r->grid[x][y];
      // The range test comes before the lookup in pieces; -1 is the one value allowed for an empty
      // cell.
      if (t >= 0 && t < kNumPieces) {
        if (r->pieces[t].location != LOC_BOARD) return 103;
      } else if (t != -1) {
        return 104;
      }
    }
  }
  for (i32 t = 0; t < kNumPieces; t++) {
    if (OutOf(r->pieces[t].rotation, 0, 3)) return 105;
  }
  for (i32 t = 0; t < kNumPieces; t++) {
    if (OutOf(r->pieces[t].location, 0, 6)) return 106;
  }
  if (OutOf(r->playerToMove, 0, 1)) return 107;
  if (OutOf(r->prevMover, -1, 1)) return 108;
  if (OutOf(r->heldPiece, 0, 47)) return 109;
  if (OutOf(r->stoneDropOk, 0, 1)) return 110;
  if (OutOf(r->extraMovePending, 0, 1)) return 111;
  if (r->tilesOwed[0] < 0 || r->tilesOwed[1] < 0) return 112;
  if (r->wins[0] < 0 || r->wins[1] < 0) return 113;
  if (r->scores[0] < 0 || r->scores[1] < 0) return 114;
  if (OutOf(r->lastWinner, -1, 1)) return 115;
  if (OutOf(r->playState, 0, 5)) return GVCHECK_PLAY_STATE;
  if (!std::isfinite(r->heldX) || !std::isfinite(r->heldY)) return GVCHECK_HELD_NOT_FINITE;
  return 0;
}

// Stack k: 0 main core (location 1), 1 local core, 2 opponent core (location 2 + seat).
i32 CheckStack(const GameVars* r, i32 k, const StackRecord* s, i32 location, i32 locationCode) {
  i32 base = 200 + 10 * k;
  if (OutOf(s->maxPerPile, 0, 48)) return base;
  // Pile counts are bounded by maxPerPile below, so this limit is what keeps the tile loop inside
  // the pile's array.
  if (s->maxPerPile > kMaxPerPileSlots) return GVCHECK_STACK_MAX_ABOVE_8 + 10 * k;
  if (OutOf(s->numPiles, 0, kNumPiles)) return base + 1;
  if (OutOf(s->total, 0, 48)) return base + 2;
  for (i32 p = 0; p < s->numPiles; p++) {
    const StackPile& pile = s->piles[p];
    if (OutOf(pile.count, 0, s->maxPerPile)) return base + 3;
    for (i32 i = 0; i < pile.count; i++) {
      i32 t = pile.tile[i];
      if (OutOf(t, 0, 47)) return base + 4;
      if (r->pieces[t].location != location) return locationCode;
    }
  }
  return 0;
}

i32 CheckHand(const GameVars* r, i32 p) {
  i32 base = 300 + 10 * p;
  const HandRecord& h = r->hands[p];
  if (OutOf(h.count, 0, 48)) return base;
  if (h.count > kHandSlots) return GVCHECK_HAND_ABOVE_6 + 10 * p;
  // All tile numbers are checked before the next loop uses them as indexes. For player 1 a bad
  // number gives 311, and a wrong location gives 312 if that seat is local, otherwise 313.
  for (i32 i = 0; i < h.count; i++) {
    if (OutOf(h.tile[i], 0, 47)) return base + 1;
  }
  i32 local = LiveLocal();
  for (i32 i = 0; i < h.count; i++) {
    i32 location = r->pieces[h.tile[i]].location;
    if (p == local && location != local + LOC_HAND_0) return base + 2;
    if (p != local && location != (1 - local) + LOC_HAND_0) return base + 3;
  }
  return 0;
}

// A stone only ever lies on a tessaron corner of a tile, the one nearest its position: the
// board score and the computer read the group under it from there.
bool StoneOnTessaron(const GameVars* r, const StonePos& stone) {
  // Needs a grid that passed CheckHeader and a finite position. The corner type is looked up with
  // the tile's rotation, so turning a tile under a stone can make the record invalid.
  i32 x, y, c;
  if (!StonesNearestBoardCorner(stone.x, stone.y, &x, &y, &c)) return false;
  i32 tile = r->grid[x][y];
  if (tile < 0 || tile >= kNumPieces) return false;
  i32 type = PiecesCornerType(tile, r->pieces[tile].rotation, c);
  return type == PART_BLACK || type == PART_WHITE;
}

i32 CheckStones(const GameVars* r, i32 p) {
  i32 base = 400 + 10 * p;
  const StonesRecord& s = r->stones[p];
  if (OutOf(s.inReserve, 0, 3)) return base;
  if (OutOf(s.onBoard, 0, 3)) return base + 1;
  // Every stored position must be finite, even those beyond the counts; only the first onBoard
  // stones must also lie on a tessaron.
  for (i32 i = 0; i < kStonesPerPlayer; i++) {
    if (!std::isfinite(s.reserve[i].x) || !std::isfinite(s.reserve[i].y) ||
        !std::isfinite(s.board[i].x) || !std::isfinite(s.board[i].y)) {
      return GVCHECK_STONE_NOT_FINITE + 10 * p;
    }
  }
  for (i32 i = 0; i < s.onBoard; i++) {
    if (!StoneOnTessaron(r, s.board[i])) return GVCHECK_STONE_OFF_TESSARON + 10 * p;
  }
  return 0;
}

}  // namespace

i32 TessaronCheckGameVars(const GameVars* record) {
  if (!record) return 100;
  i32 code = CheckHeader(record);
  if (code) return code;
  i32 local = LiveLocal();
  i32 opp = 1 - local;
  code = CheckStack(record, 0, &record->mainCore, LOC_MAIN_CORE, 205);
  if (code) return code;
  code = CheckStack(record, 1, &record->cores[local], LOC_CORE_0 + local, 216);
  if (code) return code;
  code = CheckStack(record, 2, &record->cores[opp], LOC_CORE_0 + opp, 227);
  if (code) return code;
  for (i32 p = 0; p < 2; p++) {
    code = CheckHand(record, p);
    if (code) return code;
  }
  for (i32 p = 0; p < 2; p++) {
    code = CheckStones(record, p);
    if (code) return code;
  }
  return 0;
}
