#include "Platform/PlatCore.h"

#include <SDL.h>

#include <cstdlib>

namespace plat {
namespace {
bool g_ready = false;
bool g_quitAtExit = false;
}  // namespace

bool VideoInit() {
  if (g_ready) return true;
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The painted windows (the start-up dialog, the native windows) show their pixels through
  // the system's own framebuffer: a GL context behind each would cost a software renderer's
  // start-up for a few hundred pixels, and its driver keeps memory it never gives back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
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

}  // namespace plat
