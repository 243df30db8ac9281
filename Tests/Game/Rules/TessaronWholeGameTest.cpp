/*
 * Plays whole games from the deal to game over through scripted clicks, first with the solo rules
 * and then with both seats of a computer game driven by the script. After each step
 * ExpectConsistent counts the tiles and runs the record's own check, so a broken state shows at
 * the step that caused it. At the end the result text, scores, sounds and profile are compared
 * with values worked out from the final record. The state is all global, so each seed's round
 * first resets the rules and the profile, then seeds the generator, then deals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Core/EngRandom.h"
#include "Game/Rules/TessaronCheckGameVars.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Services/UserProfile.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TurnDriver.h"

namespace tess::test {
namespace {

// Every tile is in exactly one place, and the record passes its own check.
void ExpectConsistent() {
  i32 places = 0;
  for (i32 x = 0; x < kGridSize; x++) {
    // Tile 0 is a real tile; only a negative value marks an empty cell. The sum has no term for a
    // held tile, so call this between complete moves.
    for (i32 y = 0; y < kGridSize; y++) places += gvars.grid[x][y] >= 0 ? 1 : 0;
  }
  places += gvars.mainCore.total + gvars.cores[0].total + gvars.cores[1].total +
            gvars.hands[0].count + gvars.hands[1].count;
  EXPECT_EQ(places, kNumPieces);
  EXPECT_EQ(TessaronCheckGameVars(&gvars), 0);
}

std::vector<i32> ResultSounds() {
  std::vector<i32> out;
  for (i32 s : g_Rec.sounds) {
    // Order and repeats are kept, so comparing with a one-element list also proves that just one
    // of these sounds was played.
    if (s >= 8 && s <= 10) out.push_back(s);
  }
  return out;
}

TEST(WholeGame, SoloFromTheDealToTheEnd) {
  for (u32 seed : {1u, 2u, 3u, 4u}) {
    ResetRules(GAME_SOLO);
    UserProfile = UserProfileRecord{};
    // A best of 12 gives both outcomes a meaning: a score of 15 must replace it and play sound 9,
    // while 12 or less, a tie included, must leave it and play sound 10.
    UserProfile.bestSoloScore = 12;
    EngMiscSeedRandom(seed);
    TessaronInitForNewGame(true);
    i32 turns = 0;
    // The cap ends a game that makes no progress; the assertion on gameOver after the loop then
    // fails and names the seed.
    for (i32 step = 0; step < 3000 && !gvars.gameOver; step++) {
      if (gvars.playState == PS_FIRST_TILES) {
        ASSERT_TRUE(ClickMainCoreTile());
      } else {
        ASSERT_EQ(gvars.playerToMove, gvars.localPlayer) << "solo: always the local player";
        LocalAct(&turns);
        // A failed ASSERT inside a helper returns only from that helper, so the test has to stop
        // itself here.
        if (HasFatalFailure()) return;
      }
      ExpectConsistent();
    }
    ASSERT_EQ(gvars.gameOver, 1) << "seed " << seed;
    const i32 local = gvars.localPlayer;
    const i32 score = TessaronFinalScore(local);
    EXPECT_EQ(gvars.scores[local], score);
    EXPECT_EQ(std::string(g_TessaronResultText), "Game Over - Your score is " + std::to_string(score));
    EXPECT_EQ(UserProfile.soloGamesCompleted, 1u);
    EXPECT_EQ(UserProfile.bestSoloScore, score > 12 ? score : 12);
    EXPECT_EQ(ResultSounds(), std::vector<i32>{score > 12 ? 9 : 10});
    EXPECT_EQ(gvars.lastWinner, -1);
    // Once over, the board takes no more clicks.
    const GameVars end = gvars;
    ClickMainCoreTile();
    ClickHandSlot(0);
    EXPECT_EQ(memcmp(&end, &gvars, sizeof(GameVars)), 0);
  }
}

TEST(WholeGame, AgainstTheComputerWithBothSeatsScripted) {
  for (u32 seed : {5u, 6u, 7u, 8u}) {
    ResetRules(GAME_COMPUTER);
    UserProfile = UserProfileRecord{};
    EngMiscSeedRandom(seed);
    TessaronInitForNewGame(true);
    i32 turns = 0;
    i32 changesOfTurn = 0;
    for (i32 step = 0; step < 3000 && !gvars.gameOver; step++) {
      // Read before the step, because the step may pass the turn.
      const i32 mover = gvars.playerToMove;
      TwoSeatStep(&turns);
      if (HasFatalFailure()) return;
      if (gvars.playerToMove != mover) changesOfTurn++;
      ExpectConsistent();
    }
    ASSERT_EQ(gvars.gameOver, 1) << "seed " << seed;
    const i32 local = gvars.localPlayer;
    const i32 opp = gvars.oppPlayer;
    EXPECT_GT(changesOfTurn, 10);
    const std::string text = g_TessaronResultText;
    // A game ends in one of two ways. With the main core empty the points decide; otherwise the
    // player to move was stuck and loses whatever the points are.
    if (gvars.mainCore.total == 0) {
      const i32 ls = TessaronFinalScore(local);
      const i32 os = TessaronFinalScore(opp);
      EXPECT_EQ(gvars.scores[local], ls);
      EXPECT_EQ(gvars.scores[opp], os);
      if (ls > os) {
        EXPECT_EQ(text, "Game Over - You beat the computer by " + std::to_string(ls) +
                            " points to " + std::to_string(os));
        EXPECT_EQ(gvars.lastWinner, local);
      } else if (os > ls) {
        EXPECT_EQ(text, "Game Over - The computer beat you by " + std::to_string(os) +
                            " points to " + std::to_string(ls));
        EXPECT_EQ(gvars.lastWinner, opp);
      } else {
        // A draw has no winner, and its text is not compared.
        EXPECT_EQ(gvars.lastWinner, -1);
      }
    } else {
      EXPECT_NE(text.find("cannot play any more tiles"), std::string::npos) << text;
      EXPECT_NE(gvars.lastWinner, gvars.playerToMove) << "the stuck mover loses";
    }
    // One game adds one win at most, and a draw adds none.
    EXPECT_EQ(gvars.wins[0] + gvars.wins[1], gvars.lastWinner >= 0 ? 1 : 0);
    EXPECT_EQ(ResultSounds(), std::vector<i32>{10});
    const UserProfileRecord untouched{};
    EXPECT_EQ(memcmp(&UserProfile, &untouched, sizeof(UserProfile)), 0) << "no statistics";
    // The next game of the series starts with the winner.
    const i32 winner = gvars.lastWinner;
    // Passing false carries the series on, which is why the winner was copied first. After a draw
    // the starting player is left unchecked.
    TessaronInitForNewGame(false);
    if (winner >= 0) {
      EXPECT_EQ(gvars.playerToMove, winner);
    }
    EXPECT_EQ(gvars.gameOver, 0);
  }
}

}  // namespace
}  // namespace tess::test
