// The peer join: both players ask the server to introduce them, open direct connections to each
// other's addresses, confirm through the server that they stand, and hand the lobby host over.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngWaits.h"
#include "Multiplayer/Transport/MpAddressText.h"
#include "Multiplayer/Save/MpSaveGame.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"

namespace {
const char* const kWhere = "MpSystemJoinAtQVServer";
constexpr f64 kResendSeconds = 1.0;
constexpr f64 kFinalSeconds = 1.0;
constexpr u32 kServiceMs = 500;

// Keeps the pointer, not a copy, so the reason must outlive the join; the callers pass constant
// text. Answers false so that a caller can return it directly.
bool Fail(const char* reason) {
  g_mps.joinFailure = reason;
  return false;
}

// What has been heard and sent in one join, by opponent index. gotComplete and finalDeadline are
// shared by all opponents: the first JOIN_COMPLETE sets both.
struct JoinFlags {
  bool peerJoin[MPSYSTEM_MAX_OPPONENTS];
  bool done[MPSYSTEM_MAX_OPPONENTS];
  bool completeSent[MPSYSTEM_MAX_OPPONENTS];
  bool gotComplete;
  f64 finalDeadline;
};

int Count() { return g_mps.join.opponentCount; }

// Looks only at the opponents in use. It would be true for none, which is why the join refuses a
// count below 1 before it starts.
bool All(const bool* flags) {
  for (int i = 0; i < Count(); ++i)
    if (!flags[i]) return false;
  return true;
}

bool AllConnected() {
  for (int i = 0; i < Count(); ++i)
    if (!MpSystemJoinOpponentConnected(i)) return false;
  return true;
}

// The pair is seen from this side: from holds this player's ids and to the opponent's. JoinDone
// checks the reverse on arrival.
bool SendPair(u8 id, const MpSystemJoinOpponent& o) {
  MpLobbyMessage m{};
  m.id = id;
  m.pair.from = {o.ownTableId, o.ownUserId};
  m.pair.to = {o.opponentTableId, o.opponentUserId};
  return MpSystemSendLobbyMessage(m);
}

// Runs on each pass of the join loop and repeats what has not been answered. Until every opponent
// has sent PEER_JOIN and is connected, JOIN goes to those not yet done; from then on JOIN_DONE
// goes to every opponent, even one that has already answered, since it may still need it.
void SendDue(const JoinFlags& f, f64 now) {
  bool ready = All(f.peerJoin) && AllConnected();
  for (int i = 0; i < Count(); ++i) {
    const MpSystemJoinOpponent& o = g_mps.join.opponents[i];
    if (ready) {
      if (now - g_mps.lastJoinDoneSent[i] <= kResendSeconds) continue;
      DebugInfo("MPSYSTEM> Sending JOIN_DONE to %u>%u", o.opponentTableId, o.opponentUserId);
      if (!SendPair(MP_LOBBY_JOIN_DONE, o))
        DebugError(kWhere, "Resending of JOIN_DONE message failed");
      // Stamped even when the send failed, so a failing send is tried about once a second and not
      // on each pass. A message sent at 5.0 is due again just after 6.0.
      g_mps.lastJoinDoneSent[i] = now;
    } else if (!f.done[i] && now - g_mps.lastJoinSent[i] > kResendSeconds) {
      DebugInfo("MPSYSTEM> Resending JOIN request from %u>%u to %u>%u", o.ownTableId, o.ownUserId,
                o.opponentTableId, o.opponentUserId);
      if (!SendPair(MP_LOBBY_JOIN, o)) DebugError(kWhere, "Resending of JOIN message failed");
      g_mps.lastJoinSent[i] = now;
    }
  }
}

// Handles both confirmations. Either one proves that the opponent stands connected, so
// JOIN_COMPLETE also sets done and makes up for a lost JOIN_DONE.
void JoinDone(const MpLobbyMessage& m, JoinFlags* f) {
  bool complete = m.id == MP_LOBBY_JOIN_COMPLETE;
  int opp = -1;
  // The sender must be one of the opponents and the receiver this player; only user ids are
  // compared, table ids appear just in the log. The first match ends the search.
  for (int i = 0; i < Count() && opp < 0; ++i)
    if (m.pair.from.userId == g_mps.join.opponents[i].opponentUserId &&
        m.pair.to.userId == g_mps.join.opponents[i].ownUserId)
      opp = i;
  if (opp < 0) {
    DebugError(kWhere,
               complete ? "Received unexpected JOIN_COMPLETE from %u>%u to %u>%u"
                        : "Received unexpected JOIN_DONE from %u>%u to %u>%u",
               m.pair.from.tableId, m.pair.from.userId, m.pair.to.tableId, m.pair.to.userId);
    return;
  }
  f->done[opp] = true;
  DebugInfo(complete ? "MPSYSTEM> RECEIVED JOIN_COMPLETE from opp %d (num opps: %d)"
                     : "MPSYSTEM> RECEIVED JOIN_DONE from opp %d (num opps: %d)",
            opp, Count());
  MpSystemJoinShowMessage(complete ? "Got join complete message from opponent"
                                   : "Got join response message from opponent");
  // Complete only when this side stands connected too: the other side hands its link over on
  // this answer, and a link this side never made would be a dead one. A JOIN_COMPLETE that
  // comes before this side has sent its own is answered with one as well: the opponent's
  // JOIN_DONE may have come while this side was not yet connected, and the opponent hands
  // over a second after its JOIN_COMPLETE, too soon for this side's next JOIN_DONE to draw one.
  if ((!complete || !f->completeSent[opp]) && All(f->done) && AllConnected()) {
    // The answer goes only to the opponent whose message came in; the others get theirs when their
    // own next message arrives.
    const MpSystemJoinOpponent& o = g_mps.join.opponents[opp];
    DebugInfo("MPSYSTEM> Sending JOIN_COMPLETE to %u>%u", o.opponentTableId, o.opponentUserId);
    if (!SendPair(MP_LOBBY_JOIN_COMPLETE, o))
      DebugError(kWhere, "Sending of JOIN_COMPLETE message failed");
    f->completeSent[opp] = true;
  }
  // Only the first JOIN_COMPLETE starts the final second, so repeats cannot put off the end.
  // During that second the loop still runs and can answer opponents that lag behind.
  if (complete && !f->gotComplete) {
    f->gotComplete = true;
    f->finalDeadline = MpSystemNow() + kFinalSeconds;
  }
}

// A lobby message the handler left to the join.
void JoinMessage(const ENetPacket* p, JoinFlags* f) {
  // An empty packet reads as id 0, so its data is never touched.
  u8 id = p->dataLength ? p->data[0] : 0;
  MpLobbyMessage m;
  if (id == MP_LOBBY_PEER_JOIN) {
    // The handler gives the opponent's index, or a negative number on failure, which must not be
    // used as an index into peerJoin.
    int opp = MpSystemHandleHostPeerJoinMsg(p->data, static_cast<u32>(p->dataLength));
    if (opp < 0) {
      DebugError(kWhere, "MpSystemHandleHostPeerJoinMsg() failed");
      return;
    }
    f->peerJoin[opp] = true;
    DebugInfo("MPSYSTEM> PEER_JOIN recieved (opp num joined: %d, all joined: %d)", opp,
              All(f->peerJoin));
    MpSystemJoinShowMessage("Got join message from opponent");
  } else if (id == MP_LOBBY_JOIN_DONE || id == MP_LOBBY_JOIN_COMPLETE) {
    if (p->dataLength != 10 || !MpLobbyMessageRead(p->data, 10, &m))
      DebugError(kWhere, "Bad size of JOIN_DONE or JOIN COMPLETE message");
    else
      JoinDone(m, f);
  } else {
    DebugError(kWhere, "Unknown msg receieved: %d", id);
  }
}

enum EventResult { kGoOn, kLoggedOut };

// Sorts one event in a fixed order: connections first, then the loss of a join peer, then
// everything else through the lobby's event handler. Only a log-out ends the join; a lost join
// peer does not, since another kind of address may still connect.
EventResult JoinEvent(ENetEvent& event, JoinFlags* f) {
  if (event.type == ENET_EVENT_TYPE_CONNECT) {
    int opp = -1, kind = -1;
    if (MpSystemJoinMatchConnect(event.peer, &opp, &kind)) {
      DebugInfo("MPSYSTEM> JOIN got connect for peer %d:%d (all connected: %d)", opp, kind,
                AllConnected());
      MpSystemJoinShowMessage("Got initial connection from opponent");
    } else {
      char from[MP_ADDRESS_TEXT_SIZE];
      DebugInfo("MPSYSTEM> JOIN got connect for unknown peer [%s]",
                MpAddressText(event.peer->address, from));
      // Counts for nothing, and is refused at once.
      event.peer->data = const_cast<char*>("MPS UNKNOWN");
      MpSystemRefuseStranger(event.peer);
    }
    return kGoOn;
  }
  // The forgetting is part of the condition: a disconnection that belongs to no join peer, such as
  // the server's, goes on to MpSystemTick, which can turn it into a log-out.
  if (event.type == ENET_EVENT_TYPE_DISCONNECT && MpSystemJoinForgetPeer(event.peer)) {
    DebugInfo("MPSYSTEM> Join peer <%s> disconnected",
              event.peer->data ? static_cast<const char*>(event.peer->data) : "no data");
    // ENet hands the record to the next connection: a stranger's must not carry the tag.
    event.peer->data = nullptr;
    return kGoOn;
  }
  int code = MpSystemTick(&event, true, 0, nullptr);
  if (code == MPSYSTEM_LOGGED_OUT) {
    DebugError(kWhere, "User was logged out");
    return kLoggedOut;
  }
  // Only this code leaves the packet to the caller, so it is read and destroyed here. After other
  // codes it must not be touched.
  if (code == MPSYSTEM_NOT_TAKEN) {
    JoinMessage(event.packet, f);
    enet_packet_destroy(event.packet);
  }
  return kGoOn;
}
}  // namespace

// Needs g_mps.join filled in, as MpSystemConnectToOpponents does, and blocks until the join
// stands, fails or runs out of time. On failure the reason is in g_mps.joinFailure, and the peers
// are left for the caller to drop.
bool MpSystemJoinAtQVServer() {
  g_mps.joinType = MPSYSTEM_JOIN_UNKNOWN;
  // Stands for the exits that give no reason of their own, such as the parameter checks below.
  g_mps.joinFailure = "The connection to the other player could not be set up.";
  if (Count() < 1 || Count() > MPSYSTEM_MAX_OPPONENTS) {
    DebugError(kWhere, "Bad num opponents %d", Count());
    return false;
  }
  for (int i = 0; i < Count(); ++i) {
    const MpSystemJoinOpponent& o = g_mps.join.opponents[i];
    if (!o.ownTableId || !o.ownUserId || !o.opponentTableId || !o.opponentUserId) {
      DebugError(kWhere, "Bad parameters for opp %d", i);
      return false;
    }
  }
  MpSystemJoinShowMessage("Preparing to connect...");
  memset(g_mps.connectedKinds, 0, sizeof g_mps.connectedKinds);
  memset(g_mps.joinPeers, 0, sizeof g_mps.joinPeers);
  memset(g_mps.joinConnected, 0, sizeof g_mps.joinConnected);
  // Far enough in the past that the first SendDue sends at once instead of after a second.
  for (int i = 0; i < MPSYSTEM_MAX_OPPONENTS; ++i)
    g_mps.lastJoinSent[i] = g_mps.lastJoinDoneSent[i] = -1e9;
  JoinFlags f{};
  const f64 since = MpSystemNow();
  // The setting is in milliseconds and the program clock in seconds: 16000 becomes 16.0.
  f64 deadline = since + MpSystemSettingMs("LOBBY_JOIN_MS", 16000) / 1000.0;
  for (;;) {
    f64 now = MpSystemNow();
    // Tested before the deadline, and with the final second over. AllConnected is asked afresh
    // each time, because a link may drop after it was made.
    if (All(f.peerJoin) && AllConnected() && All(f.done) && f.gotComplete && f.finalDeadline <= now)
      break;
    if (now >= deadline || !g_mps.host) break;
    SendDue(f, now);
    f64 left = deadline - now;
    // At most 500 ms, so that resends stay on time, and never past the deadline: with 0.2 s left
    // the wait is 200 ms.
    u32 wait = left * 1000.0 < kServiceMs ? static_cast<u32>(left * 1000.0) : kServiceMs;
    // The final second may end sooner than that, and then it sets the wait.
    if (f.gotComplete && f.finalDeadline > now && (f.finalDeadline - now) * 1000.0 < wait)
      wait = static_cast<u32>((f.finalDeadline - now) * 1000.0);
    ENetEvent event;
    int rc = MpSystemService(&event, wait, since);
    if (rc == MPSYSTEM_WAIT_ENDING) return Fail(MPSYSTEM_CLOSING_TEXT);
    // No event is the normal case; the next pass resends what is due and tests the deadline.
    if (rc <= 0) continue;
    if (JoinEvent(event, &f) == kLoggedOut) return Fail("User was logged out");
    if (!EngMiscWaitAndProcessMessages(0.01)) return Fail(MPSYSTEM_CLOSING_TEXT);
  }
  // The checks follow the order of the handshake, so the reason names the earliest stage that was
  // not reached. They do not look at finalDeadline: a join whose deadline falls inside the final
  // second still succeeds if all flags stand.
  if (!All(f.peerJoin)) {
    DebugError(kWhere, "Host did not join to all");
    return Fail("Host did not join to all");
  }
  if (!f.gotComplete) {
    DebugInfo("MPSYSTEM> Final part of join did not complete.");
    return Fail("Final part of join did not complete.");
  }
  // Read once, so that the branches below judge the same state.
  bool connected = AllConnected(), done = All(f.done);
  if (connected && done) return MpSystemSetupMpMainAfterSuccesfullJoin();
  if (connected) {
    DebugInfo("MPSYSTEM> We connected, but peer did not.");
    return Fail("We connected, but peer did not.");
  }
  if (done) {
    DebugInfo("MPSYSTEM> Peer connected, but we did not.");
    return Fail("Peer connected, but we did not.");
  }
  DebugError(kWhere, "Neither parties connected");
  return Fail("Neither parties connected");
}

// Chooses this side's role from the request state, fills the descriptor and runs the join. On
// failure the lobby is shut down as well, so the caller has to log in again before another try.
bool MpSystemConnectToOpponents(u8* role, char* errorText) {
  const char* where = "MpSystemConnectToOpponents";
  if (!g_mps.host) {
    DebugError(where, "Server not setup");
    MpSystemSetError(errorText, "Internal Error (NMP)");
    return false;
  }
  MpSystemSetError(errorText, "");
  // Slot 0 stands for all slots here.
  bool allReadySent = g_mps.requestCount > 0 && g_mps.slotState[0] == MPSYSTEM_SLOT_ALL_READY;
  bool accepted = g_mps.incomingState == MPSYSTEM_INCOMING_ACCEPTED;
  // A player cannot both have accepted a request and have started a join of their own, and with
  // neither there is nobody to join.
  if ((accepted && allReadySent) || (!accepted && g_mps.requestCount == 0)) {
    DebugError(where, "Internal Error [%d:%d:%d]", g_mps.incomingState, g_mps.requestCount,
               g_mps.slotState[0]);
    MpSystemSetError(errorText, "Internal Error (BS)");
    return false;
  }
  MpSystemJoinDescriptor& d = g_mps.join;
  memset(&d, 0, sizeof d);
  // The requester becomes the server and may have up to MPSYSTEM_MAX_OPPONENTS opponents; the side
  // that accepted is a client with the requester as its only one.
  if (allReadySent) {
    d.role = MPSYSTEM_ROLE_SERVER;
    d.opponentCount = g_mps.requestCount;
    for (int i = 0; i < g_mps.requestCount; ++i) d.opponents[i] = g_mps.accepted[i];
  } else {
    const MpSystemIncomingRequest& in = g_mps.incoming;
    d.role = MPSYSTEM_ROLE_CLIENT;
    d.opponentCount = 1;
    d.opponents[0] = {in.ownTableId, in.ownUserId, in.requesterTableId, in.requesterUserId,
                      in.requesterAddresses};
  }
  for (int i = 0; i < d.opponentCount; ++i)
    DebugInfo(" IDS_A -- cl:%d --  opp: %d > %u, %u [%d]", d.role, i,
              d.opponents[i].opponentTableId, d.opponents[i].opponentUserId, d.opponentCount);
  const bool joined = MpSystemJoinAtQVServer();
  // Comes before the result is looked at, so the status text goes away on success and on failure.
  MpSystemJoinShowMessage(nullptr);
  if (joined) {
    if (role) *role = d.role;
    return true;
  }
  DebugError(where, "MpSystemJoinAtQVServer() failed.");
  // The failure's popup names the reason the log gives.
  MpSystemSetError(errorText, g_mps.joinFailure);
  // The join peers belong to the lobby host, so they are dropped while it still exists; the
  // shut-down hook may take the host down.
  MpSystemDropJoinPeers();
  g_mpsHooks.shutdown();
  return false;
}

// The hook table's default for shutdown, used when no other has been set.
void MpSystemShutdownAfterFailedJoin() {
  MpSystemCleanUp();
  MpSaveGameExit();
}
