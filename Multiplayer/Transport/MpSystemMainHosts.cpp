// Making the server's and the client's ENet host, and the settings every host of the link gets:
// the largest packet, the waiting-data limit, and the count of datagrams ENet drops as foreign.
#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"

using namespace mpsm;

namespace {

// Whether the datagram ENet has just read is meant for this host: a connection request, or
// from the address of the peer whose number it carries. ENet drops any other.
bool ForOurPeers(const ENetHost* host) {
  if (host->receivedDataLength < 2) return false;
  const u32 word = (static_cast<u32>(host->receivedData[0]) << 8) | host->receivedData[1];
  const u32 peerId =
      word & ~static_cast<u32>(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  if (peerId == ENET_PROTOCOL_MAXIMUM_PEER_ID) return true;
  if (peerId >= host->peerCount) return false;
  const ENetPeer& peer = host->peers[peerId];
  return peer.state != ENET_PEER_STATE_DISCONNECTED && peer.state != ENET_PEER_STATE_ZOMBIE &&
         peer.address.host == host->receivedAddress.host &&
         peer.address.port == host->receivedAddress.port;
}

// Sees every datagram ENet reads; counts the foreign ones and leaves them all to ENet.
int ENET_CALLBACK CountForeignDatagrams(ENetHost* host, ENetEvent*) {
  if (!ForOurPeers(host)) ++g_state->strayDatagrams;
  return 0;
}

}  // namespace

namespace mpsm {

void ConfigureHost(ENetHost* host) {
  if (!host) return;
  host->maximumPacketSize = MPSM_MAX_PACKET_SIZE;
  host->maximumWaitingData = MPSM_MAX_WAITING_DATA;
  host->intercept = CountForeignDatagrams;
}

}  // namespace mpsm

bool MpSystemMainCreateServer(i32 channelLimit, u16 port) {
  if (!g_state->initialised) {
    DebugError("MpSystemMainCreateServer", "Multiplayer Not Setup");
    return false;
  }
  if (port == 0 || channelLimit < 1 || channelLimit > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT) {
    DebugError("MpSystemMainCreateServer", "Invalid port or channel limit [%u, %d]", port,
               channelLimit);
    return false;
  }
  if (g_state->serverHost) {
    DebugError("MpSystemMainCreateServer", "Server already created - destroying");
    MpSystemMainDestroyServer();
  }
  ENetAddress address;
  address.host = g_state->bindHost;
  address.port = port;
  g_state->serverHost =
      enet_host_create(&address, MPSM_HOST_PEERS, static_cast<size_t>(channelLimit), 0, 0);
  if (!g_state->serverHost) {
    DebugError("MpSystemMainCreateServer", "enet_host_create() failed");
    return false;
  }
  ConfigureHost(g_state->serverHost);
  DebugInfo("MPSM> Created server");
  return true;
}

bool MpSystemMainCreateClient() {
  if (!g_state->initialised) {
    DebugError("MpSystemMainCreateClient", "Multiplayer Not Setup");
    return false;
  }
  if (g_state->clientHost) {
    DebugError("MpSystemMainCreateClient", "Client already created - destroying");
    MpSystemMainDestroyClient();
  }
  ENetAddress local;
  local.host = g_state->bindHost;
  local.port = 0;
  g_state->clientHost = enet_host_create(g_state->bindHost == ENET_HOST_ANY ? nullptr : &local,
                                         MPSM_HOST_PEERS, 1, 0, 0);
  if (!g_state->clientHost) {
    DebugError("MpSystemMainCreateClient", "enet_host_create() failed");
    return false;
  }
  ConfigureHost(g_state->clientHost);
  return true;
}
