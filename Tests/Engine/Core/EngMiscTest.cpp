
/*
 * Exercises the engine's small shared helpers: clock, random numbers, colour and vector maths,
 * text, matrices and dates. Many of the tests loop over a local table of inputs and expected
 * outputs, so a new case is usually one more row. Several helpers work on process-wide state, such
 * as the random seed, the current time, the frame time and the screen size, so a test sets what it
 * depends on first, and the screen size and frame time are reset at the end. OnFakeClock replaces
 * real time, and LogCapture shows whether a call logged a message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngDates.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Core/EngText.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Platform/PlatTime.h"
#include "Tests/Support/OnFakeClock.h"
#include "Tests/Support/TestSupport.h"

namespace {
constexpr f64 kPi = std::numbers::pi;
using tess::test::OnFakeClock;
}  // namespace

// The global time and ComDxWinGetTime must agree: building the fake clock puts the time at 0, and
// a single Advance moves both readings to 2.5.
TEST(EngMiscClock, MeasuresFromTheStart) {
  OnFakeClock fake;
  EXPECT_DOUBLE_EQ(g_EngMiscCurrentTime, 0.0);
  fake.Advance(2.5);
  EXPECT_NEAR(g_EngMiscCurrentTime, 2.5, 1e-9);
  EXPECT_NEAR(ComDxWinGetTime(), 2.5, 1e-9);
}

// These are the first values that the Windows C runtime's rand() gives after srand(1). The first
// comes from 1 * 214013 + 2531011 = 2745024, whose bits from 16 up give 41. Anything that replays
// a seed depends on this exact order.
TEST(EngMiscRandom, GeneratorGivesTheClassicSequence) {
  EngMiscSeedRandom(1);
  for (i32 value : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(EngMiscRand(), value);
}

// Each range draws on a grid whose step grows with the range, and stays in [0, |range|).
TEST(EngMiscRandom, RandFloatDrawsOnTheRangesGrid) {
  // Pairs a range with the grid step its draws must fall on. In these rows the range holds between
  // 500 and 9999 steps, fewer than the 32768 values one draw of the generator can take, so a
  // single draw can reach each grid point.
  struct Case {
    f32 range;
    f64 step;
  };
  const Case cases[] = {{0.005f, 1e-6}, {0.05f, 1e-5}, {0.5f, 1e-4}, {5.0f, 1e-3},
                        {-5.0f, 1e-3},  {50.0f, 1e-2}, {500.0f, 1.0}, {99.99f, 1e-2}};
  // Captures from before the first draw, so the empty log at the end covers every range in the
  // table.
  tess::test::LogCapture log;
  EngMiscSeedRandom(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    // A negative range counts by its size: with the flag false, -5 draws from [0, 5) on the same
    // grid as 5.
    f32 r = std::fabs(c.range);
    f32 largest = 0.0f;
    for (int i = 0; i < 3000; i++) {
      f32 v = EngMiscRandFloat(c.range, false);
      ASSERT_GE(v, 0.0f);
      ASSERT_LT(v, r);
      f64 steps = v / c.step;
      // A value on the grid divides to nearly a whole number: 3.217 on a step of 0.001 gives about
      // 3217, while 3.2175 would be half a step off. The tolerance of a hundredth of a step
      // absorbs the rounding of decimal fractions to f32.
      ASSERT_NEAR(steps, std::round(steps), 1e-2);
      largest = std::max(largest, v);
    }
    EXPECT_GT(largest, r * 0.9f);  // the whole range is reached
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST(EngMiscRandom, RandFloatEdges) {
  tess::test::LogCapture log;
  EngMiscSeedRandom(3);
  // The range is half of 0.000001, the finest step used in the grid test, so there is no point but
  // 0 to draw, even with negative results allowed.
  EXPECT_EQ(EngMiscRandFloat(0.0000005f, true), 0.0f);
  EXPECT_EQ(EngMiscRandFloat(0.0f, false), 0.0f);
  // NaN compares unequal to everything, itself included, so this passes only if the NaN is caught
  // and turned into a real 0.
  EXPECT_EQ(EngMiscRandFloat(std::numeric_limits<f32>::quiet_NaN(), false), 0.0f);
  // Huge ranges step by 1 over the generator's whole span.
  for (f32 huge : {1e30f, std::numeric_limits<f32>::infinity()}) {
    // The bounds are the generator's 0 to 32767 and not the range itself, since scaling by
    // infinity would give infinity or NaN.
    f32 v = EngMiscRandFloat(huge, false);
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 32767.0f);
    EXPECT_EQ(v, std::floor(v));
  }
  // 1e300 is far above the largest f32, about 3.4e38, so this covers a range that cannot be
  // narrowed to a finite float.
  EXPECT_LE(EngMiscRandDouble(1e300, false), 32767.0f);
  int negative = 0;
  // With the flag true about half the draws turn negative. The spread over 1000 draws is about 16,
  // so the limits of 400 and 600 leave wide room while still catching a lopsided sign.
  for (int i = 0; i < 1000; i++) negative += EngMiscRandFloat(1.0f, true) < 0.0f;
  EXPECT_GT(negative, 400);
  EXPECT_LT(negative, 600);
  EXPECT_TRUE(log.Lines().empty());
}

// EngMiscRandChance(n) comes out true n times in n + 1: half the time for 1, two thirds for 2, and
// not at all for 0 or less.
TEST(EngMiscRandom, ChancesAndRanges) {
  EngMiscSeedRandom(11);
  int heads = 0, twoInThree = 0;
  for (int i = 0; i < 3000; i++) {
    EXPECT_FALSE(EngMiscRandChance(0));
    EXPECT_FALSE(EngMiscRandChance(-5));
    heads += EngMiscRandChance(1);
    twoInThree += EngMiscRandChance(2);
    // The upper bound is exclusive, as for the plain ranges, and a range may straddle zero, as the
    // double version shows with -1 to 1.
    f32 v = EngMiscRandFloatInRange(2.0f, 3.0f, false);
    ASSERT_GE(v, 2.0f);
    ASSERT_LT(v, 3.0f);
    f64 d = EngMiscRandDoubleInRange(-1.0, 1.0, false);
    ASSERT_GE(d, -1.0);
    ASSERT_LT(d, 1.0);
  }
  EXPECT_NEAR(heads / 3000.0, 0.5, 0.05);
  EXPECT_NEAR(twoInThree / 3000.0, 2.0 / 3.0, 0.05);
  EXPECT_TRUE(EngMiscRandChance(std::numeric_limits<i32>::max()));  // n + 1 must not overflow
  // An empty or reversed range gives its first bound. With the sign flag on, the result may be 4
  // or -4, so only its size is compared.
  EXPECT_EQ(EngMiscRandFloatInRange(4.0f, 4.0f, false), 4.0f);
  EXPECT_EQ(EngMiscRandFloatInRange(4.0f, 1.0f, false), 4.0f);
  EXPECT_EQ(std::fabs(EngMiscRandFloatInRange(4.0f, 1.0f, true)), 4.0f);

  // Three pairs of minimum and maximum, one for each component. The middle pair has equal ends and
  // so pins its component to exactly 5.
  const f32 ranges[6] = {0, 1, 5, 5, -2, -1};
  f32 out[3];
  EngMiscRandVectorInRanges(out, ranges);
  EXPECT_GE(out[0], 0.0f);
  EXPECT_LT(out[0], 1.0f);
  EXPECT_EQ(out[1], 5.0f);
  EXPECT_GE(out[2], -2.0f);
  EXPECT_LT(out[2], -1.0f);
  // A null output is accepted; the call only has to return.
  EngMiscRandVectorInRanges(nullptr, ranges);
}

// A pair counts as set when its minimum does not exceed its maximum and the two are not both zero.
// So {3, 3} is set although it has no width, {2, 1} is not, and a reversed pair does not hide a
// good one after it.
TEST(EngMiscRandom, IsAnyRangeSet) {
  struct Case {
    f32 ranges[6];
    bool set;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, false},  {{0, 1, 0, 0, 0, 0}, true}, {{0, 0, 0, 0, 3, 3}, true},
      {{2, 1, 0, 0, 0, 0}, false},  {{2, 1, 0, 0, -1, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(EngMiscIsAnyRangeSet(c.ranges), c.set);
  EXPECT_FALSE(EngMiscIsAnyRangeSet(nullptr));
}

TEST(EngMiscMaths, RoundsHalvesTowardZero) {
  struct Case {
    f32 in;
    i32 out;
  };
  // The rows 1.5 to 1 and 2.5 to 2 together rule out both rounding away from zero, which gives 2
  // and 3, and rounding to even, which gives 2 and 2. Values too large for an i32 stop at its
  // limits and NaN becomes 0, where a plain cast would be undefined.
  const Case cases[] = {{0.5f, 0},  {1.5f, 1},   {-1.5f, -1}, {1.51f, 2},   {2.5f, 2},
                        {-2.5f, -2}, {2.6f, 3},   {-2.6f, -3}, {0.49f, 0},   {-0.51f, -1},
                        {0.0f, 0},   {1e20f, std::numeric_limits<i32>::max()},
                        {-1e20f, std::numeric_limits<i32>::min()},
                        {std::numeric_limits<f32>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(EngMiscRound(c.in), c.out) << c.in;
  EXPECT_EQ(EngMiscAbs(-7), 7);
  // The lowest i32 has no positive counterpart, so plain negation would overflow; the result stops
  // at the highest value.
  EXPECT_EQ(EngMiscAbs(std::numeric_limits<i32>::min()), std::numeric_limits<i32>::max());
}

TEST(EngMiscMaths, AnglesLieInTheFullTurn) {
  struct Case {
    f32 x, y;
    f64 angle;
  };
  // Angles run from the positive x axis towards positive y, and the zero vector gives 0. In the
  // last row the true angle is a hair under a full turn, which as an f32 rounds up to the full
  // turn itself; it must come back as 0 to keep the result below the upper limit.
  const Case cases[] = {{0, 0, 0},       {0, 1, kPi / 2},         {0, -1, 3 * kPi / 2},
                        {1, 0, 0},       {-1, 0, kPi},            {1, 1, kPi / 4},
                        {-1, 1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4},
                        {1, -1e-9f, 0}};
  for (const Case& c : cases) {
    f32 a = EngMiscGetAngle(c.x, c.y);
    EXPECT_NEAR(a, c.angle, 1e-5) << c.x << ", " << c.y;
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, static_cast<f32>(2 * kPi));
  }
}

TEST(EngMiscMaths, FloatHelpers) {
  struct Near {
    f32 a, b;
    bool equal;
  };
  // The tolerance is relative: a gap of 0.5 passes at 1000, being 0.05 percent, while 0.01 fails
  // at 1, being 1 percent. Near zero no gap is small in proportion, so 0 matches 0 but not 0.0001,
  // whichever comes first.
  const Near nears[] = {{1000, 1000.5f, true}, {0, 0.0001f, false}, {0.0001f, 0, false},
                        {0, 0, true},          {1, 1.01f, false},   {-3, -3.002f, true}};
  for (const Near& n : nears) EXPECT_EQ(EngMiscAreFloatsNearlyEqual(n.a, n.b), n.equal);

  struct Clamp {
    f32 value, min, max, out;
  };
  // The last row has its limits reversed: 0.5 with minimum 2 and maximum 1 gives 1, so the maximum
  // wins.
  const Clamp clamps[] = {{5, 0, 1, 1}, {-5, 0, 1, 0}, {0.5f, 0, 1, 0.5f}, {0.5f, 2, 1, 1}};
  // Takes each row by value, because EngMiscClamp writes its result back through the pointer and
  // the table is const.
  for (Clamp c : clamps) {
    EngMiscClamp(&c.value, c.min, c.max);
    EXPECT_EQ(c.value, c.out);
  }
  EngMiscClamp(nullptr, 0, 1);

  // A 3-4-5 triangle: length 5 gives 0.6 and 0.8. The zero vector has no direction and must stay
  // zero, where dividing by its length would give NaN.
  f32 v[3] = {3, 4, 0}, zero[3] = {0, 0, 0};
  EngMiscNormaliseVector(v);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[1], 0.8f);
  EngMiscNormaliseVector(zero);
  EXPECT_EQ(zero[0], 0.0f);
  EngMiscNormaliseVector(nullptr);
}

// The phase moves by twice the step passed in, so a step of pi / 2 takes it from 0 to pi, where
// the pulse peaks at 1. It wraps by 4 pi, about 12.566: 12.5 + 0.2 = 12.7 becomes about 0.134, and
// -1.5 - 0.2 = -1.7 becomes about 10.866.
TEST(EngMiscMaths, PulseRisesFallsAndWraps) {
  f32 phase = 0.0f;
  EXPECT_NEAR(EngMiscPulse(&phase, 0.0f), 0.0f, 1e-6);
  EXPECT_NEAR(EngMiscPulse(&phase, static_cast<f32>(kPi / 2)), 1.0f, 1e-6);  // phase pi
  EXPECT_NEAR(phase, kPi, 1e-6);
  phase = 12.5f;
  EngMiscPulse(&phase, 0.1f);
  EXPECT_NEAR(phase, 12.7 - 12.566371, 1e-5);
  phase = -1.5f;
  EngMiscPulse(&phase, -0.1f);
  EXPECT_NEAR(phase, -1.7 + 12.566371, 1e-5);
  EXPECT_EQ(EngMiscPulse(nullptr, 1.0f), 0.0f);
}

// One frame of 0.05 s at a time: the cycle rises to max in about a second, falls back to min
// and reports each full cycle once.
TEST(EngMiscMaths, CycleRisesHoldsAndFallsOnTheClock) {
  OnFakeClock fake;
  // Set by hand to match the 0.05 s the fake clock advances each frame, so that frame time and
  // current time tell the same story.
  g_EngFrameTime = 0.05f;
  // Times are measured from the start of a run. A reachedMax of -1 means the maximum has not been
  // seen yet.
  struct Result {
    f64 reachedMax = -1;
    std::vector<f64> done;
  };
  auto run = [&](f32 speed) {
    // The fields are filled by position, so reordering EngMiscCycle changes this set-up without a
    // compile error wherever the types still convert.
    EngMiscCycle cycle{speed, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0, 0.0, 0.0, 0, 0.0, 0.0f};
    Result result;
    // The fake clock carries on from one run to the next, so each run subtracts its own start to
    // stay comparable with the others.
    f64 start = g_EngMiscCurrentTime;
    // 200 frames of 0.05 s make 10 s, enough for several cycles of about 2 s each.
    for (int frame = 0; frame < 200; frame++) {
      fake.Advance(0.05);
      bool done = EngMiscUpdateCycle(&cycle);
      EXPECT_GE(cycle.value, 0.0f);
      EXPECT_LE(cycle.value, 1.0f);
      // The exact comparison is deliberate: the value has to land on the maximum itself, not
      // merely come near it. Only the first such frame is kept.
      if (cycle.value == 1.0f && result.reachedMax < 0) result.reachedMax = g_EngMiscCurrentTime - start;
      if (done) {
        EXPECT_EQ(cycle.value, 0.0f);
        result.done.push_back(g_EngMiscCurrentTime - start);
      }
    }
    return result;
  };
  Result normal = run(1.0f);
  EXPECT_NEAR(normal.reachedMax, 1.0, 0.25);
  ASSERT_GE(normal.done.size(), 3u);
  f64 period = normal.done[1] - normal.done[0];
  EXPECT_NEAR(period, 2.0, 0.3);
  // Later cycles must last as long as the first measured one to within a microsecond, so errors do
  // not build up from cycle to cycle.
  for (size_t i = 2; i < normal.done.size(); i++)
    EXPECT_NEAR(normal.done[i] - normal.done[i - 1], period, 1e-6);
  Result unset = run(0.0f);  // no speed counts as 1
  ASSERT_EQ(unset.done.size(), normal.done.size());
  for (size_t i = 0; i < normal.done.size(); i++) EXPECT_NEAR(unset.done[i], normal.done[i], 1e-6);
  Result fast = run(2.0f);
  ASSERT_GE(fast.done.size(), 2u);
  EXPECT_NEAR(fast.done[1] - fast.done[0], 1.0, 0.3);

  EngMiscCycle finished{};
  // A state the update does not handle is left as it is and reports no finished cycle.
  finished.state = 7;
  EXPECT_FALSE(EngMiscUpdateCycle(&finished));
  EXPECT_EQ(finished.state, 7);
  EXPECT_FALSE(EngMiscUpdateCycle(nullptr));
  // The frame time is global, so it is cleared for the tests that follow.
  g_EngFrameTime = 0.0f;
}

TEST(EngMiscMaths, RgbToHsl) {
  struct Case {
    f32 r, g, b, h, s, l;
  };
  // Hue is a fraction of a full turn, so magenta is 5/6 and not -1/6, and greys get hue and
  // saturation 0. In the last row the largest part is 0.4 and the smallest 0.2: lightness is 0.6 /
  // 2 = 0.3, saturation 0.2 / 0.6 = 1/3, and green leading gives hue 1/3.
  const Case cases[] = {
      {1, 0, 0, 0, 1, 0.5f},          {0, 1, 0, 1.0f / 3, 1, 0.5f}, {0, 0, 1, 2.0f / 3, 1, 0.5f},
      {1, 0, 1, 5.0f / 6, 1, 0.5f},   {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
      {1, 1, 1, 0, 0, 1},             {0.75f, 0.25f, 0.25f, 0, 0.5f, 0.5f},
      {0.2f, 0.4f, 0.2f, 1.0f / 3, 1.0f / 3, 0.3f},
  };
  for (const Case& c : cases) {
    // -1 lies outside the expected results, so an output left unwritten fails the comparison.
    f32 h = -1, s = -1, l = -1;
    EngMiscRgbToHsl(c.r, c.g, c.b, &h, &s, &l);
    EXPECT_NEAR(h, c.h, 1e-5) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(s, c.s, 1e-5);
    EXPECT_NEAR(l, c.l, 1e-5);
  }
  EngMiscRgbToHsl(1, 0, 0, nullptr, nullptr, nullptr);
}

TEST(EngMiscMaths, ScreenToRatioedPos) {
  // The screen size is shared by the whole program and is put back at the end. Only EXPECT checks
  // are used in between, so a failure does not skip the restore.
  i32 width = g_EngMiscScreenWidth, height = g_EngMiscScreenHeight;
  f32 vx = -1, vy = -1;
  g_EngMiscScreenWidth = 0;
  g_EngMiscScreenHeight = 960;
  // A width of 0 is refused, since the scaling would divide by it.
  EXPECT_FALSE(EngMiscScreenToRatioedPos(10, 10, &vx, &vy));
  g_EngMiscScreenWidth = 1280;
  // The middle of a 1280 by 960 screen maps to (320, 240), the middle of a 640 by 480 space.
  EXPECT_TRUE(EngMiscScreenToRatioedPos(640, 480, &vx, &vy));
  EXPECT_FLOAT_EQ(vx, 320.0f);
  EXPECT_FLOAT_EQ(vy, 240.0f);
  EXPECT_TRUE(EngMiscScreenToRatioedPos(640, 480, nullptr, nullptr));
  g_EngMiscScreenWidth = width;
  g_EngMiscScreenHeight = height;
}

TEST(EngMiscText, SafeCopyAndTrailingNewLines) {
  char buffer[8];
  // The filler makes any write past the given size visible.
  memset(buffer, 'x', sizeof buffer);
  // The size includes the terminator, so 4 leaves room for three characters.
  EXPECT_EQ(EngSafeStrcpy(buffer, "abcdef", 4), buffer);
  EXPECT_EQ(std::string(buffer, 4), std::string("abc\0", 4));
  EXPECT_EQ(buffer[4], 'x');  // nothing beyond the size is touched
  EngSafeStrcpy(buffer, "", 4);
  // A null source or a zero size leaves the earlier text in place and does not cut it to nothing.
  EngSafeStrcpy(buffer, nullptr, 4);
  EngSafeStrcpy(buffer, "zz", 0);
  EXPECT_STREQ(buffer, "abc");
  EngSafeStrcpy(buffer, "ab", 8);
  // The rest of the given size is filled with zeros, as strncpy does, so no old bytes stay behind
  // the text.
  EXPECT_EQ(std::string(buffer, 8), std::string("ab\0\0\0\0\0\0", 8));
  {
    tess::test::LogCapture log;
    EXPECT_EQ(EngSafeStrcpy(nullptr, "a", 4), nullptr);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{" <ERROR>  ( EngSafeStrcpy )    No string"});
  }

  struct Case {
    const char* in;
    bool result;
    const char* out;
  };
  // True does not mean that something was removed: the row with a carriage return in the middle
  // keeps its text and still gives true. Any mix of trailing \r and \n goes, however long.
  const Case cases[] = {{"line\r\n", true, "line"}, {"a\n\r\n\n", true, "a"}, {"\r\n", true, ""},
                        {"keep\r me", true, "keep\r me"}, {"", false, ""}};
  for (const Case& c : cases) {
    char text[32];
    // String literals cannot be written to, and the function shortens its argument in place, so
    // each case works on a copy.
    snprintf(text, sizeof text, "%s", c.in);
    EXPECT_EQ(EngMiscRemoveTrailingNewLines(text), c.result);
    EXPECT_STREQ(text, c.out);
  }
  EXPECT_FALSE(EngMiscRemoveTrailingNewLines(nullptr));
}

namespace {
// Lists the 16 values in storage order, with the translation in elements 12 to 14, so whole
// matrices compare and print as vectors.
std::vector<f32> Elements(const EngMatrix& m) { return std::vector<f32>(m.m, m.m + 16); }
}  // namespace

TEST(EngMiscMatrix, BuildsAndMultiplies) {
  EngMatrix identity, translation, scaling, m;
  identity.SetIdentity();
  EXPECT_EQ(Elements(identity),
            (std::vector<f32>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  translation.SetTranslation(5, 6, 7);
  EXPECT_EQ(Elements(translation),
            (std::vector<f32>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}));
  scaling.SetScaling(2, 3, 4);
  EXPECT_EQ(Elements(scaling),
            (std::vector<f32>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}));

  // this = other x this: scaling first, then the translation, as rows transform points.
  m.CopyFrom(&translation)->PreMultiply(&scaling);
  EXPECT_EQ(Elements(m), (std::vector<f32>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}));
  // The other order moves first and then scales, so the translation is scaled too: 5 * 2, 6 * 3
  // and 7 * 4 give 10, 18 and 28.
  m.CopyFrom(&scaling)->PreMultiply(&translation);
  EXPECT_EQ(Elements(m), (std::vector<f32>{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 18, 28, 1}));

  EngMatrix general, other;
  // Counting up in one matrix and down in the other leaves no symmetry that could hide swapped
  // rows and columns.
  for (int i = 0; i < 16; i++) {
    general.m[i] = static_cast<f32>(i + 1);
    other.m[i] = static_cast<f32>(16 - i);
  }
  general.PreMultiply(&other);
  EXPECT_EQ(general.m[0], 16 * 1 + 15 * 5 + 14 * 9 + 13 * 13);  // row 0 of other, column 0
  // This needs the old element 3 of general, which lies in a row the product has already replaced,
  // so the multiplication cannot simply overwrite its own input as it goes.
  EXPECT_EQ(general.m[7], 12 * 4 + 11 * 8 + 10 * 12 + 9 * 16);  // row 1 of other, column 3

  EXPECT_EQ(m.PreMultiply(nullptr), &m);
  EngMatrix copy;
  m.CopyTo(&copy);
  EXPECT_EQ(Elements(copy), Elements(m));
  EXPECT_EQ(m.CopyTo(nullptr), &m);
  // Unlike PreMultiply and CopyTo, which return the matrix itself when given null, CopyFrom
  // returns null, so a chained call needs a source that exists. The matrix keeps its values.
  EXPECT_EQ(m.CopyFrom(nullptr), nullptr);
  EXPECT_EQ(Elements(copy), Elements(m));
}

TEST(EngMiscDates, FillTheRecordsAndZeroThePadBytes) {
  const plat::LocalTime fixed{2026, 12, 31, 23, 59, 58};
  plat::test::SetLocalTime(&fixed);
  EngDateTime dt;
  // Filled with ones so that the pad bytes read 0 only if the call writes them; records compared
  // or saved as raw bytes need that.
  memset(&dt, 0xff, sizeof dt);
  EngMiscGetDateTime(&dt);
  EXPECT_EQ(dt.date.year, 2026);
  EXPECT_EQ(dt.date.month, 12);
  EXPECT_EQ(dt.date.day, 31);
  EXPECT_EQ(dt.date.pad[0], 0);
  EXPECT_EQ(dt.date.pad[1], 0);
  EXPECT_EQ(dt.time.hour, 23);
  EXPECT_EQ(dt.time.minute, 59);
  EXPECT_EQ(dt.time.second, 58);
  i32 hour = 0, second = 0;
  // A part the caller does not want may be null, and the others are still filled.
  EngMiscGetTimeParts(&hour, nullptr, &second);
  EXPECT_EQ(hour, 23);
  EXPECT_EQ(second, 58);
  EngMiscGetDate(nullptr);
  EngMiscGetTime(nullptr);
  EngMiscGetDateTime(nullptr);
  // Withdraws the fixed time, which later tests would otherwise still read.
  plat::test::SetLocalTime(nullptr);
}
