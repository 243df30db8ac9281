/*
 * Checks the random generator, the clocks and the sleeps, mostly on a fake clock that a sleep
 * moves forward without waiting. The fakes are set for the whole process, so each test puts
 * nullptr back before it reads real time or ends.
 */
#include <gtest/gtest.h>

#include "Platform/PlatTime.h"

TEST(PlatTime, GeneratorGivesTheClassicSequence) {
  plat::CrtSrand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(plat::CrtRand(), value);
}

TEST(PlatTime, FakeClockAdvancesWithSleeps) {
  plat::test::FakeClock clock{10.0, 0.0};
  plat::test::SetClock(&clock);
  uint64_t before = 0, after = 0;
  plat::PerfCounter(&before);
  plat::SleepMs(250);
  plat::PerfCounter(&after);
  plat::test::SetClock(nullptr);
  EXPECT_NEAR((after - before) / double(plat::PerfFrequency()), 0.25, 1e-6);
  EXPECT_NEAR(clock.sleptSeconds, 0.25, 1e-9);
}

TEST(PlatTime, SleepUntilWakesAtOrAfterTheDeadlineAndNotBeforeAPassedOne) {
  plat::test::FakeClock clock{10.0, 0.0};
  plat::test::SetClock(&clock);
  // Deadlines are in nanoseconds: from 10.0 s the first sleeps 0.5 s to 10.5 s, and the second, at
  // 10.0 s, has passed and adds nothing.
  plat::SleepUntil(10500000000ull);
  plat::SleepUntil(10000000000ull);
  plat::test::SetClock(nullptr);
  EXPECT_NEAR(clock.seconds, 10.5, 1e-9);
  EXPECT_NEAR(clock.sleptSeconds, 0.5, 1e-9);
  uint64_t now = 0;
  plat::PerfCounter(&now);
  const uint64_t deadline = now + 2000000;
  plat::SleepUntil(deadline);
  plat::PerfCounter(&now);
  EXPECT_GE(now, deadline);
}

TEST(PlatTime, TickAndLocalTimeFollowTheFakes) {
  plat::test::FakeClock clock{12.3456, 0.0};
  plat::test::SetClock(&clock);
  // Milliseconds are cut, not rounded: 12.3456 s gives 12345, and 2000 microseconds later 12347.6
  // gives 12347.
  EXPECT_EQ(plat::TickMs(), 12345u);
  plat::SleepUs(2000);
  EXPECT_EQ(plat::TickMs(), 12347u);
  plat::test::SetClock(nullptr);
  const plat::LocalTime fixed{2025, 2, 28, 7, 8, 9};
  plat::test::SetLocalTime(&fixed);
  plat::LocalTime now = plat::LocalNow();
  plat::test::SetLocalTime(nullptr);
  EXPECT_EQ(now.year, 2025);
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.second, 9);
  plat::LocalTime real = plat::LocalNow();
  EXPECT_GE(real.year, 2024);
  EXPECT_GE(real.month, 1);
  EXPECT_LE(real.month, 12);
}
