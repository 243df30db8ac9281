// What EngFont::Create shares between its steps: the FreeType face being read, the sheet
// cursor, and the arguments every glyph needs. Only the font's own files use it.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include "Engine/Font/EngFont.h"
#include "Engine/Font/EngFontSheet.h"

class EngDeviceDX9;

struct EngFontBuild {
  FT_Face face;
  EngFontSheetCursor cursor;
  f32 scaleX;
  f32 scaleY;
  f32 yOffset;
  u8 placeQuads;
  u8 withDevice;  // graphics type 1: sheets become textures and characters get quads
};

// A character's glyph as a bitmap glyph, ready for its cell; released with EngFontGlyphDone.
struct EngFontGlyph {
  FT_Glyph glyph;
  EngFontBitmap bitmap;  // empty when the glyph has none (a space, a failed conversion)
  i32 left;
  i32 top;
  i32 advance;  // pixels
};

// Result of a glyph's rendering: done, the face lacks it, or failed (logged).
enum : i32 { EFG_FAILED = -1, EFG_MISSING = 0, EFG_DONE = 1 };

// Loads the glyph of character c; the counting and the rendering pass both take their cells
// from it, so they always agree. Failures are logged under where.
i32 EngFontLoadGlyph(EngFontBuild* build, i32 c, const char* where, EngFontGlyph* out);
void EngFontGlyphDone(EngFontGlyph* glyph);
// Renders character c into the sheets (its cell, advance, quad and placement).
i32 EngFontParseLetter(EngFont* font, EngFontBuild* build, i32 c);
// Finds the cell's place; unless only counting, opening a sheet finishes the previous one
// and clears the sheet pixels. False (logged unless counting) when it cannot be placed.
bool EngFontAllocSheetPart(EngFont* font, EngFontBuild* build, i32 cellWidth, i32 cellHeight,
                           i32* x, i32* y, u8 countingOnly);
// Places the cell, copies it into the sheet pixels, makes the sheet's texture when needed
// and the character's quad and placement.
bool EngFontCreateTextureFromData_DX9(EngFont* font, EngFontBuild* build, i32 c, const u8* cell,
                                      i32 cellWidth, i32 cellHeight, const EngFontGlyph* glyph);
// Blurs the sheet pixels and writes them as white texels of that coverage into the sheet's
// texture.
void EngFontCopySheetDataToTexture(EngFont* font, i32 sheet);
// The Direct3D side of text drawing: the projection of a preparation mode (1: the 640 x 480
// virtual screen, 0: pixels, 2: none of its own), where the diffuse colour comes from, and the
// material that gives the text its colour.
void EngFontDX9_SetTextProjection(EngDeviceDX9* device, u8 mode);
void EngFontDX9_SetDiffuseFromMaterial(u8 fromMaterial);
void EngFontDX9_SetTextMaterial(const f32* rgba);
// A glyph of a string as it is to be drawn: its character and its placement (the glyph's
// translation and the string's, as a matrix applied to its quad's vertices).
struct EngFontPlacedGlyph {
  i32 c;
  f32 placement[16];
};
// Draws the glyphs with the world matrix of the string: each sheet's glyphs (in the string's
// order) in one call, the sheets in the order the string first uses them. Glyphs of a string
// lie side by side, so the order between sheets changes at most how their rims blend.
void EngFontDX9_DrawGlyphs(EngFont* font, const EngFontPlacedGlyph* glyphs, i32 count);
// Bytes per sheet pixel: 1, or 2 with two channels.
inline i32 EngFontChannels(const EngFont* font) { return font->twoChannels ? 2 : 1; }

// The device back end text is drawn with; nullptr while no graphics device may be drawn with.
EngDeviceDX9* EngFontDevice();
// The y of the string matrix for a line at y in the prepared mode's units.
f32 EngFontDrawingY(f32 y);

// The word wrap's box and where its lines go: each line part that would be drawn (its
// leading newline dropped) with the y of its line.
struct EngFontWrapBox {
  f32 x;
  f32 y;
  f32 width;
  f32 height;
  i32 firstLine;
};
using EngFontLineFn = void (*)(void* context, const char* part, f32 y);
void EngFontWrapText(const EngFont* font, const EngFontWrapBox* box, const char* text,
                     EngFontLineFn line, void* context, f32* outWidth, f32* outHeight,
                     i32* outLines, u8* outDone);
