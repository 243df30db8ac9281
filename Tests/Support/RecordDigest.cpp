/*
 * Hashes a game record field by field into one chained 32-bit value, so that two processes can
 * compare their games by a single number. Each result seeds the next call, so the order of the
 * calls counts.
 */
#include "Tests/Support/RecordDigest.h"

namespace tess::test {

u32 Fnv1a(const void* data, size_t size, u32 h) {
  const u8* p = static_cast<const u8*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

// A cell below zero is empty; tile 0 counts as a tile.
i32 BoardTiles(const GameVars& g) {
  i32 n = 0;
  for (const auto& column : g.grid)
    for (i8 cell : column) n += cell >= 0 ? 1 : 0;
  return n;
}

u32 SharedRecordDigest(const GameVars& g) {
  u32 h = Fnv1a(g.grid, sizeof g.grid);
  for (const PieceState& piece : g.pieces)
    if (piece.location == LOC_BOARD) h = Fnv1a(&piece, sizeof piece, h);
  h = Fnv1a(g.scores, sizeof g.scores, h);
  h = Fnv1a(&g.playerToMove, sizeof g.playerToMove, h);
  h = Fnv1a(&g.mainCore, sizeof g.mainCore, h);
  h = Fnv1a(g.cores, sizeof g.cores, h);
  for (const StonesRecord& stones : g.stones) {
    h = Fnv1a(&stones.inReserve, sizeof stones.inReserve, h);
    h = Fnv1a(&stones.onBoard, sizeof stones.onBoard, h);
    h = Fnv1a(stones.board, sizeof stones.board, h);
  }
  return h;
}

}  // namespace tess::test
