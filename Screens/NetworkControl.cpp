/*
 * Holds the time the automatic log-in falls due, and forgets the cached lobby buttons before
 * shutting the connection down, so the shut-down starts with no button pointers kept.
 */
#include "Screens/NetworkControl.h"

#include "Engine/Core/EngMisc.h"
#include "Multiplayer/MpSystemControl.h"
#include "Screens/NetworkScreens.h"

namespace {
f64 s_autoLoginTime = 0.0;
}  // namespace

void NetworkControlScheduleAutoLogin() {
  s_autoLoginTime = g_EngMiscCurrentTime + NETWORK_AUTO_LOGIN_DELAY_SECONDS;
}

f64 NetworkControlGetAutoLoginTime() { return s_autoLoginTime; }

void NetworkControlResetButtons() {
  NetworkClearMainWinWindowButtons();
  MpSystemControlForgetButtons();
}

void NetworkControlShutdown() {
  NetworkControlResetButtons();
  MpSystemControlShutdown();
}
