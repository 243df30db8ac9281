// The client's search for a host at an IP address: started, stopped, restarted when it takes
// too long or the connection is dropped, and the server's questions on its connected client.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"

using namespace mpsm;

namespace {

const char* const kNameSearch = "MPSM_CLIENT_SEARCH";

// A client's connection the host never completed (its side timed out during the handshake, or
// the handshake's last acknowledgement never reached it): dropped, so the search starts again.
void DropUnconfirmedServer() {
  // With no confirmation pending the server peer is left alone, so stopping a search does not cut
  // a link that is already confirmed.
  if (!g_state->confirming) return;
  g_state->confirming = 0;
  if (ENetPeer* peer = g_state->serverPeer) {
    DebugInfo("MPSM> The host never completed the connection - searching again");
    // The peer is forgotten while it still has its data, then reset. A reset raises no disconnect
    // event here and tells the other side nothing.
    ForgetAccepted(peer);
    peer->data = nullptr;
    enet_peer_reset(peer);
  }
  g_state->serverPeer = nullptr;
}

}  // namespace

namespace mpsm {

// Stops the running search and starts it again with the same address, port and queue count. It
// must be called while searching is set, since the stop refuses otherwise.
void RestartSearch() {
  // The start gets its own terminated copy, so it does not read from the state it is about to
  // rewrite.
  char ip[sizeof(g_state->searchAddress)];
  memcpy(ip, g_state->searchAddress, sizeof(ip));
  ip[sizeof(ip) - 1] = 0;
  u16 port = g_state->searchPort;
  i32 queues = g_state->searchQueues;
  MpSystemMainClientStopSearchForHost();
  MpSystemMainClientStartSearchForHost(ip, port, queues);
  g_state->searchStart = g_EngMiscCurrentTime;
}

}  // namespace mpsm

// Checks its arguments first and only then touches a running search, so a bad address or port
// leaves that search going.
bool MpSystemMainClientStartSearchForHost(const char* ip, u16 port, int queues) {
  const char* where = "MpSystemMainClientStartSearchForHost";
  if (!g_state->initialised) {
    DebugError(where, "Multiplayer Not Setup");
    return false;
  }
  if (!g_state->clientHost) {
    DebugError(where, "No Client");
    return false;
  }
  if (queues != 1) {
    DebugError(where, "Num queues != 1 (see MpSystemSafeDisconnectPeerNow())");
    return false;
  }
  ENetAddress address;
  // The length must leave room for the NUL: an address as long as the whole searchAddress buffer
  // is already refused.
  if (!ip || !ip[0] ||
      strnlen(ip, sizeof(g_state->searchAddress)) >= sizeof(g_state->searchAddress) ||
      !MpSystemMainParseIpv4(ip, &address)) {
    DebugError(where, "Invalid Ip Address");
    return false;
  }
  if (port == 0) {
    DebugError(where, "Invalid port %u", port);
    return false;
  }
  // The old attempt goes first, with its peer and any unconfirmed server, so that two attempts do
  // not run side by side.
  if (g_state->searching) {
    MpSystemMainClientStopSearchForHost();
    DebugInfo("MPSM> Warning - Client already searching");
  }
  address.port = port;
  if (g_state->searchPeer) DebugInfo("MPSM> Search peer already created - continuing...");
  // This only begins the handshake; its outcome arrives later as an event when the client host is
  // serviced.
  ENetPeer* peer = enet_host_connect(g_state->clientHost, &address, MPSM_SEARCH_CHANNELS, 1);
  if (!peer) {
    DebugError(where, "Connect Failed");
    return false;
  }
  SetPeerName(peer, kNameSearch);
  ApplyPeerTimeouts(peer);
  g_state->searchPeer = peer;
  // When the caller passes the stored address itself there is nothing to copy, and source and
  // destination would overlap.
  if (g_state->searchAddress != ip)
    EngSafeStrcpy(g_state->searchAddress, ip, sizeof(g_state->searchAddress));
  g_state->searchPort = port;
  g_state->searchQueues = queues;
  g_state->searchStart = g_EngMiscCurrentTime;
  // Set only once the connect has begun: a start that fails leaves no search running, even if it
  // stopped an earlier one.
  g_state->searching = 1;
  return true;
}

void MpSystemMainClientStopSearchForHost() {
  const char* where = "MpSystemMainClientStopSearchForHost";
  if (!g_state->initialised) {
    DebugError(where, "Multiplayer Not Setup");
    return;
  }
  if (!g_state->clientHost) {
    DebugError(where, "No Client");
    return;
  }
  if (!g_state->searching) {
    DebugError(where, "Client not searching");
    return;
  }
  g_state->searching = 0;
  // Done before the search peer is looked at, so an unconfirmed server goes even when there is no
  // search peer.
  DropUnconfirmedServer();
  ENetPeer* peer = g_state->searchPeer;
  if (!peer) return;
  if (PeerName(peer))
    DebugInfo("MPSM> Client disconnecting client search peer <%s>", PeerName(peer));
  else
    DebugInfo("MPSM> Client disconnecting client search peer");
  // A search peer already accepted for an opponent belongs to the link: it stays connected and is
  // only no longer the search's.
  if (AcceptedOpp(peer) < 0) enet_peer_disconnect(peer, 0);
  g_state->searchPeer = nullptr;
}

// Polled by the caller: 1 when connected, 0 while still searching, -1 when there is no search to
// ask about. The restart of a slow search happens inside this call, so without polling it does not
// run.
i8 MpSystemMainClientDidSearchFindHost() {
  const char* where = "MpSystemMainClientDidSearchFindHost";
  if (!g_state->initialised) {
    DebugError(where, "Multiplayer Not Setup");
    return -1;
  }
  if (!g_state->clientHost) {
    DebugError(where, "No Client");
    return -1;
  }
  if (!g_state->searching) {
    DebugError(where, "Client Not Searching");
    return -1;
  }
  // The search flag stays set after a success; ending the search is a separate call.
  if (g_state->connected) return 1;
  if (g_EngMiscCurrentTime - g_state->searchStart > MPSM_SEARCH_RESTART_SECONDS) {
    DebugInfo("MPSM> Client restarting Search");
    RestartSearch();
  }
  return 0;
}

// The error value 255 is not zero, so a caller must compare with 1 and not merely test for true.
u8 MpSystemMainServerIsClientConnected() {
  if (!g_state->initialised) {
    DebugError("MpSystemMainServerIsClientConnected", "Multiplayer Not Setup");
    return 255;
  }
  if (!g_state->serverHost) {
    DebugError("MpSystemMainServerIsClientConnected", "No Server");
    return 255;
  }
  return g_state->connected ? 1 : 0;
}

// The text returned lies in one buffer of the shared state and is overwritten by the next call
// that gets as far as the conversion; copy it to keep it.
const char* MpSystemMainGetClientIp(int opp) {
  const char* where = "MpSystemMainGetClientIp";
  if (!g_state->initialised) {
    DebugError(where, "Multiplayer Not Setup");
    return nullptr;
  }
  if (!g_state->serverHost) {
    DebugError(where, "No Server");
    return nullptr;
  }
  if (opp < 0 || opp >= MPSM_MAX_OPPS) {
    DebugError(where, "Invalid opp num %d", opp);
    return nullptr;
  }
  ENetPeer* peer = g_state->oppPeers[opp];
  if (!peer) {
    DebugError(where, "No opp peer for opp %d", opp);
    return nullptr;
  }
  if (enet_address_get_host_ip(&peer->address, g_state->clientIp, sizeof(g_state->clientIp)) != 0) {
    DebugError(where, "Could not get the address of opp %d", opp);
    return nullptr;
  }
  g_state->clientIp[sizeof(g_state->clientIp) - 1] = 0;
  return g_state->clientIp;
}
