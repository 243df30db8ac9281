#include "Screens/Skin/TessaronMWinFont.h"

#include "Engine/Core/Debug.h"
#include "Engine/Font/EngFont.h"

static constexpr f32 kUiFontScaleX = 0.1f;

bool TessaronMWinCreateFontApart(i32 fontNumber, const char* fileName, EngFont* font) {
  if (!font || !fileName || !fileName[0]) return false;
  if (fontNumber != 0) {
    DebugError("TessaronMWinCreateFontApart", "Bad font number %d", fontNumber);
    return false;
  }
  EngFontEffects effects = {};
  effects.border = 1;
  effects.shadowX = 4;
  effects.shadowY = 6;
  effects.shadowStrength1 = 0.375006f;
  effects.shadowStrength2 = 0.749941f;
  effects.blurPasses1 = 3;
  effects.blurPasses2 = 3;
  font->SetEffects(&effects);
  // The screens' text widths were laid out for a face three times narrower than DejaVu Sans:
  // at 0.3 across its text ran three times too wide (the help line off the screen, the clocks
  // over it). The same scale both ways keeps its glyphs' own proportions.
  if (!font->Create(fileName, 0, 144, 64, 32, 127, nullptr, 0, kUiFontScaleX, 0.1f, 1.68f, 6.44f,
                    0.0f, 0.015f, 0.0f, 0.0f, 1)) {
    DebugError("TessaronMWinCreateFontApart", "EngFont::Create failed <Main>");
    return false;
  }
  return true;
}
