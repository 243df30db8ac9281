// Where a player's hand tiles and stones may go on the board, asked of the rules without
// playing anything: for scripted players and for tests of prepared positions.
#pragma once
#include <functional>

#include "Game/Rules/TessaronGameVars.h"

namespace tess::test {

struct Placement {
  i32 slot, x, y, rotation;
};

// Every placement the rules allow for the player's hand, in slot, rotation, cell order, with
// what it would earn; each tile keeps its rotation afterwards.
using PlacementFn = std::function<void(const Placement&, i32 tiles, bool extra)>;
void ForEachPlacement(i32 player, const PlacementFn& fn);

// The tiles lying on the board.
i32 TilesOnBoard();

// The number of tessarons in the group of the corner nearest to a board point (0 when that
// corner holds no tessaron).
i32 GroupSizeAt(f32 bx, f32 by);
// A point halfway between two linked tessarons where the player's stone may lie, on a group
// of the size asked for (any group for 0); false when there is none.
bool FindStonePointOnGroup(i32 player, i32 size, f32* bx, f32* by);

}  // namespace tess::test
