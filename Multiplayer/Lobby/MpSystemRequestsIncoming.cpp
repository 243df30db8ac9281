/*
 * Decides what a connection request or an answer relayed by the server does to the lobby state. A
 * request is checked against the own log-in, then for the user being busy, then against the player
 * list, and only then becomes the pending incoming request. A request from a sender not in the
 * list is kept while the list is fetched, and MpSystemTakeKeptRequest runs it through the same
 * checks again. An answer goes to the slot with the same two user ids, or else is tried on the
 * held incoming request. The returned codes tell the caller what came of it.
 */
#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"

namespace {
const char* const kWhere = "MpSystemTick";

// Looks at all slots, unlike AnySlotActive, which stops at requestCount: with the count at 0 and
// slot 0 still waiting, this one says busy and AnySlotActive does not.
bool Busy() {
  if (g_mps.incomingState != MPSYSTEM_INCOMING_NONE) return true;
  for (int i = 0; i < MPSYSTEM_MAX_OPPONENTS; ++i)
    if (g_mps.slotState[i] != MPSYSTEM_SLOT_NONE) return true;
  return false;
}

bool AnySlotActive() {
  for (int i = 0; i < g_mps.requestCount; ++i)
    if (g_mps.slotState[i] != MPSYSTEM_SLOT_NONE) return true;
  return false;
}

// Finds by table id alone, so the caller has to compare the user id as well.
const MpSystemPlayer* ListEntry(u16 tableId) {
  for (int i = 0; i < g_mps.playerCount; ++i)
    if (g_mps.players[i].tableId == tableId) return &g_mps.players[i];
  return nullptr;
}

void LogAddresses(const MpLobbyAddresses& a) {
  DebugInfo("MPSYSTEM>      net: %s:%u  local: %s:%u  stun: %s:%u", a.net.ip, a.net.port,
            a.local.ip, a.local.port, a.stun.ip, a.stun.port);
}

const char* StatusText(u8 status) {
  switch (status) {
    case MP_LOBBY_STATUS_REFUSED:
      return "Connection Refused by Player";
    case MP_LOBBY_STATUS_BUSY:
      return "Player is busy doing another connection.";
    case MP_LOBBY_STATUS_NO_ANSWER:
      return "Player did not respond to your request.";
    default:
      return "The connection was cancelled by the server.";
  }
}

void Respond(int slot, u8 status, const char* text) {
  if (g_mps.connectionResponse) g_mps.connectionResponse(slot, status, text);
}

// The slot's request was finished outside the answers of its opponent's user.
int Cancelled(int slot, u8 status) {
  Respond(slot, status, "Player cancelled the connection request.");
  g_mps.slotState[slot] = MPSYSTEM_SLOT_NONE;
  return MPSYSTEM_REFUSED;
}

int Answered(int slot, const MpLobbyConnectionResponse& r) {
  switch (r.status) {
    case MP_LOBBY_STATUS_ACCEPTED: {
      g_mps.slotState[slot] = MPSYSTEM_SLOT_ACCEPTED;
      MpSystemJoinOpponent& o = g_mps.accepted[slot];
      o.ownTableId = r.addressee.tableId;
      o.ownUserId = r.addressee.userId;
      o.opponentTableId = r.sender.tableId;
      o.opponentUserId = r.sender.userId;
      o.addresses = r.addresses;
      Respond(slot, r.status, "Connection Accepted");
      return MPSYSTEM_NOTHING;
    }
    case MP_LOBBY_STATUS_REFUSED:
    case MP_LOBBY_STATUS_BUSY:
    case MP_LOBBY_STATUS_NO_ANSWER:
    case MP_LOBBY_STATUS_CANCELLED:
      Respond(slot, r.status, StatusText(r.status));
      // Freed before the cancel so that the opponent who answered gets no cancel message back.
      // With slots 0 to 2 waiting and a refusal from slot 1, slots 0 and 2 are each sent one, and
      // requestCount goes to 0.
      g_mps.slotState[slot] = MPSYSTEM_SLOT_NONE;
      MpSystemCancelConnectionRequests();
      return MPSYSTEM_NOTHING;
    default:
      // An unknown status leaves the slot as it is, still waiting.
      DebugError(kWhere, "Unexpected status %d in CONNECTION_RESPONSE", r.status);
      return MPSYSTEM_NOTHING;
  }
}

// An answer no slot of ours is waiting for: from the requester of the held incoming request, it
// says that all players are ready or that the request was withdrawn.
int ForIncoming(const MpLobbyConnectionResponse& r, u16 userId) {
  const MpSystemIncomingRequest& in = g_mps.incoming;
  // Counts only while there are no outgoing requests and both ids of the sender are those of the
  // held requester. The held request is not cleared here; the caller just gets the code.
  bool ours = g_mps.requestCount == 0 && userId != 0 && r.addressee.userId == userId &&
              g_mps.incomingState != MPSYSTEM_INCOMING_NONE &&
              r.sender.userId == in.requesterUserId && r.sender.tableId == in.requesterTableId;
  // Accepted means all ready only after this side has accepted; before that it falls through to
  // the error log.
  if (ours && r.status == MP_LOBBY_STATUS_ACCEPTED &&
      g_mps.incomingState == MPSYSTEM_INCOMING_ACCEPTED) {
    DebugInfo("MPSYSTEM> Received all players ready message from QvServer");
    return MPSYSTEM_ALL_READY;
  }
  if (ours && r.status != MP_LOBBY_STATUS_ACCEPTED) {
    DebugInfo("MPSYSTEM> Received a connection request cancelled message from QvServer");
    return MPSYSTEM_REFUSED;
  }
  DebugError(kWhere, "Got CONNECTION_RESPONSE [ofrom: %u>%u  oto: %u>%u]", r.sender.tableId,
             r.sender.userId, r.addressee.tableId, r.addressee.userId);
  for (int i = 0; i < MPSYSTEM_MAX_OPPONENTS; ++i)
    DebugInfo("          Connection %d:  %d,%d", i, g_mps.slotState[i], g_mps.slotOwnUserId[i]);
  return MPSYSTEM_NOTHING;
}
}  // namespace

// Returns MPSYSTEM_REQUEST with out filled when the request is now pending, and
// MPSYSTEM_FETCH_LIST when the player list has to be fetched first. A null out means that no
// request can be taken, and the sender is told busy.
int MpSystemHandleConnectionRequested(const MpLobbyConnectionRequested& m, u16 userId,
                                      MpSystemPlayerInfo* out) {
  DebugInfo("MPSYSTEM> Received CONNECTION_REQUESTED from QvServer");
  DebugInfo("MPSYSTEM>      from: %u>%u  to: %u>%u", m.requester.tableId, m.requester.userId,
            m.addressee.tableId, m.addressee.userId);
  LogAddresses(m.requesterAddresses);
  // The server relays what other clients send: only a request to this log-in counts.
  u16 own = userId ? userId : g_mps.userId;
  if (m.addressee.tableId != g_mps.tableId || m.addressee.userId != own) {
    DebugError(kWhere, "CONNECTION_REQUESTED for another player (%u>%u)", m.addressee.tableId,
               m.addressee.userId);
    return MPSYSTEM_NOTHING;
  }
  if (Busy()) {
    const MpSystemIncomingRequest& in = g_mps.incoming;
    // A repeat from the player whose request is already held gets no answer: a busy response would
    // make that player give up the request still open here.
    bool repeat = out && !AnySlotActive() && g_mps.incomingState != MPSYSTEM_INCOMING_NONE &&
                  in.requesterTableId == m.requester.tableId &&
                  in.requesterUserId == m.requester.userId;
    if (repeat) {
      DebugInfo("MPSYSTEM> Ignoring CONNECTION_REQUESTED");
      return MPSYSTEM_NOTHING;
    }
  }
  if (Busy() || !out) {
    DebugInfo("MPSYSTEM> Returning CONNECTION_REQUESTED as user is busy");
    MpLobbyMessage busy{};
    busy.id = MP_LOBBY_CONNECTION_RESPONSE;
    // The ids change places, as the answer travels back to the requester.
    busy.response.addressee = m.requester;
    busy.response.sender = m.addressee;
    busy.response.status = MP_LOBBY_STATUS_BUSY;
    if (!MpSystemSendLobbyMessage(busy))
      DebugError(kWhere, "Could not send CONNECTION_RESPONSE (busy) message");
    return MPSYSTEM_NOTHING;
  }
  DebugInfo("MPSYSTEM> Got a connection request.");
  const MpSystemPlayer* p = ListEntry(m.requester.tableId);
  if (!p || p->userId != m.requester.userId) {
    DebugError(kWhere, "Connection request from unknown player (%u>%u)", m.requester.tableId,
               m.requester.userId);
    // There is room for one kept request; a later one from another unknown player replaces it.
    g_mps.keptRequest = m;
    g_mps.requestKept = true;
    return MPSYSTEM_FETCH_LIST;
  }
  MpSystemIncomingRequest& in = g_mps.incoming;
  memset(&in, 0, sizeof in);
  in.requesterTableId = m.requester.tableId;
  in.requesterUserId = m.requester.userId;
  in.requesterAddresses = m.requesterAddresses;
  in.ownTableId = m.addressee.tableId;
  in.ownUserId = m.addressee.userId;
  snprintf(in.requesterName, sizeof in.requesterName, "%s", p->name);
  in.requesterCountry = p->country;
  in.requesterPlatform = p->platform;
  g_mps.incomingState = MPSYSTEM_INCOMING_PENDING;
  g_mps.incomingTime = MpSystemNow();
  MpSystemFillInfo(*p, out);
  return MPSYSTEM_REQUEST;
}

int MpSystemTakeKeptRequest(u16 userId, MpSystemPlayerInfo* out) {
  if (!g_mps.requestKept) return MPSYSTEM_NOTHING;
  // Cleared first, because the handler sets it again if the sender is still unknown.
  g_mps.requestKept = false;
  // A copy, so that the handler does not read from the record it may overwrite.
  const MpLobbyConnectionRequested m = g_mps.keptRequest;
  DebugInfo("MPSYSTEM> Taking the kept request again now that the list is fetched");
  const int result = MpSystemHandleConnectionRequested(m, userId, out);
  if (result != MPSYSTEM_FETCH_LIST) return result;
  // The list still lacks the sender: the request is not kept for ever.
  g_mps.requestKept = false;
  DebugInfo("MPSYSTEM> Dropping the request of a player the list does not name (%u>%u)",
            m.requester.tableId, m.requester.userId);
  return MPSYSTEM_NOTHING;
}

int MpSystemHandleConnectionResponse(const MpLobbyConnectionResponse& r, u16 userId,
                                     MpSystemPlayerInfo* out) {
  DebugInfo("MPSYSTEM> Received CONNECTION_RESPONSE [%d] from QvServer", r.status);
  // A response from the sender of a kept request (its withdrawal) ends the wait for the list.
  const MpLobbyIds& kept = g_mps.keptRequest.requester;
  if (g_mps.requestKept && kept.tableId == r.sender.tableId && kept.userId == r.sender.userId)
    g_mps.requestKept = false;
  for (int i = 0; i < g_mps.requestCount; ++i) {
    // An answer names its slot by both user ids; it never finishes another slot.
    if (g_mps.slotOwnUserId[i] != r.addressee.userId ||
        g_mps.slotOpponentUserId[i] != r.sender.userId)
      continue;
    // A waiting slot goes by the status of the answer; an accepted or all-ready one can only be
    // cancelled; a freed one takes nothing. Without out, even an accepted answer ends the waiting
    // slot.
    if (g_mps.slotState[i] == MPSYSTEM_SLOT_WAITING)
      return out ? Answered(i, r) : Cancelled(i, r.status);
    if (g_mps.slotState[i] != MPSYSTEM_SLOT_NONE && r.status == MP_LOBBY_STATUS_CANCELLED)
      return Cancelled(i, r.status);
    // Reached, for example, by a second refusal for the same pair of users; it is logged and not
    // tried on the incoming request.
    DebugError(kWhere, "Got CONNECTION_RESPONSE for Player [ofrom: %u>%u  oto: %u>%u] [%u.%u]",
               r.sender.tableId, r.sender.userId, r.addressee.tableId, r.addressee.userId,
               g_mps.slotState[i], r.status);
    return MPSYSTEM_NOTHING;
  }
  return ForIncoming(r, userId);
}
