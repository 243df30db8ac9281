#include "Platform/PlatCore.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// Last: the X headers define short macro names.
#include <X11/Xlib.h>

namespace plat {
namespace {
bool g_ready = false;
bool g_quitAtExit = false;
DisplayLostFn g_displayLost = nullptr;
DisplayErrorFn g_displayError = nullptr;
// The kinds of X error reported so far: a fault repeated every frame is told once (and
// kinds past the first few dozen not at all).
constexpr int kErrorKindsKept = 32;
DisplayError g_errorsSeen[kErrorKindsKept];
int g_errorKinds = 0;

// Xlib's own handler for a lost connection calls exit(): the atexit clean-up then talks to the
// dead display again and never returns. This one never returns to Xlib either, and runs no
// exit handlers or static destructors.
int OnDisplayLost(Display*) {
  static bool ending = false;
  if (!ending) {
    ending = true;
    if (g_displayLost) g_displayLost();
  }
  _exit(1);
}

// An X error is the answer to one request, and the program can go on without it. Xlib's own
// handler ends the program; SDL's first tries to give back the desktop's mode, which asks the
// display again from inside Xlib's error callback and waits there forever. This one asks
// nothing and reports each kind of error once.
int OnDisplayError(Display*, XErrorEvent* e) {
  const DisplayError kind{e->error_code, e->request_code, e->minor_code};
  for (int i = 0; i < g_errorKinds; i++)
    if (g_errorsSeen[i].error == kind.error && g_errorsSeen[i].request == kind.request &&
        g_errorsSeen[i].minor == kind.minor)
      return 0;
  if (g_errorKinds < kErrorKindsKept) g_errorsSeen[g_errorKinds++] = kind;
  if (g_displayError) g_displayError(kind);
  return 0;
}

// SDL loads Xlib itself; the handlers are set through the library already loaded, after SDL
// has set its own.
void CatchDisplayFaults() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  auto setIo =
      reinterpret_cast<XIOErrorHandler (*)(XIOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
  if (setIo) setIo(OnDisplayLost);
  auto setError =
      reinterpret_cast<XErrorHandler (*)(XErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
  if (setError) setError(OnDisplayError);
  dlclose(xlib);
}
}  // namespace

bool VideoInit() {
  if (g_ready) return true;
  // A write to a connection whose other end has gone (the X server's above all) reports its
  // failure where it is made: the signal it raises by default would end the program at once,
  // before the handler of a lost display could log a line or close a link.
  signal(SIGPIPE, SIG_IGN);
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // A window's close is its own message; SDL's quit event then stands only for a request to
  // end the program (a signal), which is kept until a window can take it.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The painted windows (the start-up dialog, the native windows) show their pixels through
  // the system's own framebuffer: a GL context behind each would cost a software renderer's
  // start-up for a few hundred pixels, and its driver keeps memory it never gives back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  CatchDisplayFaults();
  // SDL_Quit gives back the desktop's display mode and the session bus connection.
  if (!g_quitAtExit) {
    g_quitAtExit = true;
    atexit(SDL_Quit);
  }
  g_ready = true;
  return true;
}

bool VideoReady() { return g_ready; }

void VideoShutdown() {
  if (!g_ready) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_ready = false;
}

void SetDisplayLostHandler(DisplayLostFn fn) { g_displayLost = fn; }

void SetDisplayErrorHandler(DisplayErrorFn fn) { g_displayError = fn; }

}  // namespace plat
