// The entry into network play from the Main screen (the firewall warning once per run in full
// screen, the choice between the lobby and a manual connection, host or search), whether the
// lobby may be entered now, and the registration of the six network screens.
#pragma once
#include "Engine/Core/EngTypes.h"

// Online, Network, MpPreGame, MpPaused, DirectServer and DirectClient, in that order, each with
// its Create, Starting and Tick callbacks.
void ScreensAddMpScreens();
// The Main screen's Network Game, once the player may play online.
void MpScreensStartMpGame();
// False while the entry's questions are open or a manual connection, the pre-game or a network
// game's pause is shown; true otherwise (also outside the menus).
bool MpScreensIsOnlineAllowed();

// The entry's answers.
void MpScreensFirewallAnsweredCB(i32 answer);
void MpScreensConnectionTypeAnsweredCB(i32 answer);
void MpScreensHostOrSearchAnsweredCB(i32 answer);

// For tests only: the warning not yet shown this run, no entry running.
namespace mp_screens_test {
void Reset();
}
