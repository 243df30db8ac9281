// Where a tile may be placed, what a placed tile earns through its catalysts and those it
// touches, and the turn logic that follows: tiles owed, the extra move, the change of turn.
#pragma once
#include "Game/Rules/TessaronGameVars.h"

// Evaluation modes.
constexpr i8 kEvalPlay = 0;     // ordinary play
constexpr i8 kEvalSearch = -1;  // the computer's search: the same state changes, no hover update

bool TessaronGetCornerNeighbour(i32 contact, i32 corner, i32 x, i32 y, i32 tile, i32* nx, i32* ny,
                                i32* neighbourCorner, i32* ownType, i32* neighbourType);
bool TessaronIsPlacementAllowed(i32 tile, i32 x, i32 y);
void TessaronEvaluatePlacement(i32 x, i32 y, i8 mode, i32* tilesOut, i8* extraOut, bool effects);
void TessaronOwedTileTaken();
// Ends the mover's turn: in two-player games the other player moves next.
void TessaronPassTurn();
// Back to normal play after a finished action: an earned extra move is used up (the same
// player moves again), else the turn passes.
void TessaronEndAction();
// The mover takes one owed tile: the tile at (pile, position) of the main core goes into the
// own core. When the own core is full the tile stays where it is and the rest of the debt is
// cancelled, so that the turn goes on. False when nothing was owed or the position is empty.
bool TessaronTakeOwedTile(i32 pile, i32 position);
