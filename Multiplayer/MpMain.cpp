/*
 * Keeps the state of one multiplayer link: the local role, the opponent count and two callbacks
 * into the code above. MpMainSetup resets it and hooks this code up to the transport, so
 * MpMainSetConnection has to come afterwards to fill in role and count. A disconnection ends in
 * MpMainCloseConnection, which shuts the transport down and then reports the loss. Data
 * corruption, found here or reported by an opponent, goes to the other callback.
 */
#include "Multiplayer/MpMain.h"

#include "Engine/Debug.h"
#include "Multiplayer/MpMessages.h"
#include "Multiplayer/MpSystemMain.h"

namespace {
MpMainState g_ownState;
MpMainState* g_state = &g_ownState;
}  // namespace

void MpMainUseState(MpMainState* state) { g_state = state ? state : &g_ownState; }

void MpMainSetup(MpMainConnectionLostFn connectionLost, MpMainDataCorruptionFn dataCorruption) {
  g_state->role = MP_ROLE_NONE;
  g_state->opponents = 0;
  g_state->connectionLost = connectionLost;
  g_state->dataCorruption = dataCorruption;
  MpSystemMainSetCallbacks(MpMessagesIncomingMessageCB, MpMainOppDisconnectedCB);
}

bool MpMainInit(MpMainConnectionLostFn connectionLost, MpMainDataCorruptionFn dataCorruption) {
  if (!MpSystemMainInit()) return false;
  MpMainSetup(connectionLost, dataCorruption);
  return true;
}

void MpMainSetConnection(u8 isServer, i32 opponents) {
  g_state->role = isServer ? MP_ROLE_SERVER : MP_ROLE_CLIENT;
  g_state->opponents = opponents;
}

i8 MpMainGetRole() { return g_state->role; }
i32 MpMainGetOpponents() { return g_state->opponents; }

void MpMainCloseConnection() {
  // Read now, because the field is nulled below before the callback runs.
  MpMainConnectionLostFn lost = g_state->connectionLost;
  MpSystemMainShutdown();
  g_state->role = MP_ROLE_NONE;
  g_state->opponents = 0;
  // Cleared before the call, so that a link the callback sets up again keeps its callbacks.
  g_state->connectionLost = nullptr;
  g_state->dataCorruption = nullptr;
  if (lost) lost();
}

void MpMainOppDisconnectedCB(int opp) {
  (void)opp;  // whichever opponent it was, the link is gone
  // Once the link is closed the role is none, so a late report does not announce the loss twice.
  if (g_state->role == MP_ROLE_NONE) return;
  MpMainCloseConnection();
}

void MpMainSendDataCorruption() {
  DebugInfo("MPMAIN> OUT> DataCorruption");
  MpMessagesSendMessage(-1, MP_MSG_DATA_CORRUPTION, nullptr, 0);
}

void MpMainSendDataCorruptionToOpp(int opp) {
  DebugInfo("MPMAIN> OUT> DataCorruption (opp: %d)", opp);
  MpMessagesSendMessage(opp, MP_MSG_DATA_CORRUPTION, nullptr, 0);
}

bool MpMainIncomingDataCorruption(int opp) {
  DebugInfo("MPMAIN>  IN> [%d] DataCorruption", opp);
  MpMainDataCorruptionFromOpp(opp);
  return true;
}

void MpMainDataCorruptionFromOpp(int opp) {
  DebugInfo("MPMAIN>  DataCorruption ( from opp %d)", opp);
  if (g_state->dataCorruption) g_state->dataCorruption(opp);
}

void MpMainLocalDataCorruption() {
  DebugInfo("MPMAIN>  DataCorruption (local)");
  // The callback gets -1 for corruption found on this side and the opponent's number for a
  // reported one.
  if (g_state->dataCorruption) g_state->dataCorruption(-1);
  MpMainSendDataCorruption();
}
