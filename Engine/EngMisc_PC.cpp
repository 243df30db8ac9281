/*
 * Gives seconds from the performance counter, counted from the timer's start, or from the
 * millisecond tick when the counter cannot be read.
 */
#include "Engine/EngMisc.h"
#include "Platform/PlatTime.h"

namespace {
struct ClockState {
  bool hasCounter = false;
  u64 frequency = 0;
  u64 start = 0;
  bool started = false;
};
ClockState g_clock;
}  // namespace

void ComDxWinStartTimer() {
  g_clock.frequency = plat::PerfFrequency();
  g_clock.hasCounter = g_clock.frequency != 0 && plat::PerfCounter(&g_clock.start);
  g_clock.started = true;
}

f64 ComDxWinGetTime() {
  u64 now = 0;
  // hasCounter implies a non-zero frequency, so the division is defined.
  if (g_clock.hasCounter && plat::PerfCounter(&now))
    return static_cast<f64>(now - g_clock.start) / static_cast<f64>(g_clock.frequency);
  return static_cast<f64>(plat::TickMs()) / 1000.0;
}
