// The game on screen through the program's real start-up on SDL's offscreen GL at 1024 x 768:
// the CPU time of one game frame (tick, draw, present) on a mid-game board and on the tutorial's
// longest page, its median and 99th percentile over many frames; and the time from the program object to its first presented
// frame, without the start-up's designed black frames.
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Engine/Core/EngMisc.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Game/View/TessaronEffects.h"

namespace {

f64 ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<f64>(t.tv_sec) + static_cast<f64>(t.tv_nsec) * 1e-9;
}

f64 WallSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<f64>(t.tv_sec) + static_cast<f64>(t.tv_nsec) * 1e-9;
}

void Environment() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string home = "/tmp/tessaron-bench-" + std::to_string(getpid());
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  // The first-run internet test reads and searches nothing beyond this machine.
  setenv("TESSARON_WEB_SERVER", "http://127.0.0.1:1", 0);
  setenv("TESSARON_INTERNET_TEST_ADDRESS", "", 0);
  if (chdir(TESS_PROGRAM_DIR) != 0) std::abort();
}

// The entry point's steps up to a running program with its window and device; the program
// draws from its first frame on.
Program* StartProgram() {
  ProgramSetHooks();
  Program* program = new Program();
  program->startDelay = 0.0;
  if (program->Start(nullptr, "") <= 0) return nullptr;
  EngWindowSettings settings;
  u8 result = 0;
  EngWindow* window = program->CreateMainWindow("Tessaron", settings, &result);
  if (!window || !window->CreateGraphicsDevice()) return nullptr;
  return program;
}

void Frame(Program* program) {
  EngMiscUpdateTime();
  if (program->window) program->window->DoFrameStep();
  program->DoTick();
  program->DoDraw();
}

// Thirty tiles in a block round the start, a stone of each player, a glowing contact and a
// held tile: what a frame in the middle of a game draws.
void MidGameBoard() {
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
}

// The tutorial's longest page (seven lines, each drawn twice for its shadow) over the stone
// steps' board.
void TutorialStonePage() {
  TutorialStart();
  g_Tutorial.step = 18;
  TutorialTick();  // the stone steps' board
  g_Tutorial.step = 19;
  TutorialTick();  // its page
}

// The CPU time of each frame once the position is set up (past the fade-in), with its median
// and 99th percentile; everyFrame keeps the position's moving parts going.
void MeasureFrames(benchmark::State& state, void (*position)(), void (*everyFrame)()) {
  Environment();
  Program* program = StartProgram();
  if (!program) {
    state.SkipWithError("the program did not start");
    return;
  }
  for (i32 i = 0; i < 30; i++) Frame(program);
  position();
  std::vector<f64> frames;
  for (auto _ : state) {
    everyFrame();
    const f64 start = ThreadSeconds();
    Frame(program);
    frames.push_back(ThreadSeconds() - start);
  }
  program->Close();
  delete program;
  std::sort(frames.begin(), frames.end());
  if (frames.empty()) return;
  state.counters["median_ms"] = frames[frames.size() / 2] * 1e3;
  state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)] * 1e3;
}

void BM_GameFrameCpuTime(benchmark::State& state) {
  MeasureFrames(state, MidGameBoard, [] {
    if (g_Effects.connectionCount == 0) EffectsAddConnection(23, 23, 1, 24, 23, 0);
  });
}
BENCHMARK(BM_GameFrameCpuTime)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_TutorialFrameCpuTime(benchmark::State& state) {
  MeasureFrames(state, TutorialStonePage, [] {});
}
BENCHMARK(BM_TutorialFrameCpuTime)->Iterations(600)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstPresentedFrame(benchmark::State& state) {
  Environment();
  std::vector<f64> times;
  for (auto _ : state) {
    const f64 start = WallSeconds();
    Program* program = StartProgram();
    if (!program) {
      state.SkipWithError("the program did not start");
      return;
    }
    Frame(program);
    times.push_back(WallSeconds() - start);
    state.PauseTiming();
    program->Close();
    delete program;
    state.ResumeTiming();
  }
  // The first start in a process also loads and initialises the GL driver.
  state.counters["first_ms"] = times.front() * 1e3;
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2] * 1e3;
}
BENCHMARK(BM_StartUpToFirstPresentedFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
