/*
 * Lends a callback a hidden GL window, with SDL's video and GL library brought up before it and
 * taken down after it.
 */
#include "Bench/BenchGl.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "Platform/Gfx/Gfx.h"
#include "Platform/PlatModes.h"

namespace tess::bench {

void OnOffscreenGlWindow(benchmark::State& state, const char* title, int width, int height,
                         const std::function<void(SDL_Window*)>& run) {
  // The final 0 keeps a driver already set in the environment, so a run can choose another.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) {
    state.SkipWithError("no video");
    return;
  }
  plat::MultisampleQualityLevels(plat::gfx::FMT_X8R8G8B8, 2);
  plat::gfx::PrepareGlWindowAttributes(0, 24, 8);
  SDL_Window* window =
      SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window) {
    run(window);
    SDL_DestroyWindow(window);
  } else {
    state.SkipWithError("no GL window");
  }
  SDL_GL_UnloadLibrary();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace tess::bench
