#include "Tests/Support/GlDeviceFixture.h"

#include <SDL2/SDL_opengl.h>

#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/EngDeviceObjects.h"
#include "Engine/Window/EngDeviceWindowHolder.h"
#include "Engine/Window/EngResModes.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatModes.h"
#include "Platform/PlatMsgBox.h"
#include "Tests/Support/GlDrivers.h"
#include "Platform/Gfx/GlDevice.h"
#include "Tests/Support/NeedsDisplay.h"

using namespace plat::gfx;

namespace tess::test {

void GlDeviceTest::SetUp() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) TESS_SKIP_WITHOUT_DISPLAY() << "no video: " << SDL_GetError();
  videoUp_ = true;
  if (SDL_GL_LoadLibrary(nullptr) != 0) TESS_SKIP_WITHOUT_DISPLAY() << "no GL: " << SDL_GetError();
  glLoaded_ = true;
  PinGlDrivers();
  // As at start-up: the multisample counts are probed before any window is made.
  plat::MultisampleQualityLevels(FMT_X8R8G8B8, 2);
  PrepareGlWindowAttributes(0, 24, 8);
  window_ = SDL_CreateWindow("device test", 0, 0, width_, height_,
                             SDL_WINDOW_OPENGL | (shown_ ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
  if (!window_) TESS_SKIP_WITHOUT_DISPLAY() << "no GL window: " << SDL_GetError();
  // Some drivers give windows but no GL: then there is nothing to read back.
  SDL_GLContext probe = SDL_GL_CreateContext(window_);
  if (!probe) TESS_SKIP_WITHOUT_DISPLAY() << "no GL context: " << SDL_GetError();
  SDL_GL_DeleteContext(probe);
  PinGlDrivers();  // the driver proper comes with the first context
  EngDeviceDX9ForgetKeptSettings();
  // As the program's start-up wires them: the dim quad and the cursor's texture go with the
  // device, so that none outlives it into the next test.
  EngDeviceSetHooks(EngDeviceObjectsHooks());
  host_.sdlWindow = window_;
  host_.screenWidth = width_;
  host_.screenHeight = height_;
  g_EngMiscScreenWidth = width_;
  g_EngMiscScreenHeight = height_;
  device_ = new EngDevice(host_);
}

void GlDeviceTest::TearDown() {
  delete device_;
  EngDeviceSetHooks(nullptr);
  EngDeviceSetActiveHost(nullptr);
  EngDeviceDX9ForgetKeptSettings();
  if (window_) SDL_DestroyWindow(window_);
  if (glLoaded_) SDL_GL_UnloadLibrary();
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlDeviceTest::ExpectPixel(int x, int y, int r, int g, int b, const std::string& what) {
  unsigned char p[4] = {};
  plat::gfx::gl::FlushToGl(g_EngD3DDevice);
  glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  EXPECT_NEAR(p[0], r, 2) << what << " at " << x << "," << y;
  EXPECT_NEAR(p[1], g, 2) << what << " at " << x << "," << y;
  EXPECT_NEAR(p[2], b, 2) << what << " at " << x << "," << y;
}

std::string GlDeviceTest::ReadPixels() {
  const size_t row = size_t(width_) * 4;
  std::string flipped(row * size_t(height_), '\0'), pixels(flipped.size(), '\0');
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  plat::gfx::gl::FlushToGl(g_EngD3DDevice);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  for (int y = 0; y < height_; ++y)
    flipped.copy(pixels.data() + size_t(y) * row, row, size_t(height_ - 1 - y) * row);
  return pixels;
}

namespace {
int AnswerOk(const plat::test::MsgBoxCall&) { return plat::IDOK; }
}  // namespace

bool GlProgram::Start() {
  if (!plat::VideoInit() || SDL_GL_LoadLibrary(nullptr) != 0) return false;
  glLoaded_ = true;
  PinGlDrivers();
  plat::test::SetMsgBoxResponder(AnswerOk);
  EngDeviceSetActiveHost(nullptr);
  EngDeviceDX9ForgetKeptSettings();
  EngWindowHooks windowHooks;
  windowHooks.makeDevice = EngDeviceMakeWindowHolder;
  EngWindowSetHooks(&windowHooks);
  // As the program's start-up wires them: the cursor image and the dim quad go with the device.
  EngDeviceSetHooks(EngDeviceObjectsHooks());
  program = new EngProgram;
  program->Start(nullptr, "");
  // The mode list (and its multisample probe) comes before the window, as at start-up.
  EngResModesGetModesAvailable();
  return true;
}

EngWindow* GlProgram::MakeWindow(i32 width, i32 height, i32 samples) {
  EngWindowSettings settings;
  settings.multisampleType = samples;
  settings.width = width;
  settings.height = height;
  u8 result = 0;
  return program->CreateMainWindow("Device test", settings, &result);
}

GlProgram::~GlProgram() {
  delete program;
  if (!glLoaded_) return;
  EngWindowSetHooks(nullptr);
  EngDeviceSetHooks(nullptr);
  plat::test::SetMsgBoxResponder(nullptr);
  SDL_GL_UnloadLibrary();
  EngDeviceDX9ForgetKeptSettings();
}

}  // namespace tess::test
