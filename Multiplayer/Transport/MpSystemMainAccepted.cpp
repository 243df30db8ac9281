// Each opponent's set of accepted peers: the peers the link takes packets and disconnections
// from, joined by a later peer only when it comes from an accepted one's address and port.
#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"

using namespace mpsm;

namespace {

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

}  // namespace

namespace mpsm {

// The opponent whose accepted set holds the peer, or -1.
int AcceptedOpp(const ENetPeer* peer) {
  if (!peer) return -1;
  for (int k = 0; k < MPSM_MAX_OPPS; ++k)
    for (ENetPeer* p : g_state->accepted[k])
      if (p == peer) return k;
  return -1;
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

}  // namespace mpsm
