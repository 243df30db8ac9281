// Each player's thinking-time clock: it runs while that player is to move and shows the
// game's total in minutes and seconds (hours once past the hour) on the game screen.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 kClockTextSize = 16;

struct TessaronClock {
  f64 accumulated;  // finished turns, seconds
  f64 turnStart;    // engine clock at the turn's start; 0.0 while the clock stands
  f64 current;      // the running turn so far
  char text[kClockTextSize];
};

// By player number.
extern TessaronClock g_TessaronClocks[2];

void ClocksReset();
void ClocksFormat(i32 player);
void ClocksTick();
void ClocksRender();
