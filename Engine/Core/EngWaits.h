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
