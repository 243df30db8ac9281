#include "Multiplayer/Transport/MpSystemMain.h"

#include <enet/time.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Multiplayer/Transport/MpAddressText.h"
#include "Platform/PlatSettings.h"
#include "Platform/PlatSockets.h"

namespace {

MpSystemMainState g_ownState;
MpSystemMainState* g_state = &g_ownState;

const char* const kNameClient = "MPSM_CLIENT";
const char* const kNameServer = "MPSM_SERVER";
const char* const kNameSearch = "MPSM_CLIENT_SEARCH";

// The peer's tag, for log lines only.
const char* PeerName(const ENetPeer* peer) {
  return peer && peer->data ? static_cast<const char*>(peer->data) : nullptr;
}

void SetPeerName(ENetPeer* peer, const char* name) {
  if (peer) peer->data = const_cast<char*>(name);
}

u32 CappedWait(u32 waitMs) { return waitMs < g_state->waitLimitMs ? waitMs : g_state->waitLimitMs; }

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

void ConfigureHost(ENetHost* host) {
  if (!host) return;
  host->maximumPacketSize = MPSM_MAX_PACKET_SIZE;
  host->maximumWaitingData = MPSM_MAX_WAITING_DATA;
  host->intercept = CountForeignDatagrams;
}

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

// The opponent whose accepted set holds the peer, or -1.
int AcceptedOpp(const ENetPeer* peer) {
  if (!peer) return -1;
  for (int k = 0; k < MPSM_MAX_OPPS; ++k)
    for (ENetPeer* p : g_state->accepted[k])
      if (p == peer) return k;
  return -1;
}

bool SameAddress(const ENetPeer* a, const ENetPeer* b) {
  return a->address.host == b->address.host && a->address.port == b->address.port;
}

// The opponent one of whose accepted peers has the peer's address and port, or -1.
int AcceptedAddressOpp(const ENetPeer* peer) {
  for (int k = 0; k < MPSM_MAX_OPPS; ++k)
    for (ENetPeer* p : g_state->accepted[k])
      if (p && p != peer && SameAddress(p, peer)) return k;
  return -1;
}

// ENet's packet throttle drops a share of unreliable packets and shrinks the reliable window
// with it, down to one datagram in flight, whenever a round trip is slower than the quickest of
// the last interval. The link sends nothing unreliable, and its round trips vary by up to two
// frames however clear the path: the throttle would only hold the game's few kilobytes a
// second behind a single datagram, each loss stalling all that follows. It may rise, never
// fall, so the link keeps ENet's whole window (the game's own rate bounds what is in flight).
void KeepWholeWindow(ENetPeer* peer) {
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                               ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

bool Accept(int opp, ENetPeer* peer) {
  for (ENetPeer*& slot : g_state->accepted[opp]) {
    if (slot == peer) return true;
    if (!slot) {
      slot = peer;
      ApplyPeerTimeouts(peer);
      KeepWholeWindow(peer);
      return true;
    }
  }
  return false;
}

void ForgetAccepted(const ENetPeer* peer) {
  if (!peer) return;
  for (auto& set : g_state->accepted)
    for (ENetPeer*& p : set)
      if (p == peer) p = nullptr;
}

void ClearAccepted(int opp) {
  for (ENetPeer*& p : g_state->accepted[opp]) p = nullptr;
}

// A peer of the same address as an accepted one joins that opponent's set.
int AcceptByAddress(ENetPeer* peer) {
  int opp = AcceptedAddressOpp(peer);
  if (opp < 0 || !Accept(opp, peer)) return -1;
  DebugInfo("MPSM> Peer <%s> from the address of opp %d accepted",
            PeerName(peer) ? PeerName(peer) : "no data", opp);
  return opp;
}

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

void Refuse(ENetPeer* peer) {
  peer->data = nullptr;
  enet_peer_disconnect_now(peer, 0);
}

// A client's connection the host never completed (its side timed out during the handshake, or
// the handshake's last acknowledgement never reached it): dropped, so the search starts again.
void DropUnconfirmedServer() {
  if (!g_state->confirming) return;
  g_state->confirming = 0;
  if (ENetPeer* peer = g_state->serverPeer) {
    DebugInfo("MPSM> The host never completed the connection - searching again");
    ForgetAccepted(peer);
    peer->data = nullptr;
    enet_peer_reset(peer);
  }
  g_state->serverPeer = nullptr;
}

void RestartSearch() {
  char ip[sizeof(g_state->searchAddress)];
  memcpy(ip, g_state->searchAddress, sizeof(ip));
  ip[sizeof(ip) - 1] = 0;
  u16 port = g_state->searchPort;
  i32 queues = g_state->searchQueues;
  MpSystemMainClientStopSearchForHost();
  MpSystemMainClientStartSearchForHost(ip, port, queues);
  g_state->searchStart = g_EngMiscCurrentTime;
}

}  // namespace

void MpSystemMainUseState(MpSystemMainState* state) { g_state = state ? state : &g_ownState; }
MpSystemMainState* MpSystemMainGetState() { return g_state; }

bool MpSystemMainParseIpv4(const char* text, ENetAddress* address) {
  if (!text || !address) return false;
  u8 parts[4] = {};
  const char* c = text;
  for (int i = 0; i < 4; ++i) {
    int value = 0, digits = 0;
    while (*c >= '0' && *c <= '9' && digits < 4) {
      value = value * 10 + (*c - '0');
      ++digits;
      ++c;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    parts[i] = static_cast<u8>(value);
    if (i < 3 && *c++ != '.') return false;
  }
  if (*c != 0) return false;
  memcpy(&address->host, parts, sizeof(parts));  // network order: the first part first
  return true;
}

void MpSystemMainSetHooks(const MpSystemMainHooks* hooks) {
  g_state->hooks = hooks ? *hooks : MpSystemMainHooks{};
  g_state->delivering = true;
}

bool MpSystemMainInit() {
  if (g_state->initialised) {
    DebugError("MpSystemMainInit", "Already init'd");
    enet_deinitialize();
    g_state->initialised = 0;
  }
  g_state->searching = 0;
  g_state->connected = 0;
  g_state->confirming = 0;
  DebugInfo("MPSM> Starting initialisation ...");
  if (enet_initialize() != 0) {
    DebugError("MpSystemMainInit", "enet_initialize() failed");
    return false;
  }
  DebugInfo("MPSM> Initialisation complete.");
  g_state->initialised = 1;
  return true;
}

bool MpSystemMainIsInit() { return g_state->initialised != 0; }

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
  if (g_state->searching) {
    MpSystemMainClientStopSearchForHost();
    DebugInfo("MPSM> Warning - Client already searching");
  }
  address.port = port;
  if (g_state->searchPeer) DebugInfo("MPSM> Search peer already created - continuing...");
  ENetPeer* peer = enet_host_connect(g_state->clientHost, &address, MPSM_SEARCH_CHANNELS, 1);
  if (!peer) {
    DebugError(where, "Connect Failed");
    return false;
  }
  SetPeerName(peer, kNameSearch);
  ApplyPeerTimeouts(peer);
  g_state->searchPeer = peer;
  if (g_state->searchAddress != ip)
    EngSafeStrcpy(g_state->searchAddress, ip, sizeof(g_state->searchAddress));
  g_state->searchPort = port;
  g_state->searchQueues = queues;
  g_state->searchStart = g_EngMiscCurrentTime;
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
  DropUnconfirmedServer();
  ENetPeer* peer = g_state->searchPeer;
  if (!peer) return;
  if (PeerName(peer))
    DebugInfo("MPSM> Client disconnecting client search peer <%s>", PeerName(peer));
  else
    DebugInfo("MPSM> Client disconnecting client search peer");
  if (AcceptedOpp(peer) < 0) enet_peer_disconnect(peer, 0);
  g_state->searchPeer = nullptr;
}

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
  if (g_state->connected) return 1;
  if (g_EngMiscCurrentTime - g_state->searchStart > MPSM_SEARCH_RESTART_SECONDS) {
    DebugInfo("MPSM> Client restarting Search");
    RestartSearch();
  }
  return 0;
}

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

namespace {

// Marks the packets sent as newest-wins copies (ENet leaves a packet's user data to the
// program), while MpSystemMainSendLatest hands one over.
char g_latestTag;
bool g_sendingLatest = false;

// One packet on one peer, flushed at once.
bool SendPacket(ENetHost* host, ENetPeer* peer, const u8* data, u32 len, u8 channel, bool reliable,
                const char* where, int opp) {
  ENetPacket* packet = enet_packet_create(data, len, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) {
    DebugError(where, "enet_packet_create() failed");
    return false;
  }
  if (g_sendingLatest) packet->userData = &g_latestTag;
  if (enet_peer_send(peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    const char* name = PeerName(peer);
    if (opp >= 0)
      DebugError(where, "Could not send message to opp %d <%s>", opp, name ? name : "no data");
    else
      DebugError(where, "Could not send message to peer <%s>", name ? name : "no data");
    return false;
  }
  enet_host_flush(host);
  return true;
}

bool CheckPacket(const u8* data, u32 len, const char* where) {
  if (!data && len > 0) {
    DebugError(where, "No data");
    return false;
  }
  if (len > MPSM_MAX_PACKET_SIZE) {
    DebugError(where, "Message too long (%lu bytes)", static_cast<unsigned long>(len));
    return false;
  }
  return true;
}

}  // namespace

bool MpSystemMainDoSendMessageFromServer(int opp, const u8* data, u32 len, u8 channel,
                                         bool reliable) {
  const char* where = "MpSystemMainDoSendMessageFromServer";
  if (!g_state->initialised) {
    DebugError(where, "Multiplayer Not Setup");
    return false;
  }
  if (!g_state->serverHost) {
    DebugError(where, "We are not the server");
    return false;
  }
  if (opp < 0 || opp >= MPSM_MAX_OPPS) {
    DebugError(where, "Invalid opp num: %d", opp);
    return false;
  }
  if (!g_state->connected) {
    DebugError(where, "Opponent not connected (%d)", opp);
    return false;
  }
  if (!g_state->oppPeers[opp]) {
    DebugError(where, "Opponent peer <%d> not created", opp);
    return false;
  }
  if (!CheckPacket(data, len, where)) return false;
  return SendPacket(g_state->serverHost, g_state->oppPeers[opp], data, len, channel, reliable,
                    where, opp);
}

bool MpSystemMainDoSendMessageFromClient(const u8* data, u32 len, u8 channel, bool reliable) {
  const char* where = "MpSystemMainDoSendMessageFromClient";
  if (!g_state->initialised) {
    DebugError(where, "Multiplayer Not Setup");
    return false;
  }
  if (!g_state->clientHost) {
    DebugError(where, "We are not the client");
    return false;
  }
  if (!g_state->connected) {
    DebugError(where, "Opponent not connected");
    return false;
  }
  if (!g_state->serverPeer) {
    DebugError(where, "Server peer not created");
    return false;
  }
  if (!CheckPacket(data, len, where)) return false;
  return SendPacket(g_state->clientHost, g_state->serverPeer, data, len, channel, reliable, where,
                    -1);
}

bool MpSystemMainDoSendMessage(int opp, const u8* data, u32 len, u8 channel, bool reliable) {
  if (g_state->serverHost) {
    if (opp >= 0) return MpSystemMainDoSendMessageFromServer(opp, data, len, channel, reliable);
    bool ok = true;
    for (int k = 0; k < MPSM_MAX_OPPS; ++k)
      if (g_state->oppPeers[k] &&
          !MpSystemMainDoSendMessageFromServer(k, data, len, channel, reliable))
        ok = false;
    return ok;
  }
  if (g_state->clientHost) {
    if (opp < 0 && !g_state->serverPeer) return false;
    return MpSystemMainDoSendMessageFromClient(data, len, channel, reliable);
  }
  DebugError("MpSystemMainDoSendMessage", "Not server or client");
  return false;
}

bool MpSystemMainSendMessage(int opp, const u8* data, u32 len, u8 channel) {
  return MpSystemMainDoSendMessage(opp, data, len, channel, true);
}

namespace {
// The peer's last queued message when it is a newest-wins copy of the same kind as data that
// ENet has not sent yet; the pings the link queues meanwhile carry no message and are passed.
ENetPacket* UnsentLatest(ENetPeer* peer, const u8* data, u32 len, u8 channel) {
  ENetList* queue = &peer->outgoingCommands;
  for (ENetListIterator it = enet_list_previous(enet_list_end(queue)); it != enet_list_end(queue);
       it = enet_list_previous(it)) {
    const ENetOutgoingCommand* c = reinterpret_cast<const ENetOutgoingCommand*>(it);
    if (!c->packet) continue;
    ENetPacket* p = c->packet;
    const bool same = c->sendAttempts == 0 && c->command.header.channelID == channel &&
                      p->userData == &g_latestTag && p->dataLength == len &&
                      c->fragmentLength == len && len >= 2 && memcmp(p->data, data, 2) == 0;
    return same ? p : nullptr;
  }
  return nullptr;
}

ENetPeer* LinkPeer(int opp) {
  if (g_state->serverHost)
    return opp >= 0 && opp < MPSM_MAX_OPPS ? g_state->oppPeers[opp] : nullptr;
  return g_state->clientHost && g_state->connected ? g_state->serverPeer : nullptr;
}
}  // namespace

bool MpSystemMainSendLatest(int opp, const u8* data, u32 len, u8 channel) {
  if (!g_state->initialised || !data || opp < 0)
    return MpSystemMainSendMessage(opp, data, len, channel);
  ENetPeer* peer = LinkPeer(opp);
  if (ENetPacket* queued = peer ? UnsentLatest(peer, data, len, channel) : nullptr) {
    memcpy(queued->data, data, len);
    return true;
  }
  g_sendingLatest = true;
  const bool ok = MpSystemMainSendMessage(opp, data, len, channel);
  g_sendingLatest = false;
  return ok;
}

namespace {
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
  const u32 slice = CappedWait(waitMs);
  CloseSent close;
  while (!SilentTooLong(peer, startMs) && !CloseUnansweredTooLong(peer, &close, slice)) {
    ENetEvent event;
    const int result = enet_host_service(host, &event, slice);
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

namespace {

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

namespace {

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

// Whether the host has acknowledged anything since ENet reported the connection made: it
// acknowledges nothing before its side is made, and ENet stamps the peer at each
// acknowledgement it receives. The link pings at ENet's interval, so a fresh ping goes out every
// half second however far ENet has pushed back the resends of the first, and one of them is
// acknowledged at a later millisecond than the connection's.
bool HostAcknowledgedAPing(const ENetPeer* peer) {
  return peer->lastReceiveTime != g_state->confirmHeardMs;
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

bool IgnoreDisconnect(const ENetPeer* peer) {
  if (PeerName(peer))
    DebugInfo("MPSM> Ignoring disconnect from %s.\n", PeerName(peer));
  else
    DebugInfo("MPSM> Ignoring disconnect.\n");
  return false;
}

bool HandleDisconnect(ENetHost* host, ENetPeer* peer) {
  if (!g_state->connected) {
    if (g_state->searching && g_state->confirming && peer == g_state->serverPeer) {
      DebugInfo("MPSM> Got disconnect - restarting search");
      RestartSearch();
      return false;
    }
    if (g_state->searching && peer == g_state->searchPeer) {
      DebugInfo("MPSM> Got disconnect - restarting search");
      g_state->searchPeer = nullptr;
      RestartSearch();
      return false;
    }
    DebugError("MpSystemMainMessagesHostLoop", "Got disconnect though not connected");
    return false;
  }
  const bool server = host == g_state->serverHost;
  const bool client = !server && host == g_state->clientHost;
  if (!server && !client) {
    DebugInfo("MPSM> Incoming disconnect but not server or client");
    return IgnoreDisconnect(peer);
  }
  int opp = AcceptedOpp(peer);
  if (opp < 0) {
    DebugInfo(server ? "MPSM> Server got incoming disconnect for unknown peer <%s>"
                     : "MPSM> Client got incoming disconnect for unknown peer <%s>",
              PeerName(peer) ? PeerName(peer) : "no data");
    return IgnoreDisconnect(peer);
  }
  ENetPeer*& slot = server ? g_state->oppPeers[opp] : g_state->serverPeer;
  if (slot != peer) {  // a further connection of the opponent went; the link stands
    ForgetAccepted(peer);
    return IgnoreDisconnect(peer);
  }
  DebugInfo("MPSM> Opp %d (%s) disconnected.\n", opp, PeerName(peer) ? PeerName(peer) : "no data");
  peer->data = nullptr;
  // ENet may hand this peer record to a new connection: it must not be taken for the opponent.
  slot = nullptr;
  ClearAccepted(opp);
  if (g_state->delivering) g_state->hooks.disconnected(opp);
  return true;
}

void LogUnknownServerPeer(const ENetPeer* peer) {
  if (PeerName(peer))
    DebugInfo("MPSM> Unknown opp num in msg <data=%s>", PeerName(peer));
  else
    DebugInfo("MPSM> Unknown opp num in msg");
  DebugInfo("MPSM> Valid opps:");
  for (int k = 0; k < MPSM_MAX_OPPS; ++k) {
    const ENetPeer* p = g_state->oppPeers[k];
    if (!p)
      DebugInfo("MPSM>    %d: (no peer)", k);
    else if (!PeerName(p))
      DebugInfo("MPSM>    %d: (no data)", k);
    else
      DebugInfo("MPSM>    %d: <%s>", k, PeerName(p));
  }
  DebugInfo("MPSM> ---");
}

// The sender's opponent number, or -1 for a peer that was never accepted.
int ReceivingOpp(bool server, ENetPeer* peer) {
  int opp = AcceptedOpp(peer);
  if (opp >= 0) return opp;
  opp = AcceptByAddress(peer);
  if (opp >= 0) return opp;
  if (server)
    LogUnknownServerPeer(peer);
  else if (!PeerName(peer))
    DebugInfo("MPSM> Unknown peer in msg");
  else
    DebugError("MpSystemMainMessagesHostLoop", "Unexpected peer in msg <data=%s>", PeerName(peer));
  return -1;
}

bool HandleReceive(ENetHost* host, ENetPeer* peer, ENetPacket* packet) {
  const bool server = host == g_state->serverHost;
  const bool client = !server && host == g_state->clientHost;
  if (!server && !client) {
    DebugInfo("MPSM> Incoming message but not server or client");
    enet_packet_destroy(packet);
    return true;
  }
  if (client && peer == g_state->serverPeer) ConfirmServer(host, true);
  int opp = ReceivingOpp(server, peer);
  // The callback may shut the transport down; the packet is ours and outlives the host.
  if (opp >= 0 && g_state->delivering)
    g_state->hooks.incoming(opp, packet->data, static_cast<u32>(packet->dataLength));
  enet_packet_destroy(packet);
  return true;
}

bool HandleEvent(ENetHost* host, const ENetEvent& event) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
      return HandleConnect(host, event.peer);
    case ENET_EVENT_TYPE_DISCONNECT:
      return HandleDisconnect(host, event.peer);
    case ENET_EVENT_TYPE_RECEIVE:
      return HandleReceive(host, event.peer, event.packet);
    default:
      DebugError("MpSystemMainMessagesHostLoop", "Got unexpected event type: %d",
                 static_cast<int>(event.type));
      return false;
  }
}

// Reads and counts the datagrams at the head of the host's socket that ENet would stop at
// (empty, or longer than its buffer); true when a datagram for ENet waits behind them.
bool DropStrayDatagrams(const ENetHost* host) {
  for (int i = 0; i < MPSM_SERVICE_CALLS_PER_FRAME; ++i) {
    const long size = plat::UdpWaitingSize(host->socket);
    if (size < 0) return false;
    if (size > 0 && size <= ENET_PROTOCOL_MAXIMUM_MTU) return true;
    plat::UdpDiscard(host->socket);
    ++g_state->strayDatagrams;
  }
  return true;
}

// One line a second at most, however many datagrams a stranger sends.
void ReportStrayDatagrams() {
  if (g_state->strayDatagrams == 0) return;
  const f64 now = g_EngMiscCurrentTime;
  if (now - g_state->strayReportTime < MPSM_STRAY_REPORT_SECONDS) return;
  DebugInfo("MPSM> Dropped %u stray datagrams (empty, too long or for no peer of ours)",
            g_state->strayDatagrams);
  g_state->strayDatagrams = 0;
  g_state->strayReportTime = now;
}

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

}  // namespace

bool MpSystemMainMessagesHostLoop(u32 waitMs, ENetHost* host) {
  if (!host) return false;
  bool handled = false;
  for (int call = 0; call < MPSM_SERVICE_CALLS_PER_FRAME; ++call) {
    ENetEvent event;
    const int result = enet_host_service(host, &event, call == 0 ? waitMs : 0);
    if (result <= 0) {
      // ENet ends its call at an empty datagram (answering nothing) and at one too long for its
      // buffer (answering an error, the datagram gone); what waits behind them is for the next
      // call.
      if (result < 0) ++g_state->strayDatagrams;
      if (!DropStrayDatagrams(host)) break;
      continue;
    }
    if (HandleEvent(host, event)) handled = true;
    // A callback may have closed the link and destroyed the host.
    if (host != g_state->serverHost && host != g_state->clientHost) {
      ReportStrayDatagrams();
      return handled;
    }
  }
  ConfirmServer(host, false);
  KeepHandshakesAsLong(host);
  WatchLink(host);
  ReportStrayDatagrams();
  return handled;
}

bool MpSystemMainRunHostLoop(u32 waitMs) {
  if (!g_state->initialised) return false;
  if (g_state->serverHost) return MpSystemMainMessagesHostLoop(waitMs, g_state->serverHost);
  if (g_state->clientHost) return MpSystemMainMessagesHostLoop(waitMs, g_state->clientHost);
  return false;
}

bool MpSystemMainTick() {
  if (!g_state->initialised) return false;
  return MpSystemMainRunHostLoop(0);
}

void MpSystemMainResumeDelivery() { g_state->delivering = true; }

void MpSystemMainShutdown() {
  g_state->delivering = false;
  ENetHost* host = g_state->serverHost ? g_state->serverHost : g_state->clientHost;
  // A search peer that is one of the opponent's connections goes after the link's own.
  if (g_state->searchPeer && host && AcceptedOpp(g_state->searchPeer) < 0) {
    MpSystemMainDisconnectPeer(host, g_state->searchPeer, 2000);
    g_state->searchPeer = nullptr;
  }
  if (g_state->serverHost || g_state->clientHost)
    for (int k = 0; k < MPSM_MAX_OPPS; ++k) MpSystemMainDisconnectOpponent(k, 2000);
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
}
