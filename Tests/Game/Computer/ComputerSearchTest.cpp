/*
 * Checks the computer player's move lists and its search against slower or hand-worked answers.
 * MakePosition lays a recipe out in the global gvars, and the listing functions, both searches and
 * the helpers work on that one state, so a position must be made before anything is listed or
 * searched. The frontier scan is held against the full scan and the fast search against the
 * straightforward one; where nothing can follow a move, the search is held against the plain gain
 * of each placement. One test also copies the globals before a search and compares them
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "Engine/Core/EngRandom.h"
#include "Game/Computer/TessaronComputerSearch.h"
#include "Game/Net/TessaronNetForm.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Tests/Support/ComputerPositions.h"
#include "Tests/Support/TestSupport.h"

namespace {

using tess::test::MakePosition;
using tess::test::PositionRecipe;

std::vector<u8> Image(const GameVars& g) {
  std::vector<u8> out(kGameVarsBytes);
  TessaronGameVarsToBytes(&g, out.data());
  return out;
}

// Lists for the player to move. The static buffer is overwritten by the next call, so the entries
// are copied out; without that the full and the frontier list could not be held side by side.
std::vector<CompPlayMove> List(bool full) {
  static CompPlayMove moves[kCompMaxMoves];
  i32 n = full ? CompListMovesFullScan(moves, gvars.playerToMove)
               : CompListMovesFrontier(moves, gvars.playerToMove);
  return std::vector<CompPlayMove>(moves, moves + n);
}

// The members stand in the order the list is sorted by, so comparing two tuples compares places in
// the list: (0, 3, 5, 9) comes before (1, 0, 0, 0).
auto Key(const CompPlayMove& m) { return std::make_tuple(m.slot, m.rotation, m.x, m.y); }

// Both hooks add to one count, so a single zero shows that neither was called.
i32 g_hookCalls = 0;
void CountSound(i32) { g_hookCalls++; }
void CountTurn(bool) { g_hookCalls++; }

// Early, middle and late positions with full hands.
const PositionRecipe kFullHands[] = {
    {11, 0, 6, true}, {12, 8, 6, true}, {13, 14, 6, true}, {14, 20, 6, true}};

TEST(ComputerMoves, ListInSlotRotationXYOrderAndFrontierScanGivesTheSameList) {
  for (const PositionRecipe& recipe : kFullHands) {
    ASSERT_TRUE(MakePosition(recipe)) << recipe.seed;
    std::vector<CompPlayMove> full = List(true);
    std::vector<CompPlayMove> frontier = List(false);
    ASSERT_FALSE(full.empty());
    // Must stop the test on failure, because the loop indexes both lists with the size of the
    // first.
    ASSERT_EQ(full.size(), frontier.size()) << recipe.seed;
    for (size_t i = 0; i < full.size(); i++) {
      EXPECT_EQ(Key(full[i]), Key(frontier[i])) << recipe.seed << " at " << i;
      EXPECT_EQ(full[i].tile, gvars.hands[gvars.playerToMove].tile[full[i].slot]);
      if (i > 0) {
        // Strictly less, so a move listed twice fails as well as one out of order.
        EXPECT_LT(Key(full[i - 1]), Key(full[i]));
      }
      // Listing leaves the tile as it was, so each entry is tested at its own rotation.
      PiecesSetPieceRotation(full[i].tile, static_cast<i8>(full[i].rotation), 0.0f);
      EXPECT_TRUE(TessaronIsPlacementAllowed(full[i].tile, full[i].x, full[i].y));
    }
  }
}

TEST(ComputerSearch, EitherSearchLeavesNoTrace) {
  struct Case {
    PositionRecipe recipe;
    CompSearchResult (*search)();
  };
  // The straightforward search gets a two-tile recipe that is also in the oracle table below,
  // where it is known to be small enough.
  const Case cases[] = {{kFullHands[2], ComputerSearch},
                        {{3, 4, 2, true}, ComputerSearchStraightforward}};
  for (const Case& c : cases) {
    ASSERT_TRUE(MakePosition(c.recipe));
    GameHooks counting;
    counting.playSound = CountSound;
    counting.scheduleTurnSound = CountTurn;
    GameSetHooks(&counting);
    g_hookCalls = 0;
    const GameVars vars = gvars;
    PieceVars pieces[kNumPieces];
    memcpy(pieces, pieceVars, sizeof(pieces));
    HandLayout hands[2] = {g_HandLayouts[0], g_HandLayouts[1]};
    StackLayout core = g_MainCoreLayout;
    // Seeding twice first learns the number that comes next, then rewinds to it. A search that
    // drew a number and did not restore the stream would make the draw after it differ.
    EngMiscSeedRandom(77);
    const i32 expectedNext = EngMiscRand();
    EngMiscSeedRandom(77);
    tess::test::LogCapture log;

    // Finding a move shows that the search had something to try; without it the checks below would
    // hold for a search that did nothing.
    EXPECT_GE(c.search().bestIndex, 0);

    EXPECT_EQ(Image(vars), Image(gvars));
    EXPECT_EQ(0, memcmp(pieces, pieceVars, sizeof(pieces)));
    EXPECT_EQ(0, memcmp(&hands[0], &g_HandLayouts[0], sizeof(HandLayout)));
    EXPECT_EQ(0, memcmp(&hands[1], &g_HandLayouts[1], sizeof(HandLayout)));
    EXPECT_EQ(0, memcmp(&core, &g_MainCoreLayout, sizeof(StackLayout)));
    // The counting hook must still be in its slot, or a zero count would say nothing about later
    // calls.
    EXPECT_EQ(g_GameHooks.playSound, &CountSound);
    EXPECT_EQ(0, g_hookCalls);
    EXPECT_EQ(expectedNext, EngMiscRand());
    // The missing first letter lets the search match both "Error" and "error".
    for (const std::string& line : log.Lines()) EXPECT_EQ(std::string::npos, line.find("rror"));
    GameSetHooks(nullptr);
  }
}

// Positions small enough for the search that lists everything everywhere.
struct OracleCase {
  PositionRecipe recipe;
};
const OracleCase kOracle[] = {
    {{1, 0, 1, false}}, {{2, 2, 2, true}},  {{3, 4, 2, true}},  {{6, 9, 2, true}},
    {{10, 5, 2, true}}, {{23, 16, 2, true}}, {{24, 2, 3, true}}, {{25, 20, 2, true}},
    {{26, 8, 2, true}},
};

TEST(ComputerSearch, ChoosesTheMoveOfTheStraightforwardSearch) {
  for (const OracleCase& c : kOracle) {
    if (!MakePosition(c.recipe)) continue;
    CompSearchResult slow = ComputerSearchStraightforward();
    CompSearchResult fast = ComputerSearch();
    // The best move is given as an index into the root list, so the indices mean the same move
    // only if both searches list the same roots.
    EXPECT_EQ(slow.rootCount, fast.rootCount) << c.recipe.seed;
    EXPECT_EQ(slow.bestIndex, fast.bestIndex) << c.recipe.seed;
    EXPECT_EQ(slow.bestValue, fast.bestValue) << c.recipe.seed;
  }
}

// With nothing in the other hand, one tile in the computer's and an empty main core, nothing
// can follow a root move, so each is worth its own gain and the search must take the first
// placement that earns the most.
TEST(ComputerSearch, TakesTheFirstRichestPlacementWhenNothingCanFollow) {
  i32 withGain = 0;
  for (u32 seed = 31; seed < 47; seed++) {
    if (!MakePosition({seed, 6, 3, true})) continue;
    HandRecord& other = gvars.hands[gvars.localPlayer];
    while (other.count > 0) {
      i32 t = HandsRemovePiece(&other, nullptr, other.count - 1);
      // Marks the hand tile as coming from the main core before it joins a core. The loop over the
      // piles below needs no such line, as its tiles already lie there.
      gvars.pieces[t].location = LOC_MAIN_CORE;
      StacksAddPieceToCore(&gvars.cores[gvars.localPlayer], nullptr, -1, t);
    }
    HandRecord& own = gvars.hands[gvars.oppPlayer];
    while (own.count > 1) {
      i32 t = HandsRemovePiece(&own, nullptr, own.count - 1);
      gvars.pieces[t].location = LOC_MAIN_CORE;
      StacksAddPieceToCore(&gvars.cores[gvars.oppPlayer], nullptr, -1, t);
    }
    for (i32 p = 0; p < kNumPiles; p++) {
      while (gvars.mainCore.piles[p].count > 0) {
        i32 t = StacksRemovePiece(&gvars.mainCore, nullptr, p, 0);
        StacksAddPieceToCore(&gvars.cores[gvars.localPlayer], nullptr, -1, t);
      }
    }
    std::vector<CompPlayMove> moves = List(false);
    if (moves.empty()) continue;
    i32 best = -1;
    i32 bestGain = -1;
    for (size_t i = 0; i < moves.size(); i++) {
      i32 g = tess::test::PlacementGain(moves[i]);
      // Strictly greater keeps the earliest of equals: gains 0, 2, 2 choose index 1. Starting from
      // -1 lets index 0 win when all gains are 0.
      if (g > bestGain) {
        bestGain = g;
        best = static_cast<i32>(i);
      }
    }
    if (bestGain > 0) withGain++;
    CompSearchResult r = ComputerSearch();
    EXPECT_EQ(best, r.bestIndex) << seed;
    // The search counts ten for each unit of gain, so a gain of 2 must come back as 20.
    EXPECT_EQ(10 * bestGain, r.bestValue) << seed;
  }
  // At least three of the sixteen seeds must offer a placement that earns something, so the test
  // cannot pass on zero gains alone.
  EXPECT_GT(withGain, 2);
}

}  // namespace
