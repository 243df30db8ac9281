// The game's UI font as the tests make it: the real DejaVu file the build copies into the
// data folder, created with the game's arguments and effects.
#pragma once
#include <vector>

#include "Engine/Font/EngFont.h"
#include "Platform/Gfx/GfxRecording.h"

namespace tess::test {

constexpr const char* kUiFontFile = TESS_UI_FONT_FILE;

// Border 1, shadow (4, 6), strengths 0.375006 and 0.749941, blur passes 3 and 3.
EngFontEffects UiFontEffects();
// EngFont::Create with the game's arguments: size 64, characters 32 to 127, scales 0.3 and
// 0.1, offsets 1.68 and 6.44.
bool CreateUiFont(EngFont* font, const char* file = kUiFontFile);

// What recorded draws put on the screen: one for each draw, except that a draw from one of
// the font's sheets counts its glyphs (two triangles each).
int DrawnQuadsAndGlyphs(const std::vector<plat::gfx::RecordedDraw>& draws, const EngFont& font);

}  // namespace tess::test

namespace tess::test {

// A paragraph of 200 characters.
inline constexpr char kParagraph[] =
    "Lay a tile where its circles touch circles of their own colour and none of the other. "
    "A catalyst that touches a circle of the other tile lets you take one or two tiles into "
    "your core, or one extra go.";
static_assert(sizeof kParagraph - 1 == 200);
// One of three boxes side by side over the 640 x 480 screen, each with its alignment; the
// line is anchored at its left edge, centre or right edge.
struct ParagraphBox {
  f32 left, top, width, height;
  u8 align;
  f32 AnchorX() const { return align == 0 ? left : align == 1 ? left + width / 2 : left + width; }
};
extern const ParagraphBox kParagraphBoxes[3];
// Draws the paragraph word-wrapped into each box (text drawing prepared around it); the
// lines of each box go to lineCount when given.
void DrawParagraphs(EngFont* font, i32* lineCounts = nullptr);

}  // namespace tess::test
