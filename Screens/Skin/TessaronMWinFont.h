// The UI font of the game's skin: made from its font file with the skin's glyph effects.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngFont;

// Font number 0 only; false without a font object, with no file name, or when the font
// cannot be made.
bool TessaronMWinCreateFontApart(i32 fontNumber, const char* fileName, EngFont* font);
