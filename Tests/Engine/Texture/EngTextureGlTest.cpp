// Textures, triangle lists, the dim and the texture cursor on the GL implementation, read back
// pixel by pixel.
#include <SDL2/SDL_opengl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/EngDeviceWindowHolder.h"
#include "Engine/Device/EngDim.h"
#include "Engine/Draw/EngTriangleList.h"
#include "Engine/Font/EngFont.h"
#include "Engine/Texture/EngTexture.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngResModes.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatMsgBox.h"
#include "Tests/Support/GlDeviceFixture.h"
#include "Tests/Support/GlDrivers.h"
#include "Tests/Support/ImageFiles.h"
#include "Platform/Gfx/GlDevice.h"
#include "Tests/Support/NeedsDisplay.h"

using tess::test::TestImage;

namespace {

class GlTextureTest : public tess::test::GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(device_->Create(1, W, H, 32, 60));
    EngDeviceSetViewportFullScreen();
  }
  void TearDown() override {
    EngDimDestroyGraphics();
    GlDeviceTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_.file(name);
    tess::test::WriteFile(path, bytes);
    return path;
  }
  // Clears to a colour and draws the texture over the whole screen in 2-D mode.
  void DrawFullScreen(EngTexture* t) {
    EngDeviceSetClearColour(0, 0, 0);
    EngDeviceClearScreen();
    ASSERT_TRUE(EngDeviceBeginRendering());
    EngDevicePrepareFor2D(1);
    t->DrawRatioed(0, 0, 640, 480);
    EngDeviceRestoreAfter2D();
    EngDeviceEndRendering();
  }
  // Two colours per 8 x 8 tile of the sheet, top half and bottom half, from its column and row.
  static void TileColours(int c, int r, uint8_t* top, uint8_t* bottom) {
    const uint8_t t[3] = {200, uint8_t(r * 40), uint8_t(c * 32)}, b[3] = {uint8_t(r * 40), uint8_t(c * 32), 200};
    memcpy(top, t, 3);
    memcpy(bottom, b, 3);
  }
  tess::test::TempDir dir_;
};

TEST_F(GlTextureTest, ALoadedImageDrawnFullScreenShowsItsPixels) {
  // Blocks of one colour, so that the filtering at block edges does not matter in between.
  const TestImage image = tess::test::BlockImage(W, H);
  EngTexture t;
  ASSERT_TRUE(t.LoadFromFile(Write("1000.dat", tess::test::PngBytes(image, tess::test::PngKind::kRgb)).c_str(), 0,
                             ETAT_OPAQUE));
  DrawFullScreen(&t);
  for (int y = 4; y < H; y += 8)
    for (int x = 4; x < W; x += 8) {
      const uint8_t* p = image.At(x, y);
      ExpectPixel(x, y, p[2], p[1], p[0], "block centre");
    }
}

TEST_F(GlTextureTest, ATileCutFromAnEightBySixSheetShowsItsRegion) {
  TestImage sheet{64, 48, std::vector<uint8_t>(64 * 48 * 4)};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t top[3], bottom[3];
      TileColours(x / 8, y / 8, top, bottom);
      uint8_t* p = &sheet.bgra[size_t(y * 64 + x) * 4];
      memcpy(p, y % 8 < 4 ? top : bottom, 3);
      p[3] = 255;
    }
  EngTexture tiles, tile;
  ASSERT_TRUE(tiles.LoadFromFile(Write("sheet.dat", tess::test::PngBytes(sheet, tess::test::PngKind::kRgba)).c_str(),
                                 1, ETAT_FROM_FILE));
  i32 w = 8, h = 8;
  ASSERT_TRUE(tile.CreateEmptyTexture(&w, &h, 1));
  ASSERT_TRUE(tile.CopyAlphaChannelFromAnotherTextureInt(&tiles, 5 * 8, 3 * 8, 8, 8, 0, 0, 8, 8, 1, 0));
  DrawFullScreen(&tile);
  uint8_t top[3], bottom[3];
  TileColours(5, 3, top, bottom);
  ExpectPixel(W / 2, H / 4, top[2], top[1], top[0], "the tile's top half");
  ExpectPixel(W / 2, 3 * H / 4, bottom[2], bottom[1], bottom[0], "the tile's bottom half");
}

TEST_F(GlTextureTest, TheDimDarkensWhiteToItsGreyAlsoInASubViewport) {
  struct Case {
    f32 alpha;
    int grey;
  } cases[] = {{0.0f, 255}, {0.5f, 128}, {1.0f, 0}, {1.7f, 0}, {-0.3f, 255}};
  for (const Case& c : cases) {
    EngDeviceSetViewportFullScreen();
    EngDeviceSetClearColour(1, 1, 1);
    EngDeviceClearScreen();
    EngDimRender(c.alpha);
    ExpectPixel(W / 2, H / 2, c.grey, c.grey, c.grey, "dim " + std::to_string(c.alpha));
    ExpectPixel(0, 0, c.grey, c.grey, c.grey, "dim at the corner");
  }
  EngDeviceSetViewportFullScreen();
  EngDeviceClearScreen();
  const EngViewport part{16, 12, 32, 24, 0.0f, 1.0f};
  EngDeviceSetViewportToViewportStruct(&part);
  EngDimRender(0.5f);
  ExpectPixel(W / 2, H / 2, 128, 128, 128, "inside the viewport");
  ExpectPixel(17, 13, 128, 128, 128, "at the viewport's corner");
  ExpectPixel(4, 4, 255, 255, 255, "outside the viewport");
  ExpectPixel(W - 4, H - 4, 255, 255, 255, "outside the viewport");
}

TEST_F(GlTextureTest, AColouredTriangleListShowsItsTriangles) {
  EngTriangleList list;
  ASSERT_TRUE(list.Create(ETLVT_POS_COL, nullptr, 2));
  // The left and right halves of the screen, each cut along its diagonal; clockwise on screen.
  list.SetPositionsRatioed(0, 0, 0, 0, 320, 0, 0, 0, 480, 0);
  list.SetPositionsRatioed(1, 640, 0, 0, 640, 480, 0, 320, 480, 0);
  list.SetColour(0, 1, 0, 0, 1);
  list.SetColour(1, 0, 0, 1, 1);
  EngDeviceSetClearColour(0, 0, 0);
  EngDeviceClearScreen();
  EngDevicePrepareFor2D(1);
  list.Draw();
  EngDeviceRestoreAfter2D();
  ExpectPixel(4, 4, 255, 0, 0, "the first triangle");
  ExpectPixel(W - 4, H - 4, 0, 0, 255, "the second triangle");
  ExpectPixel(W - 4, 4, 0, 0, 0, "between them");
  ExpectPixel(4, H - 4, 0, 0, 0, "between them");
}

TEST(GlTextureCursor, IsDrawnWithItsHotSpotOnThePointerAndGoesWithTheDevice) {
  tess::test::GlProgram gl;
  if (!gl.Start()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  tess::test::LogCapture log;
  tess::test::TempDir dir;
  // A yellow square: drawn with blending type 3 over black it stays yellow.
  TestImage image{8, 8, std::vector<uint8_t>(8 * 8 * 4)};
  for (size_t i = 0; i < image.bgra.size(); i += 4) image.bgra[i + 1] = image.bgra[i + 2] = 255;
  const std::string file = dir.file("0300.dat");
  tess::test::WriteFile(file, tess::test::TgaBytes(image, 32, true, false));

  EngWindow* window = gl.MakeWindow(96, 64, 0);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(ComDxWinSetupTextureCursor(window, file.c_str(), 2, ETAT_FROM_FILE, 16, 12, 1, 4, 3));
  if (!window->CreateGraphicsDevice()) TESS_SKIP_WITHOUT_DISPLAY() << "no GL context for the window";
  tess::test::PinGlDrivers();
  ASSERT_TRUE(window->cursor.texture.IsCreated());
  // On an X server the real pointer may lie over the new window, whose entry and moves arrive
  // a little later: they are taken first, so that the pointer is where the test puts it.
  for (int i = 0; i < 50; i++) {
    while (ComDxWinPumpMessage() > 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  plat::test::ClearQueue();  // what earlier windows of the process left queued is not pumped first
  plat::test::InjectMsg(plat::Msg{window->systemWindow, plat::WM_MOUSEMOVE, 0,
                                  plat::MakePointParam(40, 30)});
  ComDxWinPumpMessage();
  EngDeviceSetClearColour(0, 0, 0);
  EngDeviceSetViewportFullScreen();
  EngDeviceClearScreen();
  ComDxWinDrawTextureCursor(window);
  auto expect = [](int x, int y, int r, int g, int b) {
    unsigned char p[4] = {};
    plat::gfx::gl::FlushToGl(g_EngD3DDevice);
    glReadPixels(x, 64 - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    EXPECT_NEAR(p[0], r, 2) << x << "," << y;
    EXPECT_NEAR(p[1], g, 2) << x << "," << y;
    EXPECT_NEAR(p[2], b, 2) << x << "," << y;
  };
  // 16 x 12 pixels from (40 - 4, 30 - 3).
  expect(37, 28, 255, 255, 0);
  expect(50, 37, 255, 255, 0);
  expect(34, 25, 0, 0, 0);
  expect(54, 41, 0, 0, 0);
  EXPECT_FALSE(EngDeviceIsPreparedFor2D()) << "the drawing put the 3-D state back";

  // Over a frame whose text drawing is still prepared (its 640 x 480 projection, lighting and
  // blending in force), the cursor draws in its own state and leaves text drawing prepared.
  EngDeviceClearScreen();
  ASSERT_TRUE(EngDeviceBeginRendering());
  EngFontPrepareForDrawing(1);
  ComDxWinDrawTextureCursor(window);
  EXPECT_TRUE(EngFontIsPreparedForDrawing());
  EXPECT_TRUE(EngDeviceIsPreparedFor2D()) << "text drawing's 2-D set-up is back";
  EngFontRestoreAfterDrawing();
  EngDeviceEndRendering();
  expect(37, 28, 255, 255, 0);
  expect(50, 37, 255, 255, 0);
  expect(34, 25, 0, 0, 0);
  EXPECT_FALSE(log.Contains("Already saved"));

  // The device takes the cursor texture with it: nothing is left when it goes.
  gl.program->Close();
  EXPECT_FALSE(log.Contains("Graphics objects not released"));
}

}  // namespace
