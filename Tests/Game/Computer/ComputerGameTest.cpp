#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngRandom.h"
#include "Game/Computer/TessaronComputerSearch.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TestSupport.h"

namespace {

void StartComputerGame(u32 seed) {
  GameHooks hooks;
  ComputerFillGameHooks(&hooks);
  GameSetHooks(&hooks);
  EngMiscSeedRandom(seed);
  g_EngMiscCurrentTime = 100.0;
  TessaronInitGameData();
  gvars.gameType = GAME_COMPUTER;
  TessaronInitForNewGame(true);
}

void Frame() {
  g_EngMiscCurrentTime += 1.0 / 60.0;
  ComputerTick();
}

bool FirstFilled(const StackRecord& s, i32* pile, i32* pos) {
  for (i32 p = 0; p < kNumPiles; p++) {
    if (s.piles[p].count > 0) {
      *pile = p;
      *pos = s.piles[p].count - 1;
      return true;
    }
  }
  return false;
}

// The scripted player: the first tile that fits, else a core tile into the hand; owed tiles
// from the first pile that has one.
void LocalActs() {
  const i32 me = gvars.localPlayer;
  i32 pile = 0, pos = 0;
  if (gvars.playState == PS_FIRST_TILES) {
    if (gvars.hands[me].count < kHandSlots && FirstFilled(gvars.mainCore, &pile, &pos)) {
      TessaronTakeFirstTile(me, pile, pos);
    }
    return;
  }
  if (gvars.playerToMove != me) return;
  if (gvars.playState == PS_TAKING_OWED) {
    if (FirstFilled(gvars.mainCore, &pile, &pos)) TessaronTakeOwedTile(pile, pos);
    TessaronCheckForGameOver(false);
    return;
  }
  if (gvars.playState != PS_NORMAL) return;
  static CompPlayMove moves[kCompMaxMoves];
  if (CompListMovesFrontier(moves, me) > 0) {
    HandsRemovePiece(&gvars.hands[me], &g_HandLayouts[me], moves[0].slot);
    PiecesSetPieceRotation(moves[0].tile, static_cast<i8>(moves[0].rotation), 0.0f);
    ASSERT_TRUE(TessaronDropPieceOnGrid(moves[0].tile, moves[0].x, moves[0].y));
    return;
  }
  if (FirstFilled(gvars.cores[me], &pile, &pos) && TessaronMoveCoreTileToHand(me, pile, pos)) {
    TessaronCheckForGameOver(false);
    return;
  }
  // Nothing to do: the game-over test ends the game for the player who cannot act.
  TessaronCheckForGameOver(false);
  ASSERT_NE(0, gvars.gameOver);
}

TEST(ComputerPlayer, FirstTilesComeAtRandomIntervalsAndStartThePlay) {
  StartComputerGame(3);
  const i32 seat = gvars.oppPlayer;
  // The local player takes all six first, so the computer's sixth tile starts the play.
  for (i32 i = 0; i < kHandSlots; i++) LocalActs();
  std::vector<f64> picks;
  const f64 start = g_EngMiscCurrentTime;
  i32 count = 0;
  for (i32 f = 0; f < 60 * 10 && ComputerGetState() != COMP_WAITING; f++) {
    Frame();
    if (gvars.hands[seat].count != count) {
      count = gvars.hands[seat].count;
      picks.push_back(g_EngMiscCurrentTime);
    }
  }
  ASSERT_EQ(6u, picks.size());
  f64 previous = start;
  for (f64 t : picks) {
    EXPECT_GE(t - previous, 0.2 - 1.0 / 60.0);
    EXPECT_LT(t - previous, 0.6 + 2.0 / 60.0);
    previous = t;
  }
  EXPECT_EQ(PS_NORMAL, gvars.playState);
  EXPECT_EQ(COMP_WAITING, ComputerGetState());
}

TEST(ComputerPlayer, PlaysAWholeGameToItsEndAndNeverStalls) {
  for (u32 seed : {1u, 2u, 3u}) {
    StartComputerGame(seed);
    tess::test::LogCapture log;
    const i32 seat = gvars.oppPlayer;
    i32 computerPlacements = 0;
    i32 frames = 0;
    for (; frames < 60 * 600 && gvars.gameOver == 0; frames++) {
      const i32 before = gvars.hands[seat].count;
      const bool computersTurn = gvars.playerToMove == seat && gvars.playState == PS_NORMAL;
      Frame();
      if (computersTurn && gvars.hands[seat].count == before - 1) computerPlacements++;
      LocalActs();
      if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_NE(0, gvars.gameOver) << seed << " after " << frames << " frames";
    EXPECT_GT(computerPlacements, 3) << seed;
    EXPECT_FALSE(log.Contains("Internal Error")) << seed;
    EXPECT_FALSE(log.Contains("Nothing to play")) << seed;
    // Its hand runs dry (owed tiles go to the core), so it had to use the core.
    EXPECT_TRUE(log.Contains("COMP> Took a core tile into the hand")) << seed;
  }
}

TEST(ComputerPlayer, TakesACoreTileWhenNothingOfItsHandFits) {
  StartComputerGame(4);
  const i32 seat = gvars.oppPlayer;
  for (i32 f = 0; f < 60 * 10 && ComputerGetState() != COMP_WAITING; f++) {
    Frame();
    LocalActs();
  }
  ASSERT_EQ(PS_NORMAL, gvars.playState);
  // Its hand's tiles go to its core: an empty hand, tiles in the core.
  HandRecord& hand = gvars.hands[seat];
  while (hand.count > 0) {
    i32 t = HandsRemovePiece(&hand, &g_HandLayouts[seat], 0);
    gvars.pieces[t].location = LOC_MAIN_CORE;
    StacksAddPieceToCore(&gvars.cores[seat], &g_CoreLayouts[seat], -1, t);
  }
  gvars.playerToMove = static_cast<i8>(seat);
  const i8 coreBefore = gvars.cores[seat].total;
  for (i32 f = 0; f < 3; f++) Frame();
  EXPECT_EQ(1, hand.count);
  EXPECT_EQ(coreBefore - 1, gvars.cores[seat].total);
  EXPECT_EQ(gvars.localPlayer, gvars.playerToMove);
  EXPECT_EQ(COMP_WAITING, ComputerGetState());
}

// The other stall: the hand holds tiles, but none fits anywhere (black tiles beside the only
// tile down, an all-white one), while the core has tiles and the hand has room.
TEST(ComputerPlayer, TakesACoreTileWhenItsHandTilesFitNowhere) {
  tess::test::ResetRules(GAME_COMPUTER);
  const i32 seat = gvars.oppPlayer;
  tess::test::PutTile(8, 23, 23);
  tess::test::SetHand(gvars.localPlayer, {9});
  tess::test::GiveMainCore(10);
  // Through its first tiles to waiting, with a full hand that then goes to its core but for
  // two black tiles.
  tess::test::SetHand(seat, {0, 4, 1, 5, 10, 11});
  gvars.playState = PS_FIRST_TILES;
  ComputerInitForNewGame();
  Frame();
  Frame();
  ASSERT_EQ(COMP_WAITING, ComputerGetState());
  tess::test::SetHand(seat, {0, 4});
  i32 pile = 0;
  for (i32 t : {1, 5, 10, 11}) {
    StackPile& p = gvars.cores[seat].piles[pile++];
    p.tile[p.count++] = static_cast<i8>(t);
    gvars.pieces[t].location = LOC_CORE_0 + seat;
  }
  StacksUpdateStacksVars(&gvars.cores[seat], &g_CoreLayouts[seat]);
  gvars.playState = PS_NORMAL;
  gvars.playerToMove = static_cast<i8>(seat);
  static CompPlayMove moves[kCompMaxMoves];
  ASSERT_EQ(0, CompListMovesFrontier(moves, seat));

  tess::test::LogCapture log;
  for (i32 f = 0; f < 3; f++) Frame();
  EXPECT_EQ(3, gvars.hands[seat].count);
  EXPECT_EQ(3, gvars.cores[seat].total);
  EXPECT_EQ(gvars.localPlayer, gvars.playerToMove);
  EXPECT_EQ(COMP_WAITING, ComputerGetState());
  EXPECT_EQ(0, gvars.gameOver);
  EXPECT_FALSE(log.Contains("GameVars not ok"));
  GameSetHooks(nullptr);
}

}  // namespace
