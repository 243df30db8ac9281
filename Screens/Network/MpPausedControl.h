// The MpPaused screen: a network game's pause, which resumes the game or, asked first, ends the
// connection and leaves as the pre-game's quit does.
#pragma once
#include "Engine/Core/EngTypes.h"

void MpPausedControlStartingCB();
void MpPausedControlResumeCB();
void MpPausedControlQuitCB();
void MpPausedControlQuitAnsweredCB(i32 answer);
