// The take-over after a lobby join: the host the join connected, and its peers, become the
// transport's, every connected peer from a kept peer's address accepted for that opponent.
#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"

using namespace mpsm;

namespace {

// The join leaves the opponent connected at least once each way: every connected peer of a
// host taken over that comes from a kept peer's address is the opponent's from the start, so
// that closing the link closes it too. One left open at the close would keep the other side
// waiting out the link's time-out for its end of it.
void AcceptPeersFromKeptAddresses(ENetHost* host) {
  if (!host) return;
  for (size_t i = 0; i < host->peerCount; ++i) {
    ENetPeer* p = &host->peers[i];
    if (p->state == ENET_PEER_STATE_CONNECTED && AcceptedOpp(p) < 0) AcceptByAddress(p);
  }
}

void LogHostPeers(const ENetHost* host) {
  if (!host) return;
  DebugInfo("MPSM> Server: %d peers", static_cast<int>(host->peerCount));
  for (size_t i = 0; i < host->peerCount; ++i)
    if (PeerName(&host->peers[i]))
      DebugInfo("MPSM>   host peer %d <%s>", static_cast<int>(i), PeerName(&host->peers[i]));
}

void LogPeer(const char* what, int index, const ENetPeer* peer) {
  if (!peer)
    DebugInfo("MPSM>   %s %d: (no peer)", what, index);
  else
    DebugInfo("MPSM>   %s %d: <%s>", what, index, PeerName(peer) ? PeerName(peer) : "no data");
}

// A host that is being replaced by a take-over goes with its peers.
void DropOtherHosts(const ENetHost* keep) {
  if (g_state->serverHost && g_state->serverHost != keep) MpSystemMainDestroyServer();
  if (g_state->clientHost && g_state->clientHost != keep) MpSystemMainDestroyClient();
}

}  // namespace

void MpSystemMainOverwriteVarsForServer(ENetHost* host, ENetPeer* peers[MPSM_MAX_OPPS]) {
  DropOtherHosts(host);
  DebugInfo("MPSM> --- OVERWRITE VARS FOR SERVER ---");
  g_state->serverHost = host;
  g_state->clientHost = nullptr;
  g_state->searchPeer = nullptr;
  g_state->serverPeer = nullptr;
  for (int k = 0; k < MPSM_MAX_OPPS; ++k) {
    ClearAccepted(k);
    g_state->oppPeers[k] = peers ? peers[k] : nullptr;
    g_state->linkedAtMs[k] = host ? host->serviceTime : 0;
    if (g_state->oppPeers[k]) Accept(k, g_state->oppPeers[k]);
  }
  AcceptPeersFromKeptAddresses(host);
  ConfigureHost(host);
  g_state->initialised = 1;
  g_state->connected = 1;
  g_state->searching = 0;
  LogHostPeers(host);
  for (int k = 0; k < MPSM_MAX_OPPS; ++k) LogPeer("opp peer", k, g_state->oppPeers[k]);
}

void MpSystemMainOverwriteVarsForClient(ENetHost* host, ENetPeer* search, ENetPeer* server) {
  DropOtherHosts(host);
  DebugInfo("MPSM> --- OVERWRITE VARS FOR CLIENT ---");
  g_state->clientHost = host;
  g_state->serverHost = nullptr;
  for (int k = 0; k < MPSM_MAX_OPPS; ++k) {
    g_state->oppPeers[k] = nullptr;
    ClearAccepted(k);
  }
  g_state->searchPeer = search;
  g_state->serverPeer = server;
  g_state->linkedAtMs[0] = host ? host->serviceTime : 0;
  if (server) Accept(0, server);
  if (search) Accept(0, search);
  AcceptPeersFromKeptAddresses(host);
  ConfigureHost(host);
  g_state->initialised = 1;
  g_state->searching = 1;
  g_state->connected = 1;
  g_state->confirming = 0;
  LogHostPeers(host);
  LogPeer("search peer", 0, search);
  LogPeer("server peer", 0, server);
}
