// What the X server shows, for the real-window tests: a window's client area, the screen, and
// the windows on a display, asked from outside the program that shows them.
#pragma once
#include <string>
#include <vector>

struct SDL_Window;

namespace tess::test {

// The client area as rows of RGB from the top: the screenshot (empty when the window is not
// on X11). Written as a PPM picture when TESSARON_SCREENSHOT names a file.
std::vector<unsigned char> Screenshot(SDL_Window* sdl, int width, int height);

// The whole screen of the X display (DISPLAY) as rows of RGB from the top, its size into
// width and height; empty when there is no display.
std::vector<unsigned char> ScreenRgb(int* width, int* height);

// The whole screen written to path as an RGB PNG picture; false when there is no display or
// the file cannot be written.
bool SaveScreenPng(const std::string& path);
// The window's client area written to path as an RGB PNG picture; false when the window is
// not on X11 or the file cannot be written.
bool SaveWindowPng(SDL_Window* sdl, const std::string& path);

struct ShownWindow {
  std::string title;
  int x, y, width, height;  // on the screen
};
// The windows shown on the display (":N"): the root window's mapped children, which with no
// window manager are every client's top-level windows. Empty when the display cannot be opened.
std::vector<ShownWindow> ShownWindows(const std::string& display);

// An SDL video driver for the life of the object, the driver before it restored afterwards.
// The platform's video is brought down on both sides, so that the switch takes effect even
// after a test that left it up on another driver, and the next test starts on its own.
class VideoDriverSwitch {
 public:
  VideoDriverSwitch() = default;
  ~VideoDriverSwitch();
  VideoDriverSwitch(const VideoDriverSwitch&) = delete;
  VideoDriverSwitch& operator=(const VideoDriverSwitch&) = delete;
  void Use(const char* driver);

 private:
  bool used_ = false;
  std::string previous_;
};

// SDL's x11 driver; Use answers false, changing nothing, where there is no X display.
class X11VideoDriver {
 public:
  bool Use();

 private:
  VideoDriverSwitch switch_;
};

}  // namespace tess::test
