// Fonts on the GL device under SDL's offscreen driver: creating the game's UI font (every
// sheet with its border, shadow and blur, the textures and quads), and drawing a paragraph
// of 200 characters word-wrapped.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Font/EngFont.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/PlatModes.h"
// The tests' own stand-in host and UI font, so that the benchmark measures what they check.
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/FontFixture.h"

namespace {

constexpr int W = 640, H = 480;

// A GL device in a hidden window for the benchmark's life.
class GlDevice {
 public:
  GlDevice() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) return;
    // As at start-up: the multisample counts are probed before any window is made.
    plat::MultisampleQualityLevels(plat::gfx::FMT_X8R8G8B8, 2);
    plat::gfx::PrepareGlWindowAttributes(0, 24, 8);
    window_ = SDL_CreateWindow("font bench", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) return;
    host_.sdlWindow = window_;
    host_.screenWidth = W;
    host_.screenHeight = H;
    g_EngMiscScreenWidth = W;
    g_EngMiscScreenHeight = H;
    device_ = new EngDevice(host_);
    if (!device_->Create(1, W, H, 32, 60)) {
      delete device_;
      device_ = nullptr;
    }
    EngFontSetLogMissingChars(0);
  }
  ~GlDevice() {
    delete device_;
    EngDeviceSetActiveHost(nullptr);
    if (window_) SDL_DestroyWindow(window_);
    SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Ready() const { return device_ != nullptr; }

 private:
  SDL_Window* window_ = nullptr;
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
};

void BM_FontCreateUiFont(benchmark::State& state) {
  GlDevice device;
  if (!device.Ready()) {
    state.SkipWithError("no GL device");
    return;
  }
  EngFontEffects effects = tess::test::UiFontEffects();
  i32 sheets = 0;
  for (auto _ : state) {
    EngFont font;
    font.SetEffects(&effects);
    if (!tess::test::CreateUiFont(&font)) {
      state.SkipWithError("the UI font could not be made");
      return;
    }
    sheets = font.sheetCount;
  }
  state.counters["sheets"] = sheets;
}
BENCHMARK(BM_FontCreateUiFont)->Unit(benchmark::kMillisecond);

void BM_FontDrawParagraph(benchmark::State& state) {
  GlDevice device;
  EngFont font;
  EngFontEffects effects = tess::test::UiFontEffects();
  font.SetEffects(&effects);
  if (!device.Ready() || !tess::test::CreateUiFont(&font)) {
    state.SkipWithError("no GL device or no UI font");
    return;
  }
  font.SetColour(1.0f, 1.0f, 0.9f, 1.0f);
  font.SetScale(0.35f, 1.0f);
  i32 lines = 0;
  for (auto _ : state) {
    EngDeviceBeginRendering();
    EngFontPrepareForDrawing(1);
    font.DrawMultilineText(20, 20, 600, 440, 0, 0, tess::test::kParagraph, 1, 0, nullptr,
                           nullptr, &lines, nullptr);
    EngFontRestoreAfterDrawing();
    EngDeviceEndRendering();
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_FontDrawParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
