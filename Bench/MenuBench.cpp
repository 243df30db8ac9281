// One frame of the main menu as the program shows it: the Main screen's tick (the statistics
// ticker), the toolkit's tick, the advertisement panel with its pictures and title under the
// toolkit's render with the game's skin and UI font, on the GL
// device under SDL's offscreen driver (presented every frame; Mesa's llvmpipe rasterises on
// the CPU, so its drawing counts as CPU time), on the recording device and without a device.
// Likewise the Users screen with the splash behind it: its four pictures, its particles and
// its fade drawn beneath the toolkit.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "Engine/Core/EngMisc.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngParticles.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/Window/EngFrameTiming.h"
#include "Engine/Window/EngScreen.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Platform/PlatModes.h"
#include "Screens/GameAdsPanel.h"
#include "Screens/GameMenus.h"
#include "Screens/Screens.h"
#include "Screens/Splash.h"
#include "Screens/TessaronMWinSkin.h"
#include "Screens/UserScreens.h"
#include "Services/GameAds.h"
#include "Services/UserProfile.h"
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/FontFixture.h"

namespace {

// The menus on the Main screen (or the Users screen, which starts the splash): the skin from
// the program's Data folder, the UI font as "Main", the sixteen screens registered.
class MainMenu {
 public:
  MainMenu(bool withDevice, plat::gfx::WindowHandle window, bool users = false) {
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
      EngParticleSystemCreateGraphics();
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
    UserScreensSetup();
    ScreensSetCurrentAndStart(users ? g_ScreenUsers : g_ScreenMain);
  }
  ~MainMenu() {
    EngScreenStop(2);
    GameAdsDestroyAllGraphics();
    SplashStop();
    EngParticleSystemDestroyGraphics();
    ScreensSetToolkit(nullptr);
    delete mw;
    font_.Destroy();
    delete device_;
    EngDeviceSetActiveHost(nullptr);
  }
  // The frame clock moves on by a 60th of a second, as the ticker reads it; the splash reads
  // the program clock itself. The panel belongs to the Main screen, the splash to the Users
  // screen.
  void Frame() {
    g_EngMiscCurrentTime += 1.0 / 60;
    g_EngFrameTime = 1.0f / 60;
    const bool main = ScreensGetCurrent() == g_ScreenMain;
    mw->Tick();
    if (!SplashTick()) {
      ScreensTick();
      if (main) GameAdsTick();
    }
    if (!SplashRender(0) && main) GameAdsRender();
    mw->Render();
  }
  MWin* mw = nullptr;

 private:
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
  EngFont font_;
};

// The Main screen (or the Users screen) on the GL device of a hidden offscreen window, each
// iteration one frame as frame draws it, then presented.
void OnGlOffscreen(benchmark::State& state, void (*frame)(MainMenu& menu), bool users = false) {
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
    MainMenu menu(true, window, users);
    if (!menu.mw || !EngScreenIsStarted() || users != SplashIsOn()) {
      state.SkipWithError("no GL device, no screen or no splash");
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

void BM_UsersMenuFrameWithSplashGlOffscreen(benchmark::State& state) {
  OnGlOffscreen(state, [](MainMenu& menu) { menu.Frame(); }, true);
}
BENCHMARK(BM_UsersMenuFrameWithSplashGlOffscreen)->Unit(benchmark::kMicrosecond);

// On the recording device, which formats a line for every device call: the program's own cost
// with no rasteriser behind it (an upper bound, the formatting included).
void RecordingFrames(benchmark::State& state, bool users) {
  plat::gfx::Recorder rec;
  plat::gfx::test::UseRecording(&rec);
  {
    MainMenu menu(true, nullptr, users);
    if (!menu.mw || !EngScreenIsStarted() || users != SplashIsOn()) {
      state.SkipWithError("no recording device, no screen or no splash");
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
void BM_MainMenuFrameRecordingDevice(benchmark::State& state) { RecordingFrames(state, false); }
BENCHMARK(BM_MainMenuFrameRecordingDevice)->Unit(benchmark::kMicrosecond);
void BM_UsersMenuFrameWithSplashRecordingDevice(benchmark::State& state) {
  RecordingFrames(state, true);
}
BENCHMARK(BM_UsersMenuFrameWithSplashRecordingDevice)->Unit(benchmark::kMicrosecond);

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
