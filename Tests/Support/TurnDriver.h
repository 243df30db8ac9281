// A scripted player for the game screen: points at what a person would point at and clicks,
// through the turn flow's own entry points; and a script for the opponent seat that moves
// through the rules as the computer player does.
#pragma once
#include "Game/Rules/TessaronGameVars.h"
#include "Tests/Support/Placements.h"

namespace tess::test {

void PointAt(f32 vx, f32 vy);  // virtual units; one pixel per unit
void Click();                  // left press and release
void RightClick();
// Points at the board view with the board-plane point (bx, by) under the pointer.
void PointAtBoard(f32 bx, f32 by);
void PointAtCell(i32 x, i32 y);

bool ClickMainCoreTile();  // the newest tile of the first pile that holds any
bool ClickHandSlot(i32 slot);
bool ClickCoreTile();
bool ClickReserveStone();

// The placement of the player's hand that earns the most (tiles, then an extra move), the
// first of equals in slot, rotation, cell order; earned receives what it earns.
bool FindPlacement(i32 player, Placement* out, i32* earned = nullptr);
// Picks the tile up, turns it with the right button and drops it on the cell.
bool LocalPlaceTile(const Placement& p);
// A board-plane point where the player's held stone may lie, if any.
bool FindStonePoint(i32 player, f32* bx, f32* by);

// The opponent seat's moves.
bool OpponentTakeFirstTile();
// One action of the opponent seat's turn, played like the local script; false when it has
// none.
bool OpponentPlay();

// One action of the local player through the game screen; every seventh turn a stone when
// one may be placed. Failures are the test's (check HasFatalFailure after it).
void LocalAct(i32* turns);
// One action of whichever seat is to act in a two-seat game (both take first tiles at once).
void TwoSeatStep(i32* turns);
}  // namespace tess::test
