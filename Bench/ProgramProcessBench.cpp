// The program in a process of its own, as the player starts it: from the process's start to
// its first presented frame on the offscreen driver and on X11 (the player's path; under
// Xvfb), split at the start-up dialog, which is answered at once; and the whole process's CPU
// use over ten seconds of the real frame loop on the Users screen (the splash behind it),
// the main menu and a game waiting for the player (the last two on X11 as well), with the
// peak memory and the frames a second; and the frames a second over a minute.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Bench/ProgramProcess.h"

namespace {

using tess::bench::ProgramMeasure;
using tess::bench::RunInProcess;

void StartUp(benchmark::State& state, bool x11) {
  if (x11 && !getenv("DISPLAY")) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  std::map<std::string, std::vector<double>> runs;
  for (auto _ : state) {
    const std::map<std::string, double> values = RunInProcess(ProgramMeasure::kStartUp, x11);
    if (values.empty()) {
      state.SkipWithError("the program did not start");
      return;
    }
    for (const auto& [name, value] : values) runs[name].push_back(value);
  }
  for (auto& [name, values] : runs) {
    std::sort(values.begin(), values.end());
    state.counters[name] = values[values.size() / 2];
  }
}

void BM_StartUpToFirstFrameOffscreen(benchmark::State& state) { StartUp(state, false); }
BENCHMARK(BM_StartUpToFirstFrameOffscreen)->Iterations(5)->Unit(benchmark::kMillisecond);
void BM_StartUpToFirstFrameX11(benchmark::State& state) { StartUp(state, true); }
BENCHMARK(BM_StartUpToFirstFrameX11)->Iterations(5)->Unit(benchmark::kMillisecond);

void Idle(benchmark::State& state, ProgramMeasure measure, bool x11 = false) {
  if (x11 && !getenv("DISPLAY")) {
    state.SkipWithError("no X display (run under xvfb-run)");
    return;
  }
  for (auto _ : state) {
    const std::map<std::string, double> values = RunInProcess(measure, x11);
    if (values.empty()) {
      state.SkipWithError("the program did not reach its screen");
      return;
    }
    for (const auto& [name, value] : values) state.counters[name] = value;
  }
}

void BM_IdleCpuUsersScreen(benchmark::State& state) { Idle(state, ProgramMeasure::kIdleUsers); }
BENCHMARK(BM_IdleCpuUsersScreen)->Iterations(1)->Unit(benchmark::kSecond);
void BM_IdleCpuMainMenu(benchmark::State& state) { Idle(state, ProgramMeasure::kIdleMainMenu); }
BENCHMARK(BM_IdleCpuMainMenu)->Iterations(1)->Unit(benchmark::kSecond);
void BM_IdleCpuGame(benchmark::State& state) { Idle(state, ProgramMeasure::kIdleGame); }
BENCHMARK(BM_IdleCpuGame)->Iterations(1)->Unit(benchmark::kSecond);
// The frames a second the real loop keeps over a minute while the splash moves.
void BM_FrameRateUsersScreen(benchmark::State& state) { Idle(state, ProgramMeasure::kFrameRate); }
BENCHMARK(BM_FrameRateUsersScreen)->Iterations(1)->Unit(benchmark::kSecond);
// The same on X11, where each presented frame is also copied into the window.
void BM_IdleCpuUsersScreenX11(benchmark::State& state) {
  Idle(state, ProgramMeasure::kIdleUsers, true);
}
BENCHMARK(BM_IdleCpuUsersScreenX11)->Iterations(1)->Unit(benchmark::kSecond);
void BM_IdleCpuMainMenuX11(benchmark::State& state) {
  Idle(state, ProgramMeasure::kIdleMainMenu, true);
}
BENCHMARK(BM_IdleCpuMainMenuX11)->Iterations(1)->Unit(benchmark::kSecond);
void BM_IdleCpuGameX11(benchmark::State& state) { Idle(state, ProgramMeasure::kIdleGame, true); }
BENCHMARK(BM_IdleCpuGameX11)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
