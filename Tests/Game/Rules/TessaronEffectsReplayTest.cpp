/*
 * Checks how a change in the game variables is turned into sounds and sparkles.
 * TessaronSetLastGameVarsFromGameVars stores the state before a move, the test puts a tile or a
 * stone on the board, and TessaronCheckForNewEffectsFromLastGameVars compares the two states. The
 * snapshot has to come before the change, or there is no difference to replay. What was played is
 * read back from the recorder g_Rec.
 */
#include <gtest/gtest.h>

#include "Game/Rules/TessaronEffectsReplay.h"
#include "Game/Rules/TessaronStones.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {
namespace {

// The closed trio with a local stone, except the tile that closes it on (12, 10).
void LayOpenTrio() {
  LayClosedWhiteTrioWithStone(0);
  // The cell and the piece's location change together, so the snapshot does not already show the
  // tile on the board.
  gvars.grid[12][10] = -1;
  gvars.pieces[38].location = LOC_HAND_0;
}

TEST(EffectsReplay, ATileThatClosesAGroupSparklesInsteadOfTheTurnSound) {
  ResetRules(GAME_NETWORK);
  LayOpenTrio();
  TessaronSetLastGameVarsFromGameVars();
  PutTile(38, 12, 10, 0);
  TessaronCheckForNewEffectsFromLastGameVars();
  EXPECT_EQ(g_Rec.sparkles, 3);
  EXPECT_EQ(gvars.groupAnnounced[0][0], 1);
  EXPECT_EQ(g_Rec.connectionSoundCalls, 1);
  EXPECT_EQ(g_Rec.turnSounds, std::vector<bool>{false});
}

TEST(EffectsReplay, AStoneThatClosesNothingPlaysItsOwnersNote) {
  struct Row {
    i32 player;
    // Seven sound numbers are accepted for each player, as the test does not fix which note is
    // chosen.
    i32 low, high;
  } rows[] = {{0, 27, 33}, {1, 34, 40}};
  for (const Row& r : rows) {
    ResetRules(GAME_NETWORK);
    LayOpenTrio();
    // Without this stone the one put down below is the only difference, and the missing tile keeps
    // its group open.
    gvars.stones[0].onBoard = 0;
    TessaronSetLastGameVarsFromGameVars();
    PutStoneOnCorner(r.player, 11, 10, 0);
    TessaronCheckForNewEffectsFromLastGameVars();
    ASSERT_EQ(g_Rec.sounds.size(), 1u);
    EXPECT_GE(g_Rec.sounds[0], r.low);
    EXPECT_LE(g_Rec.sounds[0], r.high);
    EXPECT_EQ(g_Rec.sparkles, 0);
    EXPECT_EQ(g_Rec.turnSounds, std::vector<bool>{false});
  }
}

TEST(EffectsReplay, InconsistentDifferencesAreLogged) {
  ResetRules(GAME_NETWORK);
  LayOpenTrio();
  gvars.stones[0].onBoard = 0;
  TessaronSetLastGameVarsFromGameVars();
  // A difference that shows a tile and a stone at once cannot be replayed as one move, so it is
  // logged and plays nothing.
  PutTile(38, 12, 10, 0);
  PutStoneOnCorner(0, 11, 10, 0);
  LogCapture log;
  TessaronCheckForNewEffectsFromLastGameVars();
  EXPECT_TRUE(log.Contains(
      "( TessaronCheckForNewEffectsFromLastGameVars )    Both a piece and a stone have been played"));
  EXPECT_TRUE(g_Rec.sounds.empty());
  EXPECT_TRUE(g_Rec.turnSounds.empty());

  ResetRules(GAME_NETWORK);
  TessaronSetLastGameVarsFromGameVars();
  PutTile(6, 23, 23, 1);
  PutTile(4, 24, 23, 0);
  log.Clear();
  TessaronCheckForNewEffectsFromLastGameVars();
  EXPECT_TRUE(log.Contains("( TessaronIncomingStateSnapshot )    Seems to be more than one piece dropped"));
  // The last one found is replayed: (24, 23) touches the start tile twice.
  ASSERT_EQ(g_Rec.connections.size(), 2u);
  EXPECT_EQ(g_Rec.connections[0].x, 24);
}

}  // namespace
}  // namespace tess::test
