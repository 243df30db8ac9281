// The program's frames as the player gets them: the real start-up with the start-up dialog
// answered, a 1024 x 768 window on SDL's offscreen GL (Mesa's software renderer, which
// draws on threads of its own), then the way the player goes. Frames in which something
// moves: a held tile dragged across a mid-game board, the camera turned and zoomed and
// panned over it, the switch between the main menu and Options, the tutorial's pages turned,
// the lobby panel coming in on the Network screen. Frames in which nothing moves (named
// Static), where a frame that changes nothing should cost next to nothing: the main menu with
// its advertisement panel, the game waiting for the player, the tutorial's longest page, the
// Network screen with the lobby panel logged in at a lobby on the loopback network and its
// players listed; and the Users screen over the splash. Each frame is ticked, drawn,
// synchronised and presented as the frame loop does it, a 60th of a second after the last on
// the frames' clock; its main-thread CPU, whole-process CPU and wall time are reported as
// median and 99th percentile, with the frames drawn and skipped, the pixels presented and the
// renderer's wake-ups. Before them the floor: what one frame of a window-sized textured quad
// costs on the same driver (BenchFloor.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Bench/BenchFloor.h"
#include "Bench/BenchLobby.h"
#include "Bench/BenchProgram.h"
#include "Engine/MWin/MWin.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Game/View/TessaronEffects.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"
#include "Platform/PlatMsg.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Services/UserProfile.h"
#include "Tests/Support/Lobby/StunFixture.h"

namespace {

using namespace tess::bench;

// Forty-two tiles in a block round the start, a stone of each player and a glowing contact:
// what a frame in the middle of a game draws. The last tile is the player's to hold.
constexpr i32 kHeldTile = kNumPieces - 1;

bool MidGameBoard(Program*) {
  if (!EnterMainMenu() || !PressMainButton(MAIN_SINGLE_GAME) || gvars.gameType != GAME_COMPUTER)
    return false;
  i32 tile = 0;
  for (i32 x = 19; x < 26; x++) {
    for (i32 y = 20; y < 26 && tile < kHeldTile; y++, tile++) {
      if (tile == kStartPiece) tile++;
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

bool PanelGone() { return Mpsc().fadeAlpha <= 0; }

// The lobby panel on the Network screen left until it has faded away (it goes when nothing
// new comes for a while), then a player joining the lobby, which brings it back in.
bool NetworkPanelComingBack(Program* program) {
  if (!NetworkScreen(program)) return false;
  if (!FramesAtPlayersPace(program, MPSC_HIDE_SECONDS + 5, PanelGone)) return false;
  MpSystemControlAddListText("Newcomer", 1, 0, true);
  return true;
}

void KeepContactGlowing(Program*, i32) {
  if (g_Effects.connectionCount == 0) EffectsAddConnection(23, 23, 1, 24, 23, 0);
}

bool HoldingATile(Program* program) {
  if (!MidGameBoard(program)) return false;
  gvars.heldPiece = kHeldTile;
  gvars.playState = PS_HOLDING_TILE;
  return true;
}

bool TutorialStarted(Program*) {
  return EnterMainMenu() && PressMainButton(MAIN_TUTORIAL) && !ScreensGetToolkit()->IsOn();
}

// The tutorial's pages one after another, each with its set-up and its own moving parts (a
// glowing core, a held tile), twenty frames to a page.
void TurnTutorialPages(Program*, i32 frame) {
  if (frame % 20 != 0) return;
  g_Tutorial.step = static_cast<u8>(1 + (frame / 20) % kTutorialSteps);
  TutorialTick();
}

// A pointer position going from one end to the other and back, step pixels a frame.
i32 Sweep(i32 frame, i32 from, i32 to, i32 step) {
  const i32 span = to - from;
  const i32 at = (frame * step) % (2 * span);
  return from + (at < span ? at : 2 * span - at);
}

// The pointer over the board, above the panel, sweeping across it and a little down and up.
void PointerOverBoard(Program* program, i32 frame) {
  program->Input(1, Sweep(frame, 240, 780, 5), Sweep(frame, 180, 380, 2));
}

void WithKeyHeld(Program* program, i32 frame, u32 key) {
  EngKeyStateTable[key] = 2;
  PointerOverBoard(program, frame);
  EngKeyStateTable[key] = 0;
}

void TurnAndZoom(Program* program, i32 frame) { WithKeyHeld(program, frame, plat::VK_CONTROL); }
void Pan(Program* program, i32 frame) { WithKeyHeld(program, frame, plat::VK_SHIFT); }

// Options from the main menu's button, the main menu again from the Options screen.
void SwitchMainAndOptions(Program*, i32 frame) {
  if (frame % 2 == 0)
    PressMainButton(MAIN_OPTIONS);
  else
    ScreensGoto(g_ScreenMain);
}

struct FrameRun {
  const char* name;  // of the picture
  bool (*position)(Program*);
  // Before each frame: what moves.
  void (*everyFrame)(Program*, i32 frame);
  // Something moves: timed frames that all draw nothing measure nothing.
  bool moving;
  // Untimed frames first, for the screen's first-frame work.
  i32 warmUpFrames = 30;
};

// The frames once the position is set up and the fade-in is over. The last frame's pictures
// are kept under the name when pictures are wanted.
void MeasureFrames(benchmark::State& state, const FrameRun& run) {
  ProgramEnvironment(false);
  UseFrameClock();
  Program* program = StartProgram();
  if (!program) {
    state.SkipWithError("the program did not start");
    return;
  }
  ProgramPastFadeIn(program);
  if (!run.position(program)) {
    StopProgram(program);
    state.SkipWithError("the position was not reached");
    return;
  }
  i32 frame = 0;
  for (; frame < run.warmUpFrames; frame++) {
    if (run.everyFrame) run.everyFrame(program, frame);
    ProgramFrame(program);
  }
  std::vector<FrameCost> frames;
  const i64 wakes = OtherThreadsWakes();
  for (auto _ : state) {
    if (run.everyFrame) run.everyFrame(program, frame++);
    frames.push_back(MeasuredFrame(program));
  }
  ReportWakes(state, OtherThreadsWakes() - wakes, frames.size());
  if (ShotsWanted()) SaveFrameShots(program, run.name);
  StopProgram(program);
  ReportFrames(state, frames);
  const bool drew = std::any_of(frames.begin(), frames.end(),
                                [](const FrameCost& f) { return f.pixels > 0; });
  if (run.moving && !drew) state.SkipWithError("the timed frames drew nothing");
}

// First, so that the frames after it report their ratio to it.
void BM_FloorFullWindowQuadFrame(benchmark::State& state) {
  MeasureFloor(state, FloorKind::kWhole);
}
BENCHMARK(BM_FloorFullWindowQuadFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_FloorScissoredQuadFrame(benchmark::State& state) {
  MeasureFloor(state, FloorKind::kSmall);
}
BENCHMARK(BM_FloorScissoredQuadFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_FloorBoardPanContentFrame(benchmark::State& state) {
  MeasureFloor(state, FloorKind::kBoard);
}
BENCHMARK(BM_FloorBoardPanContentFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_HeldTileDragFrame(benchmark::State& state) {
  MeasureFrames(state, {"held-tile", HoldingATile, PointerOverBoard, true});
}
BENCHMARK(BM_HeldTileDragFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_CameraTurnAndZoomFrame(benchmark::State& state) {
  MeasureFrames(state, {"turn-and-zoom", MidGameBoard, TurnAndZoom, true});
}
BENCHMARK(BM_CameraTurnAndZoomFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_CameraPanFrame(benchmark::State& state) {
  MeasureFrames(state, {"pan", MidGameBoard, Pan, true});
}
BENCHMARK(BM_CameraPanFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_MainMenuOptionsSwitchFrame(benchmark::State& state) {
  MeasureFrames(state, {"options-switch", MainMenu, SwitchMainAndOptions, true});
}
BENCHMARK(BM_MainMenuOptionsSwitchFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_TutorialPagesFrame(benchmark::State& state) {
  MeasureFrames(state, {"tutorial-pages", TutorialStarted, TurnTutorialPages, true});
}
BENCHMARK(BM_TutorialPagesFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_GameStaticFrame(benchmark::State& state) {
  MeasureFrames(state, {"game", MidGameBoard, KeepContactGlowing, false});
}
BENCHMARK(BM_GameStaticFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_TutorialLongestPageStaticFrame(benchmark::State& state) {
  MeasureFrames(state, {"tutorial", TutorialStonePage, nullptr, false});
}
BENCHMARK(BM_TutorialLongestPageStaticFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_MainMenuStaticFrame(benchmark::State& state) {
  MeasureFrames(state, {"main-menu", MainMenu, nullptr, false});
}
BENCHMARK(BM_MainMenuStaticFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_UsersScreenWithSplashFrame(benchmark::State& state) {
  MeasureFrames(state, {"users", UsersWithSplash, nullptr, false});
}
BENCHMARK(BM_UsersScreenWithSplashFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

// The frames at a lobby of kLobbyPlayers on the loopback network.
void MeasureAtLobby(benchmark::State& state, const FrameRun& run) {
  // The clients inherit the program's settings: its web servers are closed loopback ports.
  ProgramEnvironment(false);
  BenchLobby lobby;
  std::string why;
  if (!lobby.Start(kLobbyPlayers, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  MeasureFrames(state, run);
}

// The second the panel takes to come in.
void BM_NetworkPanelComingInFrame(benchmark::State& state) {
  MeasureAtLobby(state, {"network-panel", NetworkPanelComingBack, nullptr, true, 0});
}
BENCHMARK(BM_NetworkPanelComingInFrame)->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_NetworkScreenStaticFrame(benchmark::State& state) {
  MeasureAtLobby(state, {"network", NetworkScreen, nullptr, false});
}
BENCHMARK(BM_NetworkScreenStaticFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
