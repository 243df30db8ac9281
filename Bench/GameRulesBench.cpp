// The rules' whole-board scans: the stone position test that runs on every pointer move while
// a stone is held, the board score, and the cannot-play test after each action of a mover
// with an empty core.
#include <benchmark/benchmark.h>

#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronStones.h"

namespace {

// A board with every cell but a gap filled by the all-black tile, one stone on it, and a
// white hand that fits nowhere.
void FullBoard() {
  GameSetHooks(nullptr);
  TessaronInitGameData();
  PiecesInitVars();
  StonesInitVars();
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) gvars.grid[x][y] = 4;
  }
  gvars.grid[10][10] = -1;
  gvars.stones[0].onBoard = 1;
  gvars.stones[0].board[0] = {0.25f, 0.25f};
  gvars.hands[0] = {6, {8, 2, 3, 46, 16, 44}};
  gvars.playState = PS_NORMAL;
}

void BM_StonePositionTest(benchmark::State& state) {
  FullBoard();
  for (auto _ : state) benchmark::DoNotOptimize(StonesFindNearestCorners(1.1f, 2.3f, false));
}
BENCHMARK(BM_StonePositionTest);

void BM_BoardScoreOfAWholeBoardGroup(benchmark::State& state) {
  FullBoard();
  for (auto _ : state) benchmark::DoNotOptimize(StonesCalcBoardScore(0));
}
BENCHMARK(BM_BoardScoreOfAWholeBoardGroup);

void BM_CannotPlayScanOfAFullHand(benchmark::State& state) {
  // An empty board: no tile touches anything, so every cell and rotation of all six tiles is
  // tried, the most the scan ever does.
  GameSetHooks(nullptr);
  TessaronInitGameData();
  PiecesInitVars();
  gvars.hands[0] = {6, {0, 1, 4, 5, 12, 40}};
  for (auto _ : state) benchmark::DoNotOptimize(TessaronCanPlaceAHandTile(0));
}
BENCHMARK(BM_CannotPlayScanOfAFullHand);

}  // namespace
