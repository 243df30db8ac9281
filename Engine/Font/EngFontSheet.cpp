#include "Engine/Font/EngFontSheet.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "Engine/Core/Debug.h"

namespace {
// FreeType's own glyph bitmaps are never larger; anything beyond is no glyph to draw.
constexpr i32 kMaxBitmapSide = 5000;

void Put(u8* cell, i32 cellWidth, i32 cellHeight, i32 channels, i32 channel, i32 x, i32 y,
         u8 value) {
  if (x < 0 || y < 0 || x >= cellWidth || y >= cellHeight) return;
  cell[(size_t(y) * size_t(cellWidth) + size_t(x)) * size_t(channels) + size_t(channel)] = value;
}

const u8* Row(const EngFontBitmap* bitmap, i32 row) {
  i32 stored = bitmap->pitch >= 0 ? row : bitmap->rows - 1 - row;
  i32 step = bitmap->pitch >= 0 ? bitmap->pitch : -bitmap->pitch;
  return bitmap->buffer + ptrdiff_t(stored) * step;
}

// One pass over one channel: the binomial mean inside, the inner neighbours on the frame.
void BlurPass(const u8* from, u8* to, i32 width, i32 height, i32 channels, i32 channel) {
  auto at = [&](i32 x, i32 y) -> i32 {
    return from[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(channel)];
  };
  auto set = [&](i32 x, i32 y, i32 v) {
    to[(size_t(y) * size_t(width) + size_t(x)) * size_t(channels) + size_t(channel)] = u8(v);
  };
  for (i32 y = 1; y < height - 1; ++y) {
    for (i32 x = 1; x < width - 1; ++x) {
      i32 sum = 4 * at(x, y) + 2 * (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) +
                at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1);
      set(x, y, sum / 16);
    }
    set(0, y, at(1, y));
    set(width - 1, y, at(width - 2, y));
  }
  for (i32 x = 0; x < width; ++x) {
    set(x, 0, at(x, 1));
    set(x, height - 1, at(x, height - 2));
  }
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
  for (i32 row = 0; row < bitmap->rows; ++row) {
    const u8* p = Row(bitmap, row);
    for (i32 col = 0; col < bitmap->width; ++col) {
      if (shadow)
        Put(cell, cellWidth, cellHeight, channels, 0, e->border + e->shadowX + col,
            e->border + e->shadowY + row, u8(i32(f32(p[col]) * e->shadowStrength1)));
      if (channels > 1)
        Put(cell, cellWidth, cellHeight, channels, 1, e->border + col, e->border + row, p[col]);
    }
  }
  // The glyph's solid part goes over its shadow; its soft edge comes back with the blur.
  for (i32 row = 0; row < bitmap->rows; ++row) {
    const u8* p = Row(bitmap, row);
    for (i32 col = 0; col < bitmap->width; ++col)
      if (!shadow || p[col] >= 128)
        Put(cell, cellWidth, cellHeight, channels, 0, e->border + col, e->border + row, p[col]);
  }
}

void EngFontCopyCellToSheet(const u8* cell, i32 cellWidth, i32 cellHeight, i32 channels,
                            u8* sheet, i32 side, i32 x, i32 y) {
  for (i32 row = 0; row < cellHeight; ++row) {
    i32 sy = y + row;
    if (sy < 0 || sy >= side) continue;
    for (i32 col = 0; col < cellWidth; ++col) {
      i32 sx = x + col;
      if (sx < 0 || sx >= side) continue;
      memcpy(sheet + (size_t(sy) * size_t(side) + size_t(sx)) * size_t(channels),
             cell + (size_t(row) * size_t(cellWidth) + size_t(col)) * size_t(channels),
             size_t(channels));
    }
  }
}

bool BinomColor(i32 channels, i32 passes2, i32 passes1, i32 width, i32 height, u8* pixels,
                i32 size) {
  if (channels < 2) passes2 = 0;
  if ((passes1 < 1 && passes2 < 1) || width < 3 || height < 3 || !pixels) return true;
  size_t bytes = size_t(width) * size_t(height) * size_t(channels);
  if (size < 0 || bytes > size_t(size)) return true;
  u8* first = new (std::nothrow) u8[bytes];
  if (!first) {
    DebugError("BinomColor", "No memory (1)");
    return false;
  }
  u8* second = new (std::nothrow) u8[bytes];
  if (!second) {
    delete[] first;
    DebugError("BinomColor", "No memory (2)");
    return false;
  }
  const i32 passes[2] = {passes1, passes2};
  for (i32 channel = 0; channel < channels && channel < 2; ++channel) {
    memcpy(first, pixels, bytes);
    memcpy(second, pixels, bytes);
    u8* from = first;
    u8* to = second;
    for (i32 pass = 0; pass < passes[channel]; ++pass) {
      BlurPass(from, to, width, height, channels, channel);
      u8* t = from;
      from = to;
      to = t;
    }
    for (size_t i = size_t(channel); i < bytes; i += size_t(channels)) pixels[i] = from[i];
  }
  delete[] first;
  delete[] second;
  return true;
}
