// Positions of a game against the computer, made from a seeded generator by playing random
// legal placements through the rules.
#pragma once
#include "Game/Computer/TessaronComputer.h"

namespace tess::test {

struct PositionRecipe {
  u32 seed;
  i32 plies;      // random placements played after the first tiles
  i32 handSize;   // tiles each hand gets at the start (1..6)
  bool refill;    // the mover tops the hand up from the main core after each placement
};

// Deals, gives each hand its tiles and plays the placements; the computer (the opponent seat)
// is then to move in play state 2. False when the game could not get there.
bool MakePosition(const PositionRecipe& recipe);

// What the move would earn (tiles + extra move), asked of the rules without playing it; the
// tile keeps its rotation.
i32 PlacementGain(const CompPlayMove& move);

}  // namespace tess::test
