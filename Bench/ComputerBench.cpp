// The computer's decision at depth 3 on fixed early, middle and late positions of a game
// against the computer (full hands, made from a seeded generator), and the straightforward
// search on a small position that it can finish, for the ratio between the two.
#include <benchmark/benchmark.h>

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
