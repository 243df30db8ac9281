// Board effects, clocks and the help line on the settable clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/View/GameHelpLine.h"
#include "Game/View/TessaronClocks.h"
#include "Game/View/TessaronEffects.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TestSupport.h"

namespace {

using tess::test::g_Rec;

// One simulated frame, 1/60 s. SetUp gives the engine this same step, so effects that grow per
// frame and effects that compare clock times advance together.
constexpr f32 kFrame = 1.0f / 60.0f;

// Moves the clock on before ticking, so each tick sees the time at the end of its frame. Calls add
// up: Frames(3) and then Frames(9) leave the effects at frame 12.
void Frames(i32 n) {
  for (i32 i = 0; i < n; i++) {
    g_EngMiscCurrentTime += kFrame;
    EffectsTick();
  }
}

// Starts every effect test at time 50 with the sound rotation at its beginning. The rotation index
// is set by hand because it carries on across EffectsClearConnections, and the tests name exact
// slots.
class EffectsTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    tess::test::ResetRules(GAME_COMPUTER);
    tess::test::InstallRecordingHooks();
    g_EngFrameTime = kFrame;
    g_EngMiscCurrentTime = 50.0;
    EffectsInit();
    g_Effects.soundIndex = 0;
  }
};

// Follows one connection through its four states. At 8/60 per frame the rise ends near frame 6,
// the hold near 15, the fall near 21 and the rest near 30. The frames checked lie well inside
// these phases, so a rounding step that costs a frame does not matter.
TEST_F(EffectsTiming, AConnectionRisesHoldsFallsAndClears) {
  EffectsAddConnection(23, 23, 1, 24, 23, 0);
  const EffectConnection& c = g_Effects.connections[0];
  EXPECT_FLOAT_EQ(c.length, 0.5f);
  EXPECT_FLOAT_EQ(c.angle, 0.0f) << "from the new tile's corner towards the neighbour's";
  EXPECT_FLOAT_EQ(c.halfThickness, 0.5f / 6.0f);
  // value += 8 f per frame: 0.8 after 6 or 7 frames; hold 0.15 s; fall as fast; rest 0.15 s.
  const struct {
    i32 frame;
    u8 state;
  } kTimeline[] = {{3, 0}, {12, 1}, {19, 2}, {27, 3}};
  // The timeline gives absolute frame numbers, so the loop runs just the difference since the last
  // step. The count is asserted first because c refers to the first list entry, which means
  // nothing once the list has been cleared.
  i32 frame = 0;
  for (const auto& step : kTimeline) {
    Frames(step.frame - frame);
    frame = step.frame;
    ASSERT_EQ(g_Effects.connectionCount, 1);
    EXPECT_EQ(c.state, step.state) << "at frame " << step.frame;
  }
  EXPECT_FLOAT_EQ(c.value, 0.0f);
  Frames(36 - frame);
  EXPECT_EQ(g_Effects.connectionCount, 0) << "cleared once the last one has finished";
}

// Three connections play 13, 14 and 15. After the clear, six more play four sounds, going on with
// 16 and wrapping to 13, 14 and 15. So the rotation outlives the list, while the limit of four
// applies to a single call.
TEST_F(EffectsTiming, ConnectionSoundsRotateAcrossMovesAndAtMostFourPlay) {
  for (i32 i = 0; i < 3; i++) EffectsAddConnection(23, 23, 1, 24, 23, 0);
  EffectsPlayConnectionSounds();
  EffectsClearConnections();
  for (i32 i = 0; i < 6; i++) EffectsAddConnection(23, 23, 1, 24, 23, 0);
  EffectsPlayConnectionSounds();
  EXPECT_EQ(g_Rec.sounds, (std::vector<i32>{13, 14, 15, 16, 13, 14, 15}));
}

// Adds one entry more than each list holds. The extra entry is dropped with a message and the
// count stays at the maximum.
TEST_F(EffectsTiming, ListsAreBoundedWithTheirMessages) {
  tess::test::LogCapture log;
  for (i32 i = 0; i < kEffectsMaxConnections + 1; i++) EffectsAddConnection(23, 23, 1, 24, 23, 0);
  EXPECT_EQ(g_Effects.connectionCount, kEffectsMaxConnections);
  EXPECT_TRUE(log.Contains("Too many connections"));
  for (i32 i = 0; i < kEffectsMaxStoneGroupEntries + 1; i++) EffectsAddStoneGroupEntry(0, 23, 23, 0);
  EXPECT_EQ(g_Effects.sparkleCount, kEffectsMaxStoneGroupEntries);
  EXPECT_TRUE(log.Contains("Too many stone group entries"));
}

// Sparkles added together start 0.13 s apart, so the ninth starts 8 x 0.13 = 1.04 s after the
// first, within the 80 frames run below. The seven notes 27 to 33 then wrap to 27 and 28.
TEST_F(EffectsTiming, SparklesStartApartEachWithTheNextNote) {
  gvars.localPlayer = 0;
  for (i32 i = 0; i < 9; i++) EffectsAddStoneGroupEntry(0, 23, 23, i % 4);
  EXPECT_DOUBLE_EQ(g_Effects.sparkles[8].time - g_Effects.sparkles[0].time, 8 * 0.13);
  EXPECT_FLOAT_EQ(g_Effects.sparkles[1].x, -0.25f + 0.5f) << "corner 1 lies right of the centre";
  Frames(80);  // 1.33 s: every sparkle has started
  EXPECT_EQ(g_Rec.sounds, (std::vector<i32>{27, 28, 29, 30, 31, 32, 33, 27, 28}));
  g_Rec.sounds.clear();
  EffectsClearStoneGroupEntries();
  // Player 1 is not the local player, so its entry takes a note from the second set. It begins at
  // 34 although nine notes were played before the clear.
  EffectsAddStoneGroupEntry(1, 23, 23, 0);
  Frames(2);
  EXPECT_EQ(g_Rec.sounds, (std::vector<i32>{34})) << "the opponent's notes";
  // Grow to 0.6 (value += f), hold 0.5 s, fade at half speed, rest 0.5 s, then cleared.
  const EffectSparkle& s = g_Effects.sparkles[0];
  // Counting the two frames above, this is frame 38. Growth to 0.6 takes 36 frames, so the sparkle
  // is now holding, and its spin must be kept within one full turn.
  Frames(36);
  EXPECT_EQ(s.state, 2);
  EXPECT_FLOAT_EQ(s.value, 0.6f);
  EXPECT_GE(s.spin, 0.0f);
  EXPECT_LT(s.spin, 6.2831855f);
  // The 30 frames of hold are over at frame 69. Fading 0.6 at half speed takes 72 frames, so the
  // rest has begun by frame 141, and its own 30 frames are over by frame 172.
  Frames(31);
  EXPECT_EQ(s.state, 3);
  Frames(72);
  EXPECT_EQ(s.state, 4);
  Frames(31);
  EXPECT_EQ(g_Effects.sparkleCount, 0);
}

class Clocks : public ::testing::Test {
 protected:
  void SetUp() override {
    tess::test::ResetRules(GAME_COMPUTER);
    g_EngMiscCurrentTime = 100.0;
    ClocksReset();
  }
  static std::string Text(i32 p) { return g_TessaronClocks[p].text; }
  // A quarter second is exact in binary, so Advance(30.0) makes 120 ticks that add exactly 30 s. A
  // length that is no multiple of 0.25 is rounded up to the next quarter.
  static void Advance(f64 seconds) {
    for (f64 t = 0.0; t < seconds - 1e-9; t += 0.25) {
      g_EngMiscCurrentTime += 0.25;
      ClocksTick();
    }
  }
};

// Seconds are cut, not rounded: 3599.9 still reads 59:59. From 3600 on the hours appear and the
// minutes get two digits, as in 1:02:05.
TEST_F(Clocks, FormatsShortAndLong) {
  const struct {
    f64 seconds;
    const char* text;
  } kCases[] = {{0, "0:00"}, {75, "1:15"}, {3599.9, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"}};
  for (const auto& c : kCases) {
    g_TessaronClocks[0].accumulated = c.seconds;
    ClocksFormat(0);
    EXPECT_EQ(Text(0), c.text);
  }
  // A time far beyond what an integer can hold must still give text that fits the clock's buffer
  // with its terminator.
  g_TessaronClocks[0].accumulated = 1e300;
  ClocksFormat(0);
  EXPECT_LT(strlen(g_TessaronClocks[0].text), static_cast<size_t>(kClockTextSize));
}

TEST_F(Clocks, RunOnlyForThePlayerToMoveAndNotDuringTheFirstTiles) {
  gvars.playState = PS_FIRST_TILES;
  gvars.playerToMove = 0;
  Advance(5.0);
  EXPECT_EQ(Text(0), "0:00");
  gvars.playState = PS_NORMAL;
  // A tick with the clock standing still lets player 0's turn start at this moment, so that all of
  // the following 30 s count.
  ClocksTick();
  Advance(30.0);
  EXPECT_EQ(Text(0), "0:30");
  EXPECT_EQ(Text(1), "0:00");
  gvars.playerToMove = 1;
  // The move has passed, but the tick that notices it comes 0.6 s later. That time goes to player
  // 0, giving 30.6, and player 1's turn starts from the same tick.
  g_EngMiscCurrentTime += 0.6;
  ClocksTick();
  EXPECT_EQ(Text(0), "0:30") << "the finished turn is added at once";
  EXPECT_DOUBLE_EQ(g_TessaronClocks[0].accumulated, 30.6);
  Advance(10.0);
  EXPECT_NEAR(g_TessaronClocks[1].current, 10.0, 1e-9);
  // The first tick after the end adds the 5 s since the last one to the 10 s already running.
  // After that the clock stands still, whatever time passes.
  gvars.gameOver = 1;
  g_EngMiscCurrentTime += 5.0;
  ClocksTick();
  EXPECT_EQ(Text(1), "0:15") << "the last turn counts when the game ends";
  Advance(20.0);
  EXPECT_EQ(Text(1), "0:15");
}

TEST_F(Clocks, TheRunningTextChangesAtMostOncePerSecond) {
  gvars.playState = PS_NORMAL;
  gvars.playerToMove = 0;
  ClocksTick();
  g_EngMiscCurrentTime += 0.9;
  ClocksTick();
  EXPECT_EQ(Text(0), "0:00");
  g_EngMiscCurrentTime += 0.2;
  ClocksTick();
  EXPECT_EQ(Text(0), "0:01");
}

TEST_F(Clocks, OnlyTheLocalClockRunsInASoloGame) {
  gvars.gameType = GAME_SOLO;
  gvars.playState = PS_NORMAL;
  // Player 1 is to move, yet its clock must stay unstarted. The time begins at 100, so a turn that
  // had started could not have a start of 0.0.
  gvars.playerToMove = 1;
  Advance(3.0);
  EXPECT_EQ(g_TessaronClocks[1].turnStart, 0.0);
}

TEST(HelpLine, TextsFollowThePlayStateAndTheCounts) {
  tess::test::ResetRules(GAME_COMPUTER);
  TessaronInitHelpStrings();
  // Two forms of the name are needed: opp opens a sentence, while waitingFor stands inside one.
  const std::string opp = TessaronGetOpponentName(false, true);
  const std::string waitingFor = TessaronGetOpponentName(true, false);
  gvars.playState = PS_FIRST_TILES;
  EXPECT_STREQ(TessaronHelpText(), "Take 6 tiles from the main core");
  // The number asked for is what is lacking to a hand of six: 5 held gives "a tile", 2 held gives
  // 4 tiles. Once the local hand is full the line turns to the opponent.
  gvars.hands[0].count = 5;
  EXPECT_STREQ(TessaronHelpText(), "Take a tile");
  gvars.hands[0].count = 2;
  EXPECT_STREQ(TessaronHelpText(), "Take 4 tiles");
  gvars.hands[0].count = 6;
  EXPECT_EQ(TessaronHelpText(), opp + " is taking tiles");
  gvars.hands[1].count = 3;
  EXPECT_EQ(TessaronHelpText(), "Waiting for " + waitingFor + " to take 3 tiles from the main core");
  const struct {
    i32 state, toMove;
    std::string text;
  } kCases[] = {
      {PS_NORMAL, 0, "Your play"},          {PS_NORMAL, 1, opp + " to play"},
      {PS_HOLDING_TILE, 0, "Place your tile"}, {PS_HOLDING_TILE, 1, opp + " is placing a tile"},
      {PS_HOLDING_STONE, 0, "Place your stone"},
      {PS_HOLDING_STONE, 1, opp + " is placing a stone"},
  };
  for (const auto& c : kCases) {
    gvars.playState = c.state;
    gvars.playerToMove = static_cast<i8>(c.toMove);
    EXPECT_EQ(TessaronHelpText(), c.text);
  }
  // Here the number comes from tilesOwed instead of the hand, again with "a tile" for one.
  gvars.playState = PS_TAKING_OWED;
  gvars.playerToMove = 0;
  gvars.tilesOwed[0] = 2;
  EXPECT_STREQ(TessaronHelpText(), "Waiting for you to take 2 tiles from the main core");
  gvars.tilesOwed[0] = 1;
  EXPECT_STREQ(TessaronHelpText(), "Waiting for you to take a tile from the main core");
  gvars.playerToMove = 1;
  gvars.tilesOwed[1] = 1;
  EXPECT_EQ(TessaronHelpText(), "Waiting for " + waitingFor + " to take a tile from the main core");
  // The end of the game goes before the play state, which still says that tiles are owed.
  gvars.gameOver = 1;
  EXPECT_STREQ(TessaronHelpText(), g_TessaronResultText);
}

// The name holds format directives and is 206 characters long. They must come out as plain
// letters, since read as a format they would fetch arguments that were not passed, and the
// finished line must stay within its buffer.
TEST(HelpLine, AnOpponentNameIsTextNotAFormatAndIsCutToTheLine) {
  tess::test::ResetRules(GAME_NETWORK);
  tess::test::InstallRecordingHooks();
  g_Rec.opponentName = std::string("%s%n%d") + std::string(200, 'x');
  TessaronInitHelpStrings();
  gvars.playState = PS_NORMAL;
  gvars.playerToMove = 1;
  const std::string text = TessaronHelpText();
  EXPECT_LT(text.size(), static_cast<size_t>(kHelpTextSize));
  EXPECT_NE(text.find("%s%n%d"), std::string::npos);
}

}  // namespace
