// The game's UI font as the tests make it: the real DejaVu file the build copies into the
// data folder, created with the game's arguments and effects.
#pragma once
#include "Engine/EngFont.h"

namespace tess::test {

constexpr const char* kUiFontFile = TESS_UI_FONT_FILE;

// Border 1, shadow (4, 6), strengths 0.375006 and 0.749941, blur passes 3 and 3.
EngFontEffects UiFontEffects();
// EngFont::Create with the game's arguments: size 64, characters 32 to 127, scales 0.3 and
// 0.1, offsets 1.68 and 6.44.
bool CreateUiFont(EngFont* font, const char* file = kUiFontFile);

}  // namespace tess::test
