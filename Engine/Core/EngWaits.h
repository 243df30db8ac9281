// Waits and frames outside the frame loop that keep the window alive.
#pragma once
#include "Engine/Core/EngTypes.h"

// Waits and frames outside the frame loop (they need the main window).
bool EngMiscWaitAndProcessMessages(f64 seconds);
void EngMiscWait(f64 seconds);
void EngMiscSleep(f64 seconds);
void EngMiscDrawFrame(bool render, bool updateTiming);
void ComDxWinDrainMessages(f64 seconds);
// Dispatches the messages that came while the program was blocked in a wait (not those they
// cause): the player's clicks then were aimed at the screen as it stood, before whatever the
// wait's result opens. Nothing inside a message's own handling.
void EngMiscHandleWaitingMessages();
// One look at the window from inside a blocking wait that began at waitStart (the program's
// clock), made between the wait's steps of at most a frame: a request to end is taken at once
// (the window's close handled, a signal's included), and once the wait has lasted longer than
// a moment the window is drawn again, a frame at a time. Other messages stay queued for the
// frame loop (a closed window's go with it). False when the program is to end: the wait ends
// with it.
bool EngMiscDuringWait(f64 waitStart);
// The longest step of such a wait between two looks at the window: a frame of the program's
// loop.
constexpr u32 ENG_WAIT_STEP_MS = 1000 / 60;
