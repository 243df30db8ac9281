// The help line across the top of the game screen: what the local player is to do or whom
// the game waits for, and the result once the game is over. Texts that name the opponent are
// built with the name as an argument, never as a format, and are cut to the line's size.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 kHelpRows = 11;
constexpr i32 kHelpTextSize = 80;

// Builds the eleven texts for a new game.
void TessaronInitHelpStrings();
// The row that the game's state selects (0..10).
i32 TessaronHelpRow();
// The text of the row the state selects, re-formatting the first-tiles rows when their count
// changed since they were last formatted.
const char* TessaronHelpText();
void TessaronDrawHelpLine();
