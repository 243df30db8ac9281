// One frame of the main menu as the program shows it: the Main screen's tick (the statistics
// ticker), the toolkit's tick, the advertisement panel with its pictures and title under the
// toolkit's render with the game's skin and UI font, on the GL
// device under SDL's offscreen driver (presented every frame; Mesa's llvmpipe rasterises on
// the CPU, so its drawing counts as CPU time), on the recording device and without a device.
// Likewise the Users screen with the splash behind it: its four pictures, its particles and
// its fade drawn beneath the toolkit; and the Network screen with the lobby panel and 100
// players listed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "App/Program.h"
#include "Bench/BenchGl.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Draw/EngParticles.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Engine/Window/EngScreen.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Screens/Menus/GameAdsPanel.h"
#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Screens/Skin/TessaronMWinSkin.h"
#include "Screens/Players/UserScreens.h"
#include "Services/Country.h"
#include "Services/CountryFlags.h"
#include "Services/GameAds.h"
#include "Services/UserProfile.h"
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/Lobby/LobbyServer.h"
#include "Tests/Support/Lobby/StunFixture.h"

namespace {

// The menus on the Main screen (or the Users screen, which starts the splash): the skin from
// the program's Data folder, the UI font as "Main", the sixteen screens registered.
class MainMenu {
 public:
  MainMenu(bool withDevice, plat::gfx::WindowHandle window, const i32* screen = &g_ScreenMain) {
    if (chdir(TESS_PROGRAM_DIR) != 0) return;
    g_EngMiscScreenWidth = 1024;
    g_EngMiscScreenHeight = 768;
    if (withDevice) {
      host_.sdlWindow = window;
      host_.Install();
      device_ = new EngDevice(host_);
      if (!device_->Create(1, 1024, 768, 32, 60)) return;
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
    ProgramSetScreensHooks();
    GameMenusSetHooks(nullptr);
    GameSetupScreens();
    ScreensInit();
    UserProfile = UserProfileRecord{};
    strcpy(UserProfile.name, "Bench");
    UserScreensSetup();
    ScreensSetCurrentAndStart(*screen);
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
  EngFont* font() { return &font_; }
  MWin* mw = nullptr;

 private:
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
  EngFont font_;
};

// The Network screen with the lobby panel logged in at the tests' lobby server (on the loopback
// network, its STUN server Debian's stund) whose list holds 100 players: the toolkit's tick and
// render of the screen with its players list, the panel's tick (one service of the lobby host)
// and its drawing with the rows' flags and platform icons.
class NetworkLobby {
 public:
  NetworkLobby() = default;
  ~NetworkLobby() {
    if (!started_) return;
    MpSystemControlShutdown();
    mpsystem_control_test::Reset();
    MpLobbySetHooks(nullptr);
    CountryReleaseFlagAtlas();
    if (server_) server_->Stop();
    for (const char* name : kEnv) unsetenv(name);
  }
  bool Start(EngFont* font) {
    started_ = true;
    if (!stun_.Start(tess::test::FreePortPair())) return false;
    tess::test::LobbyServerOptions options;
    options.keepAliveSeconds = 1;
    const char* countries[] = {"Norway", "Italy", "Japan", "Brazil", "Canada"};
    for (u16 i = 0; i < 100; ++i)
      options.listScript.push_back(tess::test::LobbyServer::Player(
          MP_LOBBY_LIST_RESPONSE, u16(10 + i), u16(1000 + i), "Player " + std::to_string(i),
          countries[i % 5], "WMI"[i % 3]));
    options.listScript.push_back({MP_LOBBY_LIST_END});
    server_ = std::make_unique<tess::test::LobbyServer>(options);
    if (!server_->Start()) return false;
    const std::string values[] = {stun_.name(), "http://127.0.0.1:9", "127.0.0.1", "127.0.0.8",
                                  std::to_string(server_->port())};
    for (size_t i = 0; i < std::size(kEnv); ++i) setenv(kEnv[i], values[i].c_str(), 1);
    MpLobbyHooks countries_;
    countries_.countryPosFromName = CountryGetPosFromName;
    MpLobbySetHooks(&countries_);
    MpSystemControlHooks hooks;
    hooks.drawFlag = [](i32 country, const f32 rect[4], f32 alpha) {
      CountryDrawFlagWithAlpha(static_cast<u32>(country), rect, alpha);
      CountryResetFlagColour();
    };
    MpSystemControlSetHooks(&hooks);
    MpSystemControlSetToolkit(ScreensGetToolkit());
    if (!CountryLoadFlagAtlas("Data/1051.dat") || !NetworkGetMainWinWindowButtons()) return false;
    strcpy(settings_.game, "Tessaron");
    settings_.version = 1.6f;
    settings_.serverAddress = address_;
    settings_.userId = 7;
    strcpy(settings_.name, "Bench");
    strcpy(settings_.country, "Norway");
    settings_.port = tess::test::FreePortPair();
    strcpy(settings_.textureFile, "Data/1050.dat");
    settings_.connected = [](u8, i32) {};
    settings_.showCount = 1;
    settings_.screenWidth = 640;
    settings_.screenHeight = 480;
    settings_.font = font;
    settings_.scaleX = settings_.scaleY = 1;
    settings_.alpha = 0.8f;
    settings_.fade = 1;
    settings_.playersList = NetworkGetButton(NETWORK_PANEL);
    settings_.connectButton = NetworkGetButton(NETWORK_CONNECT);
    settings_.statusButton = NetworkGetButton(NETWORK_STATUS);
    u8 tooOld = 0;
    if (!MpSystemControlSetup(&settings_) || !MpSystemControlBindButtons() ||
        !MpSystemControlLoginUser(&tooOld))
      return false;
    for (int i = 0; i < 1000 && MpSystemGetPlayerCount() < 100; ++i) {
      EngMiscUpdateTime();
      MpSystemControlTick();
      usleep(5000);
    }
    return MpSystemGetPlayerCount() == 100 && MpSystemControlCreateGraphics(false, nullptr);
  }

 private:
  static constexpr const char* kEnv[] = {"TESSARON_STUN_SERVER", "TESSARON_WEB_SCRIPTS_SERVER",
                                         "TESSARON_LOBBY_FALLBACK_ADDRESS",
                                         "TESSARON_LOCAL_ADDRESS", "TESSARON_LOBBY_PORT"};
  bool started_ = false;
  tess::test::StunServer stun_;
  std::unique_ptr<tess::test::LobbyServer> server_;
  char address_[16] = "127.0.0.1";
  MpSystemControlSettings settings_{};
};

// The Main screen (or the Users screen) on the GL device of a hidden offscreen window, each
// iteration one frame as frame draws it, then presented.
void OnGlOffscreen(benchmark::State& state, void (*frame)(MainMenu& menu),
                   const i32* screen = &g_ScreenMain) {
  const bool users = screen == &g_ScreenUsers;
  tess::bench::OnOffscreenGlWindow(state, "menu bench", 1024, 768, [&](SDL_Window* window) {
    MainMenu menu(true, window, screen);
    NetworkLobby lobby;
    if (!menu.mw || !EngScreenIsStarted() || users != SplashIsOn()) {
      state.SkipWithError("no GL device, no screen or no splash");
    } else if (screen == &g_ScreenNetwork && !lobby.Start(menu.font())) {
      state.SkipWithError("no lobby with its players");
    } else {
      for (auto _ : state) {
        frame(menu);
        EngDeviceSwapBuffers();
      }
    }
  });
}

void BM_MainMenuFrameGlOffscreen(benchmark::State& state) {
  OnGlOffscreen(state, [](MainMenu& menu) { menu.Frame(); });
}
BENCHMARK(BM_MainMenuFrameGlOffscreen)->Unit(benchmark::kMicrosecond);

void BM_NetworkScreenFrameWithPanelGlOffscreen(benchmark::State& state) {
  OnGlOffscreen(
      state,
      [](MainMenu& menu) {
        menu.Frame();
        MpSystemControlTick();
        MpSystemControlRender();
      },
      &g_ScreenNetwork);
}
BENCHMARK(BM_NetworkScreenFrameWithPanelGlOffscreen)->Unit(benchmark::kMicrosecond);

void BM_UsersMenuFrameWithSplashGlOffscreen(benchmark::State& state) {
  OnGlOffscreen(state, [](MainMenu& menu) { menu.Frame(); }, &g_ScreenUsers);
}
BENCHMARK(BM_UsersMenuFrameWithSplashGlOffscreen)->Unit(benchmark::kMicrosecond);

// On the recording device, which formats a line for every device call: the program's own cost
// with no rasteriser behind it (an upper bound, the formatting included).
void RecordingFrames(benchmark::State& state, bool users) {
  plat::gfx::Recorder rec;
  plat::gfx::test::UseRecording(&rec);
  {
    MainMenu menu(true, nullptr, users ? &g_ScreenUsers : &g_ScreenMain);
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
