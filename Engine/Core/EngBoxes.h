// The message boxes that first take the device down, and the program's exits.
#pragma once
#include "Engine/Core/EngTypes.h"

// Boxes and exits.
bool EngMiscExitDeviceIfCreated();
i32 EngMiscMessageBox(i32 type, const char* title, const char* text);
// A box about a failure the program goes on after (a file that could not be saved). The window
// and its device stay: their tear-down saves files, and a failing save must not come back here.
i32 EngMiscNoticeBox(i32 type, const char* title, const char* text);
// True once the program was asked from outside to end (a signal, or a window's close while a
// box was up): boxes are no longer shown, and the program ends without asking anything more.
bool EngMiscEndRequested();
void EngMiscExitWithError(const char* title, const char* text);
void EngMiscCloseDown();
i32 EngMiscShowErrorRunningProgram();
