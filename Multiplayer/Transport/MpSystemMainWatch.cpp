// The link's own watch over its peers: the link's time-out and ENet's, set on every peer; the
// pings at ENet's interval; the bound on resends while a peer still acknowledges; and a peer
// counted as disconnected once it is silent for the time-out or its waiting data is wedged.
#include <enet/time.h>

#include <cstdlib>
#include <initializer_list>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"
#include "Platform/PlatSettings.h"

using namespace mpsm;

namespace {

// The build's peer time-out in milliseconds; ENet's own longest one when the setting is not a
// number of milliseconds up to ten minutes.
u32 SettingPeerTimeoutMs() {
  char text[16];
  if (!plat::SettingGet("PEER_TIMEOUT_MS", text, sizeof(text))) text[0] = 0;
  char* end = nullptr;
  const unsigned long ms = strtoul(text, &end, 10);
  if (text[0] < '1' || text[0] > '9' || *end != 0 || ms > 600000) {
    DebugError("MpSystemMain", "Invalid PEER_TIMEOUT_MS setting <%s> - using %u ms", text,
               static_cast<unsigned>(ENET_PEER_TIMEOUT_MAXIMUM));
    return ENET_PEER_TIMEOUT_MAXIMUM;
  }
  return static_cast<u32>(ms);
}

}  // namespace

namespace mpsm {

// How long the link waits for an acknowledgement before it counts its opponent as lost.
u32 LinkTimeoutMs() {
  if (g_state->peerTimeoutMs == 0) g_state->peerTimeoutMs = SettingPeerTimeoutMs();
  return g_state->peerTimeoutMs;
}

// Set on every peer of the link when it joins the link.
void ApplyPeerTimeouts(ENetPeer* peer) {
  const u32 ms = LinkTimeoutMs() * MPSM_ENET_TIMEOUT_FACTOR;
  if (peer) enet_peer_timeout(peer, 0, ms, ms);
}

}  // namespace mpsm

namespace {

// ENet doubles a reliable command's resend time-out at each of its losses without bound, and it
// looks for lost commands only when the oldest one sent is due. On a path that loses 30 % each
// way half of all round trips fail, so now and then one command waits tens of seconds; every
// other loss waits behind its far deadline, and everything the peer receives after it waits
// for it, until the peer's waiting data is full and the link is wedged. The back-off guards a
// path that has stopped answering; one that still acknowledges only loses at random. While the
// peer has acknowledged something within two of the link's pings, no command waits longer than
// ENet's ping interval (its own period for probing a quiet link), or than its first time-out
// for the peer, whichever is longer, and the search for lost commands is due at the earliest
// deadline. A path gone silent keeps ENet's back-off.
// The bound reads and writes ENet's records of the commands it holds for a peer, which ENet
// offers no call for; the transport's tests pin where ENet keeps them.

void BoundResends(const ENetHost* host, ENetPeer* peer) {
  const u32 interval = ENET_PEER_PING_INTERVAL;
  if (ENET_TIME_DIFFERENCE(host->serviceTime, peer->lastReceiveTime) >= 2 * interval) return;
  const u32 firstTimeout = peer->roundTripTime + 4 * peer->roundTripTimeVariance;
  const u32 bound = firstTimeout > interval ? firstTimeout : interval;
  bool any = false;
  u32 due = 0;
  for (ENetList* list : {&peer->sentReliableCommands, &peer->outgoingCommands}) {
    for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
         it = enet_list_next(it)) {
      ENetOutgoingCommand* c = reinterpret_cast<ENetOutgoingCommand*>(it);
      if (c->roundTripTimeout > bound) c->roundTripTimeout = bound;
      if (list != &peer->sentReliableCommands) continue;
      const u32 deadline = c->sentTime + c->roundTripTimeout;
      if (!any || ENET_TIME_LESS(deadline, due)) due = deadline;
      any = true;
    }
  }
  if (any && ENET_TIME_LESS(due, peer->nextTimeout)) peer->nextTimeout = due;
}

// Whether what the peer sent waits, up to the host's limit, behind a command that has not
// arrived: ENet then refuses every further command, that one included, and the link can deliver
// nothing more while its pings are still acknowledged. What is ready for the program is not
// counted; the frame's services take it.
bool Wedged(const ENetHost* host, const ENetPeer* peer) {
  return peer->totalWaitingData >= host->maximumWaitingData &&
         enet_list_empty(&peer->dispatchedCommands);
}

}  // namespace

namespace mpsm {

// ENet pings a peer only while nothing of it waits for an acknowledgement, and during an outage
// its only probes are the resends of the oldest command, ever further apart: whether it ends a
// link, and when, depends on where those resends fall. The link keeps its own watch instead: it
// pings its peers at ENet's interval, so a live peer acknowledges something every interval, and
// a peer that has acknowledged nothing for the link's time-out is lost (an outage shorter than
// that never is).
void WatchLink(ENetHost* host) {
  const u32 timeoutMs = LinkTimeoutMs();
  const bool ping =
      ENET_TIME_DIFFERENCE(host->serviceTime, g_state->pingTimeMs) >= ENET_PEER_PING_INTERVAL;
  if (ping) g_state->pingTimeMs = host->serviceTime;
  for (int k = 0; k < MPSM_MAX_OPPS; ++k) {
    ENetPeer* peer = host == g_state->serverHost ? g_state->oppPeers[k]
                                                 : (k == 0 ? g_state->serverPeer : nullptr);
    if (!peer || peer->host != host || peer->state != ENET_PEER_STATE_CONNECTED) continue;
    // Heard from last, or joined the link if it has not been heard from since.
    u32 heard = peer->lastReceiveTime;
    if (ENET_TIME_LESS(heard, g_state->linkedAtMs[k])) heard = g_state->linkedAtMs[k];
    const u32 silentMs = ENET_TIME_DIFFERENCE(host->serviceTime, heard);
    const bool silent = silentMs >= timeoutMs;
    if (silent || Wedged(host, peer)) {
      if (silent)
        DebugInfo("MPSM> Peer <%s> silent for %u ms - counted as disconnected",
                  PeerName(peer) ? PeerName(peer) : "no data", silentMs);
      else
        DebugInfo("MPSM> Peer <%s> holds %zu bytes it can never deliver - counted as disconnected",
                  PeerName(peer) ? PeerName(peer) : "no data", peer->totalWaitingData);
      void* name = peer->data;
      enet_peer_reset(peer);
      peer->data = name;
      HandleDisconnect(host, peer);
      return;  // the callback may have closed the link
    }
    BoundResends(host, peer);
    if (ping) enet_peer_ping(peer);
  }
}

}  // namespace mpsm
