// The graphics device in the program's own main window on the GL implementation, made and
// torn down by the window as the game's start-up and close do.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <gtest/gtest.h>

#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/EngDeviceWindowHolder.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngResModes.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatModes.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/GlDeviceFixture.h"
#include "Tests/Support/GlDrivers.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/TestSupport.h"
#include "Platform/Gfx/GlDevice.h"

namespace {

// The parameter is the number of samples per pixel asked of the window, 0 for none.
class EngDeviceMainWindowGl : public ::testing::TestWithParam<i32> {};

TEST_P(EngDeviceMainWindowGl, StartsDrawsAndClosesWithNothingLeft) {
  const i32 samples = GetParam();
  tess::test::GlProgram gl;
  // A machine without a display cannot run this, so it skips where a failure would say nothing
  // about the code.
  if (!gl.Start()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  tess::test::LogCapture log;
  EngProgram* program = gl.program;
  // The samples are asked for before the window is made, because they belong to its visual. With 0
  // there is nothing to ask, and the query is not made.
  if (samples && plat::MultisampleQualityLevels(22, samples) == 0)
    GTEST_SKIP() << "the visual has no " << samples << " samples";
  EngWindow* window = gl.MakeWindow(96, 64, samples);
  ASSERT_NE(window, nullptr);
  if (!window->CreateGraphicsDevice()) TESS_SKIP_WITHOUT_DISPLAY() << "no GL context for the window";
  tess::test::PinGlDrivers();
  ASSERT_NE(g_EngDeviceCurrent, nullptr);
  EXPECT_EQ(g_EngDeviceDX9->settings->backBufferWidth, 96u);
  EXPECT_EQ(g_EngDeviceDX9->settings->backBufferHeight, 64u);
  EXPECT_EQ(g_EngDeviceDX9->settings->multiSampleType, u32(samples));
  // Starts at -1, so a query that writes nothing cannot pass for 0 samples. The count is read from
  // GL itself, not from the settings, which only repeat the request.
  GLint got = -1;
  glGetIntegerv(GL_SAMPLES, &got);
  EXPECT_EQ(got, samples);
  EngViewport v{};
  EngDeviceGetViewport(&v);
  EXPECT_EQ(v.width, 96u);

  EngDeviceSetClearColour(1.0f, 0.5f, 0.0f);
  EngDeviceSetViewportFullScreen();
  EngDeviceClearScreenAndZBuffer();
  unsigned char p[4] = {};
  // glReadPixels goes past the device, so the device's work has to be passed on to GL before the
  // pixel is read.
  plat::gfx::gl::FlushToGl(g_EngD3DDevice);
  glReadPixels(48, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_EQ(p[0], 255);
  // 0.5 * 255 is 127.5 and comes out as 127.
  EXPECT_EQ(p[1], 127);
  EXPECT_EQ(p[2], 0);
  program->SetGpuSyncMethod(true, 0, true);
  EngDeviceSyncWithGPU();
  EngDeviceSyncWithGPU();
  // The method is still 0 after two syncs, so surfaces work here and the permitted fall-back was
  // not taken.
  EXPECT_EQ(program->GetGpuSyncMethod(), 0);
  EngDeviceSwapBuffers();

  // Only the program is closed; the test releases no device itself, so the cleared pointers show
  // that closing the window takes the device down with it.
  program->Close();
  EXPECT_EQ(g_EngDeviceCurrent, nullptr);
  EXPECT_EQ(g_EngD3DDevice, nullptr);
  EXPECT_FALSE(log.Contains("Graphics objects not released"));
}

INSTANTIATE_TEST_SUITE_P(Samples, EngDeviceMainWindowGl, ::testing::Values(0, 4));

}  // namespace
