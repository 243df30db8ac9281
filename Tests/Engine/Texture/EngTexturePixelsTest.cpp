// A texture's pixel operations on known pixels, on the recording device.
#include <gtest/gtest.h>

#include "Tests/Support/TextureFixture.h"

using namespace plat::gfx;
using tess::test::TextureTest;

namespace {

// The helpers work through rec, the recording device that TextureTest provides, and each test
// makes its own textures with them.
class TexturePixelsTest : public TextureTest {
 protected:
  // An empty texture of that size; the recording device makes it in format when given.
  void Make(EngTexture* t, i32 w, i32 h, u32 alpha, u32 format = 0) {
    // The override lasts for this one creation. With 0 the alpha argument picks the format,
    // A8R8G8B8 for 1 and X8R8G8B8 for 0, so it is put back to 0 to keep a 16-bit request out of
    // the next Make.
    rec.textureFormat = format;
    ASSERT_TRUE(t->CreateEmptyTexture(&w, &h, alpha));
    rec.textureFormat = 0;
  }
  // A sheet whose every pixel tells where it is: blue x, green y, red 7, alpha as given.
  void MakeSheet(EngTexture* t, i32 w, i32 h, u8 alpha) {
    // Coordinates must stay below 256, or x would run into the green byte and y into the red one.
    // With alpha 255 the pixel at (16, 8) is 0xFF070810.
    Make(t, w, h, 1);
    for (i32 y = 0; y < h; ++y)
      for (i32 x = 0; x < w; ++x) SetPixel(*t, x, y, u32(alpha) << 24 | 7u << 16 | u32(y) << 8 | u32(x));
  }
};

TEST_F(TexturePixelsTest, ATileCutFromASheetIsItsRegion) {
  EngTexture sheet, tile, half;
  MakeSheet(&sheet, 32, 24, 255);
  Make(&tile, 8, 8, 1);
  // The numbers are source x, y, width, height, then the same four for the destination, then the
  // blend flag and a last argument that must be 0. The sheet is opaque, so blending gives the same
  // result as a plain copy here.
  ASSERT_TRUE(tile.CopyAlphaChannelFromAnotherTextureInt(&sheet, 16, 8, 8, 8, 0, 0, 8, 8, 1, 0));
  for (i32 y = 0; y < 8; ++y)
    for (i32 x = 0; x < 8; ++x)
      ASSERT_EQ(Pixel(tile, x, y), 0xFF070000u | u32(8 + y) << 8 | u32(16 + x)) << x << "," << y;
  // Scaled by the nearest pixel: a 16 x 16 source into 8 x 8 takes every second one.
  Make(&half, 8, 8, 1);
  // A destination size of -1 takes the whole texture, here 8 x 8. Each step is 16 / 8 = 2, so
  // destination (3, 5) reads source (6, 10).
  ASSERT_TRUE(half.CopyAlphaChannelFromAnotherTexture(&sheet, 0, 0, 16, 16, 0, 0, -1, -1, 0, 0));
  EXPECT_EQ(Pixel(half, 3, 5), 0xFF070000u | 10u << 8 | 6u);
  // Whatever lies outside the destination is skipped.
  ASSERT_TRUE(half.CopyAlphaChannelFromAnotherTextureInt(&sheet, 0, 0, 8, 8, 4, -4, 8, 8, 0, 0));
  // The copy starts at row -4, so its first four rows are lost and row 0 shows source row 4.
  // Column 4 is where it starts, hence source column 0.
  EXPECT_EQ(Pixel(half, 4, 0), 0xFF070000u | 4u << 8 | 0u);
  EXPECT_EQ(Pixel(half, 3, 0), 0xFF070000u | 0u << 8 | 6u) << "left of the copy: as before";
  // The eight columns now cover -4 to 3. Column 0 shows source column 4, and column 4 keeps what
  // the copy before put there.
  ASSERT_TRUE(half.CopyAlphaChannelFromAnotherTextureInt(&sheet, 0, 0, 8, 8, -4, 0, 8, 8, 0, 0));
  EXPECT_EQ(Pixel(half, 0, 0), 0xFF070000u | 0u << 8 | 4u) << "the copy's columns left of 0 skipped";
  EXPECT_EQ(Pixel(half, 4, 0), 0xFF070000u | 4u << 8 | 0u) << "right of the copy: as before";
}

TEST_F(TexturePixelsTest, ABlendedCopyLaysTheSourceOverByItsAlpha) {
  EngTexture from, to;
  Make(&from, 3, 1, 1);
  Make(&to, 3, 1, 1);
  SetPixel(from, 0, 0, 0xFF102030u);
  SetPixel(from, 1, 0, 0x00FFFFFFu);
  SetPixel(from, 2, 0, 0x80FF0000u);
  Fill(to, 0x400000FFu);
  // Three source pixels cover the three blend cases: alpha 255, alpha 0 and alpha 128 in between.
  // Sizes of -1 take the whole of both textures.
  ASSERT_TRUE(to.CopyAlphaChannelFromAnotherTextureInt(&from, 0, 0, -1, -1, 0, 0, -1, -1, 1, 0));
  EXPECT_EQ(Pixel(to, 0, 0), 0xFF102030u) << "opaque: copied";
  EXPECT_EQ(Pixel(to, 1, 0), 0x400000FFu) << "transparent: left";
  // red 255 x 128 / 255 + 0, blue 0 + 255 x 127 / 255; alpha the larger.
  EXPECT_EQ(Pixel(to, 2, 0), 0x8080007Fu);
  // With the blend flag off, alpha is not consulted: the fully transparent white pixel replaces
  // the blue one, its alpha of 0 included.
  ASSERT_TRUE(to.CopyAlphaChannelFromAnotherTextureInt(&from, 0, 0, -1, -1, 0, 0, -1, -1, 0, 0));
  EXPECT_EQ(Pixel(to, 1, 0), 0x00FFFFFFu) << "a plain copy takes every byte";

  // 16-bit with alpha: opaque copied, partly transparent raises only the alpha.
  EngTexture from16, to16;
  Make(&from16, 2, 1, 1, FMT_A4R4G4B4);
  Make(&to16, 2, 1, 1, FMT_A4R4G4B4);
  SetPixel(from16, 0, 0, 0xF123);
  SetPixel(from16, 1, 0, 0x8F00);
  Fill(to16, 0x2456);
  // The second pixel has alpha 8 over a destination alpha of 2. The colour 456 stays and the
  // larger alpha is taken, so 0x2456 becomes 0x8456; the source's red is not mixed in.
  ASSERT_TRUE(to16.CopyAlphaChannelFromAnotherTextureInt(&from16, 0, 0, 2, 1, 0, 0, 2, 1, 1, 0));
  EXPECT_EQ(Pixel(to16, 0, 0), 0xF123u);
  EXPECT_EQ(Pixel(to16, 1, 0), 0x8456u);
}

TEST_F(TexturePixelsTest, CopiesThatCannotBeDoneAreRefusedAndChangeNothing) {
  EngTexture a8, x8, a4, empty;
  Make(&a8, 4, 4, 1);
  Make(&x8, 4, 4, 0);
  Make(&a4, 4, 4, 1, FMT_A4R4G4B4);
  Fill(a8, 0x11223344u);
  EXPECT_TRUE(x8.CopyAlphaChannelFromAnotherTextureInt(&a8, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0))
      << "A8R8G8B8 and X8R8G8B8 go together";
  // Each row breaks one condition of an otherwise valid call. The two numbers in the format
  // message are the source's format, then the destination's: 21 for A8R8G8B8 and 26 for A4R4G4B4.
  struct Case {
    EngTexture* to;
    const EngTexture* from;
    i32 fromW, toW;
    u32 last;
    const char* message;
  } cases[] = {
      {&x8, nullptr, 4, 4, 0, "From texture not ok"},
      {&x8, &empty, 4, 4, 0, "From texture not ok (2)"},
      {&empty, &a8, 4, 4, 0, "To texture not ok"},
      {&a8, &a8, 4, 4, 0, "From and to texture are the same"},
      {&a4, &a8, 4, 4, 0, "Formats are not the same [21,26]"},
      {&x8, &a8, 0, 4, 0, "Invalid from sizes"},
      {&x8, &a8, 4, 0, 0, "Invalid to sizes"},
      {&x8, &a8, 4, 4, 1, "Cps not implemeted yet"},
  };
  // Refilled because the successful copy above changed it; a refused call that still wrote
  // something would show against this value.
  Fill(x8, 0x00ABCDEFu);
  for (const Case& c : cases) {
    // Without the clear, a message logged for an earlier row could satisfy the check for this one.
    log.Clear();
    EXPECT_FALSE(c.to->CopyAlphaChannelFromAnotherTextureInt(c.from, 0, 0, c.fromW, 4, 0, 0,
                                                             c.toW, 4, 1, c.last))
        << c.message;
    EXPECT_TRUE(log.Contains(c.message)) << c.message;
  }
  EXPECT_EQ(Pixel(x8, 2, 2), 0x00ABCDEFu);
  EXPECT_EQ(Pixel(a8, 2, 2), 0x11223344u);
  // A destination that cannot be locked (it is locked already) gives the source back unlocked.
  LockedRect held{};
  // Holding level 0 makes the copy's own lock of the destination fail. It has to be unlocked by
  // hand afterwards, as the copy never owned this lock.
  ASSERT_EQ(x8.dx9->texture->LockRect(0, &held, nullptr, 0), kOk);
  EXPECT_FALSE(x8.CopyAlphaChannelFromAnotherTextureInt(&a8, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0));
  x8.dx9->texture->UnlockRect(0);
  EXPECT_TRUE(log.Contains("LockRect (to): "));
  EXPECT_EQ(Pixel(a8, 0, 0), 0x11223344u) << "the source can be locked again";
}

TEST_F(TexturePixelsTest, TransformPixelsSetsTheChosenChannelsOfARectangle) {
  EngTexture t;
  Make(&t, 12, 8, 1);
  Fill(t, 0x10203040u);
  // The arguments are x, y, width, height, then red, green, blue and alpha from 0 to 1. A channel
  // of -1 is left alone, and a width of -1 from x 0 covers the whole row, so column 11 changes
  // too.
  ASSERT_TRUE(t.TransformPixels(0, 5, -1, 1, 0, -1, -1, -1));
  EXPECT_EQ(Pixel(t, 11, 5), 0x10003040u) << "only the red of row 5";
  EXPECT_EQ(Pixel(t, 0, 4), 0x10203040u);
  // The rectangle covers columns 2 to 4 and rows 1 to 2, which makes (4, 2) its last pixel and (5,
  // 2) the first one outside. Green is 0.5 x 255 = 127.5, cut to 127 (0x7F).
  ASSERT_TRUE(t.TransformPixels(2, 1, 3, 2, -1, 0.5f, -1, 1.01f));
  EXPECT_EQ(Pixel(t, 4, 2), 0xFF207F40u) << "green 127; alpha clamped to 255";
  EXPECT_EQ(Pixel(t, 5, 2), 0x10203040u);
  ASSERT_TRUE(t.TransformPixels(0, 0, -1, -1, 1, 1, 1, 1));
  EXPECT_EQ(Pixel(t, 7, 7), 0xFFFFFFFFu);

  EngTexture x8;
  Make(&x8, 2, 2, 0);
  Fill(x8, 0x11000000u);
  ASSERT_TRUE(x8.TransformPixels(0, 0, -1, -1, 0, 0, 1, 1));
  EXPECT_EQ(Pixel(x8, 1, 1), 0x110000FFu) << "no alpha written without an alpha channel";

  EngTexture a1;
  Make(&a1, 2, 1, 1, FMT_A1R5G5B5);
  Fill(a1, 0x7FFF);
  // 0x7FFF is full colour with the alpha bit clear. Red 0 clears the top five colour bits, leaving
  // 0x03FF, and alpha 1 sets 0x8000. The width of 1 keeps the second pixel out.
  ASSERT_TRUE(a1.TransformPixels(0, 0, 1, 1, 0, -1, -1, 1));
  EXPECT_EQ(Pixel(a1, 0, 0), 0x83FFu);
  EXPECT_EQ(Pixel(a1, 1, 0), 0x7FFFu);

  // The texture is 12 x 8. A width of -1 does not mean the rest of the row: it works from x 0 but
  // is refused from x 10. The other rows are one column too wide, one row above, one row below and
  // empty.
  struct Case {
    i32 x, y, w, h;
    const char* message;
  } refused[] = {{10, 0, -1, 1, "Invalid sizes"}, {0, 0, 13, 1, "Invalid sizes"},
                 {0, -1, 1, 1, "Invalid sizes"},  {0, 8, 1, 1, "Invalid sizes"},
                 {0, 0, 0, 1, "Invalid sizes"}};
  for (const Case& c : refused) {
    log.Clear();
    EXPECT_FALSE(t.TransformPixels(c.x, c.y, c.w, c.h, 0, 0, 0, 0));
    EXPECT_TRUE(log.Contains(std::string("( EngTextureDX9::TransformPixels )    ") + c.message));
  }
  EngTexture r565, none;
  // Only this format is refused here, though the 16-bit helpers tested below do handle R5G6B5.
  Make(&r565, 2, 2, 0, FMT_R5G6B5);
  EXPECT_FALSE(r565.TransformPixels(0, 0, -1, -1, 0, 0, 0, 0));
  EXPECT_TRUE(log.Contains("Unsupported format [23]"));
  EXPECT_FALSE(none.TransformPixels(0, 0, -1, -1, 0, 0, 0, 0));
  EXPECT_TRUE(log.Contains("Texture not ok"));
  // The failure applies to a single lock, so the pixel read at the end can lock the texture again.
  rec.FailNext("Texture.LockRect", kErrInvalidCall);
  EXPECT_FALSE(t.TransformPixels(0, 0, -1, -1, 0, 0, 0, 0));
  EXPECT_TRUE(log.Contains("( EngTextureDX9::TransformPixels )    LockRect: "));
  EXPECT_EQ(Pixel(t, 0, 0), 0xFFFFFFFFu) << "a failed lock writes nothing";
}

TEST(EngTexture16Bit, PixelsWidenAndNarrowByTheirFormat) {
  tess::test::LogCapture log;
  u8 r, g, b, a;
  // Five-bit parts are widened by a shift: 31 becomes 31 x 8 = 248, not 255. A format without
  // alpha reports 255.
  ASSERT_TRUE(EngTextureDX9_GetColPartsFromBit16(FMT_R5G6B5, 0xF81F, &r, &g, &b, &a));
  EXPECT_EQ(r, 248);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 248);
  EXPECT_EQ(a, 255);
  // Four-bit parts other than 0 become n x 16 + 15: green 10 gives 175 and blue 1 gives 31.
  ASSERT_TRUE(EngTextureDX9_GetColPartsFromBit16(FMT_A4R4G4B4, 0xF0A1, &r, &g, &b, &a));
  EXPECT_EQ(a, 255) << "15 widens to 255";
  EXPECT_EQ(r, 0) << "0 stays 0";
  EXPECT_EQ(g, 175);
  EXPECT_EQ(b, 31);
  ASSERT_TRUE(EngTextureDX9_GetColPartsFromBit16(FMT_X1R5G5B5, 0x8000, &r, &g, &b, &a));
  EXPECT_EQ(a, 255);
  u16 v = 0;
  // Each colour keeps its top five bits and alpha its top bit. Red 255 gives 0x7C00, green 8 gives
  // 0x20, blue 7 is lost, and alpha 128 just sets 0x8000; together 0xFC20.
  ASSERT_TRUE(EngTextureDX9_SetBit16FromColParts(FMT_A1R5G5B5, 255, 8, 7, 128, &v));
  EXPECT_EQ(v, 0xFC20);
  // R5G6B5 has no place for alpha, so an alpha of 0 does not show in the result.
  ASSERT_TRUE(EngTextureDX9_SetBit16FromColParts(FMT_R5G6B5, 255, 255, 255, 0, &v));
  EXPECT_EQ(v, 0xFFFF);
  EXPECT_FALSE(EngTextureDX9_SetBit16FromColParts(FMT_A8R8G8B8, 0, 0, 0, 0, &v));
  EXPECT_TRUE(log.Contains("( EngTextureDX9_SetBit16FromColParts )    Format not supported: 21"));
}

}  // namespace
