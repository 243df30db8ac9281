// Waits and frames outside the frame loop that keep the window alive.
#pragma once
#include "Engine/Core/EngTypes.h"

// Waits and frames outside the frame loop (they need the main window).
bool EngMiscWaitAndProcessMessages(f64 seconds);
void EngMiscWait(f64 seconds);
void EngMiscSleep(f64 seconds);
void EngMiscDrawFrame(bool render, bool updateTiming);
void ComDxWinDrainMessages(f64 seconds);
