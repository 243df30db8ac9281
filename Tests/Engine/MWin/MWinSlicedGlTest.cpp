// Sliced texture buttons at three sizes drawn by the toolkit on the GL device: corners and
// edges keep their size while the middle stretches. With a test atlas of known colours, and
// with the game's skin atlas (0101), whose corners must come out the same at every size. Read
// back from the offscreen driver in every run, and from the X server under xvfb-run
// (TESSARON_SCREENSHOT names a PPM file for the picture).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Screens/Skin/TessaronMWinSkinAtlas.h"
#include "Tests/Engine/MWin/MWinFixture.h"
#include "Tests/Engine/MWin/ToolkitDrawFixture.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/GlDeviceFixture.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"

namespace tess::test {
namespace {

constexpr int kCell = 16;    // the atlas' border in texels, a quarter of its 64
constexpr f32 kBorder = 12;  // the same border on the screen, in virtual units (pixels here)

struct Rgb {
  int r, g, b;
};
constexpr Rgb kCorner{220, 40, 40}, kEdge{40, 200, 60}, kMiddle{50, 70, 210};

// 64 x 64: red corners, green edges, a blue middle.
TestImage Atlas() {
  TestImage image{64, 64, std::vector<uint8_t>(64 * 64 * 4)};
  for (uint32_t y = 0; y < 64; ++y) {
    for (uint32_t x = 0; x < 64; ++x) {
      const int edges = (x < kCell || x >= 64 - kCell) + (y < kCell || y >= 64 - kCell);
      const Rgb c = edges == 2 ? kCorner : edges == 1 ? kEdge : kMiddle;
      uint8_t* p = &image.bgra[(size_t(y) * 64 + x) * 4];
      p[0] = uint8_t(c.b);
      p[1] = uint8_t(c.g);
      p[2] = uint8_t(c.r);
      p[3] = 255;
    }
  }
  return image;
}

struct Placed {
  const char* id;
  f32 x, y, w, h;
  const char* text;
};
constexpr Placed kButtons[] = {
    {"Small", 40, 60, 40, 30, ""},
    {"Medium", 120, 60, 160, 60, "Medium"},
    {"Large", 40, 200, 420, 160, "Large"},
};

// The skin's main look's borders in units.
constexpr f32 kSkinBorderX = SkinFindNamed("Main")->style.pixelX;
constexpr f32 kSkinBorderY = SkinFindNamed("Main")->style.pixelY;
constexpr Placed kSkinButtons[] = {
    {"Small", 60, 60, 60, 20, ""},
    {"Medium", 60, 110, 140, 35, "Medium"},
    {"Large", 60, 280, 420, 100, "Large, under the pointer"},
};

class MWinSlicedGlTest : public GlToolkitTest {
 protected:
  explicit MWinSlicedGlTest(bool shown = false) : GlToolkitTest(shown) {}
  void SetUp() override {
    GlToolkitTest::SetUp();
    if (!Ready()) return;
  }
  // The test atlas' frame look on three buttons over the whole screen.
  void BuildTestAtlasScene() {
    WriteFile(dir_.file("atlas.png"), PngBytes(Atlas(), PngKind::kRgba));
    MWinTextures* t = mw_->GetTextures();
    ASSERT_TRUE(t->AddTexture("Atlas", dir_.file("atlas.png").c_str(), 1, 2));
    ASSERT_TRUE(t->AddTextureButton("Frame", "Atlas", 0, 0, 1, 1, "", 0, 0, 0, 0, "", 0, 0, 0, 0,
                                    "", 0, 0, 0, 0));
    ASSERT_TRUE(t->SetTexButDrawStyle("Frame", 3, 0.25f, kBorder, 3, 0.25f, kBorder));
    mw_->Startup();
    MWinWindowInfo info = WindowInfo(0, 0, kScreenW, kScreenH);
    strcpy(info.windowTexBut, "MWIN_TEXBUT_NONE");
    MWinWindow* w = mw_->GetDesktop()->AddCollection("Main")->AddWindow("W", &info);
    for (const Placed& p : kButtons)
      Label(w->AddButton(p.id, MWIN_BUTTON_BASIC, "Frame", p.text, p.x, p.y, p.w, p.h));
  }
  // The skin's window panel (Back1) and its main button look at three sizes, one of them
  // under the pointer, cut from the atlas as the skin's table cuts them.
  void BuildSkinScene() {
    MWinTextures* t = mw_->GetTextures();
    ASSERT_TRUE(t->AddTexture("Skin", TESS_DATA_DIR "/0101.dat", 1, 2));
    const SkinLook& back = SkinFindNamed("Back1")->look[0];
    const SkinDrawStyle& backStyle = SkinFindNamed("Back1")->style;
    ASSERT_TRUE(t->AddTextureButton("Back1", "Skin", back.u0, back.v0, back.u1, back.v1, "", 0, 0,
                                    0, 0, "", 0, 0, 0, 0, "", 0, 0, 0, 0));
    ASSERT_TRUE(t->SetTexButDrawStyle("Back1", 3, backStyle.uvX, backStyle.pixelX, 3,
                                      backStyle.uvY, backStyle.pixelY));
    const SkinLook* main = SkinFindNamed("Main")->look;
    const SkinDrawStyle& mainStyle = SkinFindNamed("Main")->style;
    ASSERT_TRUE(t->AddTextureButton("Main", "Skin", main[0].u0, main[0].v0, main[0].u1, main[0].v1,
                                    "Skin", main[1].u0, main[1].v0, main[1].u1, main[1].v1, "Skin",
                                    main[2].u0, main[2].v0, main[2].u1, main[2].v1, "Skin",
                                    main[3].u0, main[3].v0, main[3].u1, main[3].v1));
    ASSERT_TRUE(t->SetTexButDrawStyle("Main", 3, mainStyle.uvX, kSkinBorderX, 3, mainStyle.uvY,
                                      kSkinBorderY));
    mw_->Startup();
    MWinWindowInfo info = WindowInfo(20, 20, 600, 440);
    strcpy(info.windowTexBut, "Back1");
    MWinWindow* w = mw_->GetDesktop()->AddCollection("Main")->AddWindow("W", &info);
    for (const Placed& p : kSkinButtons)
      Label(w->AddButton(p.id, MWIN_BUTTON_BASIC, "Main", p.text, p.x - 20, p.y - 20, p.w, p.h));
    mw_->HandleInput(MWIN_EVENT_MOUSE_MOVE, 250, 330);  // over the large one
  }
  void Label(MWinButton* b) {
    b->SetFont("Main");
    b->SetTextColour(1, 1, 0.9f, 1);
  }
  void DrawFrame() {
    EngDeviceSetClearColour(0.3f, 0.31f, 0.38f);
    EngDeviceSetViewportFullScreen();
    mw_->Render();
    EngDeviceSyncWithGPU();
  }
  // Each button's corners, edges and middle at the places the slicing puts them.
  void ExpectSlices(const std::vector<unsigned char>& rgb, int stride) {
    auto expect = [&](f32 x, f32 y, Rgb c, const std::string& what) {
      const unsigned char* p = &rgb[(size_t(y) * kScreenW + size_t(x)) * size_t(stride)];
      EXPECT_NEAR(p[0], c.r, 8) << what;
      EXPECT_NEAR(p[1], c.g, 8) << what;
      EXPECT_NEAR(p[2], c.b, 8) << what;
    };
    // Samples away from the seams, where filtering blends the neighbouring slices.
    const f32 in = kBorder / 2;
    for (const Placed& b : kButtons) {
      const std::string id = b.id;
      const f32 quarterW = (b.w - 2 * kBorder) / 4, quarterH = (b.h - 2 * kBorder) / 4;
      expect(b.x + 1, b.y + 1, kCorner, id + " top-left corner");
      // The corner is as big at every size.
      expect(b.x + kBorder - 2, b.y + kBorder - 2, kCorner, id + " top-left corner's end");
      expect(b.x + b.w - in, b.y + b.h - in, kCorner, id + " bottom-right corner");
      expect(b.x + b.w / 2, b.y + in, kEdge, id + " top edge");
      expect(b.x + in, b.y + b.h / 2, kEdge, id + " left edge");
      if (quarterW >= 4 && quarterH >= 4)
        expect(b.x + kBorder + quarterW, b.y + kBorder + quarterH, kMiddle, id + " middle");
    }
  }
  TempDir dir_;
};

// The corners of the skin's look are the same texels drawn at the same scale at every size:
// the top-left and bottom-right corner blocks of the small and medium buttons match pixel for
// pixel (the large one is drawn in its mouse-over look).
void ExpectSameCorners(const std::vector<unsigned char>& rgb, int stride) {
  auto pixel = [&](int x, int y, int c) {
    return int(rgb[(size_t(y) * GlToolkitScreenW + size_t(x)) * size_t(stride) + size_t(c)]);
  };
  const Placed& a = kSkinButtons[0];
  const Placed& b = kSkinButtons[1];
  int differing = 0;
  for (int dy = 0; dy < int(kSkinBorderY); ++dy) {
    for (int dx = 0; dx < int(kSkinBorderX); ++dx) {
      for (int c = 0; c < 3; ++c) {
        differing += std::abs(pixel(int(a.x) + dx, int(a.y) + dy, c) -
                              pixel(int(b.x) + dx, int(b.y) + dy, c)) > 8;
        const int ax = int(a.x + a.w) - 1 - dx, ay = int(a.y + a.h) - 1 - dy;
        const int bx = int(b.x + b.w) - 1 - dx, by = int(b.y + b.h) - 1 - dy;
        differing += std::abs(pixel(ax, ay, c) - pixel(bx, by, c)) > 8;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  // And the look is there at all: the rim differs from the window panel around it.
  EXPECT_NE(pixel(int(b.x) + 3, int(b.y + b.h / 2), 0), pixel(int(b.x) - 8, int(b.y + b.h / 2), 0));
}

TEST_F(MWinSlicedGlTest, CornersAndEdgesKeepTheirSizeAtThreeSizes) {
  BuildTestAtlasScene();
  DrawFrame();
  std::string pixels = ReadPixels();
  ExpectSlices(std::vector<unsigned char>(pixels.begin(), pixels.end()), 4);
}

TEST_F(MWinSlicedGlTest, TheSkinsButtonCornersAreTheSameAtEverySize) {
  BuildSkinScene();
  DrawFrame();
  std::string pixels = ReadPixels();
  ExpectSameCorners(std::vector<unsigned char>(pixels.begin(), pixels.end()), 4);
}

class MWinSlicedX11Test : public MWinSlicedGlTest {
 protected:
  MWinSlicedX11Test() : MWinSlicedGlTest(true) {}
  void SetUp() override {
    if (!driver_.Use()) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
    MWinSlicedGlTest::SetUp();
  }
  std::vector<unsigned char> Shot() {
    for (int i = 0; i < 2; ++i) {
      DrawFrame();
      EngDeviceSwapBuffers();
    }
    return Screenshot(window_, kScreenW, kScreenH);
  }
  X11VideoDriver driver_;
};

TEST_F(MWinSlicedX11Test, TheTestAtlasAtThreeSizesOnScreen) {
  BuildTestAtlasScene();
  std::vector<unsigned char> shot = Shot();
  ASSERT_EQ(shot.size(), size_t(kScreenW * kScreenH * 3));
  ExpectSlices(shot, 3);
}

TEST_F(MWinSlicedX11Test, TheSkinAtThreeSizesOnScreen) {
  BuildSkinScene();
  std::vector<unsigned char> shot = Shot();
  ASSERT_EQ(shot.size(), size_t(kScreenW * kScreenH * 3));
  ExpectSameCorners(shot, 3);
}

}  // namespace
}  // namespace tess::test
