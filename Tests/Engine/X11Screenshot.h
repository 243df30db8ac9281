// What the X server shows of a window's client area, for the real-window tests.
#pragma once
#include <vector>

struct SDL_Window;

namespace tess::test {

// The client area as rows of RGB from the top: the screenshot (empty when the window is not
// on X11). Written as a PPM picture when TESSARON_SCREENSHOT names a file.
std::vector<unsigned char> Screenshot(SDL_Window* sdl, int width, int height);

}  // namespace tess::test
