// One frame of the main menu as the program shows it: the Main screen's tick (the statistics
// ticker), the toolkit's tick, the advertisement panel with its pictures and title under the
// toolkit's render with the game's skin and UI font, on the GL
// device under SDL's offscreen driver (presented every frame; Mesa's llvmpipe rasterises on
// the CPU, so its drawing counts as CPU time), on the recording device and without a device.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/EngFont.h"
#include "Engine/EngFrameTiming.h"
#include "Engine/EngMisc.h"
#include "Engine/EngScreen.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinFonts.h"
#include "Menus/GameAds.h"
#include "Menus/UserProfile.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Platform/PlatModes.h"
#include "Screens/GameMenus.h"
#include "Screens/Screens.h"
#include "Screens/TessaronMWinSkin.h"
#include "Tests/Graphics/FakeHost.h"
#include "Tests/Graphics/FontFixture.h"

namespace {

// The menus on the Main screen: the skin from the program's Data folder, the UI font as
// "Main", the sixteen screens registered and the Main screen started.
class MainMenu {
 public:
  MainMenu(bool withDevice, plat::gfx::WindowHandle window) {
    if (chdir(TESS_PROGRAM_DIR) != 0) return;
    g_EngMiscScreenWidth = 640;
    g_EngMiscScreenHeight = 480;
    if (withDevice) {
      host_.sdlWindow = window;
      host_.Install();
      device_ = new EngDevice(host_);
      if (!device_->Create(1, 640, 480, 32, 60)) return;
      EngFontSetLogMissingChars(0);
      tess::test::CreateUiFont(&font_);
    }
    mw = new MWin();
    TessaronMWinSetupTexturesAndTexButs(mw);
    TessaronMWinSetupLayoutMetrics(mw);
    mw->GetFonts()->AddUserFontPointer("Main", &font_);
    if (withDevice) mw->CreateGraphicsObjects();
    ScreensSetToolkit(mw);
    GameSetupScreens(nullptr, nullptr);
    ScreensInit();
    UserProfile = UserProfileRecord{};
    strcpy(UserProfile.name, "Bench");
    ScreensSetCurrentAndStart(g_ScreenMain);
  }
  ~MainMenu() {
    EngScreenStop(2);
    GameAdsDestroyAllGraphics();
    ScreensSetToolkit(nullptr);
    delete mw;
    font_.Destroy();
    delete device_;
    EngDeviceSetActiveHost(nullptr);
  }
  // The frame clock moves on by a 60th of a second, as the ticker reads it.
  void Frame() {
    g_EngMiscCurrentTime += 1.0 / 60;
    g_EngFrameTime = 1.0f / 60;
    mw->Tick();
    ScreensTick();
    GameAdsTick();
    GameAdsRender();
    mw->Render();
  }
  MWin* mw = nullptr;

 private:
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
  EngFont font_;
};

// The Main screen on the GL device of a hidden offscreen window, each iteration one frame as
// frame draws it, then presented.
void OnGlOffscreen(benchmark::State& state, void (*frame)(MainMenu& menu)) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GL_LoadLibrary(nullptr) != 0) {
    state.SkipWithError("no video");
    return;
  }
  plat::MultisampleQualityLevels(plat::gfx::FMT_X8R8G8B8, 2);
  plat::gfx::PrepareGlWindowAttributes(0, 24, 8);
  SDL_Window* window =
      SDL_CreateWindow("menu bench", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window) {
    MainMenu menu(true, window);
    if (!menu.mw || !EngScreenIsStarted()) {
      state.SkipWithError("no GL device or no Main screen");
    } else {
      for (auto _ : state) {
        frame(menu);
        EngDeviceSwapBuffers();
      }
    }
    SDL_DestroyWindow(window);
  }
  SDL_GL_UnloadLibrary();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_MainMenuFrameGlOffscreen(benchmark::State& state) {
  OnGlOffscreen(state, [](MainMenu& menu) { menu.Frame(); });
}
BENCHMARK(BM_MainMenuFrameGlOffscreen)->Unit(benchmark::kMicrosecond);

// On the recording device, which formats a line for every device call: the program's own cost
// with no rasteriser behind it (an upper bound, the formatting included).
void BM_MainMenuFrameRecordingDevice(benchmark::State& state) {
  plat::gfx::Recorder rec;
  plat::gfx::test::UseRecording(&rec);
  {
    MainMenu menu(true, nullptr);
    if (!menu.mw || !EngScreenIsStarted()) {
      state.SkipWithError("no recording device or no Main screen");
    } else {
      size_t calls = 0;
      for (auto _ : state) {
        menu.Frame();
        calls = rec.calls.size();
        rec.Clear();
      }
      state.counters["deviceCalls"] = double(calls);
    }
  }
  plat::gfx::test::UseRecording(nullptr);
}
BENCHMARK(BM_MainMenuFrameRecordingDevice)->Unit(benchmark::kMicrosecond);

// The advertisement panel's own share of the frame on the GL device: a presented frame with
// only the panel drawn (its pictures, frames and title).
void BM_AdsPanelGlOffscreen(benchmark::State& state) {
  OnGlOffscreen(state, [](MainMenu&) {
    EngDeviceBeginRenderingIfNeeded();
    GameAdsRender();
    EngDeviceEndRendering();
  });
}
BENCHMARK(BM_AdsPanelGlOffscreen)->Unit(benchmark::kMicrosecond);

void BM_MainMenuFrameNoDevice(benchmark::State& state) {
  MainMenu menu(false, nullptr);
  if (!menu.mw || !EngScreenIsStarted()) {
    state.SkipWithError("no Main screen");
    return;
  }
  for (auto _ : state) menu.Frame();
}
BENCHMARK(BM_MainMenuFrameNoDevice)->Unit(benchmark::kMicrosecond);

}  // namespace
