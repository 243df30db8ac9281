/*
 * Reads pixels back from the X server as RGB, for an SDL window or the whole screen, lists the
 * windows a display shows, and switches SDL's video driver for a test. Both kinds of picture go
 * through Grab: the window's over SDL's own connection, the screen's over one opened and closed
 * here. The Save functions hand the pixels to WritePng, and an empty vector carries a failure
 * through to their false result. The driver switch works through SDL_VIDEODRIVER, which SDL reads
 * when its video next starts.
 */
#include "Tests/Support/X11Screenshot.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "Platform/PlatCore.h"
#include "Tests/Support/ImageFiles.h"

// Last: the X headers define short macro names.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace tess::test {

namespace {

// The few Xlib calls the screenshots make and the windows are looked at with, looked up at run
// time so that the tests need no link to libX11 (SDL's x11 driver loads it).
struct Xlib {
  using GetImageFn = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                                 int);
  using SyncFn = int (*)(Display*, int);
  using OpenFn = Display* (*)(const char*);
  using CloseFn = int (*)(Display*);

  // Must stay the first member: members initialise in declaration order, and each Find below reads
  // it.
  void* library = dlopen("libX11.so.6", RTLD_NOW);
  GetImageFn getImage = reinterpret_cast<GetImageFn>(Find("XGetImage"));
  SyncFn sync = reinterpret_cast<SyncFn>(Find("XSync"));
  OpenFn open = reinterpret_cast<OpenFn>(Find("XOpenDisplay"));
  CloseFn close = reinterpret_cast<CloseFn>(Find("XCloseDisplay"));
  decltype(&XQueryTree) tree = reinterpret_cast<decltype(&XQueryTree)>(Find("XQueryTree"));
  decltype(&XGetWindowAttributes) attributes =
      reinterpret_cast<decltype(&XGetWindowAttributes)>(Find("XGetWindowAttributes"));
  decltype(&XGetWMName) name = reinterpret_cast<decltype(&XGetWMName)>(Find("XGetWMName"));
  decltype(&XFree) free = reinterpret_cast<decltype(&XFree)>(Find("XFree"));
  decltype(&XSetErrorHandler) setErrorHandler =
      reinterpret_cast<decltype(&XSetErrorHandler)>(Find("XSetErrorHandler"));

  Xlib() = default;
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;
  // Unloading comes last, so a Display opened through these pointers has to be closed before the
  // object goes out of scope.
  ~Xlib() {
    if (library) dlclose(library);
  }
  void* Find(const char* name) const { return library ? dlsym(library, name) : nullptr; }
  // Covers just what the pictures need; ShownWindows tests the other five pointers itself.
  bool Usable() const { return getImage && sync && open && close; }

  // What the server shows of the drawable's top left width x height, as rows of RGB from the
  // top; empty when the server gives no image.
  std::vector<unsigned char> Grab(Display* display, Drawable drawable, int width, int height) {
    std::vector<unsigned char> rgb;
    // Waits until the server has handled the drawing requests already sent; the 0 keeps queued
    // events, which on SDL's connection are still SDL's to read.
    sync(display, 0);
    XImage* image = getImage(display, drawable, 0, 0, static_cast<unsigned>(width),
                             static_cast<unsigned>(height), ~0ul, ZPixmap);
    if (!image) return rgb;
    // The masks say where each channel sits in a pixel. With a red mask of 0xff0000, pixel
    // 0x336699 gives 0x330000, shifted down by the mask's 16 trailing zeros to 0x33. A zero mask
    // yields 0, as __builtin_ctzl is undefined for it.
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    rgb.reserve(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        unsigned long pixel = XGetPixel(image, x, y);
        for (unsigned long mask : masks)
          rgb.push_back(mask ? static_cast<unsigned char>((pixel & mask) >> __builtin_ctzl(mask))
                             : 0);
      }
    }
    // Like XGetPixel, this is a macro calling through a pointer in the image, so it needs no
    // lookup.
    XDestroyImage(image);
    return rgb;
  }
};

}  // namespace

std::vector<unsigned char> Screenshot(SDL_Window* sdl, int width, int height) {
  std::vector<unsigned char> rgb;
  SDL_SysWMinfo info;
  // SDL compares this version before filling the structure, so it has to be set ahead of
  // SDL_GetWindowWMInfo.
  SDL_VERSION(&info.version);
  Xlib x;
  if (!x.Usable() || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
    return rgb;
  // The connection belongs to SDL and is left open. The subsystem test above is what makes the x11
  // member of the union valid to read.
  rgb = x.Grab(info.info.x11.display, info.info.x11.window, width, height);
  if (rgb.empty()) return rgb;
  if (const char* path = getenv("TESSARON_SCREENSHOT")) {
    if (FILE* f = fopen(path, "wb")) {
      // The header gives the size and the highest channel value, and the raw rows follow. A file
      // that cannot be opened is passed over, and the caller still gets the pixels.
      fprintf(f, "P6\n%d %d\n255\n", width, height);
      fwrite(rgb.data(), 1, rgb.size(), f);
      fclose(f);
    }
  }
  return rgb;
}

namespace {
bool WritePng(const std::vector<unsigned char>& rgb, int width, int height,
              const std::string& path) {
  // Returning before fopen leaves a file already at path as it was when there is no picture.
  if (rgb.empty()) return false;
  TestImage image;
  image.width = static_cast<uint32_t>(width);
  image.height = static_cast<uint32_t>(height);
  image.bgra.reserve(size_t(width) * size_t(height) * 4);
  // Reorders each pixel to BGRA and makes it opaque: 10, 20, 30 becomes 30, 20, 10, 255.
  for (size_t i = 0; i < rgb.size(); i += 3)
    image.bgra.insert(image.bgra.end(), {rgb[i + 2], rgb[i + 1], rgb[i], 255});
  const std::string png = PngBytes(image, PngKind::kRgb);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose stands first so that the file is closed even after a short write; its own result counts
  // because buffered bytes may fail only then.
  return fclose(f) == 0 && written;
}
}  // namespace

std::vector<unsigned char> ScreenRgb(int* width, int* height) {
  Xlib x;
  Display* display = x.Usable() ? x.open(nullptr) : nullptr;
  // width and height stay untouched on this path, which is why SaveScreenPng starts them at 0.
  if (!display) return {};
  *width = DisplayWidth(display, DefaultScreen(display));
  *height = DisplayHeight(display, DefaultScreen(display));
  std::vector<unsigned char> rgb = x.Grab(display, DefaultRootWindow(display), *width, *height);
  x.close(display);
  return rgb;
}

bool SaveScreenPng(const std::string& path) {
  int width = 0, height = 0;
  const std::vector<unsigned char> rgb = ScreenRgb(&width, &height);
  return WritePng(rgb, width, height, path);
}

bool SaveWindowPng(SDL_Window* sdl, const std::string& path) {
  int width = 0, height = 0;
  SDL_GetWindowSize(sdl, &width, &height);
  return WritePng(Screenshot(sdl, width, height), width, height, path);
}

namespace {
// A window of another program may go between the listing and the look at it: the error is
// only that window's, and Xlib's own handler would end the test's process for it.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }
}  // namespace

std::vector<ShownWindow> ShownWindows(const std::string& display) {
  std::vector<ShownWindow> shown;
  Xlib x;
  if (!x.Usable() || !x.tree || !x.attributes || !x.name || !x.free || !x.setErrorHandler)
    return shown;
  Display* d = x.open(display.c_str());
  if (!d) return shown;
  // The handler is one for the whole process, so the earlier one is kept and put back below.
  const XErrorHandler previous = x.setErrorHandler(IgnoreXError);
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned count = 0;
  if (x.tree(d, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      // IsViewable also leaves out windows that are mapped but hidden by an unmapped ancestor. The
      // parent here is the root, so a.x and a.y are screen positions.
      if (!x.attributes(d, children[i], &a) || a.map_state != IsViewable) continue;
      XTextProperty text{};
      std::string title;
      if (x.name(d, children[i], &text) && text.value) {
        // The length comes from nitems, not from a terminator. A window without a name is still
        // listed, with an empty title.
        title.assign(reinterpret_cast<const char*>(text.value), text.nitems);
        x.free(text.value);
      }
      shown.push_back(ShownWindow{title, a.x, a.y, a.width, a.height});
    }
    if (children) x.free(children);
  }
  // Brings in errors still on their way while IgnoreXError is installed; after the next line they
  // would reach the previous handler.
  x.sync(d, 0);
  x.setErrorHandler(previous);
  x.close(d);
  return shown;
}

// Only the first call records the old driver. After Use("x11") and then Use("dummy"), the
// destructor still restores what was set before "x11".
void VideoDriverSwitch::Use(const char* driver) {
  plat::VideoShutdown();
  if (!used_) {
    if (const char* now = getenv("SDL_VIDEODRIVER")) previous_ = now;
  }
  setenv("SDL_VIDEODRIVER", driver, 1);
  used_ = true;
}

VideoDriverSwitch::~VideoDriverSwitch() {
  // An object whose Use was never called leaves the video and the environment alone.
  if (!used_) return;
  plat::VideoShutdown();
  if (previous_.empty())
    unsetenv("SDL_VIDEODRIVER");
  else
    setenv("SDL_VIDEODRIVER", previous_.c_str(), 1);
}

bool X11VideoDriver::Use() {
  const char* display = getenv("DISPLAY");
  // Returns before switch_ is touched, so its destructor has nothing to undo.
  if (!display || !display[0]) return false;
  switch_.Use("x11");
  return true;
}

}  // namespace tess::test
