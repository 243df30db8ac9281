#include "Engine/Font/EngFontSheet.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "Engine/Core/Debug.h"

namespace {
// FreeType's own glyph bitmaps are never larger; anything beyond is no glyph to draw.
constexpr i32 kMaxBitmapSide = 5000;

const u8* Row(const EngFontBitmap* bitmap, i32 row) {
  i32 stored = bitmap->pitch >= 0 ? row : bitmap->rows - 1 - row;
  i32 step = bitmap->pitch >= 0 ? bitmap->pitch : -bitmap->pitch;
  return bitmap->buffer + ptrdiff_t(stored) * step;
}

// Writes value(pixel) of each bitmap pixel into the channel of the cell at (dx + col,
// dy + row), where the cell has room; a negative value leaves the cell's byte as it was. The
// cell's bounds are taken once per call rather than once per pixel.
template <typename Value>
void PutBitmap(const EngFontBitmap* bitmap, u8* cell, i32 cellWidth, i32 cellHeight,
               i32 channels, i32 channel, i32 dx, i32 dy, Value value) {
  const i32 colFrom = std::max(0, -dx), colTo = std::min(bitmap->width, cellWidth - dx);
  const i32 rowFrom = std::max(0, -dy), rowTo = std::min(bitmap->rows, cellHeight - dy);
  for (i32 row = rowFrom; row < rowTo; ++row) {
    const u8* p = Row(bitmap, row);
    u8* out = cell + (size_t(dy + row) * size_t(cellWidth) + size_t(dx + colFrom)) *
                         size_t(channels) + size_t(channel);
    for (i32 col = colFrom; col < colTo; ++col, out += channels) {
      const i32 v = value(p[col]);
      if (v >= 0) *out = u8(v);
    }
  }
}

// One pass over one plane: the binomial mean inside, the inner neighbours on the frame. The
// 3 x 3 weights are the product of (1 2 1) across and down, so each row is summed across once
// and three such sums make a pixel; the total, and so the result, is the full 3 x 3 sum's.
void BlurPass(const u8* from, u8* to, u16* across, i32 width, i32 height) {
  const size_t w = size_t(width);
  for (i32 y = 0; y < height; ++y) {
    const u8* row = from + size_t(y) * w;
    u16* sums = across + size_t(y % 3) * w;
    for (size_t x = 1; x + 1 < w; ++x) sums[x] = u16(row[x - 1] + 2 * row[x] + row[x + 1]);
    if (y < 2) continue;
    const u16* above = across + size_t((y - 2) % 3) * w;
    const u16* middle = across + size_t((y - 1) % 3) * w;
    u8* out = to + size_t(y - 1) * w;
    for (size_t x = 1; x + 1 < w; ++x) out[x] = u8((above[x] + 2 * middle[x] + sums[x]) >> 4);
    out[0] = from[size_t(y - 1) * w + 1];
    out[w - 1] = from[size_t(y - 1) * w + w - 2];
  }
  memcpy(to, from + w, w);
  memcpy(to + size_t(height - 1) * w, from + size_t(height - 2) * w, w);
}
}  // namespace

void EngFontGetGlyphCellSize(const EngFontEffects* effects, i32 width, i32 rows, i32* cellWidth,
                             i32* cellHeight) {
  i32 w = 2, h = 2;
  if (width >= 1 && width <= kMaxBitmapSide && rows >= 1 && rows <= kMaxBitmapSide) {
    w = width + 2 * effects->border + effects->shadowX;
    h = rows + 2 * effects->border + effects->shadowY;
    // A negative shadow larger than the margins would leave no cell at all.
    if (w < 1 || h < 1) w = h = 2;
  }
  *cellWidth = w;
  *cellHeight = h;
}

i32 EngFontCellGap(const EngFontEffects* effects) { return effects->border + 2; }

EngFontPlacement EngFontSheetPlace(EngFontSheetCursor* c, i32 side, i32 gap, i32 cellWidth,
                                   i32 cellHeight, i32* x, i32* y) {
  if (gap + cellWidth > side || gap + cellHeight > side) return EFP_TOO_LARGE;
  if (c->sheetCount > 0) {
    if (c->x + cellWidth <= side) {
      if (c->y + cellHeight <= side) {
        *x = c->x;
        *y = c->y;
        c->x += cellWidth + gap;
        if (cellHeight > c->rowHeight) c->rowHeight = cellHeight;
        return EFP_SAME_SHEET;
      }
    } else {
      c->x = gap;
      c->y += c->rowHeight + gap;
      c->rowHeight = cellHeight;
      if (c->y + cellHeight <= side) {
        *x = gap;
        *y = c->y;
        c->x = cellWidth + 2 * gap;
        return EFP_SAME_SHEET;
      }
    }
  }
  c->x = cellWidth + 2 * gap;
  c->y = gap;
  c->rowHeight = cellHeight;
  ++c->sheetCount;
  *x = gap;
  *y = gap;
  return EFP_NEW_SHEET;
}

void EngFontWriteGlyphCell(const EngFontEffects* e, const EngFontBitmap* bitmap, i32 channels,
                           u8* cell, i32 cellWidth, i32 cellHeight) {
  if (!bitmap->buffer || bitmap->width < 1 || bitmap->width > kMaxBitmapSide ||
      bitmap->rows < 1 || bitmap->rows > kMaxBitmapSide)
    return;
  const bool shadow = e->shadowX != 0 || e->shadowY != 0;
  if (shadow) {
    PutBitmap(bitmap, cell, cellWidth, cellHeight, channels, 0, e->border + e->shadowX,
              e->border + e->shadowY,
              [e](u8 v) { return i32(u8(i32(f32(v) * e->shadowStrength1))); });
  }
  if (channels > 1) {
    PutBitmap(bitmap, cell, cellWidth, cellHeight, channels, 1, e->border, e->border,
              [](u8 v) { return i32(v); });
  }
  // The glyph's solid part goes over its shadow; its soft edge comes back with the blur.
  PutBitmap(bitmap, cell, cellWidth, cellHeight, channels, 0, e->border, e->border,
            [shadow](u8 v) { return !shadow || v >= 128 ? i32(v) : -1; });
}

void EngFontCopyCellToSheet(const u8* cell, i32 cellWidth, i32 cellHeight, i32 channels,
                            u8* sheet, i32 side, i32 x, i32 y) {
  const i32 colFrom = std::max(0, -x), colTo = std::min(cellWidth, side - x);
  if (colFrom >= colTo) return;
  for (i32 row = 0; row < cellHeight; ++row) {
    i32 sy = y + row;
    if (sy < 0 || sy >= side) continue;
    memcpy(sheet + (size_t(sy) * size_t(side) + size_t(x + colFrom)) * size_t(channels),
           cell + (size_t(row) * size_t(cellWidth) + size_t(colFrom)) * size_t(channels),
           size_t(colTo - colFrom) * size_t(channels));
  }
}

bool BinomColor(i32 channels, i32 passes2, i32 passes1, i32 width, i32 height, u8* pixels,
                i32 size) {
  if (channels < 2) passes2 = 0;
  if ((passes1 < 1 && passes2 < 1) || width < 3 || height < 3 || !pixels) return true;
  const size_t plane = size_t(width) * size_t(height);
  if (size < 0 || plane * size_t(channels) > size_t(size)) return true;
  u8* first = new (std::nothrow) u8[plane];
  if (!first) {
    DebugError("BinomColor", "No memory (1)");
    return false;
  }
  u8* second = new (std::nothrow) u8[plane];
  u16* across = new (std::nothrow) u16[3 * size_t(width)];
  if (!second || !across) {
    delete[] first;
    delete[] second;
    delete[] across;
    DebugError("BinomColor", "No memory (2)");
    return false;
  }
  const i32 passes[2] = {passes1, passes2};
  const size_t step = size_t(channels);
  for (i32 channel = 0; channel < channels && channel < 2; ++channel) {
    if (passes[channel] < 1) continue;
    for (size_t i = 0; i < plane; ++i) first[i] = pixels[i * step + size_t(channel)];
    u8* from = first;
    u8* to = second;
    for (i32 pass = 0; pass < passes[channel]; ++pass) {
      BlurPass(from, to, across, width, height);
      u8* t = from;
      from = to;
      to = t;
    }
    for (size_t i = 0; i < plane; ++i) pixels[i * step + size_t(channel)] = from[i];
  }
  delete[] first;
  delete[] second;
  delete[] across;
  return true;
}
