// Runs a test on the settable clock, started at 10 s, with the program clock started on it.
#pragma once
#include "Engine/Core/EngClock.h"
#include "Platform/PlatTime.h"

namespace tess::test {

// Puts the settable clock in with the program's clock started at its zero, so that the
// program's time reads the settable clock's seconds, whatever clock an earlier test started
// the program's clock on (its start is kept across tests, and a start beyond the settable
// clock's time would read as a time near 2^64 ns).
inline void UseFakeClock(plat::test::FakeClock* clock) {
  const double seconds = clock->seconds;
  clock->seconds = 0.0;
  plat::test::SetClock(clock);
  ComDxWinStartTimer();
  clock->seconds = seconds;
  EngMiscUpdateTime();
}

class OnFakeClock {
 public:
  OnFakeClock() {
    plat::test::SetClock(&clock);
    ComDxWinStartTimer();
    EngMiscUpdateTime();
  }
  ~OnFakeClock() {
    plat::test::SetClock(nullptr);
    ComDxWinStartTimer();
    EngMiscUpdateTime();
  }
  OnFakeClock(const OnFakeClock&) = delete;
  OnFakeClock& operator=(const OnFakeClock&) = delete;
  void Advance(f64 seconds) {
    clock.seconds += seconds;
    EngMiscUpdateTime();
  }
  plat::test::FakeClock clock{10.0, 0.0};
};

}  // namespace tess::test
