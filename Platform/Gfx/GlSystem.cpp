// The GL implementation's graphics object: one adapter per SDL display, the hardware device
// type only, the display modes SDL reports and the multisample counts a GL window offers.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstdio>
#include <vector>

#include "Platform/Gfx/GlDevice.h"
#include "Platform/PlatModes.h"

namespace plat::gfx {

namespace {

// Keeps the depth of the pixel, not the channel order: BGR888 and RGB888 give the same format.
// FMT_UNKNOWN makes Modes skip the entry, while GetAdapterDisplayMode replaces it.
uint32_t FormatFromSdl(uint32_t sdl) {
  switch (sdl) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_RGBX8888:
      return FMT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24:
      return FMT_R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
      return FMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
      return FMT_X1R5G5B5;
    default:
      return FMT_UNKNOWN;
  }
}

bool Is8BitFormat(uint32_t f) { return f == FMT_X8R8G8B8 || f == FMT_A8R8G8B8 || f == FMT_R8G8B8; }

// Holds no state of its own: each query asks SDL again, and an adapter number is SDL's display
// index.
class GlSystem final : public System {
 public:
  GlSystem() = default;
  // Balances the SDL_InitSubSystem of CreateGlSystem; SDL counts these, so video stays up for
  // other users. There is no reference count here: the first Release destroys the object.
  uint32_t Release() override {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    delete this;
    return 0;
  }
  uint32_t GetAdapterCount() override {
    int n = SDL_GetNumVideoDisplays();
    // SDL reports an error as a negative count; as 0 it makes every adapter check below fail.
    return n > 0 ? uint32_t(n) : 0;
  }
  Result GetAdapterIdentifier(uint32_t a, uint32_t, AdapterIdentifier* id) override {
    if (!id || a >= GetAdapterCount()) return kErrInvalidCall;
    *id = AdapterIdentifier{};
    const char* name = SDL_GetDisplayName(int(a));
    snprintf(id->driver, sizeof id->driver, "%s", SDL_GetCurrentVideoDriver());
    if (name && *name)
      snprintf(id->description, sizeof id->description, "%s", name);
    else
      snprintf(id->description, sizeof id->description, "Display %u", a);
    snprintf(id->deviceName, sizeof id->deviceName, "display %u", a);
    return kOk;
  }
  uint32_t GetAdapterModeCount(uint32_t a, uint32_t format) override {
    uint32_t n = 0;
    // An adapter out of range has an empty list and so counts 0. EnumAdapterModes walks the same
    // list, which keeps its indices below this count.
    for (const DisplayMode& m : Modes(a)) n += m.format == format;
    return n;
  }
  Result EnumAdapterModes(uint32_t a, uint32_t format, uint32_t index, DisplayMode* out) override {
    if (!out) return kErrInvalidCall;
    for (const DisplayMode& m : Modes(a))
      if (m.format == format && index-- == 0) {
        *out = m;
        return kOk;
      }
    return kErrInvalidCall;
  }
  Result GetAdapterDisplayMode(uint32_t a, DisplayMode* out) override {
    if (!out || a >= GetAdapterCount()) return kErrInvalidCall;
    SDL_DisplayMode d;
    // The desktop's mode, which SDL keeps reporting even while a full-screen window has changed
    // the display's mode.
    if (SDL_GetDesktopDisplayMode(int(a), &d) != 0) return kErrNotAvailable;
    uint32_t format = FormatFromSdl(d.format);
    *out =
        DisplayMode{uint32_t(d.w), uint32_t(d.h), uint32_t(d.refresh_rate > 0 ? d.refresh_rate : 0),
                    format != FMT_UNKNOWN ? format : uint32_t(FMT_X8R8G8B8)};
    return kOk;
  }
  Result GetDeviceCaps(uint32_t a, uint32_t type, Caps* caps) override {
    // Here a null pointer or a bad adapter also answers kErrNotAvailable, unlike the
    // kErrInvalidCall of the mode queries.
    if (!caps || a >= GetAdapterCount() || type != DEVTYPE_HAL) return kErrNotAvailable;
    *caps = Caps{DEVTYPE_HAL,
                 a,
                 DEVCAPS_HWTRANSFORMANDLIGHT,
                 PRESENT_INTERVAL_IMMEDIATE | PRESENT_INTERVAL_ONE,
                 gl::kMaxTextureSize,
                 gl::kMaxTextureSize};
    return kOk;
  }
  Result CheckDeviceType(uint32_t a, uint32_t type, uint32_t adapterFormat, uint32_t bbFormat,
                         uint32_t) override {
    if (a >= GetAdapterCount() || type != DEVTYPE_HAL) return kErrNotAvailable;
    // The back buffer may differ from the display only by having alpha. Equal 16-bit formats pass
    // this test but fail the 8-bit one below: FMT_R5G6B5 on itself is refused.
    bool ok =
        bbFormat == adapterFormat || (adapterFormat == FMT_X8R8G8B8 && bbFormat == FMT_A8R8G8B8);
    return ok && Is8BitFormat(bbFormat) ? kOk : kErrNotAvailable;
  }
  Result CheckDeviceFormat(uint32_t a, uint32_t type, uint32_t, uint32_t usage, uint32_t rtype,
                           uint32_t format) override {
    if (a >= GetAdapterCount() || type != DEVTYPE_HAL) return kErrNotAvailable;
    // Depth formats are offered as surfaces only, so a depth texture is refused. Without the depth
    // usage, a depth format fails the 8-bit test further down.
    if (usage & USAGE_DEPTHSTENCIL) {
      // GL windows give 16 or 24 depth bits, with or without 8 stencil bits.
      bool depth = format == FMT_D16 || format == FMT_D24X8 || format == FMT_D24S8;
      return depth && rtype == RTYPE_SURFACE ? kOk : kErrNotAvailable;
    }
    return Is8BitFormat(format) ? kOk : kErrNotAvailable;
  }
  Result CheckDepthStencilMatch(uint32_t a, uint32_t type, uint32_t, uint32_t, uint32_t) override {
    // The formats are ignored: any pairing is accepted on a valid adapter.
    return a < GetAdapterCount() && type == DEVTYPE_HAL ? kOk : kErrNotAvailable;
  }
  Result CheckDeviceMultiSampleType(uint32_t a, uint32_t type, uint32_t format, uint32_t,
                                    uint32_t ms, uint32_t* quality) override {
    if (a >= GetAdapterCount() || type != DEVTYPE_HAL) return kErrNotAvailable;
    // The counts a GL window really offers, probed once (the start-up's mode list does it
    // before any window exists: on EGL a probe window changes the next context's config).
    // Depth formats go with every count the colour buffer has.
    uint32_t colour = format >= FMT_D16_LOCKABLE ? uint32_t(FMT_X8R8G8B8) : format;
    // A count of 0 means no multisampling and is accepted without asking for the quality levels.
    bool ok = ms == 0 || plat::MultisampleQualityLevels(colour, int(ms)) > 0;
    if (ok && quality) *quality = 1;
    return ok ? kOk : kErrNotAvailable;
  }
  // Gives the size of the desktop mode from SDL; w and h stay untouched on failure and must not be
  // null.
  bool GetRegistryDisplaySize(uint32_t a, uint32_t* w, uint32_t* h) override {
    DisplayMode d;
    if (GetAdapterDisplayMode(a, &d) != kOk) return false;
    *w = d.width;
    *h = d.height;
    return true;
  }
  Result CreateDevice(uint32_t a, uint32_t type, WindowHandle focus, uint32_t,
                      PresentParameters* pp, Device** out) override {
    if (!pp || !out || a >= GetAdapterCount()) return kErrInvalidCall;
    if (type != DEVTYPE_HAL) return kErrNotAvailable;
    // The window in the parameters goes before the focus window; one of the two is required.
    WindowHandle window = pp->deviceWindow ? pp->deviceWindow : focus;
    if (!window) return kErrInvalidCall;
    return gl::CreateDevice(a, window, pp, out);
  }

 private:
  // The listed modes; a driver that lists none usable (the offscreen driver lists one of
  // size 0) offers its desktop mode.
  std::vector<DisplayMode> Modes(uint32_t a) {
    // Built anew on each call, so a caller stepping through the indices walks SDL's modes every
    // time.
    std::vector<DisplayMode> modes;
    if (a >= GetAdapterCount()) return modes;
    int n = SDL_GetNumDisplayModes(int(a));
    for (int i = 0; i < n; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(int(a), i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
      uint32_t format = FormatFromSdl(m.format);
      if (format == FMT_UNKNOWN) continue;
      modes.push_back(DisplayMode{uint32_t(m.w), uint32_t(m.h),
                                  uint32_t(m.refresh_rate > 0 ? m.refresh_rate : 0), format});
    }
    // Also reached when every listed mode had an unknown format: GetAdapterDisplayMode then gives
    // FMT_X8R8G8B8, so the adapter still has a mode. A desktop of size 0 leaves the list empty.
    if (modes.empty()) {
      DisplayMode d;
      if (GetAdapterDisplayMode(a, &d) == kOk && d.width > 0 && d.height > 0) modes.push_back(d);
    }
    return modes;
  }
};

}  // namespace

// Null when SDL's video cannot start. Otherwise the caller owns the object and ends it with
// Release, which also gives back the video subsystem.
System* CreateGlSystem(uint32_t) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  return new GlSystem();
}

}  // namespace plat::gfx
