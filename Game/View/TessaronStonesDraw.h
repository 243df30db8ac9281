// The stones' pictures and their drawing: the local reserve in the panel, the board stones,
// a held stone, and the hover frame of a reserve stone.
#pragma once
#include "Engine/Core/EngTypes.h"

// "Data/1009.dat" holds each player's stone as a 64 x 64 square side by side (player 0 at x 0,
// player 1 at x 64); "Data/1005.dat" is the hover frame.
bool StonesCreateGraphics();
void StonesDestroyGraphics();
void StonesDrawReserve();
// Centred at (x, y) on the board plane; a size not above 0 is 0.5 x 0.5; half transparent
// unless solid.
void StonesDrawStone3d(i32 player, f32 x, f32 y, f32 w, f32 h, bool solid);
void StonesDrawBoardStones();
void StonesDrawMouseOver();
