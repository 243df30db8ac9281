#include "Tests/Support/X11Screenshot.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

// Last: the X headers define short macro names.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace tess::test {

// libX11 is already loaded by SDL; its image reader is looked up there.
std::vector<unsigned char> Screenshot(SDL_Window* sdl, int width, int height) {
  std::vector<unsigned char> rgb;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11 || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return rgb;
  using GetImageFn = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                                 int);
  using SyncFn = int (*)(Display*, int);
  auto getImage = reinterpret_cast<GetImageFn>(dlsym(x11, "XGetImage"));
  auto sync = reinterpret_cast<SyncFn>(dlsym(x11, "XSync"));
  XImage* image = nullptr;
  if (getImage && sync) {
    sync(info.info.x11.display, 0);
    image = getImage(info.info.x11.display, info.info.x11.window, 0, 0,
                     static_cast<unsigned>(width), static_cast<unsigned>(height), ~0ul, ZPixmap);
  }
  dlclose(x11);
  if (!image) return rgb;
  const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      unsigned long pixel = XGetPixel(image, x, y);
      for (unsigned long mask : masks)
        rgb.push_back(mask ? static_cast<unsigned char>((pixel & mask) >> __builtin_ctzl(mask)) : 0);
    }
  }
  XDestroyImage(image);
  if (const char* path = getenv("TESSARON_SCREENSHOT")) {
    if (FILE* f = fopen(path, "wb")) {
      fprintf(f, "P6\n%d %d\n255\n", width, height);
      fwrite(rgb.data(), 1, rgb.size(), f);
      fclose(f);
    }
  }
  return rgb;
}

bool X11VideoDriver::Use() {
  const char* display = getenv("DISPLAY");
  if (!display || !display[0]) return false;
  if (const char* driver = getenv("SDL_VIDEODRIVER")) previous_ = driver;
  setenv("SDL_VIDEODRIVER", "x11", 1);
  used_ = true;
  return true;
}

X11VideoDriver::~X11VideoDriver() {
  if (!used_) return;
  if (previous_.empty())
    unsetenv("SDL_VIDEODRIVER");
  else
    setenv("SDL_VIDEODRIVER", previous_.c_str(), 1);
}

}  // namespace tess::test
