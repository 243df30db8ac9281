// The graphics device on the GL implementation in an SDL window, read back pixel by pixel.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngVertexBufferDX9.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/PlatModes.h"
#include "Tests/Support/GlDeviceFixture.h"

using namespace plat::gfx;
using tess::test::LogCapture;

namespace {

using GlEngDeviceTest = tess::test::GlDeviceTest;

// Follows one device from creation through a frame to release, and checks that the global pointers
// to it are cleared at the end.
TEST_F(GlEngDeviceTest, FindsItsSettingsClearsPresentsAndLeavesNothing) {
  LogCapture log;
  ASSERT_TRUE(device_->Create(1, W, H, 32, 60));
  ASSERT_NE(g_EngDeviceDX9->settings, nullptr);
  const DxutSettingsRecord& s = *g_EngDeviceDX9->settings;
  EXPECT_EQ(s.windowed, 1u);
  EXPECT_EQ(s.deviceType, u32(DEVTYPE_HAL));
  EXPECT_EQ(s.backBufferWidth, u32(W));
  EXPECT_EQ(s.backBufferHeight, u32(H));
  EXPECT_EQ(s.backBufferFormat, u32(FMT_X8R8G8B8));
  EXPECT_EQ(s.presentationInterval, u32(PRESENT_INTERVAL_IMMEDIATE));
  EXPECT_EQ(g_EngDeviceCurrent, device_);

  EngDeviceSetClearColour(0.2f, 0.4f, 0.6f);
  EngDeviceSetViewportFullScreen();
  EngDeviceClearScreenAndZBuffer();
  ASSERT_TRUE(EngDeviceBeginRendering());
  // Each colour part is scaled by 255: 0.2, 0.4 and 0.6 give 51, 102 and 153. Reading two opposite
  // corners shows that the clear covered the whole viewport.
  ExpectPixel(0, 0, 51, 102, 153, "clear colour");
  ExpectPixel(W - 1, H - 1, 51, 102, 153, "clear colour");
  EngDeviceEndRendering();
  EngDeviceSyncWithGPU();
  EngDeviceSwapBuffers();

  device_->Release();
  EXPECT_FALSE(log.Contains("Graphics objects not released"));
  EXPECT_EQ(g_EngDeviceCurrent, nullptr);
  EXPECT_EQ(g_EngD3DDevice, nullptr);
  EXPECT_EQ(g_EngD3D, nullptr);
}

// Draws the same quad once with each vertex type, so that a wrong offset or stride in one layout
// shows up as a wrong pixel.
TEST_F(GlEngDeviceTest, AQuadOfEachVertexType) {
  ASSERT_TRUE(device_->Create(1, W, H, 32, 60));
  // A yellow texture; coloured quads are green, so a textured and coloured quad is green too.
  Texture* tex = nullptr;
  ASSERT_EQ(g_EngD3DDevice->CreateTexture(1, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &tex, nullptr),
            kOk);
  LockedRect lr{};
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), kOk);
  // The format names run from the high byte down, so in memory the order is blue, green, red,
  // alpha: no blue, full green and red, opaque.
  const u8 yellow[4] = {0, 255, 255, 255};
  memcpy(lr.bits, yellow, 4);
  tex->UnlockRect(0);

  EngDeviceSetViewportFullScreen();
  EngDevicePrepareFor2D(1);
  // Counts through the types by value, so a type added between these two ends is tested too, while
  // one added outside them is not.
  for (i32 type = EVBT_POS_TEX; type <= EVBT_POS_COL_2D; ++type) {
    // A negative offset means that the layout has no such component; it decides here whether the
    // quad gets the texture and below which colour to expect.
    const EngVertexTypeInfo* info = EngVertexTypeGetInfo(type);
    EngVertexBufferDX9 quad;
    ASSERT_TRUE(quad.Create(type, info->texOffset >= 0 ? tex : nullptr)) << type;
    // From EVBT_POS_TEX_2D on, positions are in pixels. The pixel quad spans 16 to 48 across and
    // 12 to 36 down, so (32, 24) is its centre and (4, 4) lies outside it; the clip space quad is
    // checked at the same two points.
    if (type >= EVBT_POS_TEX_2D)
      quad.SetPositions(16, 12, 32, 24);  // pixels
    else
      quad.SetPositions(-0.5f, -0.5f, 1.0f, 1.0f);  // clip space under 2-D mode
    quad.SetColour(0, 1, 0, 1);
    EngDeviceSetClearColour(0, 0, 0);
    EngDeviceClearScreen();
    quad.Draw();
    std::string what = "vertex type " + std::to_string(type);
    if (info->colourOffset >= 0)
      ExpectPixel(32, 24, 0, 255, 0, what);
    else
      ExpectPixel(32, 24, 255, 255, 0, what);
    ExpectPixel(4, 4, 0, 0, 0, what + " outside the quad");
  }
  EngDeviceRestoreAfter2D();
  // Released only after the last quad that uses it has been drawn.
  tex->Release();
}

}  // namespace

namespace {

// Settings made on one device must be carried over to the next, since a new Direct3D device starts
// with its own defaults, lighting among them.
TEST_F(GlEngDeviceTest, ADeviceMadeAgainDrawsWithTheGamesSettings) {
  ASSERT_TRUE(device_->Create(1, W, H, 32, 60));
  // Unlit, as the game draws: a green quad shows green, where a lit one would be black.
  EngDeviceTurnOffLighting();
  device_->Release();
  ASSERT_TRUE(device_->Create(1, W, H, 32, 60));
  // Checked before any drawing, to tell a setting that was lost from one that was kept but not
  // passed on to the device.
  EXPECT_FALSE(EngDeviceIsLightingOn());
  EngVertexBufferDX9 quad;
  ASSERT_TRUE(quad.Create(EVBT_POS_COL, nullptr));
  EngDevicePrepareFor2D(0);
  quad.SetPositions(-0.5f, -0.5f, 1.0f, 1.0f);
  quad.SetColour(0, 1, 0, 1);
  EngDeviceSetViewportFullScreen();
  EngDeviceSetClearColour(0, 0, 0);
  EngDeviceClearScreen();
  ASSERT_TRUE(EngDeviceBeginRendering());
  quad.Draw();
  EngDeviceEndRendering();
  ExpectPixel(32, 24, 0, 255, 0, "unlit quad on the new device");
  EngDeviceRestoreAfter2D();
  quad.Release();
}

}  // namespace
