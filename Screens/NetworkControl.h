// The network control: what ties the network screens to the rest of the program. The
// per-frame network tick, the lobby panel's set-up and log-in with the player's profile, the
// automatic log-in, and the shut-down of the lobby connection when a manual connection starts.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr f64 NETWORK_AUTO_LOGIN_DELAY_SECONDS = 1.0;

// The automatic log-in one second from now (done then only when the profile asks for it).
void NetworkControlScheduleAutoLogin();
f64 NetworkControlGetAutoLoginTime();
// The Network screen's cached buttons and the panel's buttons on it forgotten.
void NetworkControlResetButtons();
// The buttons forgotten and the lobby connection shut down.
void NetworkControlShutdown();
