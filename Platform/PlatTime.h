// Time, sleeping, the program's random generator and local time.
#pragma once
#include <cstdint>

namespace plat {

// Monotonic counter in ticks of PerfFrequency() per second.
bool PerfCounter(uint64_t* value);
uint64_t PerfFrequency();
// Milliseconds since the system started (wraps like a 32-bit millisecond timer).
uint32_t TickMs();
void SleepMs(uint32_t ms);
void SleepUs(uint32_t us);
// Sleeps until PerfCounter reads at least deadline (at once when it already does): a loop
// that sleeps to deadlines a fixed period apart keeps its rate whatever each wake-up's delay.
void SleepUntil(uint64_t deadline);

// The program's generator: results 0..32767, the classic linear congruential sequence
// (seed * 214013 + 2531011, bits 16..30). Seed 1 gives 41, 18467, 6334, 26500, 19169.
void CrtSrand(uint32_t seed);
int CrtRand();
constexpr int kCrtRandMax = 32767;

struct LocalTime { int year, month, day, hour, minute, second; };
LocalTime LocalNow();

namespace test {
// A settable clock: while set, PerfCounter and TickMs read it and the sleeps advance it
// instead of sleeping. Pass nullptr to return to the real clock.
struct FakeClock { double seconds = 0.0; double sleptSeconds = 0.0; };
void SetClock(FakeClock* clock);
// Fixes the local time that LocalNow reports; nullptr returns to the system's.
void SetLocalTime(const LocalTime* fixed);
}  // namespace test

}  // namespace plat
