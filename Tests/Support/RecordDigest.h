// What two sides of a network game can compare of their records: the tiles on the board and a
// digest of everything of the record that does not depend on the side it is seen from.
#pragma once
#include <cstddef>

#include "Game/Rules/TessaronGameVars.h"

namespace tess::test {

// FNV-1a over bytes, chained through h.
u32 Fnv1a(const void* data, size_t size, u32 h = 2166136261u);
i32 BoardTiles(const GameVars& g);
// The board, the laid tiles, the scores, who is to move, the cores and the stones: not the hand
// tiles' turns (each side turns its own) nor where the reserve stones stand on its screen.
u32 SharedRecordDigest(const GameVars& g);

}  // namespace tess::test
