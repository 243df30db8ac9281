// The frame's service of the host: each pending event dispatched (connections, disconnections,
// packets handed to the callback from accepted peers only), the datagrams ENet would stop at read
// away and counted, and the link's watch run after the events.
#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"
#include "Platform/PlatSockets.h"

using namespace mpsm;

namespace {

bool IgnoreDisconnect(const ENetPeer* peer) {
  if (PeerName(peer))
    DebugInfo("MPSM> Ignoring disconnect from %s.\n", PeerName(peer));
  else
    DebugInfo("MPSM> Ignoring disconnect.\n");
  return false;
}

}  // namespace

namespace mpsm {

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

}  // namespace mpsm

namespace {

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
