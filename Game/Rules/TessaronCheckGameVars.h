// The consistency check every record passes before it is trusted: a received snapshot, a
// saved game, the state at a new game. It answers 0 or the code of the first failed check.
#pragma once
#include "Game/Rules/TessaronGameVars.h"

// Codes beside the historic ones that refuse what would run past the record's arrays or
// carry values no game produces.
enum GameVarsCheckCode : i32 {
  GVCHECK_OK = 0,
  GVCHECK_PLAY_STATE = 116,        // playState outside 0..5
  GVCHECK_HELD_NOT_FINITE = 117,   // heldX or heldY is not a finite number
  GVCHECK_STACK_MAX_ABOVE_8 = 208,  // + 10 * stack: maxPerPile above the pile record's 8
  GVCHECK_HAND_ABOVE_6 = 304,       // + 10 * player: more than six tiles in a hand
  GVCHECK_STONE_NOT_FINITE = 402,   // + 10 * player: a stone position is not finite
  GVCHECK_STONE_OFF_TESSARON = 403,  // + 10 * player: a board stone on no tile's tessaron
};

// Stacks are numbered 0 main core, 1 the live localPlayer's core, 2 the live oppPlayer's core;
// cores and hands are located by the live seats, since a received record carries the sender's.
i32 TessaronCheckGameVars(const GameVars* record);
