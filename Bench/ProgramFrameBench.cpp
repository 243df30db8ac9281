// The program's frames as the player gets them: the real start-up with the start-up dialog
// answered, a 1024 x 768 window on SDL's offscreen GL (Mesa's software renderer, which
// draws on threads of its own), then the way the player goes: the Users screen over the
// splash, the main menu with its advertisement panel, a game against the computer on a
// mid-game board, the tutorial's longest page, and the Network screen with the lobby panel
// logged in at a lobby on the loopback network and its players listed. Each frame is ticked,
// drawn, synchronised and presented as the frame loop does it, a 60th of a second after the
// last on the frames' clock; its main-thread CPU, whole-process CPU and wall time are
// reported as median and 99th percentile.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Bench/BenchLobby.h"
#include "Bench/BenchProgram.h"
#include "Engine/MWin/MWin.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Game/View/TessaronEffects.h"
#include "Multiplayer/MpSystem.h"
#include "Multiplayer/MpSystemControl.h"
#include "Screens/Screens.h"
#include "Screens/Splash.h"
#include "Services/UserProfile.h"
#include "Tests/Support/Lobby/StunFixture.h"

namespace {

using namespace tess::bench;

// Thirty tiles in a block round the start, a stone of each player, a glowing contact and a
// held tile: what a frame in the middle of a game draws.
bool MidGameBoard(Program*) {
  if (!EnterMainMenu() || !PressMainButton(MAIN_SINGLE_GAME) || gvars.gameType != GAME_COMPUTER)
    return false;
  i32 tile = 0;
  for (i32 x = 20; x < 26; x++) {
    for (i32 y = 21; y < 26 && tile < kNumPieces; y++, tile++) {
      if (tile == kStartPiece) continue;
      gvars.grid[x][y] = static_cast<i8>(tile);
      gvars.pieces[tile].location = LOC_BOARD;
    }
  }
  for (i32 p = 0; p < 2; p++) {
    gvars.stones[p].onBoard = 1;
    gvars.stones[p].inReserve = 2;
    gvars.stones[p].board[0] = {static_cast<f32>(p) + 0.25f, 0.25f};
  }
  gvars.playState = PS_NORMAL;
  gvars.playerToMove = gvars.localPlayer;
  TessaronUpdateLayoutVars();
  return true;
}

// The tutorial's longest page (seven lines, each drawn twice for its shadow) over the stone
// steps' board, started from the main menu's Tutorial button.
bool TutorialStonePage(Program*) {
  if (!EnterMainMenu() || !PressMainButton(MAIN_TUTORIAL) || ScreensGetToolkit()->IsOn())
    return false;
  g_Tutorial.step = 18;
  TutorialTick();  // the stone steps' board
  g_Tutorial.step = 19;
  TutorialTick();  // its page
  return true;
}

bool MainMenu(Program*) { return EnterMainMenu(); }
bool UsersWithSplash(Program*) { return ScreensGetCurrent() == g_ScreenUsers && SplashIsOn(); }

// The other players in the lobby: a list longer than the panel shows.
constexpr int kLobbyPlayers = 20;
// The clients log in while the program starts; the panel's own log-in and list come after.
constexpr f64 kLobbySettleSeconds = 15;

bool NetworkPanelFilled() {
  MWin* mw = ScreensGetToolkit();
  return ScreensGetCurrent() == g_ScreenNetwork && EngScreenIsStarted() && mw &&
         !mw->IsPopupOpen() && MpSystemControlIsLoggedIn() &&
         MpSystemGetPlayerCount() == kLobbyPlayers;
}

// Network Game on the main menu by a player whose solo score lets it go online, the lobby's
// server chosen in the connection-type popup, then the player's frames until the panel has
// logged in and lists every other player, and a second more for the panel to fade in.
bool NetworkScreen(Program* program) {
  if (!EnterMainMenu()) return false;
  UserProfile.bestSoloScore = MAIN_NETWORK_MIN_SOLO_SCORE;
  UserProfile.AutoLogin = 0;
  UserProfile.playerId = BenchLobby::kProgramUserId;
  UserProfile.port = tess::test::FreePortPair();
  if (!PressMainButton(MAIN_MP_GAME) || !PressPopupButton(0)) return false;
  if (!FramesAtPlayersPace(program, kLobbySettleSeconds, NetworkPanelFilled)) return false;
  FramesAtPlayersPace(program, 1.0, [] { return false; });
  return NetworkPanelFilled();
}

void KeepContactGlowing() {
  if (g_Effects.connectionCount == 0) EffectsAddConnection(23, 23, 1, 24, 23, 0);
}

// The frames once the position is set up and the fade-in is over; everyFrame keeps the
// position's moving parts going. The last frame's picture is kept under the name when
// pictures are wanted.
void MeasureFrames(benchmark::State& state, const char* name, bool (*position)(Program*),
                   void (*everyFrame)()) {
  ProgramEnvironment(false);
  UseFrameClock();
  Program* program = StartProgram();
  if (!program) {
    state.SkipWithError("the program did not start");
    return;
  }
  ProgramPastFadeIn(program);
  if (!position(program)) {
    StopProgram(program);
    state.SkipWithError("the position was not reached");
    return;
  }
  for (i32 i = 0; i < 30; i++) ProgramFrame(program);
  std::vector<FrameCost> frames;
  for (auto _ : state) {
    if (everyFrame) everyFrame();
    const FrameCost start{ThreadSeconds(), ProcessSeconds(), WallSeconds()};
    ProgramFrame(program);
    frames.push_back({ThreadSeconds() - start.thread, ProcessSeconds() - start.process,
                      WallSeconds() - start.wall});
  }
  if (ShotsWanted()) SaveFrameShot(program, name);
  StopProgram(program);
  ReportFrames(state, frames);
}

void BM_GameFrame(benchmark::State& state) {
  MeasureFrames(state, "game", MidGameBoard, KeepContactGlowing);
}
BENCHMARK(BM_GameFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_TutorialLongestPageFrame(benchmark::State& state) {
  MeasureFrames(state, "tutorial", TutorialStonePage, nullptr);
}
BENCHMARK(BM_TutorialLongestPageFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) { MeasureFrames(state, "main-menu", MainMenu, nullptr); }
BENCHMARK(BM_MainMenuFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_UsersScreenWithSplashFrame(benchmark::State& state) {
  MeasureFrames(state, "users", UsersWithSplash, nullptr);
}
BENCHMARK(BM_UsersScreenWithSplashFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_NetworkScreenFrame(benchmark::State& state) {
  // The clients inherit the program's settings: its web servers are closed loopback ports.
  ProgramEnvironment(false);
  BenchLobby lobby;
  std::string why;
  if (!lobby.Start(kLobbyPlayers, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  MeasureFrames(state, "network", NetworkScreen, nullptr);
}
BENCHMARK(BM_NetworkScreenFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
