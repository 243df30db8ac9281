// The Online settings: the network options of the Online screen (whose controls the Options
// screen may hold too): the port with the ports to open in a firewall, the automatic log-in,
// the lobby panel's lines and sounds, and the log-in and log-out.
#pragma once
#include "Engine/Core/EngTypes.h"

struct MWinCallbackInfo;

void OnlineControlStartingCB();
void OnlineControlTickCB();
void OnlineControlSetupButtons();
// The profile's port kept in range, the Port field bound to it and the ports text written.
void OnlineShowPorts();
void OnlineAutoLoginCB(MWinCallbackInfo* info, u32 user1, u32 user2);
void OnlineLoginCB();
void OnlineDoneCB();

// For tests only: no log-in pending.
namespace online_control_test {
void Reset();
}
