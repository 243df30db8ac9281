/*
 * Puts an engine device on the recording graphics implementation for each test and answers the
 * device's window questions from plain fields. SetUp installs the recorder before it creates the
 * device, then clears recorder and log so that a test sees just its own calls. TearDown deletes
 * the device while the recorder is still installed, so that the live object count can be checked
 * at zero.
 */
#include "Tests/Engine/DeviceFixture.h"

#include <SDL2/SDL.h>

namespace tess::test {

OffscreenWindow::~OffscreenWindow() {
  if (window_) SDL_DestroyWindow(window_);
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

plat::gfx::WindowHandle OffscreenWindow::Handle() {
  if (!window_) {
    videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    window_ = SDL_CreateWindow("device test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    EXPECT_NE(window_, nullptr) << SDL_GetError();
  }
  return window_;
}

plat::gfx::WindowHandle FakeHost::WindowHandle() const {
  if (sdlWindow) return sdlWindow;
  return hasWindowHandle ? window_.Handle() : nullptr;
}

bool FakeHost::ClientRect(i32* x, i32* y, i32* width, i32* height) const {
  *x = 0;
  *y = 0;
  *width = screenWidth;
  *height = screenHeight;
  return true;
}

void FakeHost::Multisample(i32* type, i32* quality) const {
  *type = multisampleType;
  *quality = multisampleQuality;
}

void FakeHost::SetScreenGlobals(i8, i32 width, i32 height, i32 bitsPerPixel, i32) {
  // A width or height of zero or less keeps the previous value, while the bit depth is taken as it
  // comes.
  if (width > 0) screenWidth = width;
  if (height > 0) screenHeight = height;
  screenBits = bitsPerPixel;
}

i32 FakeHost::MessageBox(i32, const char* title, const char* text) {
  boxes.push_back(std::string(title) + "|" + text);
  return 1;
}

void RecordingDeviceTest::SetUp() {
  plat::gfx::test::UseRecording(&rec);
  EngDeviceDX9ForgetKeptSettings();
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  device = new EngDevice(host);
  ASSERT_TRUE(device->Create(1, 640, 480, 32, 60));
  rec.Clear();
  log.Clear();
}

void RecordingDeviceTest::TearDown() {
  delete device;
  EXPECT_EQ(rec.liveObjects, 0);
  plat::gfx::test::UseRecording(nullptr);
  EngDeviceDX9ForgetKeptSettings();
}

bool RecordingDeviceTest::Recreate() {
  device->Release();
  // Cleared between the two steps, so the recorder then holds the calls of the new creation alone.
  rec.Clear();
  return device->Create(1, 640, 480, 32, 60);
}

}  // namespace tess::test
