/*
 * Holds this side's role and opponent count and passes link failures to the layer above through
 * two hooks. Set-up resets both values and turns reporting on, MpMainSetConnection fills them in,
 * and closing clears them and turns reporting off, so a loss is told once per set-up. Corruption
 * reaches the same hook whether an opponent reports it or it is found here.
 */
#include "Multiplayer/Transport/MpMain.h"

#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/Transport/MpSystemMain.h"

namespace {
MpMainState g_ownState;
MpMainState* g_state = &g_ownState;
}  // namespace

void MpMainUseState(MpMainState* state) { g_state = state ? state : &g_ownState; }

void MpMainSetHooks(const MpMainHooks* hooks) { g_state->hooks = hooks ? *hooks : MpMainHooks{}; }

void MpMainSetup() {
  g_state->role = MP_ROLE_NONE;
  g_state->opponents = 0;
  g_state->reporting = true;
  MpSystemMainResumeDelivery();
}

bool MpMainInit() {
  if (!MpSystemMainInit()) return false;
  MpMainSetup();
  return true;
}

void MpMainSetConnection(u8 isServer, i32 opponents) {
  g_state->role = isServer ? MP_ROLE_SERVER : MP_ROLE_CLIENT;
  g_state->opponents = opponents;
}

i8 MpMainGetRole() { return g_state->role; }
i32 MpMainGetOpponents() { return g_state->opponents; }

void MpMainCloseConnection() {
  const bool tell = g_state->reporting;
  MpSystemMainShutdown();
  g_state->role = MP_ROLE_NONE;
  g_state->opponents = 0;
  // Cleared before the call, so that a link the callback sets up again is told of its own.
  g_state->reporting = false;
  if (tell) g_state->hooks.connectionLost();
}

void MpMainOppDisconnectedCB(int opp) {
  (void)opp;  // whichever opponent it was, the link is gone
  // Without a connection, or after it has closed, a further disconnect does nothing and causes no
  // second shutdown.
  if (g_state->role == MP_ROLE_NONE) return;
  MpMainCloseConnection();
}

void MpMainSendDataCorruption() {
  DebugInfo("MPMAIN> OUT> DataCorruption");
  // -1 addresses every opponent. The notice carries no payload, and the receiving side treats one
  // with a payload as a broken message.
  MpMessagesSendMessage(-1, MP_MSG_DATA_CORRUPTION, nullptr, 0);
}

void MpMainSendDataCorruptionToOpp(int opp) {
  DebugInfo("MPMAIN> OUT> DataCorruption (opp: %d)", opp);
  MpMessagesSendMessage(opp, MP_MSG_DATA_CORRUPTION, nullptr, 0);
}

bool MpMainIncomingDataCorruption(int opp) {
  DebugInfo("MPMAIN>  IN> [%d] DataCorruption", opp);
  MpMainDataCorruptionFromOpp(opp);
  // The hook's answer is not passed on: the notice counts as handled either way.
  return true;
}

void MpMainDataCorruptionFromOpp(int opp) {
  DebugInfo("MPMAIN>  DataCorruption ( from opp %d)", opp);
  if (g_state->reporting) g_state->hooks.dataCorruption(opp);
}

void MpMainLocalDataCorruption() {
  DebugInfo("MPMAIN>  DataCorruption (local)");
  if (g_state->reporting) g_state->hooks.dataCorruption(-1);
  MpMainSendDataCorruption();
}
