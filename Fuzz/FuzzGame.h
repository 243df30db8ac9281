// The game the game's targets feed their inputs to: a seeded position of a network game in
// play state 2, seat 0 at this computer, taken back before every input.
#pragma once
#include "Game/Rules/TessaronGameVars.h"

// Makes the position once (the rules' tables, a seeded deal and placements).
void FuzzGameSetUp();
// Puts the position back into the live record and tables, and every hook at its empty
// answer but the saved game's, which keeps what the game saves (FuzzGameSaved).
void FuzzGameRestore();
const GameVars& FuzzGameBase();
// The last data the game saved since the restore; none when size is 0.
const u8* FuzzGameSaved(u32* size);
