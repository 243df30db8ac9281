// Closing: a peer's graceful close (what is queued acknowledged first, a silent peer let go),
// an opponent's connections closed, the hosts destroyed, and the transport's shutdown.
#include <enet/time.h>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngWaits.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"

using namespace mpsm;

namespace {

u32 CappedWait(u32 waitMs) { return waitMs < g_state->waitLimitMs ? waitMs : g_state->waitLimitMs; }

bool PastDeadline() {
  return g_state->closing && !ENET_TIME_LESS(enet_time_get(), g_state->closeByMs);
}

// A wait of waitMs cut to what is left before the end's deadline.
u32 WithinDeadline(u32 waitMs) {
  if (!g_state->closing) return waitMs;
  if (PastDeadline()) return 0;
  const u32 left = ENET_TIME_DIFFERENCE(g_state->closeByMs, enet_time_get());
  return left < waitMs ? left : waitMs;
}

// Whether a closing peer has been silent long enough to be let go: the link counts a peer that
// has acknowledged nothing for its time-out as lost, and a close waits no longer than that.
bool SilentTooLong(const ENetPeer* peer, u32 startMs) {
  u32 heard = peer->lastReceiveTime;
  if (ENET_TIME_LESS(heard, startMs)) heard = startMs;
  return ENET_TIME_DIFFERENCE(enet_time_get(), heard) >= CappedWait(LinkTimeoutMs());
}

// Whether only the close itself is left unacknowledged, for longer than waitMs: ENet sends it
// once the peer has acknowledged every message. A peer that takes the close at once goes away,
// and resends of a close whose acknowledgement was lost are never answered; what is lost then
// is only the close, which a peer that missed it learns from the silence.
struct CloseSent {
  bool sent = false;
  u32 atMs = 0;
};

bool CloseUnansweredTooLong(const ENetPeer* peer, CloseSent* close, u32 waitMs) {
  if (peer->state != ENET_PEER_STATE_DISCONNECTING) return false;
  const u32 now = enet_time_get();
  if (!close->sent) *close = CloseSent{true, now};
  return ENET_TIME_DIFFERENCE(now, close->atMs) >= waitMs;
}

}  // namespace

void MpSystemMainDisconnectPeer(ENetHost* host, ENetPeer* peer, u32 waitMs) {
  if (!peer) return;
  if (!host) host = g_state->serverHost ? g_state->serverHost : g_state->clientHost;
  if (!host) {
    DebugError("MpSystemMainDisconnectPeer", "Server or client not setup");
    return;
  }
  const char* name = PeerName(peer);
  DebugInfo("MPSM> Disconnecting peer <%s>", name ? name : "no data");
  if (peer->state == ENET_PEER_STATE_DISCONNECTED) return;  // nothing left to wait for
  // What is queued or not yet acknowledged goes first: ENet sends the close only once the peer
  // has acknowledged every reliable message (a plain disconnect would throw them away).
  enet_peer_disconnect_later(peer, 0);
  if (peer->state == ENET_PEER_STATE_DISCONNECTED) return;  // it was not connected yet
  // Bounded by the peer's silence, not by the time the messages take: a peer that keeps
  // acknowledging is waited for (ENet's own time-out, a multiple of the link's, ends it at
  // last), one that has acknowledged nothing for the link's time-out is let go. The close
  // itself, once sent, is waited for as long as one event.
  const u32 startMs = enet_time_get();
  const f64 waitStart = EngMiscUpdateTime();
  const u32 slice = CappedWait(waitMs);
  CloseSent close;
  while (!PastDeadline() && !SilentTooLong(peer, startMs) &&
         !CloseUnansweredTooLong(peer, &close, slice)) {
    // A request to end puts this close and the rest under the end's own deadline.
    if (!g_state->closing && !EngMiscDuringWait(waitStart))
      MpSystemMainCloseWithin(MPSM_SHUTDOWN_WAIT_MS);
    ENetEvent event;
    const u32 wait = WithinDeadline(slice);
    // Outside the end a close is a wait like the lobby's: a frame at a time, so that the window
    // is drawn and a request to end is taken.
    const u32 step = g_state->closing || wait < ENG_WAIT_STEP_MS ? wait : ENG_WAIT_STEP_MS;
    const int result = enet_host_service(host, &event, step);
    if (result < 0) break;
    if (result == 0) continue;
    if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      enet_packet_destroy(event.packet);
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer) {
      if (name)
        DebugInfo("MPSM> Peer <%s> Disconnected", name);
      else
        DebugInfo("MPSM> Peer Disconnected");
      return;
    }
  }
  if (PastDeadline()) {
    // What is still owed to the peer is dropped, but the close goes out at once: a peer that
    // still listens hears of the leave now rather than from the silence.
    DebugInfo("MPSM> Peer <%s> closed at the end's deadline", name ? name : "no data");
    enet_peer_disconnect_now(peer, 0);
    return;
  }
  if (name)
    DebugInfo("MPSM> Peer <%s> forced to reset", name);
  else
    DebugInfo("MPSM> Peer forced to reset");
  enet_peer_reset(peer);
}

namespace {
// The opponent's further connections (a client's search peer from the lobby join among them),
// once the one the link sends on is closed: the opponent may keep one of these as its own, and
// its close ends the opponent's link, so it must not come before what is still under way on
// this one has arrived.
void DisconnectOtherAccepted(ENetHost* host, int opp, const ENetPeer* kept, u32 waitMs) {
  for (ENetPeer* p : g_state->accepted[opp]) {
    if (!p || p == kept) continue;
    MpSystemMainDisconnectPeer(host, p, waitMs);
    if (p == g_state->searchPeer) g_state->searchPeer = nullptr;
  }
}
}  // namespace

void MpSystemMainDisconnectOpponent(int opp, u32 waitMs) {
  if (g_state->serverHost) {
    if (opp < 0 || opp >= MPSM_MAX_OPPS || !g_state->oppPeers[opp]) return;
    ENetPeer* peer = g_state->oppPeers[opp];
    const char* name = PeerName(peer);
    DebugInfo("MPSM> Disconnecting server opp peer %d <%s>", opp, name ? name : "no data");
    MpSystemMainDisconnectPeer(g_state->serverHost, peer, waitMs);
    DisconnectOtherAccepted(g_state->serverHost, opp, peer, waitMs);
    g_state->oppPeers[opp] = nullptr;
    ClearAccepted(opp);
    return;
  }
  if (g_state->clientHost) {
    ENetPeer* peer = g_state->serverPeer;
    if (!peer) return;
    const char* name = PeerName(peer);
    DebugInfo("MPSM> Disconnecting client server peer <%s>", name ? name : "no data");
    MpSystemMainDisconnectPeer(g_state->clientHost, peer, waitMs);
    DisconnectOtherAccepted(g_state->clientHost, 0, peer, waitMs);
    g_state->serverPeer = nullptr;
    ClearAccepted(0);
    return;
  }
  DebugError("MpSystemMainDisconnectPeer", "Not server or client");
}

void MpSystemMainDestroyServer() {
  if (!g_state->serverHost) return;
  for (int k = 0; k < MPSM_MAX_OPPS; ++k) MpSystemMainDisconnectOpponent(k, 1000);
  enet_host_destroy(g_state->serverHost);
  g_state->serverHost = nullptr;
}

void MpSystemMainDestroyClient() {
  g_state->searching = 0;
  g_state->confirming = 0;
  if (!g_state->clientHost) return;
  MpSystemMainDisconnectOpponent(0, 1000);
  if (g_state->searchPeer) {
    MpSystemMainDisconnectPeer(g_state->clientHost, g_state->searchPeer, 1000);
    g_state->searchPeer = nullptr;
  }
  ClearAccepted(0);
  enet_host_destroy(g_state->clientHost);
  g_state->clientHost = nullptr;
}

void MpSystemMainShutdown() {
  g_state->delivering = false;
  ENetHost* host = g_state->serverHost ? g_state->serverHost : g_state->clientHost;
  // A search peer that is one of the opponent's connections goes after the link's own.
  if (g_state->searchPeer && host && AcceptedOpp(g_state->searchPeer) < 0) {
    MpSystemMainDisconnectPeer(host, g_state->searchPeer, MPSM_SHUTDOWN_WAIT_MS);
    g_state->searchPeer = nullptr;
  }
  if (g_state->serverHost || g_state->clientHost)
    for (int k = 0; k < MPSM_MAX_OPPS; ++k)
      MpSystemMainDisconnectOpponent(k, MPSM_SHUTDOWN_WAIT_MS);
  MpSystemMainDestroyClient();
  MpSystemMainDestroyServer();
  for (int k = 0; k < MPSM_MAX_OPPS; ++k) {
    g_state->oppPeers[k] = nullptr;
    ClearAccepted(k);
  }
  g_state->searchPeer = nullptr;
  g_state->serverPeer = nullptr;
  if (g_state->initialised) enet_deinitialize();
  g_state->connected = 0;
  g_state->confirming = 0;
  g_state->searching = 0;
  g_state->initialised = 0;
  g_state->closing = false;
}

void MpSystemMainCloseWithin(u32 withinMs) {
  g_state->closing = true;
  g_state->closeByMs = enet_time_get() + withinMs;
}
