// The search the computer plays with. It gives the straightforward search's values and so its
// chosen move (the first root move of the best value), but:
// - a list holds only the placements beside tiles already down (no other cell can match);
// - the last ply is not played out. Its value is the mover's best gain, and a placement only
//   changes what can be gained on its own cell and the four cells beside it. So the search
//   keeps, per tile, the best cells on the root board and on the board after the root move,
//   and answers the last ply from those tables, looking again only at the cells the previous
//   placement touched, and only when the alpha-beta window still needs the exact value;
// - the replies to a root move are tried most dangerous first (those that take the other
//   side's best cells away), so that most root moves are refuted at once;
// - what a tile can do on a cell is asked of the rules once per pattern of neighbours.
// Trial moves are still played on gvars through the rules themselves.
#include <algorithm>

#include "Engine/Core/Debug.h"
#include "Game/Computer/TessaronComputerSearch.h"
#include "Game/Rules/TessaronPlacement.h"

namespace {

constexpr i32 kCells = kGridSize * kGridSize;
constexpr i32 kTopRoot = 11;   // enough for the root board once five cells are taken away
constexpr i32 kTopAfter = 6;   // enough once five more are taken away
constexpr i32 kNoGain = -1;

struct Placement {
  i16 cell;
  u8 rotation;
  i8 tiles;
  i8 extra;
};

struct CellGain {
  i16 cell;
  i8 gain;
};

struct TopList {
  i32 count;
  CellGain e[kTopRoot];
};

struct RootTable {
  bool ready;
  i32 count;
  Placement legal[kCells * 4];
  TopList top;
};

struct AfterTable {
  u32 generation;
  TopList top;
};

// A reply as the list holds it; it becomes a CompPlayMove only when it is played.
struct Reply {
  i16 cell;
  i16 key;
  i8 tile;
  u8 slot;
  u8 rotation;
  i8 extra;
};

RootTable s_root[kNumPieces];
AfterTable s_after[kNumPieces];
u32 s_generation = 0;
i16 s_frontier[kCells];
i32 s_frontierCount = 0;
CompPlayMove s_rootMoves[kCompMaxMoves];
Reply s_replies[kCompMaxMoves];
Reply s_sorted[kCompMaxMoves];
// A reply's key depends only on its cell: it is asked once per cell of a root move's replies.
i16 s_cellKey[kCells];
u32 s_cellKeyGeneration[kCells];
// The cells of the root move and of the reply, in the order they were placed.
i16 s_placed[2];
i32 s_placedCount = 0;

i32 CellOf(i32 x, i32 y) { return x * kGridSize + y; }

// The five cells whose gains a placement on cell can change: itself and its four neighbours.
bool Touches(i32 placed, i32 cell) {
  i32 dx = placed / kGridSize - cell / kGridSize;
  i32 dy = placed % kGridSize - cell % kGridSize;
  return (dx == 0 && (dy >= -1 && dy <= 1)) || (dy == 0 && (dx == -1 || dx == 1));
}

i32 Neighbours(i32 cell, i16* out) {
  static const i32 kDx[4] = {-1, 1, 0, 0};
  static const i32 kDy[4] = {0, 0, -1, 1};
  i32 n = 0;
  for (i32 k = 0; k < 4; k++) {
    i32 x = cell / kGridSize + kDx[k];
    i32 y = cell % kGridSize + kDy[k];
    if (TessaronIsOnGrid(x, y) && gvars.grid[x][y] == -1) out[n++] = static_cast<i16>(CellOf(x, y));
  }
  return n;
}

void TopInsert(TopList* top, i32 limit, i32 cell, i32 gain) {
  if (top->count == limit && gain <= top->e[limit - 1].gain) return;
  i32 i = top->count < limit ? top->count++ : limit - 1;
  while (i > 0 && top->e[i - 1].gain < gain) {
    top->e[i] = top->e[i - 1];
    i--;
  }
  top->e[i] = {static_cast<i16>(cell), static_cast<i8>(gain)};
}

// What a tile can do on an empty cell depends only on what its four neighbours show it: the
// rules look at nothing else. So the rules' answers, for each rotation, are kept by tile and
// by the neighbours' touching corners, and asked again only for a pattern not seen before in
// this search (each search starts afresh, so that every decision costs the same).
constexpr i32 kMemoBits = 16;
struct MemoEntry {
  u64 key;         // pattern + 1
  u32 result;      // per rotation 7 bits: legal, tiles (5 bits), extra
  u32 generation;  // the search that asked
};
MemoEntry s_memo[1 << kMemoBits];
u32 s_search = 0;

// The neighbours (left, right, above, below) and the corners of each that touch the cell.
constexpr i32 kSideDx[4] = {-1, 1, 0, 0};
constexpr i32 kSideDy[4] = {0, 0, 1, -1};
constexpr i32 kSideCorners[4][2] = {{1, 3}, {0, 2}, {2, 3}, {0, 1}};

u64 Pattern(i32 tile, i32 x, i32 y) {
  u64 key = static_cast<u64>(tile);
  for (i32 k = 0; k < 4; k++) {
    i32 nx = x + kSideDx[k];
    i32 ny = y + kSideDy[k];
    u64 code = 0;
    if (TessaronIsOnGrid(nx, ny) && gvars.grid[nx][ny] != -1) {
      const PieceVars& n = pieceVars[gvars.grid[nx][ny]];
      code = 1 | static_cast<u64>(n.bigKind & 7) << 1 |
             static_cast<u64>(n.corner[kSideCorners[k][0]] & 7) << 4 |
             static_cast<u64>(n.corner[kSideCorners[k][1]] & 7) << 7;
    }
    key = key << 10 | code;
  }
  return key + 1;
}

u32 AskTheRules(i32 tile, i32 x, i32 y) {
  const i8 kept = gvars.pieces[tile].rotation;
  u32 result = 0;
  for (i32 r = 0; r < 4; r++) {
    PiecesSetPieceRotation(tile, static_cast<i8>(r), 0.0f);
    if (!TessaronIsPlacementAllowed(tile, x, y)) continue;
    i32 tiles = 0;
    i8 extra = 0;
    gvars.grid[x][y] = static_cast<i8>(tile);
    TessaronEvaluatePlacement(x, y, 1, &tiles, &extra, false);
    gvars.grid[x][y] = -1;
    u32 bits = 1u | static_cast<u32>(tiles > 31 ? 31 : tiles) << 1 | (extra ? 1u : 0u) << 6;
    result |= bits << (7 * r);
  }
  PiecesSetPieceRotation(tile, kept, 0.0f);
  return result;
}

// Every legal placement of tile on cell of the live board, with what it earns; the best gain
// (kNoGain when none fits). The tile's rotation is as it was.
i32 PlacementsAt(i32 tile, i32 cell, Placement* out, i32* n) {
  const i32 x = cell / kGridSize;
  const i32 y = cell % kGridSize;
  const u64 key = Pattern(tile, x, y);
  MemoEntry& e = s_memo[(key * 0x9E3779B97F4A7C15ull) >> (64 - kMemoBits)];
  if (e.key != key || e.generation != s_search) e = {key, AskTheRules(tile, x, y), s_search};
  i32 best = kNoGain;
  for (i32 r = 0; r < 4; r++) {
    const u32 bits = e.result >> (7 * r);
    if (!(bits & 1)) continue;
    const i32 tiles = static_cast<i32>((bits >> 1) & 31);
    const i8 extra = static_cast<i8>((bits >> 6) & 1);
    if (tiles + extra > best) best = tiles + extra;
    if (out) out[(*n)++] = {static_cast<i16>(cell), static_cast<u8>(r), static_cast<i8>(tiles),
                            extra};
  }
  return best;
}

// Takes the placed cells off the board from index from on, and puts them back.
void HidePlaced(i32 from, i8* kept) {
  for (i32 i = s_placedCount - 1; i >= from; i--) {
    i32 c = s_placed[i];
    kept[i] = gvars.grid[c / kGridSize][c % kGridSize];
    gvars.grid[c / kGridSize][c % kGridSize] = -1;
  }
}

void ShowPlaced(i32 from, const i8* kept) {
  for (i32 i = from; i < s_placedCount; i++) {
    gvars.grid[s_placed[i] / kGridSize][s_placed[i] % kGridSize] = kept[i];
  }
}

const RootTable& RootTableOf(i32 tile) {
  RootTable& t = s_root[tile];
  if (t.ready) return t;
  i8 kept[2];
  HidePlaced(0, kept);
  t.count = 0;
  t.top.count = 0;
  for (i32 i = 0; i < s_frontierCount; i++) {
    i32 best = PlacementsAt(tile, s_frontier[i], t.legal, &t.count);
    if (best != kNoGain) TopInsert(&t.top, kTopRoot, s_frontier[i], best);
  }
  ShowPlaced(0, kept);
  t.ready = true;
  return t;
}

// The best cells of tile on the board after the root move.
const TopList& AfterTableOf(i32 tile) {
  AfterTable& t = s_after[tile];
  if (t.generation == s_generation) return t.top;
  const RootTable& root = RootTableOf(tile);
  t.top.count = 0;
  for (i32 i = 0; i < root.top.count; i++) {
    if (!Touches(s_placed[0], root.top.e[i].cell)) {
      TopInsert(&t.top, kTopAfter, root.top.e[i].cell, root.top.e[i].gain);
    }
  }
  i8 kept[2];
  HidePlaced(1, kept);
  i16 cells[4];
  i32 n = Neighbours(s_placed[0], cells);
  for (i32 i = 0; i < n; i++) {
    i32 best = PlacementsAt(tile, cells[i], nullptr, nullptr);
    if (best != kNoGain) TopInsert(&t.top, kTopAfter, cells[i], best);
  }
  ShowPlaced(1, kept);
  t.generation = s_generation;
  return t.top;
}

// The best gain of a hand on the board after the root move, leaving out the cells that a
// placement on cell touched (kNoGain when no other cell takes a tile of the hand).
i32 BestAwayFrom(const HandRecord* hand, i32 cell) {
  i32 best = kNoGain;
  for (i32 s = 0; s < hand->count; s++) {
    const TopList& top = AfterTableOf(hand->tile[s]);
    for (i32 i = 0; i < top.count && top.e[i].gain > best; i++) {
      if (!Touches(cell, top.e[i].cell)) {
        best = top.e[i].gain;
        break;
      }
    }
  }
  return best;
}

// The last ply after reply m (gvars holds the position it led to).
i32 LastPlyValue(const CompPlayMove& m, i32 replier, i32 tiles, i32 extra, i32 alpha, i32 beta) {
  i32 mover = gvars.playerToMove;
  const HandRecord* hand = CompHandOf(mover);
  const bool own = mover == CompSeat();
  i32 best = BestAwayFrom(hand, CellOf(m.x, m.y));
  if (best != kNoGain) {
    i32 bound = CompLeafValue(mover, best, 0);
    if (own && bound >= beta) return bound;
    if (!own && bound <= alpha) return bound;
  }
  i16 cells[4];
  i32 n = Neighbours(CellOf(m.x, m.y), cells);
  for (i32 s = 0; s < hand->count; s++) {
    i32 tile = hand->tile[s];
    for (i32 i = 0; i < n; i++) best = std::max(best, PlacementsAt(tile, cells[i], nullptr, nullptr));
    // Past the window the exact value no longer matters.
    if (best != kNoGain) {
      i32 value = CompLeafValue(mover, best, 0);
      if (own ? value >= beta : value <= alpha) return value;
    }
  }
  if (best == kNoGain) return CompLeafValue(replier, tiles, extra);
  return CompLeafValue(mover, best, 0);
}

// Orders the replies by key, keeping the list order among equal keys. The keys are few (-2
// for an extra move, kNoGain, or a gain of at most 32), so they are counted into place.
void SortByKey(i32 n) {
  constexpr i32 kLowest = -2;
  constexpr i32 kKeys = 32 - kLowest + 1;
  i32 start[kKeys + 1] = {};
  for (i32 i = 0; i < n; i++) start[s_replies[i].key - kLowest + 1]++;
  for (i32 k = 1; k <= kKeys; k++) start[k] += start[k - 1];
  for (i32 i = 0; i < n; i++) s_sorted[start[s_replies[i].key - kLowest]++] = s_replies[i];
  std::copy(s_sorted, s_sorted + n, s_replies);
}

// The replies of the mover after the root move (gvars holds that position), most dangerous
// for the other side first.
i32 ListReplies() {
  i32 mover = gvars.playerToMove;
  const HandRecord* hand = CompHandOf(mover);
  const HandRecord* other = CompHandOf(1 - mover);
  i32 n = 0;
  i16 cells[4];
  i32 touched = Neighbours(s_placed[0], cells);
  for (i32 s = 0; s < hand->count; s++) {
    i32 tile = hand->tile[s];
    const RootTable& root = RootTableOf(tile);
    static Placement fresh[16];
    i32 freshCount = 0;
    for (i32 i = 0; i < touched; i++) PlacementsAt(tile, cells[i], fresh, &freshCount);
    auto add = [&](const Placement& p) {
      s_replies[n++] = {p.cell, 0, static_cast<i8>(tile), static_cast<u8>(s), p.rotation, p.extra};
    };
    for (i32 i = 0; i < root.count; i++) {
      if (!Touches(s_placed[0], root.legal[i].cell)) add(root.legal[i]);
    }
    for (i32 i = 0; i < freshCount; i++) add(fresh[i]);
  }
  for (i32 i = 0; i < n; i++) {
    Reply& r = s_replies[i];
    const i32 cell = r.cell;
    if (s_cellKeyGeneration[cell] != s_generation) {
      s_cellKey[cell] = static_cast<i16>(BestAwayFrom(other, cell));
      s_cellKeyGeneration[cell] = s_generation;
    }
    r.key = r.extra ? -2 : s_cellKey[cell];
  }
  SortByKey(n);
  return n;
}

i32 ReplyValue(i32 rootMover, i32 rootTiles, i32 rootExtra, u32 seed, i32 alpha, i32 beta) {
  const i32 count = ListReplies();
  if (count == 0) return CompLeafValue(rootMover, rootTiles, rootExtra);
  const bool maximise = gvars.playerToMove == CompSeat();
  const i32 other = 1 - gvars.playerToMove;
  // A reply without an extra move hands the turn to the other player, whose hand it leaves
  // alone: its value is bounded by its key before it is played, and the replies come in the
  // order of their keys, so once one is cut off all that follow are.
  const bool turnPasses = gvars.gameType == GAME_COMPUTER || gvars.gameType == GAME_NETWORK;
  const GameVars position = gvars;
  s_placedCount = 2;
  for (i32 i = 0; i < count; i++) {
    const Reply& reply = s_replies[i];
    if (turnPasses && !reply.extra && reply.key != kNoGain) {
      const i32 bound = CompLeafValue(other, reply.key, 0);
      if (other == CompSeat() ? bound >= beta : bound <= alpha) break;
    }
    CompPlayMove m{};
    m.slot = reply.slot;
    m.x = reply.cell / kGridSize;
    m.y = reply.cell % kGridSize;
    m.tile = reply.tile;
    m.rotation = reply.rotation;
    i32 tiles = 0;
    i32 extra = 0;
    i32 replier = CompApplyMove(m, CompChildSeed(seed, m), &tiles, &extra);
    s_placed[1] = static_cast<i16>(CellOf(m.x, m.y));
    i32 v = LastPlyValue(m, replier, tiles, extra, alpha, beta);
    CompUndoMove(position, m.tile);
    if (maximise) {
      alpha = std::max(alpha, v);
    } else {
      beta = std::min(beta, v);
    }
    if (beta <= alpha) break;
  }
  s_placedCount = 1;
  return maximise ? alpha : beta;
}

}  // namespace

CompSearchResult ComputerSearch() {
  CompSearchScope scope;
  DebugInfo("COMP> Calling AlphaBeta with depth %d", kCompSearchDepth);
  for (i32 t = 0; t < kNumPieces; t++) s_root[t].ready = false;
  s_search++;
  s_frontierCount = CompFrontierCells(s_frontier);
  const u32 seed = CompRootSeed(&gvars);
  const i32 count = CompListMovesFrontier(s_rootMoves, gvars.playerToMove);
  const GameVars position = gvars;
  i32 alpha = -kCompInfinity;
  CompSearchResult result{-1, -kCompInfinity, count};
  for (i32 i = 0; i < count; i++) {
    const CompPlayMove m = s_rootMoves[i];
    const u32 child = CompChildSeed(seed, m);
    i32 tiles = 0;
    i32 extra = 0;
    i32 mover = CompApplyMove(m, child, &tiles, &extra);
    s_placed[0] = static_cast<i16>(CellOf(m.x, m.y));
    s_placedCount = 1;
    s_generation++;
    i32 v = ReplyValue(mover, tiles, extra, child, alpha, kCompInfinity);
    s_placedCount = 0;
    CompUndoMove(position, m.tile);
    alpha = std::max(alpha, v);
    if (alpha > result.bestValue) {
      result.bestValue = alpha;
      result.bestIndex = i;
    }
  }
  DebugInfo("COMP> AlphaBeta returned %d", alpha);
  return result;
}
