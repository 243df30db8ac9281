// The lobby panel's play requests and join. The lobby client's requests and peer join are not
// built yet (it answers no request, and a request that reaches it is left aside), so no
// request can arrive or be sent: each way in here says so in the log, and Connect tells the
// player in the panel's message box.
#include "Engine/Core/Debug.h"
#include "Multiplayer/MpSystemControlInternal.h"

namespace {
constexpr const char* kNotBuilt = "Play requests are not built yet";

void NotBuilt(const char* where) {
  DebugError(where, "%s", kNotBuilt);
  MpscState& m = Mpsc();
  if (m.state > MPSC_IDLE) m.state = MPSC_IDLE;
}
}  // namespace

// With no requests there is nothing to cancel.
void MpscCancelLobbyRequests() {}

void MpscBackToIdle() {
  MpscCancelLobbyRequests();
  Mpsc().state = MPSC_IDLE;
  MpSystemControlUpdatePlayersList();
}

void MpscTakeTheRequest() {
  if (Mpsc().state == MPSC_REQUEST_ARRIVED) NotBuilt("MpscTakeTheRequest");
}

void MpscCheckAnswerDeadline() {}

void MpSystemControlConnectCB() {
  NotBuilt("MpSystemControlConnectCB");
  MpSystemControlShowMessage("Play requests are", "not available yet.");
}

void MpSystemControlConnectionResponseCB(int, u8, const char*) {
  DebugInfo("Got a connection response when not expecting one");
}

void MpscAcceptRequest() { NotBuilt("MpscAcceptRequest"); }
void MpscRejectRequest() { NotBuilt("MpscRejectRequest"); }
void MpscCancelOwnRequests() { NotBuilt("MpscCancelOwnRequests"); }

void MpSystemControlConnectToOpponents() { NotBuilt("MpSystemControlConnectToOpponents"); }
