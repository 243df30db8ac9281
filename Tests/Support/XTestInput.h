// A user's pointer and keys on a real X server, driven through the server's test extension,
// and the window manager's close (libXtst and Xlib looked up at run time, so the tests need no
// X development files).
#pragma once
#include <SDL.h>
#include <dlfcn.h>

// Last: the X headers define short macro names.
#include <SDL_syswm.h>

namespace tess::test {

struct XTestInput {
  using ButtonFn = int (*)(Display*, unsigned, int, unsigned long);
  using MotionFn = int (*)(Display*, int, int, int, unsigned long);
  using KeyFn = int (*)(Display*, unsigned, int, unsigned long);
  using KeycodeFn = unsigned char (*)(Display*, unsigned long);
  using SyncFn = int (*)(Display*, int);
  using OpenFn = Display* (*)(const char*);
  using CloseFn = int (*)(Display*);
  static constexpr unsigned long kEscape = 0xff1b;
  static constexpr unsigned long kReturn = 0xff0d;
  static constexpr unsigned long kControl = 0xffe3;
  static constexpr unsigned long kAlt = 0xffe9;

  Display* display = nullptr;
  ButtonFn button = nullptr;
  MotionFn motion = nullptr;
  KeyFn key = nullptr;
  KeycodeFn keycode = nullptr;
  SyncFn sync = nullptr;
  CloseFn close = nullptr;
  Display* own = nullptr;

  XTestInput() = default;
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;
  ~XTestInput() {
    if (own) close(own);
  }

  // False when the window is not on X or the extension is missing. With ownConnection the
  // events go through a connection of the helper's own, closed with it, so that what the
  // extension and the key map keep on a connection goes with it; otherwise through the
  // window's, whose sync then means the window's client has the events.
  bool Open(SDL_Window* window, bool ownConnection = false) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    return Bind(ownConnection);
  }
  // A connection of the helper's own to the display SDL's X11 driver uses, or to the named
  // one (":N"), for windows that are not SDL's to describe (no window needed).
  bool OpenDisplay(const char* name = nullptr) { return Bind(true, name); }

 private:
  bool Bind(bool ownConnection, const char* name = nullptr) {
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xtst || !x11) return false;
    close = reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay"));
    if (ownConnection) {
      auto open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
      own = open && close ? open(name) : nullptr;
      if (!own) return false;
      display = own;
    }
    button = reinterpret_cast<ButtonFn>(dlsym(xtst, "XTestFakeButtonEvent"));
    motion = reinterpret_cast<MotionFn>(dlsym(xtst, "XTestFakeMotionEvent"));
    key = reinterpret_cast<KeyFn>(dlsym(xtst, "XTestFakeKeyEvent"));
    keycode = reinterpret_cast<KeycodeFn>(dlsym(x11, "XKeysymToKeycode"));
    sync = reinterpret_cast<SyncFn>(dlsym(x11, "XSync"));
    return button && motion && key && keycode && sync;
  }

 public:
  // Each call ends with a sync: the server has answered, so the events it made are with the
  // client.
  void MoveTo(int x, int y) {
    motion(display, -1, x, y, 0);
    sync(display, 0);
  }
  void Button(unsigned b, bool down) {
    button(display, b, down ? 1 : 0, 0);
    sync(display, 0);
  }
  void Left(bool down) { Button(1, down); }
  void Key(unsigned long keysym, bool down) {
    key(display, keycode(display, keysym), down ? 1 : 0, 0);
    sync(display, 0);
  }
};

// The window manager's close: the WM_DELETE_WINDOW message a close box sends, through a
// connection of the test's own (what Xlib keeps for it goes with it).
inline void AskToClose(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11 || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  using OpenFn = Display* (*)(const char*);
  using CloseFn = int (*)(Display*);
  using AtomFn = Atom (*)(Display*, const char*, Bool);
  using SendFn = Status (*)(Display*, Window, Bool, long, XEvent*);
  using SyncFn = int (*)(Display*, Bool);
  auto open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
  auto close = reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay"));
  auto atom = reinterpret_cast<AtomFn>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<SendFn>(dlsym(x11, "XSendEvent"));
  auto sync = reinterpret_cast<SyncFn>(dlsym(x11, "XSync"));
  Display* d = open ? open(nullptr) : nullptr;
  if (!d) {
    dlclose(x11);
    return;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = info.info.x11.window;
  e.xclient.message_type = atom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  send(d, info.info.x11.window, False, NoEventMask, &e);
  sync(d, False);
  close(d);
  dlclose(x11);
}

}  // namespace tess::test
