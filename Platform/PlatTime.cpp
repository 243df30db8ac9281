/*
 * Supplies one nanosecond time line and the sleeps on it, plus the random sequence and the local
 * time. Counter, tick and sleep functions check g_fake, so a test that sets a clock moves them all
 * together, while LocalNow has its own fixed value.
 */
#include "Platform/PlatTime.h"

#include <cerrno>
#include <ctime>

namespace plat {
namespace {
test::FakeClock* g_fake = nullptr;
bool g_fixedTimeSet = false;
LocalTime g_fixedTime{};
uint32_t g_seed = 1;

uint64_t NowNs() {
  if (g_fake) return static_cast<uint64_t>(g_fake->seconds * 1e9);
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void SleepNs(uint64_t ns) {
  if (g_fake) {
    g_fake->seconds += ns / 1e9;
    g_fake->sleptSeconds += ns / 1e9;
    return;
  }
  timespec ts{static_cast<time_t>(ns / 1000000000ull), static_cast<long>(ns % 1000000000ull)};
  // A signal interrupts nanosleep, which writes the time left into ts, so the loop sleeps just the
  // rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}
}  // namespace

void SleepUntil(uint64_t deadline) {
  if (g_fake) {
    const uint64_t now = NowNs();
    if (deadline > now) SleepNs(deadline - now);
    return;
  }
  const timespec at{static_cast<time_t>(deadline / 1000000000ull),
                    static_cast<long>(deadline % 1000000000ull)};
  // A signal ends the sleep early; the deadline stays where it was.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

bool PerfCounter(uint64_t* value) {
  if (!value) return false;
  *value = NowNs();
  return true;
}

uint64_t PerfFrequency() { return 1000000000ull; }

// The cast keeps the low 32 bits, so the value wraps after about 49.7 days; compare ticks by
// unsigned subtraction.
uint32_t TickMs() { return static_cast<uint32_t>(NowNs() / 1000000ull); }

void SleepMs(uint32_t ms) { SleepNs(static_cast<uint64_t>(ms) * 1000000ull); }
void SleepUs(uint32_t us) { SleepNs(static_cast<uint64_t>(us) * 1000ull); }

void CrtSrand(uint32_t seed) { g_seed = seed; }

int CrtRand() {
  // From seed 1 the state becomes 2745024, and shifted right by 16 that gives 41.
  g_seed = g_seed * 214013u + 2531011u;
  return static_cast<int>((g_seed >> 16) & 0x7fff);
}

LocalTime LocalNow() {
  if (g_fixedTimeSet) return g_fixedTime;
  time_t now = time(nullptr);
  tm parts{};
  localtime_r(&now, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

namespace test {
// The pointer is kept, not the clock's contents, so the object must live until another clock or
// nullptr is set.
void SetClock(FakeClock* clock) { g_fake = clock; }
void SetLocalTime(const LocalTime* fixed) {
  g_fixedTimeSet = fixed != nullptr;
  if (fixed) g_fixedTime = *fixed;
}
}  // namespace test

}  // namespace plat
