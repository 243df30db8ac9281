// The MpPreGame screen's control: where two linked players wait for each other, see each
// other's details, chat and press Start (or Resume). It starts the screen, drives the pre-game
// exchange every frame, keeps the status line and the Start button in step with it, asks
// before quitting, and draws the players panel with the screen's buttons and the chat over
// the screen.
#pragma once
#include "Engine/Core/EngTypes.h"

struct MpPreGameHooks;

void MpPreGameStartingCB();
void MpPreGameControlTickCB();
void MpPreGameStartCB();
void MpPreGameQuitCB();
// The quit question's answer: only OK (1) leaves.
void MpPreGameAfterQuitMsg(i32 answer);
// The status line's rule for the exchange as it stands, and the Start button with it.
void MpPreGameUpdateStatusBar();
// Every frame while the screen is current, after the toolkit: the chat.
void MpPreGameRender();
// The screen's slots of the pre-game's table: whether the screen is current, the status line,
// the popups of the resume exchange and the screen's state for its log lines.
void MpPreGameFillScreenHooks(MpPreGameHooks* hooks);
