/*
 * Turns one character code into an 8-bit coverage bitmap through FreeType, writes it with the
 * font's effects into a pixel cell, and records the character's advance. With a device the cell
 * then goes on to become part of a texture. The loaded glyph owns the memory its bitmap points
 * into, so EngFontGlyphDone must come after the last use of the bitmap.
 */
#include <cstring>
#include <new>

#include "Engine/Core/Debug.h"
#include "Engine/Font/EngFontBuild.h"

namespace {
constexpr const char* kParse = "EngFont::ParseLetter";
u8 s_logMissingChars = 1;
}  // namespace

void EngFontSetLogMissingChars(u8 on) { s_logMissingChars = on; }

i32 EngFontLoadGlyph(EngFontBuild* b, i32 c, const char* where, EngFontGlyph* out) {
  // Cleared first, so that EngFontGlyphDone can be called after any of the returns below.
  memset(out, 0, sizeof *out);
  FT_UInt index = FT_Get_Char_Index(b->face, FT_ULong(c));
  // FreeType gives index 0 for a character the face does not have.
  if (index == 0) return EFG_MISSING;
  if (FT_Load_Glyph(b->face, index, FT_LOAD_DEFAULT) != 0) {
    DebugError(where, "FT_Load_Glyph failed");
    return EFG_FAILED;
  }
  if (FT_Get_Glyph(b->face->glyph, &out->glyph) != 0) {
    out->glyph = nullptr;
    DebugError(where, "FT_Get_Glyph failed");
    return EFG_FAILED;
  }
  // The slot's advance is in 26.6 fixed point: 640 >> 6 is 10 pixels.
  out->advance = i32(b->face->glyph->advance.x >> 6);
  if (out->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
    // On failure FreeType leaves the source glyph in place; it is released all the same.
    if (FT_Glyph_To_Bitmap(&out->glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) {
      // A space (32) or no-break space (160) may have nothing to render. The result is still
      // EFG_DONE with an empty bitmap, so the character keeps its advance.
      if (c != 32 && c != 160) DebugError(where, "FT_Glyph_To_Bitmap failed");
      return EFG_DONE;
    }
  }
  FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(out->glyph);
  const FT_Bitmap& bm = bitmapGlyph->bitmap;
  // Only 8-bit coverage is read; another pixel mode counts as no bitmap.
  if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
    out->bitmap.buffer = bm.buffer;
    out->bitmap.width = i32(bm.width);
    out->bitmap.rows = i32(bm.rows);
    out->bitmap.pitch = bm.pitch;
  }
  out->left = bitmapGlyph->left;
  out->top = bitmapGlyph->top;
  return EFG_DONE;
}

void EngFontGlyphDone(EngFontGlyph* glyph) {
  if (glyph->glyph) FT_Done_Glyph(glyph->glyph);
  glyph->glyph = nullptr;
}

i32 EngFontParseLetter(EngFont* font, EngFontBuild* b, i32 c) {
  if (FT_Get_Char_Index(b->face, FT_ULong(c)) == 0) {
    if (s_logMissingChars) DebugInfo("EngFont::ParseLetter - No char at %d", c);
    return EFG_MISSING;
  }
  EngFontGlyph glyph;
  i32 result = EngFontLoadGlyph(b, c, kParse, &glyph);
  if (result != EFG_DONE) {
    EngFontGlyphDone(&glyph);
    return EFG_FAILED;
  }
  i32 w, h;
  EngFontGetGlyphCellSize(&font->effects, glyph.bitmap.width, glyph.bitmap.rows, &w, &h);
  const i32 channels = EngFontChannels(font);
  // The trailing parentheses zero the cell; EngFontWriteGlyphCell leaves the pixels around the
  // glyph untouched.
  u8* cell = new (std::nothrow) u8[size_t(w) * size_t(h) * size_t(channels)]();
  if (!cell) {
    DebugError(kParse, "no memory");
    EngFontGlyphDone(&glyph);
    return EFG_FAILED;
  }
  EngFontWriteGlyphCell(&font->effects, &glyph.bitmap, channels, cell, w, h);
  font->advances[c] = f32(glyph.advance) * b->scaleX;
  // Without a device the cell is dropped and the advance is what remains, which is enough for
  // measuring text.
  if (b->withDevice && !EngFontCreateTextureFromData_DX9(font, b, c, cell, w, h, &glyph))
    result = EFG_FAILED;
  delete[] cell;
  EngFontGlyphDone(&glyph);
  return result;
}
