/*
 * Sends lobby packets to ENet peers, drops single peers and takes the whole lobby connection down.
 * The functions share g_mps, whose peer pointers are expected to point into the host's own peer
 * array and so are of use only while g_mps.host lives. MpSystemCleanUp therefore keeps an order:
 * callbacks cleared, peers disconnected, pointers zeroed, host destroyed, ENet closed. The small
 * functions at the end read and set the same state directly.
 */
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"
#include "Multiplayer/Transport/MpSystemMain.h"

namespace {
constexpr u32 kDisconnectWaitMs = 500;
// The lobby's peers have 1 channel (the server) or 2 (a player).
constexpr size_t kMostChannels = 2;

// ENet keeps a host's peers in one array, so a half-open pointer range tells ownership: with
// peerCount 4, peers + 3 passes and peers + 4 does not. Without a host the answer is false.
bool OfLobbyHost(const ENetPeer* peer) {
  const ENetHost* host = g_mps.host;
  return host && peer >= host->peers && peer < host->peers + host->peerCount;
}
}  // namespace

void MpSystemSafeDisconnectPeerNow(ENetPeer* peer) {
  const char* where = "MpSystemSafeDisconnectPeerNow";
  if (!peer) {
    DebugError(where, "No peer");
    return;
  }
  if (!OfLobbyHost(peer)) {
    DebugError(where, "peer is not one of the lobby host's");
    return;
  }
  // The state is compared as an int so that a value outside the enum is caught before the
  // disconnect uses it.
  bool sane = static_cast<int>(peer->state) >= ENET_PEER_STATE_DISCONNECTED &&
              static_cast<int>(peer->state) <= ENET_PEER_STATE_ZOMBIE &&
              peer->channelCount <= kMostChannels;
  if (!sane) {
    if (peer->data)
      DebugError(where, "peer <%s> in invalid state (%d,%lu)\n",
                 static_cast<const char*>(peer->data), static_cast<int>(peer->state),
                 static_cast<unsigned long>(peer->channelCount));
    else
      DebugError(where, "peer in invalid state (%d,%lu)\n", static_cast<int>(peer->state),
                 static_cast<unsigned long>(peer->channelCount));
    peer->state = ENET_PEER_STATE_DISCONNECTED;
    peer->data = nullptr;
    return;
  }
  MpSystemMainDisconnectPeer(g_mps.host, peer, kDisconnectWaitMs);
  // The slot may come back as another peer's: its tag goes with this one.
  peer->data = nullptr;
}

bool MpSystemSendMessageToPeer(ENetPeer* peer, const u8* data, u32 length) {
  if (!peer || !g_mps.host || !data) return false;
  ENetPacket* packet = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
  if (!packet) {
    DebugError("MpSystemSendMessageToPeer", "enet_packet_create() failed");
    return false;
  }
  // ENet takes the packet over only when the send succeeds, so a failed send must free it here.
  if (enet_peer_send(peer, 0, packet) != 0) {
    enet_packet_destroy(packet);
    DebugError("MpSystemSendMessageToPeer", "Could not send message");
    return false;
  }
  enet_host_flush(g_mps.host);
  return true;
}

bool MpSystemSendMessageToServer(const u8* data, u32 length) {
  return MpSystemSendMessageToPeer(g_mps.serverPeer, data, length);
}

void MpSystemCleanUp() {
  MpSystemClearRequests();
  g_mps.loggedIn = false;
  g_mps.playersChanged = nullptr;
  g_mps.connectionResponse = nullptr;
  g_mps.loggedOut = nullptr;
  if (g_mps.host) {
    MpSystemDropJoinPeers();
    // Both pointers may name the same peer; it is then disconnected once, as the server peer.
    if (g_mps.connectPeer && g_mps.connectPeer != g_mps.serverPeer)
      MpSystemSafeDisconnectPeerNow(g_mps.connectPeer);
    if (g_mps.serverPeer) MpSystemSafeDisconnectPeerNow(g_mps.serverPeer);
  }
  g_mps.connectPeer = nullptr;
  g_mps.serverPeer = nullptr;
  memset(g_mps.joinPeers, 0, sizeof g_mps.joinPeers);
  memset(g_mps.joinConnected, 0, sizeof g_mps.joinConnected);
  if (g_mps.host) enet_host_destroy(g_mps.host);
  g_mps.host = nullptr;
  // Asked before the shutdown, which could change the answer. ENet is closed here only if the
  // lobby started it and the transport was not running.
  bool transportStarted = MpSystemMainIsInit();
  MpSystemMainShutdown();
  if (g_mps.enetStarted && !transportStarted) enet_deinitialize();
  g_mps.enetStarted = false;
  // The count of dropped datagrams belongs to the host just closed: the next host counts afresh.
  MpSystemReportStrangerPackets(0.0);
}

// Not a plain query: a log-in whose host is gone triggers the full clean-up, callbacks included,
// before false is returned.
bool MpSystemIsLoggedIn() {
  if (!g_mps.loggedIn) return false;
  if (g_mps.host) return true;
  MpSystemCleanUp();
  return false;
}

namespace mpsystem_test {
ENetHost* Host() { return g_mps.host; }
ENetPeer* ServerPeer() { return g_mps.serverPeer; }
f64 LastKeepAlive() { return g_mps.lastKeepAlive; }
u16 TableId() { return g_mps.tableId; }
int ConnectAttempts() { return g_mps.connectAttempts; }
int StunTries() { return g_mps.stunTries; }
void ResetRun() {
  g_mps.haveStunAddress = false;
  g_mps.stunAddress[0] = 0;
  g_mps.stunPort = 0;
  g_mps.stunTries = 0;
  g_mps.connectAttempts = 0;
}
void Adopt(ENetHost* host, ENetPeer* server, u16 tableId, u16 userId) {
  g_mps.host = host;
  g_mps.serverPeer = server;
  g_mps.loggedIn = host != nullptr;
  g_mps.tableId = tableId;
  g_mps.userId = userId;
}
}  // namespace mpsystem_test
