/*
 * Checks when a game ends, who wins it and what is recorded about it. The set-up helpers build a
 * position that should end: either the main core is empty and the points decide, or the mover has
 * no tile to play and loses. TessaronCheckForGameOver then fills in the result text, scores,
 * series wins, profile statistics, sound and, for a network game, a snapshot for the peer. Its
 * argument is false for an end found on this side and true for one that arrived in the peer's
 * record. In these tests seat 0 is the local player and seat 1 the opponent.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Services/UserProfile.h"
#include "Tests/Support/GameTestFixture.h"

namespace tess::test {
namespace {

// A game whose main core has just run empty.
struct Holdings {
  // A tile in a core scores 2, a tile in the hand 1, and the closed trio adds 3. The holdings {4,
  // 2, 0, 0, true} therefore come to 4 * 2 + 2 + 3 = 13, and {0, 1, 3, 0, false} gives 1 against
  // 6.
  i32 localCore, localHand, oppCore, oppHand;
  bool localTrio;  // a closed group of 3 under a local stone
};

void SetUpEndOfMainCore(i32 gameType, const Holdings& h) {
  ResetRules(gameType);
  // A fresh profile for each position keeps the counts of one case out of the next.
  UserProfile = UserProfileRecord{};
  GiveCore(0, h.localCore);
  GiveHand(0, h.localHand);
  GiveCore(1, h.oppCore);
  GiveHand(1, h.oppHand);
  if (h.localTrio) LayClosedWhiteTrioWithStone(0);
}

// Takes the text by its stored length, so a wrong length fails the comparison just as a wrong word
// does.
std::string Result() { return std::string(g_TessaronResultText, g_TessaronResultTextLen); }

TEST(EndOfGame, TheMainCoreRunsEmpty) {
  struct Row {
    const char* what;
    i32 gameType;
    Holdings holdings;
    // Equalling the best score is not a new best: 13 against a stored 13 plays sound 10, 13
    // against 12 plays sound 9.
    i32 bestSolo;
    i32 joinType;
    std::string text;
    i32 localScore, oppScore;
    // The winner is 0 for the local seat and 1 for the opponent's; a draw and a solo game leave -1
    // and add no win.
    i32 winsLocal, winsOpp, lastWinner;
    // Sound 9 goes with a network win or a new solo best and 8 with a network loss. Draws, games
    // against the computer and a solo game without a new best share 10.
    i32 sound;
  } rows[] = {
      {"solo, no new best", GAME_SOLO, {4, 2, 0, 0, true}, 13, 1, "Game Over - Your score is 13", 13,
       0, 0, 0, -1, 10},
      {"solo, a new best", GAME_SOLO, {4, 2, 0, 0, true}, 12, 1, "Game Over - Your score is 13", 13,
       0, 0, 0, -1, 9},
      {"computer, local ahead", GAME_COMPUTER, {2, 0, 0, 1, false}, 0, 1,
       "Game Over - You beat the computer by 4 points to 1", 4, 1, 1, 0, 0, 10},
      {"computer, computer ahead", GAME_COMPUTER, {0, 0, 1, 1, false}, 0, 1,
       "Game Over - The computer beat you by 3 points to 0", 0, 3, 0, 1, 1, 10},
      {"computer, draw", GAME_COMPUTER, {1, 0, 0, 2, false}, 0, 1,
       "Game Over - Draw Game - 2 points each", 2, 2, 0, 0, -1, 10},
      {"network, won", GAME_NETWORK, {1, 3, 0, 1, true}, 0, 1,
       "Game Over - You beat Rival by 8 points to 1", 8, 1, 1, 0, 0, 9},
      {"network, lost", GAME_NETWORK, {0, 1, 3, 0, false}, 0, 0,
       "Game Over - Rival beat you by 6 points to 1", 1, 6, 0, 1, 1, 8},
      {"network, draw", GAME_NETWORK, {0, 2, 1, 0, false}, 0, 0,
       "Game Over - Draw Game - 2 points each", 2, 2, 0, 0, -1, 10},
  };
  for (const Row& r : rows) {
    SetUpEndOfMainCore(r.gameType, r.holdings);
    // Profile and recorder values are set after the set-up, because the set-up replaces the whole
    // profile.
    UserProfile.bestSoloScore = r.bestSolo;
    g_Rec.joinType = r.joinType;
    TessaronCheckForGameOver(false);
    EXPECT_EQ(gvars.gameOver, 1) << r.what;
    EXPECT_EQ(Result(), r.text) << r.what;
    EXPECT_EQ(gvars.scores[0], r.localScore) << r.what;
    if (r.gameType != GAME_SOLO) {
      EXPECT_EQ(gvars.scores[1], r.oppScore) << r.what;
    }
    EXPECT_EQ(gvars.wins[0], r.winsLocal) << r.what;
    EXPECT_EQ(gvars.wins[1], r.winsOpp) << r.what;
    EXPECT_EQ(gvars.lastWinner, r.lastWinner) << r.what;
    ASSERT_EQ(g_Rec.sounds.size(), 1u) << r.what;
    EXPECT_EQ(g_Rec.sounds[0], r.sound) << r.what;
    EXPECT_EQ(gvars.resultCounted[0], 1) << r.what;
    const bool network = r.gameType == GAME_NETWORK;
    // Only a network game has a peer to tell, so the other kinds of game must not send a snapshot.
    EXPECT_EQ(g_Rec.snapshots.size(), network ? 1u : 0u) << r.what;
    if (network) {
      EXPECT_EQ(g_Rec.snapshots[0], SNAPSHOT_GAME_ENDED) << r.what;
    }
  }
}

TEST(EndOfGame, StatisticsOfEachKindOfGame) {
  // Solo.
  SetUpEndOfMainCore(GAME_SOLO, {4, 2, 0, 0, true});
  UserProfile.bestSoloScore = 12;
  UserProfile.soloGamesCompleted = 5;
  TessaronCheckForGameOver(false);
  EXPECT_EQ(UserProfile.bestSoloScore, 13);
  EXPECT_EQ(UserProfile.soloGamesCompleted, 6u);

  // A network game won on points over the internet: a wider margin than the stored best.
  SetUpEndOfMainCore(GAME_NETWORK, {1, 3, 0, 1, true});
  // Best wins are compared by margin, not by own score: 5 to 4 is a margin of 1, so the new 8 to 1
  // with a margin of 7 replaces it.
  UserProfile.bestInternetWin = {5, 4, "Old"};
  // Join types 1 and 2 are counted as internet games in these tests, and 0 as a game on the local
  // network.
  g_Rec.joinType = 2;
  TessaronCheckForGameOver(false);
  EXPECT_EQ(UserProfile.internetGamesPlayed, 1u);
  EXPECT_EQ(UserProfile.internetGamesWon, 1u);
  EXPECT_EQ(UserProfile.bestInternetWin.ownScore, 8);
  EXPECT_EQ(UserProfile.bestInternetWin.opponentScore, 1);
  EXPECT_STREQ(UserProfile.bestInternetWin.opponentName, "Rival");
  EXPECT_EQ(UserProfile.lanGamesPlayed, 0u);

  // A narrower win leaves the stored best alone.
  SetUpEndOfMainCore(GAME_NETWORK, {1, 3, 0, 1, true});
  // The stored margin here is 19, wider than the new 7. The win is still counted, only the record
  // stays.
  UserProfile.bestInternetWin = {20, 1, "Old"};
  TessaronCheckForGameOver(false);
  EXPECT_STREQ(UserProfile.bestInternetWin.opponentName, "Old");
  EXPECT_EQ(UserProfile.internetGamesWon, 1u);

  // A loss on the local network, by a wide margin; the name is cut to the record's 16 bytes.
  SetUpEndOfMainCore(GAME_NETWORK, {0, 1, 3, 0, false});
  g_Rec.joinType = 0;
  g_Rec.opponentName = "AVeryLongOpponentName";
  TessaronCheckForGameOver(false);
  EXPECT_EQ(UserProfile.lanGamesPlayed, 1u);
  EXPECT_EQ(UserProfile.lanGamesWon, 0u);
  EXPECT_EQ(UserProfile.worstLanLoss.ownScore, 1);
  EXPECT_EQ(UserProfile.worstLanLoss.opponentScore, 6);
  // 15 characters of the name are left, as the last of the 16 bytes holds the terminating zero.
  EXPECT_STREQ(UserProfile.worstLanLoss.opponentName, "AVeryLongOppone");

  // No statistics for a game against the computer.
  SetUpEndOfMainCore(GAME_COMPUTER, {2, 0, 0, 1, false});
  TessaronCheckForGameOver(false);
  // Comparing the whole record catches a change in any counter, including those no other test here
  // looks at.
  EXPECT_EQ(memcmp(&UserProfile, &(const UserProfileRecord&)UserProfileRecord{}, sizeof(UserProfile)),
            0);
}

// A game with tiles left in the main core and a mover who has tiles but nowhere to put them
// (the board is empty, so no tile touches anything).
void SetUpStuckMover(i32 gameType, i32 mover, i32 moverCore, i32 moverHand) {
  ResetRules(gameType);
  UserProfile = UserProfileRecord{};
  GiveCore(mover, moverCore);
  GiveHand(mover, moverHand);
  GiveHand(1 - mover, 2);
  // One tile stays in the main core, so the game cannot end on points and only the stuck mover can
  // end it.
  gvars.mainCore.piles[0].count = 1;
  gvars.mainCore.piles[0].tile[0] = 5;
  gvars.pieces[5].location = LOC_MAIN_CORE;
  StacksUpdateStacksVars(&gvars.mainCore, &g_MainCoreLayout);
  gvars.playerToMove = static_cast<i8>(mover);
  // These scores match no holdings. A two-player game that ends on a stuck mover must leave them
  // alone, while a solo game counts its score anew: three tiles in the hand give 3, not 7.
  gvars.scores[0] = 7;
  gvars.scores[1] = 9;
}

TEST(EndOfGame, TheMoverCannotPlay) {
  struct Row {
    const char* what;
    i32 gameType, mover, moverCore, moverHand, playState;
    // A core tile helps the mover only if the hand has room for it. With 5 tiles in the hand it
    // can still be taken and play goes on; with 6 the hand is full and the mover is stuck. Play
    // states other than PS_NORMAL are not judged at all, since the mover still has something else
    // to do.
    bool over;
    std::string text;
    i32 winsLocal, winsOpp, lastWinner;
  } rows[] = {
      {"computer game, local stuck", GAME_COMPUTER, 0, 0, 3, PS_NORMAL, true,
       "Game Over - The computer wins as you cannot play any more tiles", 0, 1, 1},
      {"network game, opponent stuck", GAME_NETWORK, 1, 0, 3, PS_NORMAL, true,
       "Game Over - You win as Rival cannot play any more tiles", 1, 0, 0},
      {"network game, empty hand and core", GAME_NETWORK, 1, 0, 0, PS_NORMAL, true,
       "Game Over - You win as Rival cannot play any more tiles", 1, 0, 0},
      {"solo game: the local score", GAME_SOLO, 0, 0, 3, PS_NORMAL, true,
       "Game Over - Your score is 3", 0, 0, -1},
      {"a full hand and a core tile: stuck all the same", GAME_COMPUTER, 0, 2, 6, PS_NORMAL, true,
       "Game Over - The computer wins as you cannot play any more tiles", 0, 1, 1},
      {"a core tile and room in the hand: play goes on", GAME_COMPUTER, 0, 1, 5, PS_NORMAL, false,
       "", 0, 0, -1},
      {"only in the normal play state", GAME_COMPUTER, 0, 0, 3, PS_TAKING_OWED, false, "", 0, 0,
       -1},
  };
  for (const Row& r : rows) {
    SetUpStuckMover(r.gameType, r.mover, r.moverCore, r.moverHand);
    gvars.playState = r.playState;
    TessaronCheckForGameOver(false);
    EXPECT_EQ(gvars.gameOver, r.over ? 1 : 0) << r.what;
    EXPECT_EQ(Result(), r.text) << r.what;
    EXPECT_EQ(gvars.wins[0], r.winsLocal) << r.what;
    EXPECT_EQ(gvars.wins[1], r.winsOpp) << r.what;
    EXPECT_EQ(gvars.lastWinner, r.lastWinner) << r.what;
    if (r.gameType != GAME_SOLO) {
      EXPECT_EQ(gvars.scores[0], 7) << r.what << ": the scores stay";
      EXPECT_EQ(gvars.scores[1], 9) << r.what;
    }
  }
}

TEST(EndOfGame, AFirstMoverWhoCannotPlayEndsTheGameAtTheLastFirstTile) {
  struct Row {
    const char* what;
    i32 gameType;
    std::string text;
  } rows[] = {
      {"solo", GAME_SOLO, "Game Over - Your score is 6"},
      {"computer game", GAME_COMPUTER,
       "Game Over - The computer wins as you cannot play any more tiles"},
  };
  for (const Row& r : rows) {
    SetUpStuckMover(r.gameType, 0, 0, 5);
    GiveHand(1, 4);
    // A second tile stays in the main core, so the game cannot end on points.
    gvars.mainCore.piles[0].count = 2;
    // Count and tile are written straight into the pile, so the stack update has to run again
    // after them.
    gvars.mainCore.piles[0].tile[1] = 7;
    gvars.pieces[7].location = LOC_MAIN_CORE;
    StacksUpdateStacksVars(&gvars.mainCore, &g_MainCoreLayout);
    gvars.playState = PS_FIRST_TILES;
    // The test does not call TessaronCheckForGameOver itself: taking the last first tile must lead
    // to that check. The tile goes to the hand and counts 1, which makes the solo score 5 + 1 = 6;
    // in the core it would have made 7.
    ASSERT_TRUE(TessaronTakeFirstTile(0, 0, 0)) << r.what;
    EXPECT_EQ(gvars.gameOver, 1) << r.what;
    EXPECT_EQ(Result(), r.text) << r.what;
  }
}

TEST(EndOfGame, AFittingTileKeepsTheGameGoingAndItsRotation) {
  SetUpStuckMover(GAME_COMPUTER, 0, 0, 0);
  PutTile(6, 23, 23, 1);
  gvars.hands[0] = {1, {40, 0, 0, 0, 0, 0}};
  gvars.pieces[40].location = LOC_HAND_0;
  PiecesSetPieceRotation(40, 2, 0.0f);  // fits only when turned
  TessaronCheckForGameOver(false);
  EXPECT_EQ(gvars.gameOver, 0);
  // Looking for a place that fits must leave no trace on the tile. Both the stored rotation and
  // the corners worked out from it are checked, because they are kept in separate records and
  // could drift apart. The half turn puts the black corner 0 at corner 3.
  EXPECT_EQ(gvars.pieces[40].rotation, 2);
  EXPECT_EQ(pieceVars[40].corner[3], PART_BLACK);
}

// The stored best win and worst loss come from the profile file; whatever scores they hold,
// their margins are compared without overflow, so a real result still replaces them.
TEST(EndOfGame, StoredResultsWithExtremeScoresAreComparedSafely) {
  SetUpEndOfMainCore(GAME_NETWORK, {1, 3, 0, 1, true});  // won 8 to 1
  g_Rec.joinType = 0;
  // INT_MIN - 1 does not fit an i32. Wrapped round it would look like the largest margin there is
  // and lock out the real margin of 7.
  UserProfile.bestLanWin = {INT_MIN, 1, "Broken"};
  TessaronCheckForGameOver(false);
  EXPECT_EQ(UserProfile.bestLanWin.ownScore, 8);
  EXPECT_STREQ(UserProfile.bestLanWin.opponentName, "Rival");

  SetUpEndOfMainCore(GAME_NETWORK, {0, 1, 3, 0, false});  // lost 1 to 6
  g_Rec.joinType = 0;
  // For a loss the margin is the opponent's score minus the own one, so the extreme value goes
  // into the second field.
  UserProfile.worstLanLoss = {1, INT_MIN, "Broken"};
  TessaronCheckForGameOver(false);
  EXPECT_EQ(UserProfile.worstLanLoss.opponentScore, 6);
  EXPECT_STREQ(UserProfile.worstLanLoss.opponentName, "Rival");
}

// The series' wins arrive with the peer's records; a count at its largest stays there.
TEST(EndOfGame, AWinAtTheLargestCountStaysThere) {
  SetUpEndOfMainCore(GAME_NETWORK, {1, 3, 0, 1, true});  // won 8 to 1
  gvars.wins[0] = INT_MAX;
  TessaronCheckForGameOver(false);
  // The last winner still changes, which shows that the win was handled and only the count was
  // held back.
  EXPECT_EQ(gvars.lastWinner, 0);
  EXPECT_EQ(gvars.wins[0], INT_MAX);
}

TEST(EndOfGame, ANetworkWinNotOnPointsLeavesTheBestWin) {
  // The opponent is stuck, so the local side wins without a count of points. Such a win has no
  // margin to compare: it adds to the games played and won, and the best win stays empty.
  SetUpStuckMover(GAME_NETWORK, 1, 0, 3);
  TessaronCheckForGameOver(false);
  EXPECT_EQ(UserProfile.internetGamesWon, 1u);
  EXPECT_EQ(UserProfile.internetGamesPlayed, 1u);
  EXPECT_EQ(UserProfile.bestInternetWin.ownScore, 0);
  EXPECT_EQ(UserProfile.bestInternetWin.opponentName[0], 0);
  EXPECT_EQ(g_Rec.sounds, std::vector<i32>{9});
}

TEST(EndOfGame, TheTutorialNeverEnds) {
  // An empty main core would end the other kinds of game, and both ways of calling the check are
  // tried.
  SetUpEndOfMainCore(GAME_TUTORIAL, {0, 0, 0, 0, false});
  TessaronCheckForGameOver(false);
  TessaronCheckForGameOver(true);
  EXPECT_EQ(gvars.gameOver, 0);
  EXPECT_TRUE(g_Rec.sounds.empty());
}

TEST(EndOfGame, CountedOncePerGameOnEachSide) {
  SetUpEndOfMainCore(GAME_NETWORK, {1, 3, 0, 1, true});
  g_Rec.joinType = 1;
  TessaronCheckForGameOver(false);
  TessaronCheckForGameOver(false);
  // The peer's record of the same end arrives afterwards: it carries this side's flag as
  // the peer knew it, which is no reason to count again.
  gvars.resultCounted[0] = 0;
  // With the flag cleared, the second count has to be prevented by something other than
  // resultCounted in the record just received.
  TessaronCheckForGameOver(true);
  EXPECT_EQ(UserProfile.internetGamesPlayed, 1u);
  EXPECT_EQ(UserProfile.internetGamesWon, 1u);
  EXPECT_EQ(g_Rec.sounds.size(), 1u);
  EXPECT_EQ(g_Rec.snapshots.size(), 1u);
}

TEST(EndOfGame, APeersEndIsWordedHereAndKeepsThePeersSeries) {
  // The peer (seat 1) ended the game on its move: its record says over, with its wins.
  SetUpEndOfMainCore(GAME_NETWORK, {0, 1, 3, 0, false});
  gvars.gameOver = 1;
  // Series wins that could not come from this one game show whether the peer's numbers were kept:
  // one more win added here would make the 6 a 7.
  gvars.wins[0] = 4;
  gvars.wins[1] = 6;
  gvars.scores[0] = 1;
  gvars.scores[1] = 6;
  gvars.lastWinner = 1;
  TessaronCheckForGameOver(true);
  EXPECT_EQ(Result(), "Game Over - Rival beat you by 6 points to 1");
  EXPECT_EQ(gvars.wins[0], 4);
  EXPECT_EQ(gvars.wins[1], 6);
  EXPECT_EQ(gvars.lastWinner, 1);
  EXPECT_EQ(UserProfile.internetGamesPlayed, 1u);
  EXPECT_EQ(UserProfile.worstInternetLoss.opponentScore, 6);
  EXPECT_EQ(g_Rec.sounds, std::vector<i32>{8});
  EXPECT_TRUE(g_Rec.snapshots.empty()) << "the peer already knows";
  // The same record may be handled again, and the second pass must add no game and play no sound.
  TessaronCheckForGameOver(true);
  EXPECT_EQ(UserProfile.internetGamesPlayed, 1u);
  EXPECT_EQ(g_Rec.sounds.size(), 1u);
}

TEST(EndOfGame, AnAbortedGameCountsNothing) {
  SetUpEndOfMainCore(GAME_NETWORK, {1, 3, 0, 1, true});
  // The holdings would give a win by 8 to 1, so only this value of gameOver keeps the game from
  // being counted.
  gvars.gameOver = 4;
  TessaronCheckForGameOver(true);
  EXPECT_EQ(UserProfile.internetGamesPlayed, 0u);
  EXPECT_TRUE(g_Rec.sounds.empty());
  EXPECT_EQ(gvars.resultCounted[0], 0);
}

TEST(EndOfGame, TextsWithALongNameStayInTheirBuffer) {
  // The full sentence has 12 + 63 + 39 = 114 characters. The test needs it to fill the buffer, so
  // if kResultTextSize grows beyond 115 this name has to grow too.
  const std::string name(63, 'N');
  SetUpStuckMover(GAME_NETWORK, 0, 0, 3);
  g_Rec.opponentName = name;
  TessaronCheckForGameOver(false);
  const std::string expected = "Game Over - " + name + " wins as you cannot play any more tiles";
  EXPECT_EQ(g_TessaronResultTextLen, kResultTextSize - 1);
  EXPECT_EQ(Result(), expected.substr(0, kResultTextSize - 1));
}

TEST(EndOfGame, OpponentNames) {
  struct Row {
    i32 gameType;
    // The two flags shape only the made-up names. Against the computer the article is "the",
    // otherwise it is "your", and the capital goes to whichever word comes first. A network
    // opponent's own name is returned unchanged.
    bool article, capital;
    const char* name;
  } rows[] = {
      {GAME_COMPUTER, false, false, "computer"},   {GAME_COMPUTER, false, true, "Computer"},
      {GAME_COMPUTER, true, false, "the computer"}, {GAME_COMPUTER, true, true, "The computer"},
      {GAME_SOLO, false, false, "opponent"},       {GAME_SOLO, false, true, "Opponent"},
      {GAME_TUTORIAL, true, false, "your opponent"}, {GAME_IDLE, true, true, "Your opponent"},
      {GAME_NETWORK, true, true, "Rival"},         {GAME_NETWORK, false, false, "Rival"},
  };
  for (const Row& r : rows) {
    ResetRules(r.gameType);
    EXPECT_STREQ(TessaronGetOpponentName(r.article, r.capital), r.name);
  }
}

}  // namespace
}  // namespace tess::test
