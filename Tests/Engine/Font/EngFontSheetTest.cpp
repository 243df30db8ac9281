// The glyph sheets on the CPU: cell sizes, where cells go, glyph bitmaps written into cells
// and the sheet blur.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Engine/Font/EngFontSheet.h"

namespace {

EngFontEffects Effects(i32 border, i32 shadowX, i32 shadowY, f32 strength) {
  EngFontEffects e{};
  e.border = border;
  e.shadowX = shadowX;
  e.shadowY = shadowY;
  e.shadowStrength1 = strength;
  return e;
}

TEST(EngFontSheet, CellSizes) {
  struct Row {
    i32 border, shadowX, shadowY, width, rows, cellWidth, cellHeight;
  };
  const Row rows[] = {
      {0, 0, 0, 10, 20, 10, 20},     // the bitmap alone
      {1, 4, 6, 10, 20, 16, 28},     // the UI font's border and shadow
      {1, 4, 6, 0, 0, 2, 2},         // a space: an empty 2 x 2 cell
      {1, 4, 6, 5001, 20, 2, 2},     // no real bitmap
      {1, -2, -3, 10, 20, 10, 19},   // a shadow up and left takes room off
      {0, -20, 0, 10, 20, 2, 2},     // ... but never all of it
  };
  for (const Row& r : rows) {
    EngFontEffects e = Effects(r.border, r.shadowX, r.shadowY, 0.5f);
    i32 w = -1, h = -1;
    EngFontGetGlyphCellSize(&e, r.width, r.rows, &w, &h);
    EXPECT_EQ(w, r.cellWidth) << r.width << " x " << r.rows << " border " << r.border;
    EXPECT_EQ(h, r.cellHeight) << r.width << " x " << r.rows << " border " << r.border;
  }
}

TEST(EngFontSheet, Allocation) {
  // Border 1: a gap of 3 between cells and at the sheet's edges.
  struct Row {
    EngFontSheetCursor before;
    i32 w, h;
    EngFontPlacement placement;
    i32 x, y;
    EngFontSheetCursor after;
  };
  const Row rows[] = {
      // The first cell opens sheet 1 at (3, 3).
      {{0, 0, 0, 0}, 40, 50, EFP_NEW_SHEET, 3, 3, {1, 46, 3, 50}},
      // Next to it on the row; the row grows to the taller cell.
      {{1, 46, 3, 50}, 40, 60, EFP_SAME_SHEET, 46, 3, {1, 89, 3, 60}},
      // Width 100 at x 420 passes the side of 512: a new row at x 3, the next cell at 106.
      {{1, 420, 3, 60}, 100, 50, EFP_SAME_SHEET, 3, 66, {1, 106, 66, 50}},
      // Exactly up to the side still fits.
      {{1, 412, 3, 60}, 100, 50, EFP_SAME_SHEET, 412, 3, {1, 515, 3, 60}},
      // No room below the last row: the next sheet.
      {{1, 420, 400, 60}, 100, 50, EFP_NEW_SHEET, 3, 3, {2, 106, 3, 50}},
      // Fits on the row but not in height: the next sheet as well.
      {{2, 3, 480, 10}, 20, 40, EFP_NEW_SHEET, 3, 3, {3, 26, 3, 40}},
      // Larger than a sheet: refused, nothing moves.
      {{1, 46, 3, 50}, 510, 20, EFP_TOO_LARGE, -1, -1, {1, 46, 3, 50}},
      {{1, 46, 3, 50}, 20, 600, EFP_TOO_LARGE, -1, -1, {1, 46, 3, 50}},
  };
  for (const Row& r : rows) {
    EngFontSheetCursor c = r.before;
    i32 x = -1, y = -1;
    EXPECT_EQ(EngFontSheetPlace(&c, 512, 3, r.w, r.h, &x, &y), r.placement)
        << r.w << " x " << r.h << " at " << r.before.x << ", " << r.before.y;
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(c.sheetCount, r.after.sheetCount);
    EXPECT_EQ(c.x, r.after.x);
    EXPECT_EQ(c.y, r.after.y);
    EXPECT_EQ(c.rowHeight, r.after.rowHeight);
  }
}

TEST(EngFontSheet, BlurWeights) {
  // One interior value of 255 in a 9 x 9 image; the values at the centre, a direct and a
  // diagonal neighbour after the passes.
  struct Row {
    i32 passes, centre, direct, diagonal;
  };
  const Row rows[] = {{0, 255, 0, 0}, {1, 63, 31, 15}, {3, 24, 17, 13}};
  for (const Row& r : rows) {
    std::vector<u8> image(81, 0);
    image[4 * 9 + 4] = 255;
    ASSERT_TRUE(BinomColor(1, 0, r.passes, 9, 9, image.data(), 81));
    EXPECT_EQ(image[4 * 9 + 4], r.centre) << r.passes << " passes";
    EXPECT_EQ(image[4 * 9 + 5], r.direct) << r.passes << " passes";
    EXPECT_EQ(image[3 * 9 + 4], r.direct) << r.passes << " passes";
    EXPECT_EQ(image[5 * 9 + 5], r.diagonal) << r.passes << " passes";
  }
}

TEST(EngFontSheet, BlurTakesTheFrameFromTheInnerNeighbours) {
  // A 5 x 4 image: after one pass the frame holds the inner neighbours' previous values.
  std::vector<u8> image = {10, 20, 30, 40, 50,   //
                           60, 70, 80, 90, 100,  //
                           110, 120, 130, 140, 150,  //
                           160, 170, 180, 190, 200};
  const std::vector<u8> before = image;
  ASSERT_TRUE(BinomColor(1, 0, 1, 5, 4, image.data(), 20));
  for (i32 x = 0; x < 5; ++x) {
    EXPECT_EQ(image[x], before[5 + x]) << "top row, column " << x;
    EXPECT_EQ(image[15 + x], before[10 + x]) << "bottom row, column " << x;
  }
  for (i32 y = 1; y < 3; ++y) {
    EXPECT_EQ(image[y * 5], before[y * 5 + 1]) << "left column, row " << y;
    EXPECT_EQ(image[y * 5 + 4], before[y * 5 + 3]) << "right column, row " << y;
  }
  // Inside, a linear ramp keeps its value under the symmetric mean.
  EXPECT_EQ(image[5 + 1], 70);
}

// The 3 x 3 weights written out, one pass over one channel of an interleaved image, as the
// blur is defined: the mean inside, the source's inner neighbours on the frame.
void ReferencePass(std::vector<u8>* image, i32 w, i32 h, i32 channels, i32 channel) {
  const std::vector<u8> from = *image;
  auto at = [&](i32 x, i32 y) { return i32(from[size_t((y * w + x) * channels + channel)]); };
  auto set = [&](i32 x, i32 y, i32 v) {
    (*image)[size_t((y * w + x) * channels + channel)] = u8(v);
  };
  for (i32 y = 1; y < h - 1; ++y) {
    for (i32 x = 1; x < w - 1; ++x)
      set(x, y,
          (4 * at(x, y) + 2 * (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1)) +
           at(x - 1, y - 1) + at(x + 1, y - 1) + at(x - 1, y + 1) + at(x + 1, y + 1)) /
              16);
    set(0, y, at(1, y));
    set(w - 1, y, at(w - 2, y));
  }
  for (i32 x = 0; x < w; ++x) {
    set(x, 0, at(x, 1));
    set(x, h - 1, at(x, h - 2));
  }
}

TEST(EngFontSheet, BlurEqualsTheWrittenOutWeightsOnNoise) {
  struct Row {
    i32 channels, passes1, passes2, w, h;
  };
  const Row rows[] = {{1, 1, 0, 3, 3},  {2, 1, 0, 5, 4},   {2, 0, 2, 37, 23},
                      {2, 3, 2, 64, 9}, {1, 4, 9, 17, 31}, {3, 2, 1, 12, 12}};
  u32 seed = 12345;
  for (const Row& r : rows) {
    std::vector<u8> image(size_t(r.w * r.h * r.channels));
    for (u8& v : image) v = u8((seed = seed * 1103515245u + 12345u) >> 24);
    std::vector<u8> expected = image;
    for (i32 p = 0; p < r.passes1; ++p) ReferencePass(&expected, r.w, r.h, r.channels, 0);
    for (i32 p = 0; r.channels > 1 && p < r.passes2; ++p)
      ReferencePass(&expected, r.w, r.h, r.channels, 1);
    ASSERT_TRUE(BinomColor(r.channels, r.passes2, r.passes1, r.w, r.h, image.data(),
                           i32(image.size())));
    EXPECT_EQ(image, expected) << r.channels << " channels, " << r.w << " x " << r.h;
  }
}

// A 3 x 2 glyph whose second column is solid and first faint.
struct Glyph {
  std::vector<u8> storage;
  EngFontBitmap bitmap;
};

Glyph MakeGlyph(i32 pitch) {
  const u8 rows[2][3] = {{100, 200, 250}, {50, 255, 130}};
  Glyph g;
  i32 step = pitch < 0 ? -pitch : pitch;
  g.storage.assign(size_t(step) * 2, 7);  // padding bytes beyond the width are never read
  for (i32 r = 0; r < 2; ++r) {
    i32 stored = pitch < 0 ? 1 - r : r;
    for (i32 c = 0; c < 3; ++c) g.storage[size_t(stored * step + c)] = rows[r][c];
  }
  g.bitmap = EngFontBitmap{g.storage.data(), 3, 2, pitch};
  return g;
}

TEST(EngFontSheet, GlyphCellReadsTheBitmapByItsPitch) {
  EngFontEffects e = Effects(1, 0, 0, 0.0f);
  const std::vector<u8> expected = {0, 0,   0,   0,   0,   //
                                    0, 100, 200, 250, 0,   //
                                    0, 50,  255, 130, 0,   //
                                    0, 0,   0,   0,   0};
  for (i32 pitch : {3, 8, -3, -8}) {
    Glyph g = MakeGlyph(pitch);
    std::vector<u8> cell(20, 0);
    EngFontWriteGlyphCell(&e, &g.bitmap, 1, cell.data(), 5, 4);
    EXPECT_EQ(cell, expected) << "pitch " << pitch;
  }
}

TEST(EngFontSheet, ShadowUnderTheSolidPartOfTheGlyph) {
  // Border 0, shadow (1, 1) at half strength: the shadow first, then only coverage of 128 and
  // more on top of it.
  EngFontEffects e = Effects(0, 1, 1, 0.5f);
  Glyph g = MakeGlyph(3);
  std::vector<u8> cell(12, 0);
  EngFontWriteGlyphCell(&e, &g.bitmap, 1, cell.data(), 4, 3);
  const std::vector<u8> expected = {0, 200, 250, 0,   //
                                    0, 255, 130, 125,  //
                                    0, 25,  127, 65};
  EXPECT_EQ(cell, expected);
}

TEST(EngFontSheet, NegativeShadowStaysInsideTheCell) {
  Glyph g = MakeGlyph(3);
  for (i32 shadow : {-1, -2, -3}) {
    EngFontEffects e = Effects(0, shadow, shadow, 1.0f);
    i32 w, h;
    EngFontGetGlyphCellSize(&e, 3, 2, &w, &h);
    // Guard bytes on either side of the cell catch a write outside it.
    std::vector<u8> memory(size_t(w * h) + 4, 0xEE);
    u8* cell = memory.data() + 2;
    std::fill(cell, cell + w * h, u8(0));
    EngFontWriteGlyphCell(&e, &g.bitmap, 1, cell, w, h);
    EXPECT_EQ(memory[0], 0xEE) << "shadow " << shadow;
    EXPECT_EQ(memory[1], 0xEE) << "shadow " << shadow;
    EXPECT_EQ(memory[size_t(w * h) + 2], 0xEE) << "shadow " << shadow;
    EXPECT_EQ(memory[size_t(w * h) + 3], 0xEE) << "shadow " << shadow;
  }
}

TEST(EngFontSheet, CellCopiedIntoTheSheetIsClippedToIt) {
  std::vector<u8> sheet(16, 0);
  const u8 cell[4] = {1, 2, 3, 4};
  EngFontCopyCellToSheet(cell, 2, 2, 1, sheet.data(), 4, 3, 3);
  const std::vector<u8> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(sheet, expected);
}

}  // namespace
