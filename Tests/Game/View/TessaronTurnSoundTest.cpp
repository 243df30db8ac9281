/*
 * Checks when a change of turn is announced and with which sound, on a fake clock.
 * TessaronScheduleTurnSound compares the mover in gvars with the one in LastGameVars and sets a
 * due time; TessaronPlayDueTurnSound plays the sound once the engine's time has passed it. The
 * mover last announced is remembered until TessaronResetTurnSound, so a test has to reset that
 * state and make the two records agree before it starts.
 */
#include "Game/View/TessaronTurnSound.h"

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/EngClock.h"
#include "Game/View/TessaronSound.h"
#include "Platform/PlatTime.h"
#include "Tests/Support/GameTestFixture.h"

namespace tess::test {
namespace {

// A running network game with seat 0 local, on the settable clock.
class TurnSound : public ::testing::Test {
 protected:
  // The timer is started after the fake clock is set, so it counts from that clock. Making
  // LastGameVars equal to gvars means that no change of mover is waiting when a test begins.
  void SetUp() override {
    plat::test::SetClock(&clock_);
    ComDxWinStartTimer();
    ResetRules(GAME_NETWORK);
    TessaronResetTurnSound();
    LastGameVars = gvars;
    At(10.0);
  }
  void TearDown() override {
    plat::test::SetClock(nullptr);
    ComDxWinStartTimer();
  }
  // Setting the fake clock is not enough: EngMiscUpdateTime carries its value into the engine's
  // time.
  void At(f64 seconds) {
    clock_.seconds = seconds;
    EngMiscUpdateTime();
  }
  // The game tick's first step at a time; what it played.
  std::vector<i32> TickAt(f64 seconds) {
    At(seconds);
    // Emptied before each tick, so the result holds this tick's sounds and none from earlier.
    g_Rec.sounds.clear();
    TessaronPlayDueTurnSound();
    return g_Rec.sounds;
  }
  // The turn passes to mover, as the rules leave the records.
  void TurnTo(i32 mover) {
    // The old mover is saved before it is overwritten; the difference between the two records is
    // what the scheduler sees as a change.
    LastGameVars.playerToMove = gvars.playerToMove;
    gvars.playerToMove = static_cast<i8>(mover);
  }
  plat::test::FakeClock clock_;
};

using Slots = std::vector<i32>;

TEST_F(TurnSound, TheLocalTurnIsAnnouncedAfterAFifthOfASecond) {
  // Seat 0 is already the mover at the start, so the turn goes to seat 1 and back to leave a real
  // change to the local seat.
  TurnTo(1);
  TurnTo(0);
  TessaronScheduleTurnSound(false);
  EXPECT_EQ(TickAt(10.2), Slots{}) << "due only once the clock has passed the time";
  EXPECT_EQ(TickAt(10.21), Slots{SOUND_TURN_START});
  EXPECT_EQ(TickAt(11.0), Slots{}) << "played once";
}

TEST_F(TurnSound, TheOpponentsTurnIsAnnouncedAfterHalfASecond) {
  TurnTo(1);
  // Requested at 10.0, so due at 10.5.
  TessaronScheduleTurnSound(false);
  EXPECT_EQ(TickAt(10.4), Slots{});
  EXPECT_EQ(TickAt(10.51), Slots{SOUND_TURN_END});
}

TEST_F(TurnSound, TheSameMoverTwiceIsAnnouncedOnce) {
  TurnTo(1);
  TessaronScheduleTurnSound(false);
  EXPECT_EQ(TickAt(10.6), Slots{SOUND_TURN_END});
  // A forced request for the same mover, and one while an announcement is pending, keep
  // to the first announcement.
  TessaronScheduleTurnSound(true);
  EXPECT_EQ(TickAt(12.0), Slots{});
  TurnTo(0);
  TessaronScheduleTurnSound(false);
  // The first request, at 12.0, is due at 12.2. If the one at 12.1 replaced it, the sound would
  // wait until 12.3 and the tick at 12.21 would be silent.
  At(12.1);
  TessaronScheduleTurnSound(true);
  EXPECT_EQ(TickAt(12.21), Slots{SOUND_TURN_START}) << "at the first request's time";
}

TEST_F(TurnSound, WithoutAChangeOfMoverOnlyAForcedRequestCounts) {
  TessaronScheduleTurnSound(false);
  EXPECT_EQ(TickAt(11.0), Slots{});
  TessaronScheduleTurnSound(true);
  EXPECT_EQ(TickAt(12.0), Slots{SOUND_TURN_START});
}

TEST_F(TurnSound, OnlyARunningNetworkGameAnnounces) {
  struct Case {
    i32 gameType, playState, gameOver;
  } cases[] = {{GAME_SOLO, PS_NORMAL, 0},
               {GAME_TUTORIAL, PS_NORMAL, 0},
               {GAME_COMPUTER, PS_NORMAL, 0},
               {GAME_NETWORK, PS_FIRST_TILES, 0},
               {GAME_NETWORK, PS_NORMAL, 1}};
  for (const Case& c : cases) {
    gvars.gameType = c.gameType;
    gvars.playState = c.playState;
    gvars.gameOver = static_cast<i8>(c.gameOver);
    // The request is forced, so the unchanged mover cannot be what keeps it silent. The tick one
    // second later is past both delays.
    TessaronScheduleTurnSound(true);
    EXPECT_EQ(TickAt(clock_.seconds + 1.0), Slots{}) << c.gameType << " " << c.playState;
  }
  // Holding a tile is a running turn too.
  gvars.gameType = GAME_NETWORK;
  gvars.gameOver = 0;
  gvars.playState = PS_HOLDING_TILE;
  // That this one plays also shows that the refused requests above were not remembered as
  // announcements for the same mover.
  TessaronScheduleTurnSound(true);
  EXPECT_EQ(TickAt(clock_.seconds + 1.0), Slots{SOUND_TURN_START});
}

TEST_F(TurnSound, ANewBoardForgetsWhatWasAnnounced) {
  TessaronScheduleTurnSound(true);
  EXPECT_EQ(TickAt(11.0), Slots{SOUND_TURN_START});
  TessaronScheduleTurnSound(true);
  // Resets while a request is pending and after the same mover was announced: the pending sound is
  // dropped, and the mover may be announced again.
  TessaronResetTurnSound();
  EXPECT_EQ(TickAt(12.0), Slots{});
  TessaronScheduleTurnSound(true);
  EXPECT_EQ(TickAt(13.0), Slots{SOUND_TURN_START}) << "the same mover again after a reset";
}

}  // namespace
}  // namespace tess::test
