/*
 * Asks opponents for a connection through the lobby server and answers the one request that can be
 * held from another player. MpSystemRequestConnections sends a request per opponent and blocks
 * until the server has acknowledged them all; the opponents' own answers are taken by
 * MpSystemHandleConnectionResponse. Each opponent has a slot, its index in the opponents array,
 * which goes from waiting to accepted to all ready, or back to none. The functions that cancel or
 * finish slots work on those below g_mps.requestCount, so the count must outlive them.
 */
#include <enet/time.h>

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"

namespace {
const char* const kRequestWhere = "MpSystemRequestConnections";
const char* const kAnswerWhere = "MpSystemCancelCurrentConnectionRequest";

bool SendResponse(u16 toTable, u16 toUser, u16 fromTable, u16 fromUser, u8 status) {
  MpLobbyMessage m{};
  m.id = MP_LOBBY_CONNECTION_RESPONSE;
  m.response.addressee = {toTable, toUser};
  m.response.sender = {fromTable, fromUser};
  m.response.status = status;
  return MpSystemSendLobbyMessage(m);
}

// The strnlen test demands a terminator inside the name array, so that reading the name as a
// string cannot run past its end. An empty name, a zero id and the requesting user's own id are
// refused too.
bool ValidOpponent(const MpSystemPlayer* p, u16 ownUserId) {
  return p && p->tableId != 0 && p->userId != 0 && p->name[0] &&
         strnlen(p->name, sizeof p->name) < sizeof p->name && p->userId != ownUserId;
}

// Matches the server's acknowledgement to a slot by user id alone; the table ids are not compared.
// -1 means that it belongs to another requester or to no opponent of this call.
int SlotOfAck(const MpLobbyGotRequestConnect& ack, u16 ownUserId, int count,
              const MpSystemPlayer* opponents[]) {
  if (ack.requester.userId != ownUserId) return -1;
  for (int i = 0; i < count; ++i)
    if (opponents[i]->userId == ack.opponentUserId) return i;
  return -1;
}

// The first opponent's answer that the wait must end on: a busy one (the request reached a
// player who is asking someone else).
int BusySlot(const MpLobbyConnectionResponse& r, u16 ownUserId, int count,
             const MpSystemPlayer* opponents[]) {
  if (r.status != MP_LOBBY_STATUS_BUSY || r.addressee.userId != ownUserId) return -1;
  for (int i = 0; i < count; ++i)
    if (opponents[i]->userId == r.sender.userId) return i;
  return -1;
}

// kFailed means that the request is over and the error text has been handed on; kGoOn also covers
// events that had nothing to do with the request.
enum WaitResult { kGoOn, kFailed };

// One event of the acknowledgement wait.
WaitResult AckEvent(ENetEvent& event, u16 ownUserId, int count, const MpSystemPlayer* opponents[],
                    int* acked, char* errorText) {
  // A busy answer can overtake the acknowledgement. MpSystemHandleConnectionResponse acts on a
  // busy answer only for a slot already waiting, so it is picked out here before MpSystemTick gets
  // the event.
  if (event.type == ENET_EVENT_TYPE_RECEIVE && MpSystemFromServer(event.peer)) {
    const ENetPacket* p = event.packet;
    MpLobbyMessage m;
    bool read = MpLobbyMessageRead(p->data, static_cast<u32>(p->dataLength), &m);
    int busy = read && m.id == MP_LOBBY_CONNECTION_RESPONSE
                   ? BusySlot(m.response, ownUserId, count, opponents)
                   : -1;
    if (busy >= 0) {
      enet_packet_destroy(event.packet);
      if (g_mps.connectionResponse)
        g_mps.connectionResponse(busy, MP_LOBBY_STATUS_BUSY,
                                 "Player is busy doing another connection.");
      MpSystemCancelConnectionRequests();
      MpSystemSetError(errorText, "Player is busy doing another connection.");
      return kFailed;
    }
  }
  int code = MpSystemTick(&event, true, 0, nullptr);
  if (code == MPSYSTEM_LOGGED_OUT) {
    DebugError(kRequestWhere, "User was logged out");
    MpSystemSetError(errorText, "You were logged out from the server.");
    g_mps.requestCount = 0;
    return kFailed;
  }
  // An event the tick did not take still has its packet, and each path below has to destroy it
  // once.
  if (code != MPSYSTEM_NOT_TAKEN) return kGoOn;
  const ENetPacket* p = event.packet;
  MpLobbyMessage m;
  bool read = MpLobbyMessageRead(p->data, static_cast<u32>(p->dataLength), &m);
  if (!read || m.id != MP_LOBBY_GOT_REQUEST_CONNECT) {
    DebugError(kRequestWhere, "Unexpected Message Received: %d", p->dataLength ? p->data[0] : 0);
    enet_packet_destroy(event.packet);
    return kGoOn;
  }
  enet_packet_destroy(event.packet);
  const MpLobbyGotRequestConnect& ack = m.gotRequest;
  int i = SlotOfAck(ack, ownUserId, count, opponents);
  if (i < 0) {
    DebugError(kRequestWhere, "Got GOT_REQUEST_CONNECT for Player [%u>%u]", ack.requester.tableId,
               ack.requester.userId);
    return kGoOn;
  }
  if (ack.result != 1) {
    DebugInfo("MPSYSTEM> Received GOT_REQUEST_CONNECT (REJECTED) from QvServer");
    MpSystemSetError(errorText, "Problem Connecting.");
    if (g_mps.playersChanged) g_mps.playersChanged();
    g_mps.requestCount = 0;
    return kFailed;
  }
  DebugInfo(
      "MPSYSTEM> Received GOT_REQUEST_CONNECT from QvServer [con:%d  uid:%d  oid: %d  otid: %d]", i,
      ownUserId, opponents[i]->userId, opponents[i]->tableId);
  // A repeated acknowledgement for a slot still waiting must not count twice: with two opponents,
  // two of them for slot 0 leave acked at 1, and the wait goes on for slot 1.
  if (g_mps.slotState[i] != MPSYSTEM_SLOT_WAITING) ++*acked;
  // Later answers are matched against these ids, and cancelling sends to them, so they are stored
  // together with the move to waiting.
  g_mps.slotOwnUserId[i] = ownUserId;
  g_mps.slotOpponentUserId[i] = opponents[i]->userId;
  g_mps.slotOpponentTableId[i] = opponents[i]->tableId;
  g_mps.slotState[i] = MPSYSTEM_SLOT_WAITING;
  return kGoOn;
}
}  // namespace

// Returns true once the server has acknowledged every request, which does not mean that an
// opponent has accepted. All requests go out first, then the host is serviced until the
// acknowledgements are in or the time is up. With otherwise valid arguments and a host, a count of
// 0 succeeds at once.
bool MpSystemRequestConnections(u16 ownTableId, u16 ownUserId, int count,
                                const MpSystemPlayer* opponents[], char* errorText) {
  if (count < 0 || count > MPSYSTEM_MAX_OPPONENTS) {
    DebugError(kRequestWhere, "Invalid num opponents: %d", count);
    return false;
  }
  g_mps.requestCount = 0;
  memset(g_mps.slotState, 0, sizeof g_mps.slotState);
  if (ownTableId == 0 || ownUserId == 0 || !opponents) {
    DebugError(kRequestWhere, "Invalid Parameters");
    MpSystemSetError(errorText, "Internal Error (RCBP)");
    return false;
  }
  // All opponents are checked before the first message, so a bad entry cannot leave some players
  // asked and others not.
  for (int i = 0; i < count; ++i) {
    if (!ValidOpponent(opponents[i], ownUserId)) {
      DebugError(kRequestWhere, "Invalid Opponent [%d]", i);
      MpSystemSetError(errorText, "Internal Error (RCBO)");
      return false;
    }
  }
  if (!g_mps.host) {
    DebugError(kRequestWhere, "Server not created");
    MpSystemSetError(errorText, "Internal Error (RCNMP)");
    return false;
  }
  g_mps.requestCount = count;
  for (int i = 0; i < count; ++i) {
    MpLobbyMessage m{};
    m.id = MP_LOBBY_REQUEST_CONNECT;
    m.pair.from = {ownTableId, ownUserId};
    m.pair.to = {opponents[i]->tableId, opponents[i]->userId};
    if (!MpSystemSendLobbyMessage(m)) {
      DebugError(kRequestWhere, "Could not send REQUEST_CONNECT message");
      MpSystemSetError(errorText, "Error communicating with server");
      return false;
    }
  }
  u32 waitMs = MpSystemSettingMs("LOBBY_ACK_WAIT_MS", 5000);
  // The ENet clock is a 32-bit millisecond count that can wrap, hence the ENet macros for
  // comparing and subtracting below. With the default 5000 and a start at 10000 the deadline is
  // 15000; at 14700 there are 300 ms left, and the service call gets 300 instead of 500.
  u32 deadline = enet_time_get() + waitMs;
  const f64 since = MpSystemNow();
  int acked = 0;
  while (acked < count && g_mps.host) {
    u32 now = enet_time_get();
    if (!ENET_TIME_LESS(now, deadline)) break;
    u32 left = ENET_TIME_DIFFERENCE(deadline, now);
    ENetEvent event;
    int rc = MpSystemService(&event, left < 500 ? left : 500, since);
    if (rc == MPSYSTEM_WAIT_ENDING) {
      MpSystemCancelConnectionRequests();
      MpSystemSetError(errorText, MPSYSTEM_CLOSING_TEXT);
      return false;
    }
    if (rc <= 0) continue;
    if (AckEvent(event, ownUserId, count, opponents, &acked, errorText) == kFailed) return false;
  }
  if (acked >= count) {
    DebugInfo("MPSYSTEM> Got all connections requests acks ok");
    return true;
  }
  DebugInfo("MPSYSTEM> MpSystemRequestConnection time-out");
  // Slots acknowledged before the time-out are waiting by now, and their opponents are sent a
  // cancelled response.
  MpSystemCancelConnectionRequests();
  MpSystemSetError(errorText, "No reponse from the server.");
  return false;
}

namespace {
// The checks that cancelling a slot and telling it that all are ready share; false when the
// slot is left as it is.
bool CheckSlotIds(const char* where, u16 ownTableId, u16 ownUserId, u16 opponentUserId) {
  if (ownTableId == 0 || ownUserId == 0) {
    DebugError(where, "Invalid Parameters");
    return false;
  }
  if (opponentUserId == 0 || opponentUserId == ownUserId) {
    DebugError(where, "Invalid Opponent");
    return false;
  }
  if (!g_mps.host) {
    DebugError(where, "Server not setup");
    return false;
  }
  return true;
}
}  // namespace

// Frees one slot. Only a waiting slot sends the opponent a cancelled response, and it is freed
// even if that send fails. With no opponent table id, or in another state, the slot goes to none
// without a message. A slot out of range, or ids that fail CheckSlotIds, change nothing.
void MpSystemCancelWaitingForConnection(u16 ownTableId, u16 ownUserId, int slot,
                                        u16 opponentTableId, u16 opponentUserId) {
  const char* where = "MpSystemCancelWaitingForConnection";
  if (slot < 0 || slot >= g_mps.requestCount) {
    DebugError(where, "Invalid opp num");
    return;
  }
  if (opponentTableId == 0) {
    DebugInfo(
        "MPSYSTEM> Not sending CONNECTION_RESPONSE (cancelled) message (no opp table id for "
        "opp %d)",
        slot);
    g_mps.slotState[slot] = MPSYSTEM_SLOT_NONE;
    return;
  }
  if (g_mps.slotState[slot] != MPSYSTEM_SLOT_WAITING) {
    DebugError(where, "Not waiting opp: %d  [%d].", slot, g_mps.slotState[slot]);
    g_mps.slotState[slot] = MPSYSTEM_SLOT_NONE;
    return;
  }
  if (!CheckSlotIds(where, ownTableId, ownUserId, opponentUserId)) return;
  DebugInfo("MPSYSTEM> Sending CONNECTION_RESPONSE (cancelled) message (opp: %u>%u)",
            opponentTableId, opponentUserId);
  if (!SendResponse(opponentTableId, opponentUserId, ownTableId, ownUserId,
                    MP_LOBBY_STATUS_CANCELLED))
    DebugError(where, "Could not send CONNECTION_RESPONSE (cancelled) message");
  g_mps.slotState[slot] = MPSYSTEM_SLOT_NONE;
}

// Gives up all requested slots and the held incoming request as well. A caller that has already
// set a slot to none, as Answered does, thereby keeps that opponent from getting a cancel message.
void MpSystemCancelConnectionRequests() {
  for (int i = 0; i < g_mps.requestCount; ++i) {
    DebugInfo("Sending Cancel to con %d : [%d,%d]", i, g_mps.slotOpponentTableId[i],
              g_mps.slotOpponentUserId[i]);
    MpSystemCancelWaitingForConnection(g_mps.tableId, g_mps.slotOwnUserId[i], i,
                                       g_mps.slotOpponentTableId[i], g_mps.slotOpponentUserId[i]);
  }
  MpSystemClearIncomingRequest();
  // Zeroed last, because MpSystemCancelWaitingForConnection rejects a slot that is not below the
  // count.
  g_mps.requestCount = 0;
}

// Sends a further accepted response, which ForIncoming on the other side reads as all players
// ready because that side has accepted already. With an opponent table id the slot must be
// accepted, so a repeated call logs an error and sends nothing.
void MpSystemSendAllPlayersReadyMessage(u16 ownTableId, u16 ownUserId, int slot,
                                        u16 opponentTableId, u16 opponentUserId) {
  const char* where = "MpSystemSendAllPlayersReadyMessage";
  if (slot < 0 || slot >= g_mps.requestCount) {
    DebugError(where, "Invalid opp num");
    return;
  }
  if (opponentTableId == 0) {
    DebugInfo(
        "MPSYSTEM> Not sending CONNECTION_RESPONSE (accepted) message (all players ready) "
        "(no opp table id for opp %d)",
        slot);
    g_mps.slotState[slot] = MPSYSTEM_SLOT_ALL_READY;
    return;
  }
  if (g_mps.slotState[slot] != MPSYSTEM_SLOT_ACCEPTED) {
    DebugError(where, "Not waiting opp: %d  [%d].", slot, g_mps.slotState[slot]);
    return;
  }
  if (!CheckSlotIds(where, ownTableId, ownUserId, opponentUserId)) return;
  if (!SendResponse(opponentTableId, opponentUserId, ownTableId, ownUserId,
                    MP_LOBBY_STATUS_ACCEPTED))
    DebugError(where, "Could not send CONNECTION_RESPONSE (accepted) message (all players ready)");
  g_mps.slotState[slot] = MPSYSTEM_SLOT_ALL_READY;
}

// Does not check that all slots are accepted: each is judged alone, and one that is not accepted
// gets no message.
void MpSystemSendAllPlayersReadyMessages() {
  for (int i = 0; i < g_mps.requestCount; ++i) {
    DebugInfo("Sending All Players ready to con %d : [%d,%d]", i, g_mps.slotOpponentTableId[i],
              g_mps.slotOpponentUserId[i]);
    MpSystemSendAllPlayersReadyMessage(g_mps.tableId, g_mps.slotOwnUserId[i], i,
                                       g_mps.slotOpponentTableId[i], g_mps.slotOpponentUserId[i]);
  }
}

// Works only on a pending request. The state changes after the send, so a failed send leaves the
// request pending and the call can be repeated.
bool MpSystemAcceptCurrentConnectionRequest() {
  if (g_mps.incomingState != MPSYSTEM_INCOMING_PENDING) {
    DebugError(kAnswerWhere, "No incoming connection request");
    return false;
  }
  DebugInfo("MPSYSTEM> Returning CONNECTION_RESPONSE (accepted) ");
  const MpSystemIncomingRequest& r = g_mps.incoming;
  if (!SendResponse(r.requesterTableId, r.requesterUserId, r.ownTableId, r.ownUserId,
                    MP_LOBBY_STATUS_ACCEPTED)) {
    DebugError(kAnswerWhere, "Could not send CONNECTION_RESPONSE (accepted) message");
    return false;
  }
  g_mps.incomingState = MPSYSTEM_INCOMING_ACCEPTED;
  return true;
}

// Ends a pending or an accepted request, and clears it whether or not the response could be sent.
// The requester is told no answer after a time-out and refused otherwise.
void MpSystemCancelCurrentConnectionRequest(bool timedOut) {
  if (g_mps.incomingState == MPSYSTEM_INCOMING_NONE) {
    DebugError(kAnswerWhere, "No incoming connection request");
    return;
  }
  DebugInfo(timedOut ? "MPSYSTEM> Returning CONNECTION_RESPONSE (timeout) "
                     : "MPSYSTEM> Returning CONNECTION_RESPONSE (rejected) ");
  const MpSystemIncomingRequest& r = g_mps.incoming;
  if (!SendResponse(r.requesterTableId, r.requesterUserId, r.ownTableId, r.ownUserId,
                    timedOut ? MP_LOBBY_STATUS_NO_ANSWER : MP_LOBBY_STATUS_REFUSED))
    DebugError(kAnswerWhere, "Could not send CONNECTION_RESPONSE (reject/timeout) message");
  MpSystemClearIncomingRequest();
}

// incomingTime keeps its old value, so the arrival time means something only while the state is
// not none.
void MpSystemClearIncomingRequest() {
  memset(&g_mps.incoming, 0, sizeof g_mps.incoming);
  g_mps.incomingState = MPSYSTEM_INCOMING_NONE;
}

int MpSystemGetRequestCount() { return g_mps.requestCount; }
u8 MpSystemGetSlotState(int slot) {
  if (slot < 0 || slot >= MPSYSTEM_MAX_OPPONENTS) return MPSYSTEM_SLOT_NONE;
  return g_mps.slotState[slot];
}
// Never returns null, so the caller has to look at the state to learn whether a request is held.
// The pointer is to the live record, which the next request or clear overwrites.
const MpSystemIncomingRequest* MpSystemGetIncomingRequest(u8* state, f64* arrival) {
  if (state) *state = g_mps.incomingState;
  if (arrival) *arrival = g_mps.incomingTime;
  return &g_mps.incoming;
}
