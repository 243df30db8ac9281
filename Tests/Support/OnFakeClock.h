// Runs a test on the settable clock, started at 10 s, with the program clock started on it.
#pragma once
#include "Engine/Core/EngMisc.h"
#include "Platform/PlatTime.h"

namespace tess::test {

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
