// A font's colour, scale and measures, and the drawing of one line, aligned or not.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Font/EngFontBuild.h"

namespace {
// Index -1 matches no character, so nothing is recorded until EngFontTrackCharXPos names one.
i32 s_trackedIndex = -1;
f32 s_trackedX = 0.0f;

// The character code of a byte: the font's tables are indexed 0..255, never below.
inline i32 Code(char c) { return i32(static_cast<u8>(c)); }

}  // namespace

// Hands back the x recorded so far and sets the index that later DrawString calls record. To read
// a position, set the index, draw the string, then call again.
f32 EngFontTrackCharXPos(i32 index) {
  f32 x = s_trackedX;
  s_trackedIndex = index;
  return x;
}

void EngFont::SetColour(f32 r, f32 g, f32 b, f32 a) {
  if (!created) return;
  const f32 v[4] = {r, g, b, a};
  // A negative component keeps its earlier value: (1, -1, -1, 0.5) changes red and alpha alone.
  for (i32 i = 0; i < 4; ++i)
    if (v[i] >= 0.0f) colour[i] = v[i];
  colourSet = 1;
}

void EngFont::SetColourP(const f32* rgba) {
  if (!created || !rgba) return;
  // Copies the whole array, so a negative component is stored here rather than skipped.
  memcpy(colour, rgba, sizeof colour);
  colourSet = 1;
}

void EngFont::SetScale(f32 x, f32 y) {
  if (!created) return;
  scaleX = x;
  scaleY = y;
  // A zero on either axis makes the font count as unscaled: DrawString and GetStringWidth then use
  // the built size, though scaleX and scaleY keep the values given.
  scaled = !(x == 1.0f && y == 1.0f) && x != 0.0f && y != 0.0f;
}

void EngFont::GetScale(f32* x, f32* y) const {
  if (!created) return;
  if (x) *x = scaleX;
  if (y) *y = scaleY;
}

f32 EngFont::GetStringWidth(const char* text) const {
  if (!created || !text) return 0.0f;
  f32 width = 0.0f;
  for (const char* p = text; *p; ++p) {
    i32 c = Code(*p);
    if (c < charCount) width += advances[c];
  }
  return scaled ? width * scaleX : width;
}

f32 EngFont::GetHeight(u8 applyScale) const {
  if (!created) return 0.0f;
  return applyScale && scaled ? lineHeight * scaleY : lineHeight;
}

void EngFont::DrawString(f32 x, f32 y, const char* text, i32 maxChars, f32 maxWidth) {
  EngDeviceDX9* d = EngFontDevice();
  if (!d || !created || !text || !charPlacements || !charQuads) return;
  const char* where = "EngFont::DrawString";
  if (!d->IsRendering()) {
    DebugError(where, "Scene not on");
    return;
  }
  if (!d->preparedFor2D) {
    DebugError(where, "2D Not setup");
    return;
  }
  if (!EngFontIsPreparedForDrawing()) {
    DebugError(where, "Not ready for drawings");
    return;
  }
  i32 n = i32(strlen(text));
  // A maxChars of zero or less means no limit.
  if (maxChars > 0 && maxChars < n) n = maxChars;

  // Row vectors: the glyph's translation applies first, then the string's (both to the
  // vertices), then the world's.
  EngMatrix stringMatrix, glyph, placement;
  stringMatrix.SetTranslation(x, EngFontDrawingY(y), 0.0f);
  if (scaled) {
    EngMatrix scaling;
    scaling.SetScaling(scaleX, scaleY, 1.0f);
    stringMatrix.PreMultiply(&scaling);
  }
  if (colourSet) EngFontDX9_SetTextMaterial(colour);

  // The pen as drawn: scaled only when the font counts as scaled.
  const f32 penScale = scaled ? scaleX : 1.0f;
  // The pen stays in unscaled units because stringMatrix scales it along with the glyph: with
  // scaleX 2, a pen of 10 lands at x + 20.
  f32 pen = 0.0f;
  EngFontPlacedGlyph glyphs[ENG_FONT_RUN_GLYPHS];
  i32 placed = 0;
  for (i32 i = 0; i < n; ++i) {
    const i32 c = Code(text[i]);
    const f32 scaledPen = pen * penScale;
    if (i == s_trackedIndex) s_trackedX = x + scaledPen;
    if (c == 0 || c >= charCount || !charQuads[c].created) continue;
    // Once the pen reaches the limit it stops moving, so the remaining characters are passed over
    // too, while the loop still looks for the tracked index. With advances of 10, scaleX 2 and
    // maxWidth 50, glyphs start at 0, 20 and 40; the one at 60 is dropped.
    if (maxWidth > 0.0f && scaledPen >= maxWidth) continue;
    const EngFontCharPlacement& place = charPlacements[c];
    glyph.SetTranslation(pen + place.xOffset, place.yOffset, 0.0f);
    placement.CopyFrom(&stringMatrix)->PreMultiply(&glyph);
    // A full run is drawn before the next glyph is stored, and the call after the loop draws the
    // remainder.
    if (placed == ENG_FONT_RUN_GLYPHS) {
      EngFontDX9_DrawGlyphs(this, glyphs, placed);
      placed = 0;
    }
    glyphs[placed].c = c;
    memcpy(glyphs[placed].placement, placement.m, sizeof placement.m);
    placed++;
    pen += advances[c];
  }
  EngFontDX9_DrawGlyphs(this, glyphs, placed);
  // An index equal to the character count asks for the end of the string, which the loop does not
  // visit.
  if (s_trackedIndex == n) s_trackedX = x + pen * penScale;
  if (colourSet) d->SetMaterialToDefault();
}

void EngFont::DoDrawStringAligned(f32 x, f32 y, u8 horizontalAlign, u8 verticalAlign,
                                  const char* text, i32 maxChars, f32 maxWidth, u8 autoPrepare) {
  if (!created || !text) return;
  const f32 h = scaled ? lineHeight * scaleY : lineHeight;
  // 1 centres on the point and 2 ends at it; other values leave it as the start. With h 20, y 100
  // becomes 90 or 80.
  if (verticalAlign == 1)
    y -= h / 2.0f;
  else if (verticalAlign == 2)
    y -= h;
  if (horizontalAlign == 1)
    x -= GetStringWidth(text) / 2.0f;
  else if (horizontalAlign == 2)
    x -= GetStringWidth(text);
  // Stays 0 when an earlier preparation is reused, so the restore is left to whoever made that
  // one.
  u8 prepared = 0;
  if (autoPrepare) EngFontPrepareForDrawingIfNeeded(1, &prepared);
  DrawString(x, y, text, maxChars, maxWidth);
  if (prepared) EngFontRestoreAfterDrawing();
}

void EngFont::DrawStringAligned(f32 x, f32 y, u8 horizontalAlign, u8 verticalAlign,
                                const char* text, u8 autoPrepare) {
  DoDrawStringAligned(x, y, horizontalAlign, verticalAlign, text, 0, 0.0f, autoPrepare);
}
