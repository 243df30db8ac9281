// The computer's decision at depth 3 on fixed early, middle and late positions of a game
// against the computer (full hands, made from a seeded generator), and the straightforward
// search on a small position that it can finish, for the ratio between the two; and the
// spread of the decision's time over two thousand random positions with full hands, whose
// slowest ones are what a player waits for.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "Game/Computer/TessaronComputerSearch.h"
// The positions are the tests' own, so that the benchmark measures what the tests check.
#include "Tests/Support/ComputerPositions.h"

namespace {

using tess::test::MakePosition;
using tess::test::PositionRecipe;

void Decide(benchmark::State& state, PositionRecipe recipe) {
  if (!MakePosition(recipe)) {
    state.SkipWithError("position could not be made");
    return;
  }
  i32 moves = 0;
  for (auto _ : state) {
    CompSearchResult r = ComputerSearch();
    moves = r.rootCount;
    benchmark::DoNotOptimize(r);
  }
  state.counters["rootMoves"] = moves;
}

void Straightforward(benchmark::State& state, PositionRecipe recipe) {
  if (!MakePosition(recipe)) {
    state.SkipWithError("position could not be made");
    return;
  }
  for (auto _ : state) {
    CompSearchResult r = ComputerSearchStraightforward();
    benchmark::DoNotOptimize(r);
  }
}

f64 ThreadMilliseconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<f64>(t.tv_sec) * 1e3 + static_cast<f64>(t.tv_nsec) * 1e-6;
}

// Positions from the seeds 1000 on, each after 0 to 29 random placements (the hands stay full); the time of each
// decision is the search thread's CPU time.
void BM_DecideRandomFullHandPositions(benchmark::State& state) {
  constexpr i32 kPositions = 2000;
  std::vector<f64> times;
  for (auto _ : state) {
    times.clear();
    for (u32 seed = 1000; times.size() < kPositions && seed < 1000 + 4 * kPositions; seed++) {
      if (!MakePosition({seed, static_cast<i32>(seed % 30), 6, true})) continue;
      const f64 start = ThreadMilliseconds();
      CompSearchResult r = ComputerSearch();
      times.push_back(ThreadMilliseconds() - start);
      benchmark::DoNotOptimize(r);
    }
  }
  if (times.size() < kPositions) {
    state.SkipWithError("too few positions could be made");
    return;
  }
  std::sort(times.begin(), times.end());
  state.counters["positions"] = static_cast<f64>(times.size());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p99_ms"] = times[times.size() * 99 / 100];
  state.counters["worst_ms"] = times.back();
}
BENCHMARK(BM_DecideRandomFullHandPositions)->Iterations(1)->Unit(benchmark::kSecond);

constexpr PositionRecipe kEarly{11, 0, 6, true};
constexpr PositionRecipe kMiddle{13, 14, 6, true};
constexpr PositionRecipe kLate{14, 20, 6, true};
constexpr PositionRecipe kSmall{3, 4, 2, true};

BENCHMARK_CAPTURE(Decide, early, kEarly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Decide, middle, kMiddle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Decide, late, kLate)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Decide, small, kSmall)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Straightforward, small, kSmall)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
