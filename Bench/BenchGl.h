// The GL benchmarks' window: hidden, on SDL's offscreen driver (Mesa's software renderer),
// with the attributes the graphics device asks for.
#pragma once
#include <benchmark/benchmark.h>

#include <functional>

struct SDL_Window;

namespace tess::bench {

// Runs run with such a window of width x height, then takes the window and the video down;
// the benchmark is skipped when there is no video or no window.
void OnOffscreenGlWindow(benchmark::State& state, const char* title, int width, int height,
                         const std::function<void(SDL_Window*)>& run);

}  // namespace tess::bench
