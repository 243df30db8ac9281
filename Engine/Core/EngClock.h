// The program clock: read, advanced once a frame, and slept on.
#pragma once
#include "Engine/Core/EngTypes.h"

// The program clock: seconds since start-up as of the last EngMiscUpdateTime (0.0 before).
extern f64 g_EngMiscCurrentTime;

void ComDxWinStartTimer();
f64 ComDxWinGetTime();
// Sleeps until the clock reads at least time (seconds since start-up, as ComDxWinGetTime).
void ComDxWinSleepUntil(f64 time);
f64 EngMiscUpdateTime();
