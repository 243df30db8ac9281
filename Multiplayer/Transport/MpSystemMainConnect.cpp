// A new connection taken or refused, and a client's link counted up only once the host shows
// its side of the connection made; connections still being completed keep the link's time-outs.
#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpAddressText.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"

using namespace mpsm;

namespace {

const char* const kNameClient = "MPSM_CLIENT";
const char* const kNameServer = "MPSM_SERVER";

void Refuse(ENetPeer* peer) {
  peer->data = nullptr;
  enet_peer_disconnect_now(peer, 0);
}

// Whether the host has acknowledged anything since ENet reported the connection made: it
// acknowledges nothing before its side is made, and ENet stamps the peer at each
// acknowledgement it receives. The link pings at ENet's interval, so a fresh ping goes out every
// half second however far ENet has pushed back the resends of the first, and one of them is
// acknowledged at a later millisecond than the connection's.
bool HostAcknowledgedAPing(const ENetPeer* peer) {
  return peer->lastReceiveTime != g_state->confirmHeardMs;
}

}  // namespace

namespace mpsm {

bool HandleConnect(ENetHost* host, ENetPeer* peer) {
  const char* name = PeerName(peer);
  char from[MP_ADDRESS_TEXT_SIZE];
  if (name)
    DebugInfo("MPSM> A new connection from %s (%s).\n", MpAddressText(peer->address, from), name);
  else
    DebugInfo("MPSM> A new connection from %s.\n", MpAddressText(peer->address, from));
  const char* where = "MpSystemMainMessagesHostLoop";
  const bool server = host == g_state->serverHost;
  const bool client = !server && host == g_state->clientHost;
  if (g_state->connected) {
    if ((server || client) && AcceptByAddress(peer) >= 0) {
      SetPeerName(peer, server ? kNameClient : kNameServer);
      return true;
    }
    if (name)
      DebugError(where, "Got connection but opponent already connected <peer: %s>", name);
    else
      DebugError(where, "Got connection but opponent already connected <no peer data>");
    Refuse(peer);
    return true;
  }
  // Only the client's own search may connect it; a server takes the first comer.
  if (!server && !(client && peer == g_state->searchPeer)) {
    DebugError(where, "Unexpected connection <peer: %s> - refused", name ? name : "no peer data");
    Refuse(peer);
    return true;
  }
  if (server) {
    g_state->connected = 1;
    DebugInfo("MPSM> Got Connection From Opponent");
    SetPeerName(peer, kNameClient);
    if (g_state->oppPeers[0]) DebugError(where, "Already got an opponent - continuing...");
    g_state->oppPeers[0] = peer;
  } else {
    SetPeerName(peer, kNameServer);
    if (g_state->serverPeer) DebugError(where, "Already got server peer - continuing...");
    g_state->serverPeer = peer;
    g_state->searchPeer = nullptr;  // the search peer is now the server's
    // ENet counts the connection made once the host's answer arrives, but the host completes
    // its side only when our acknowledgement of that answer reaches it, and until then it
    // refuses (and never acknowledges) whatever we send. A ping, acknowledged, shows the host's
    // side made; nothing else goes out before it, so no message waits behind refusals.
    g_state->confirming = 1;
    g_state->confirmHeardMs = peer->lastReceiveTime;
    enet_peer_ping(peer);
  }
  g_state->linkedAtMs[0] = host->serviceTime;
  ClearAccepted(0);
  Accept(0, peer);
  return true;
}

// The client's link is up once the host shows its side made: it acknowledged a ping, or sent
// a message (it can send only on a connection it completed).
void ConfirmServer(const ENetHost* host, bool heardFromHost) {
  ENetPeer* peer = g_state->serverPeer;
  if (!g_state->confirming || !peer || host != g_state->clientHost ||
      peer->state != ENET_PEER_STATE_CONNECTED || !(heardFromHost || HostAcknowledgedAPing(peer)))
    return;
  g_state->confirming = 0;
  g_state->connected = 1;
  g_state->linkedAtMs[0] = host->serviceTime;
  DebugInfo("MPSM> Got Connection From Opponent");
}

// A connection the host is still completing keeps the link's time-outs, not ENet's defaults,
// so that the host does not give it up sooner than the client would.
void KeepHandshakesAsLong(ENetHost* host) {
  if (host != g_state->serverHost) return;
  const u32 ms = LinkTimeoutMs() * MPSM_ENET_TIMEOUT_FACTOR;
  for (size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer* peer = &host->peers[i];
    if (peer->state >= ENET_PEER_STATE_CONNECTING &&
        peer->state <= ENET_PEER_STATE_CONNECTION_SUCCEEDED && peer->timeoutMaximum != ms)
      ApplyPeerTimeouts(peer);
  }
}

}  // namespace mpsm
