// The UI font on a real X server (run under xvfb-run): a paragraph in each alignment, and a
// line at the font's own scale, as the X server shows them. TESSARON_SCREENSHOT names a PPM
// file for the picture; TESSARON_HOLD_WINDOW_SECONDS keeps the window up for a screenshot.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Core/EngClock.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/GlDeviceFixture.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

class FontX11Test : public tess::test::GlDeviceTest {
 protected:
  FontX11Test() : GlDeviceTest(kWidth, kHeight, true) {}
  void SetUp() override {
    if (!driver_.Use()) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
    GlDeviceTest::SetUp();
  }
  void TearDown() override {
    font_.Destroy();
    GlDeviceTest::TearDown();
  }
  void DrawFrame() {
    EngDeviceSetClearColour(0.3f, 0.31f, 0.38f);
    EngDeviceSetViewportFullScreen();
    EngDeviceClearScreenAndZBuffer();
    ASSERT_TRUE(EngDeviceBeginRendering());
    font_.SetColour(1.0f, 1.0f, 0.9f, 1.0f);
    font_.SetScale(0.35f, 1.0f);
    tess::test::DrawParagraphs(&font_);
    font_.SetScale(1.0f, 1.0f);
    font_.SetColour(0.6f, 0.9f, 1.0f, 1.0f);
    font_.DrawStringAligned(320, 330, 1, 1, "Tessaron 1.6", 1);
    EngDeviceEndRendering();
    EngDeviceSyncWithGPU();
    EngDeviceSwapBuffers();
  }
  tess::test::X11VideoDriver driver_;
  EngFont font_;
};

TEST_F(FontX11Test, AParagraphInEachAlignmentOnScreen) {
  ASSERT_TRUE(device_->Create(1, kWidth, kHeight, 32, 60));
  EngFontSetLogMissingChars(0);
  EngFontEffects effects = tess::test::UiFontEffects();
  font_.SetEffects(&effects);
  ASSERT_TRUE(tess::test::CreateUiFont(&font_));
  EngFontSetLogMissingChars(1);
  DrawFrame();
  std::vector<unsigned char> shot = tess::test::Screenshot(window_, kWidth, kHeight);
  ASSERT_EQ(shot.size(), size_t(kWidth * kHeight * 3));
  // Text in each of the three boxes and in the line below them, on the background.
  auto textPixels = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += shot[(size_t(y) * kWidth + size_t(x)) * 3 + 2] > 200;
    return n;
  };
  for (const tess::test::ParagraphBox& b : tess::test::kParagraphBoxes)
    EXPECT_GT(textPixels(int(b.left), int(b.top), int(b.left + b.width), int(b.top + b.height)),
              1000);
  EXPECT_GT(textPixels(100, 315, 540, 345), 500);
  EXPECT_EQ(textPixels(0, 400, kWidth, kHeight), 0);

  if (const char* hold = getenv("TESSARON_HOLD_WINDOW_SECONDS")) {
    f64 end = EngMiscUpdateTime() + atof(hold);
    while (EngMiscUpdateTime() < end) {
      DrawFrame();
      SDL_PumpEvents();
      SDL_Delay(20);
    }
  }
}

}  // namespace
