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
