// A new game, and the local player's mouse and keys on the game screen turned into moves:
// the first six tiles, picking up and placing a hand tile, a core tile into the hand, picking
// up and placing a stone, owed tiles, rotating, putting a held item back, leaving the screen.
// After each action the game-over test runs and, in a network game, the new state goes to the
// peer and the game is saved (through the hooks).
#pragma once
#include "Game/Rules/TessaronGameVars.h"

// The pointer, in virtual units and on the board plane: the turn flow follows it and hands it
// to the rules' hover tests; the view and the tutorial read it.
struct GamePointer {
  f32 vx;
  f32 vy;
  f32 boardX;
  f32 boardY;
};
extern GamePointer g_GamePointer;

// The held item's position on the board plane (kept outside the record).
struct TessaronHeldPos {
  f32 x;
  f32 y;
};
extern TessaronHeldPos g_TessaronHeld;
void TessaronSetHeldPosition(f32 x, f32 y);
// False while the local player holds nothing.
bool TessaronGetHeldPosition(f32* x, f32* y);

bool TessaronInitForNewGame(bool newSeries);
void TessaronMouseButton(i8 button, bool down);
void TessaronRotatePiece(i32 steps);
void TessaronHandleRotateKeys(i32 key);
void TessaronUpdateMouseOver(i32 px, i32 py);
bool TessaronGetGridCellUnderMouse(i32* x, i32* y);
bool TessaronPickUpHandPiece();
bool TessaronDropHeldPieceOnGrid();
bool TessaronPlaceHeldStone();
void TessaronEndTurnAfterStone();
void TessaronPutHeldTileBack();
void TessaronPutHeldStoneBack();
bool TessaronDropPieceOnGrid(i32 tile, i32 x, i32 y);
void TessaronLeaveGameScreen();

// Moves that any seat makes (the local player through the mouse, the opponent seat through
// the computer player or a test script). Each answers false and changes nothing when the
// move is not possible.
// One of the first tiles from the main core's (pile, position) into the player's hand; the
// play proper begins once the hands are full.
bool TessaronTakeFirstTile(i32 player, i32 pile, i32 position);
// A tile from the player's own core into the hand, ending the turn.
bool TessaronMoveCoreTileToHand(i32 player, i32 pile, i32 position);
