// Text drawn through the GL implementation into a 640 x 480 window (one pixel a virtual
// unit), read back: colour over the glyphs' coverage and nothing outside, the darker halo of
// the border and shadow, and a paragraph in each alignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/GlDeviceFixture.h"

using tess::test::CreateUiFont;
using tess::test::UiFontEffects;

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct Box {
  f32 left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  bool Contains(int x, int y, f32 margin) const {
    return x + 1 > left - margin && x < right + margin && y + 1 > top - margin &&
           y < bottom + margin;
  }
};

// The union of the quads DrawString places for the text at (x, y), unscaled.
Box QuadsOf(const EngFont& font, f32 x, f32 y, const char* text) {
  Box b;
  f32 pen = 0;
  for (const char* p = text; *p; ++p) {
    const i32 c = u8(*p);
    const EngFontCharPlacement& place = font.charPlacements[c];
    const f32 left = x + pen + place.xOffset, top = y - place.yOffset;
    b.left = std::min(b.left, left);
    b.top = std::min(b.top, top);
    b.right = std::max(b.right, left + font.charQuads[c].lastRect[2]);
    b.bottom = std::max(b.bottom, top + font.charQuads[c].lastRect[3]);
    pen += font.advances[c];
  }
  return b;
}

class FontGlTest : public tess::test::GlDeviceTest {
 protected:
  FontGlTest() : GlDeviceTest(kWidth, kHeight) {}
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(device_->Create(1, kWidth, kHeight, 32, 60));
    EngFontSetLogMissingChars(0);
  }
  void TearDown() override {
    plain.Destroy();
    effects.Destroy();
    EngFontSetLogMissingChars(1);
    GlDeviceTest::TearDown();
  }
  // A frame cleared to the colour with the text drawn at (x, y), read back.
  std::string Frame(EngFont* font, f32 x, f32 y, const char* text, f32 grey = 0.0f) {
    EngDeviceSetClearColour(grey, grey, grey);
    EngDeviceSetViewportFullScreen();
    EngDeviceClearScreenAndZBuffer();
    EXPECT_TRUE(EngDeviceBeginRendering());
    font->DrawStringAligned(x, y, 0, 0, text, 1);
    std::string pixels = ReadPixels();
    EngDeviceEndRendering();
    return pixels;
  }
  static const u8* At(const std::string& pixels, int x, int y) {
    return reinterpret_cast<const u8*>(pixels.data()) + (size_t(y) * kWidth + size_t(x)) * 4;
  }
  void CreateBoth() {
    ASSERT_TRUE(CreateUiFont(&plain));
    EngFontEffects e = UiFontEffects();
    effects.SetEffects(&e);
    ASSERT_TRUE(CreateUiFont(&effects));
  }
  EngFont plain;
  EngFont effects;
};

TEST_F(FontGlTest, TextInItsColourOverItsCoverageAndNothingOutside) {
  CreateBoth();
  const char* text = "Tessaron 48";
  plain.SetColour(1.0f, 0.5f, 0.0f, 1.0f);
  const std::string pixels = Frame(&plain, 100, 200, text);
  const Box box = QuadsOf(plain, 100, 200, text);
  int full = 0, lit = 0, outside = 0, offHue = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const u8* p = At(pixels, x, y);
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      ++lit;
      if (!box.Contains(x, y, 1.0f)) ++outside;
      // Blended over black: the colour times the coverage, so green stays half of red.
      if (std::abs(2 * p[1] - p[0]) > 3 || p[2] > 1) ++offHue;
      if (p[0] >= 253 && std::abs(p[1] - 128) <= 2) ++full;
    }
  EXPECT_GT(lit, 300);
  EXPECT_GT(full, 100) << "the glyphs' solid parts take the colour itself";
  EXPECT_EQ(outside, 0) << "nothing is drawn outside the glyphs' quads";
  EXPECT_EQ(offHue, 0) << "every drawn pixel is the colour times its coverage";
}

TEST_F(FontGlTest, AlignmentsMoveTheLineByItsWidthAndHeight) {
  CreateBoth();
  plain.SetColour(1, 1, 1, 1);
  plain.SetScale(2.0f, 4.0f);
  const char* text = "Hd";
  const f32 w = plain.GetStringWidth(text), h = plain.GetHeight(1);
  for (u8 hAlign = 0; hAlign < 3; ++hAlign)
    for (u8 vAlign = 0; vAlign < 3; ++vAlign) {
      EngDeviceSetClearColour(0, 0, 0);
      EngDeviceSetViewportFullScreen();
      EngDeviceClearScreenAndZBuffer();
      ASSERT_TRUE(EngDeviceBeginRendering());
      plain.DrawStringAligned(320, 240, hAlign, vAlign, text, 1);
      const std::string pixels = ReadPixels();
      EngDeviceEndRendering();
      // Where the quads go for the line moved left by 0, w / 2 or w and up by 0, h / 2 or h,
      // scaled about that point.
      const f32 x = 320 - w * 0.5f * hAlign, y = 240 - h * 0.5f * vAlign;
      Box quads = QuadsOf(plain, 0, 0, text);
      quads = {x + quads.left * 2, y + quads.top * 4, x + quads.right * 2, y + quads.bottom * 4};
      Box lit;
      for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px)
          if (At(pixels, px, py)[0] > 0) {
            lit.left = std::min(lit.left, f32(px));
            lit.top = std::min(lit.top, f32(py));
            lit.right = std::max(lit.right, f32(px + 1));
            lit.bottom = std::max(lit.bottom, f32(py + 1));
          }
      const std::string what = "align " + std::to_string(hAlign) + ", " + std::to_string(vAlign);
      ASSERT_LT(lit.left, lit.right) << what;
      EXPECT_GE(lit.left, quads.left - 1) << what;
      EXPECT_LE(lit.right, quads.right + 1) << what;
      EXPECT_GE(lit.top, quads.top - 1) << what;
      EXPECT_LE(lit.bottom, quads.bottom + 1) << what;
      // The glyphs fill most of their quads, so the quads cannot be elsewhere.
      EXPECT_LT(lit.left - quads.left, 12) << what;
      EXPECT_LT(quads.bottom - lit.bottom, 12) << what;
    }
}

TEST_F(FontGlTest, BorderAndShadowLeaveADarkerHaloAroundTheGlyphs) {
  CreateBoth();
  // Without a colour the default material would draw the text black.
  plain.SetColour(1, 1, 1, 1);
  effects.SetColour(1, 1, 1, 1);
  plain.SetScale(3.0f, 6.0f);
  effects.SetScale(3.0f, 6.0f);
  const std::string sharp = Frame(&plain, 40, 150, "Halo");
  const std::string soft = Frame(&effects, 40, 150, "Halo");
  int halo = 0, haloBright = 0, core = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const u8 s = At(sharp, x, y)[0], e = At(soft, x, y)[0];
      if (s == 0 && e > 0) {
        ++halo;
        if (e > 160) ++haloBright;
      }
      if (e >= 250) ++core;
    }
  EXPECT_GT(halo, 500) << "the shadow and the blur reach past the sharp glyphs";
  EXPECT_LT(haloBright, halo / 20) << "and are darker than the glyphs";
  EXPECT_GT(core, 500) << "the glyphs themselves keep their full colour";
}

TEST_F(FontGlTest, AParagraphInEachAlignment) {
  EngFontEffects e = UiFontEffects();
  effects.SetEffects(&e);
  ASSERT_TRUE(CreateUiFont(&effects));
  effects.SetScale(0.35f, 1.0f);
  effects.SetColour(1.0f, 1.0f, 0.9f, 1.0f);
  EngDeviceSetClearColour(0.3f, 0.31f, 0.38f);
  EngDeviceSetViewportFullScreen();
  EngDeviceClearScreenAndZBuffer();
  ASSERT_TRUE(EngDeviceBeginRendering());
  i32 lines[3] = {};
  tess::test::DrawParagraphs(&effects, lines);
  const std::string pixels = ReadPixels();
  EngDeviceEndRendering();
  const u8* background = At(pixels, 0, 0);
  const f32 step = effects.GetHeight(1);
  for (i32 i = 0; i < 3; ++i) {
    const tess::test::ParagraphBox& b = tess::test::kParagraphBoxes[i];
    EXPECT_GE(lines[i], 3) << "box " << i;
    // Each line's lit columns start at the anchor, centre on it or end at it. The rows
    // measured lie below the descenders and the shadow of the line above.
    for (i32 line = 0; line < lines[i]; ++line) {
      int first = kWidth, last = -1;
      const int y0 = int(b.top + line * step) + 6, y1 = int(b.top + (line + 1) * step);
      for (int y = y0; y < y1 && y < kHeight; ++y)
        for (int x = int(b.left) - 20; x < int(b.left + b.width) + 20; ++x) {
          if (x < 0 || x >= kWidth) continue;
          const u8* p = At(pixels, x, y);
          if (std::abs(p[0] - background[0]) > 24) {
            first = std::min(first, x);
            last = std::max(last, x);
          }
        }
      ASSERT_LE(first, last) << "box " << i << " line " << line << " shows text";
      const f32 anchor = b.AnchorX();
      const f32 at = b.align == 0 ? f32(first) : b.align == 1 ? (first + last) / 2.0f : f32(last);
      EXPECT_NEAR(at, anchor, 4.0f) << "box " << i << " line " << line;
    }
  }
}

}  // namespace
