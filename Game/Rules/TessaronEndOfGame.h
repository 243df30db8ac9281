// Whether the game has ended, its result and scores, the text the help line shows for it, the
// player's statistics and the result sound; and the name the game's texts give the opponent.
#pragma once
#include "Game/Rules/TessaronGameVars.h"

constexpr i32 kResultTextSize = 104;
extern char g_TessaronResultText[kResultTextSize];
extern i32 g_TessaronResultTextLen;

// fromNetwork: the peer's record that ended the game has just been installed.
void TessaronCheckForGameOver(bool fromNetwork);
const char* TessaronGetOpponentName(bool withArticle, bool capital);
// A player's final score: closed groups, 2 a tile in the core, 1 a tile in the hand.
i32 TessaronFinalScore(i32 player);
// Some tile of the player's hand fits somewhere on the board at some rotation (each tile's
// rotation is left as it was).
bool TessaronCanPlaceAHandTile(i32 player);
// Forgets that this game's result was counted (a new game).
void TessaronEndOfGameReset();
