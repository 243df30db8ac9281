// The manual connection screens' status line while they wait: a marker walking along five
// dashes on each side of the text, one step every quarter second.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr f64 DIRECT_STATUS_STEP_SECONDS = 0.25;

struct DirectStatusAnimation {
  i32 step = 0;    // 0..5: the dashes before the marker
  f64 last = 0.0;  // the program clock at the last step
};

// When a step is due: advances it and writes "<--=--->   middle   <--=--->"; else false.
bool DirectStatusAnimate(DirectStatusAnimation* animation, const char* middle, char* out,
                         i32 size);
