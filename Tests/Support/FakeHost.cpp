/*
 * Answers the device's questions from plain fields and keeps what the device reports. The window
 * behind the handle is made on the first request and then reused until the host goes.
 */
#include "Tests/Support/FakeHost.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace tess::test {

OffscreenWindow::~OffscreenWindow() {
  // The window goes before the video subsystem it belongs to, which is shut down only if it came
  // up here.
  if (window_) SDL_DestroyWindow(window_);
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

plat::gfx::WindowHandle OffscreenWindow::Handle() {
  if (!window_) {
    videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    window_ = SDL_CreateWindow("device test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window_) fprintf(stderr, "no offscreen window: %s\n", SDL_GetError());
  }
  return window_;
}

plat::gfx::WindowHandle FakeHost::WindowHandle() const {
  // A real window set by the test wins over both hasWindowHandle and the hidden one.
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
  // A size of zero or less keeps the last good one, while the bit depth is always taken over.
  if (width > 0) screenWidth = width;
  if (height > 0) screenHeight = height;
  screenBits = bitsPerPixel;
}

i32 FakeHost::MessageBox(i32, const char* title, const char* text) {
  boxes.push_back(std::string(title) + "|" + text);
  return 1;
}

}  // namespace tess::test
