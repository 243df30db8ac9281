/*
 * Makes the UI font with fixed arguments, draws a paragraph in three alignments and counts what
 * recorded draws show.
 */
#include "Tests/Support/FontFixture.h"

#include "Engine/Font/EngFont.h"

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

int DrawnQuadsAndGlyphs(const std::vector<plat::gfx::RecordedDraw>& draws, const EngFont& font) {
  int drawn = 0;
  for (const plat::gfx::RecordedDraw& d : draws) {
    bool sheet = false;
    for (i32 i = 0; i < font.sheetCount && !sheet; i++) sheet = d.texture == font.sheetTextures[i];
    // A sheet draw of 12 triangles counts as 6 glyphs, while a draw with another texture counts as
    // 1 whatever its size.
    drawn += sheet ? int(d.primitiveCount / 2) : 1;
  }
  return drawn;
}

}  // namespace tess::test

namespace tess::test {

// Boxes 200 wide starting at 10, 220 and 430 leave gaps of 10 between them and at both screen
// edges.
const ParagraphBox kParagraphBoxes[3] = {
    {10, 20, 200, 200, 0}, {220, 20, 200, 200, 1}, {430, 20, 200, 200, 2}};

void DrawParagraphs(EngFont* font, i32* lineCounts) {
  EngFontPrepareForDrawing(1);
  for (i32 i = 0; i < 3; ++i) {
    const ParagraphBox& b = kParagraphBoxes[i];
    i32 lines = 0;
    // The anchor follows the alignment: 10 for the left box, 220 + 100 = 320 for the centred one
    // and 430 + 200 = 630 for the right one.
    font->DrawMultilineText(b.AnchorX(), b.top, b.width, b.height, b.align, 0, kParagraph, 1, 0,
                            nullptr, nullptr, &lines, nullptr);
    if (lineCounts) lineCounts[i] = lines;
  }
  EngFontRestoreAfterDrawing();
}

}  // namespace tess::test
