// The main window on a real X server (run under xvfb-run); skipped without a display.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>


#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Platform/Gfx/GlDevice.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa's software driver keeps a table it allocates once and never frees; it is unloaded
// at exit, so the leak checker can neither name nor suppress it by its module.
#define GL_DRIVER_ALLOCATIONS_IGNORED __lsan::ScopedDisabler keepDriverTables
#else
#define GL_DRIVER_ALLOCATIONS_IGNORED
#endif

namespace {

// Clears the window with the plain Render's colour through a GL context of its own.
class GlClearDevice : public EngDeviceHolder {
 public:
  explicit GlClearDevice(EngWindow* w) : window_(w) {}
  ~GlClearDevice() override { Release(); }
  bool Create(u8, u32, u32, i32, u32) override {
    SDL_Window* sdl = plat::SdlWindowOf(window_->systemWindow);
    context_ = sdl ? SDL_GL_CreateContext(sdl) : nullptr;
    id_ = window_->systemWindow;
    return context_ != nullptr;
  }
  void Release() override {
    if (!context_) return;
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
  }
  bool IsCreated() const override { return context_ != nullptr; }
  void UpdateFullScreenViewport() override {}
  void ClearTargetAndDepth(f32 r, f32 g, f32 b) override {
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void SyncWithGPU() override { glFinish(); }
  void SwapBuffers() override { SDL_GL_SwapWindow(plat::SdlWindowOf(id_)); }

 private:
  EngWindow* window_;
  SDL_GLContext context_ = nullptr;
  plat::WinId id_ = 0;
};

EngDeviceHolder* MakeGlClear(EngWindow* w) { return new GlClearDevice(w); }

// Pixels of the picture farther than one step from the colour in any channel.
size_t PixelsNotOf(const std::vector<unsigned char>& rgb, int r, int g, int b) {
  size_t off = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (abs(rgb[i] - r) > 1 || abs(rgb[i + 1] - g) > 1 || abs(rgb[i + 2] - b) > 1) off++;
  return off;
}
int AnswerOk(const plat::test::MsgBoxCall&) { return plat::IDOK; }

TEST(EngWindowX11, ARealWindowHasTheAskedClientSizeTitleAndPointer) {
  const char* display = getenv("DISPLAY");
  if (!display || !display[0]) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  plat::VideoShutdown();
  std::string previous = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_TRUE(plat::VideoInit());
  plat::test::SetMsgBoxResponder(AnswerOk);
  EngWindowHooks windowHooks;
  windowHooks.makeDevice = MakeGlClear;
  EngWindowSetHooks(&windowHooks);

  auto* program = new EngProgram;
  program->Start(nullptr, "");
  EngWindowSettings settings;
  settings.x = 40;
  settings.y = 30;
  settings.width = 640;
  settings.height = 400;
  u8 result = 0;
  EngWindow* w = nullptr;
  {
    GL_DRIVER_ALLOCATIONS_IGNORED;  // the driver loads with the first GL window
    w = program->CreateMainWindow("Tessaron window test", settings, &result);
  }
  ASSERT_NE(w, nullptr);
  int cw = 0, ch = 0;
  ASSERT_TRUE(plat::GetClientSize(w->systemWindow, &cw, &ch));
  EXPECT_EQ(cw, 640);
  EXPECT_EQ(ch, 400);
  EXPECT_EQ(g_EngMiscScreenWidth, 640);
  EXPECT_STREQ(SDL_GetWindowTitle(plat::SdlWindowOf(w->systemWindow)), "Tessaron window test");
  i32 x = 0, y = 0;
  EXPECT_TRUE(w->GetWindowPos(&x, &y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);

  ASSERT_TRUE(w->CreateGraphicsDevice());
  program->DoDraw();
  // The presented frame covers the whole client area with the plain Render's colour.
  std::vector<unsigned char> shot = tess::test::Screenshot(plat::SdlWindowOf(w->systemWindow), cw, ch);
  ASSERT_EQ(shot.size(), static_cast<size_t>(640 * 400 * 3));
  EXPECT_EQ(PixelsNotOf(shot, 51, 102, 76), 0u);
  unsigned char pixel[4] = {};
  program->Render();
  plat::gfx::gl::FlushToGl(g_EngD3DDevice);
  glReadPixels(320, 200, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_NEAR(pixel[0], 51, 1);
  EXPECT_NEAR(pixel[1], 102, 1);
  EXPECT_NEAR(pixel[2], 76, 1);

  // The pointer warp the game's tile pick-up relies on.
  w->SetCursorPos(100, 50);
  EXPECT_TRUE(plat::CursorPos(w->systemWindow, &x, &y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  w->SetCursorPosRatioed(320.0f, 240.0f);
  w->GetCursorPos(&x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 200);

  // Kept on screen for a screenshot when asked.
  if (const char* hold = getenv("TESSARON_HOLD_WINDOW_SECONDS")) {
    f64 end = EngMiscUpdateTime() + atof(hold);
    while (EngMiscUpdateTime() < end) {
      program->DoDraw();
      w->DoFrameStep();
      SDL_Delay(20);
    }
  }
  // The user closes the window: the system window goes at once, the device stays until
  // the program closes, and the position read back is the one saved at the close.
  SDL_Window* sdl = plat::SdlWindowOf(w->systemWindow);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = SDL_GetWindowID(sdl);
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  for (int i = 0; i < 10 && !program->quit; i++) w->DoFrameStep();
  EXPECT_EQ(program->quit, 1);
  EXPECT_EQ(w->systemWindow, 0u);
  EXPECT_FALSE(EngMiscWaitAndProcessMessages(5.0));  // a wait that pumps ends at the close
  EXPECT_TRUE(w->HasDevice());
  EXPECT_EQ(SDL_GetWindowFromID(close.window.windowID), sdl);  // kept while its context lives
  EXPECT_TRUE(w->GetWindowPos(&x, &y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  program->Close();
  EXPECT_EQ(g_EngMainWindow, nullptr);
  EXPECT_EQ(SDL_GetWindowFromID(close.window.windowID), nullptr);
  delete program;

  EngWindowSetHooks(nullptr);
  plat::test::SetMsgBoxResponder(nullptr);
  plat::VideoShutdown();
  if (previous.empty()) {
    unsetenv("SDL_VIDEODRIVER");
  } else {
    setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
  }
}

}  // namespace
