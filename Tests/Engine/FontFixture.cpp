/*
 * Keeps the UI font's effects and its creation arguments in one place; the effects are only
 * returned, so a caller hands them to SetEffects itself.
 */
#include "Tests/Engine/FontFixture.h"

namespace tess::test {

EngFontEffects UiFontEffects() {
  EngFontEffects e{};
  e.border = 1;
  e.shadowX = 4;
  e.shadowY = 6;
  e.shadowStrength1 = 0.375006f;
  e.shadowStrength2 = 0.749941f;
  e.blurPasses1 = 3;
  e.blurPasses2 = 3;
  return e;
}

bool CreateUiFont(EngFont* font, const char* file) {
  return font->Create(file, 0, 144, 64, 32, 127, nullptr, 0, 0.3f, 0.1f, 1.68f, 6.44f, 0.0f,
                      0.015f, 0.0f, 0.0f, 1);
}

}  // namespace tess::test
