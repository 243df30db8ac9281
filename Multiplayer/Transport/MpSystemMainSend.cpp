// Sending to an opponent, from the server or the client: one packet on one peer, flushed at
// once and bounded to the largest packet; and the newest-wins send of the held item's position.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Transport/MpSystemMainInternal.h"

using namespace mpsm;

namespace {

// Marks the packets sent as newest-wins copies (ENet leaves a packet's user data to the
// program), while MpSystemMainSendLatest hands one over.
char g_latestTag;
// Carries the newest-wins mark past MpSystemMainSendMessage, which has no parameter for it, down
// to SendPacket.
bool g_sendingLatest = false;

// One packet on one peer, flushed at once.
bool SendPacket(ENetHost* host, ENetPeer* peer, const u8* data, u32 len, u8 channel, bool reliable,
                const char* where, int opp) {
  // ENet copies the data into the packet, so the caller's buffer is free again on return.
  ENetPacket* packet = enet_packet_create(data, len, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) {
    DebugError(where, "enet_packet_create() failed");
    return false;
  }
  // The tag's address is the mark; its value is not read. It is set before the send because the
  // flush may already free the packet.
  if (g_sendingLatest) packet->userData = &g_latestTag;
  // ENet takes the packet over only when the send succeeds; after a failure it is still ours to
  // destroy.
  if (enet_peer_send(peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    const char* name = PeerName(peer);
    if (opp >= 0)
      DebugError(where, "Could not send message to opp %d <%s>", opp, name ? name : "no data");
    else
      DebugError(where, "Could not send message to peer <%s>", name ? name : "no data");
    return false;
  }
  // Sends now instead of at the next service. True means handed to ENet, not that the opponent has
  // received it.
  enet_host_flush(host);
  return true;
}

// Null data is accepted with length 0, an empty message; a length of exactly MPSM_MAX_PACKET_SIZE
// still passes.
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
  // The connected flag covers the link as a whole, while HandleDisconnect empties the slot of a
  // lost opponent, so the slot is checked as well.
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
  // The -1 makes a failure name the peer instead of an opponent number.
  return SendPacket(g_state->clientHost, g_state->serverPeer, data, len, channel, reliable, where,
                    -1);
}

// On the server a negative opp sends to every opponent with a peer; on the client the message goes
// to the server whatever opp says.
bool MpSystemMainDoSendMessage(int opp, const u8* data, u32 len, u8 channel, bool reliable) {
  if (g_state->serverHost) {
    if (opp >= 0) return MpSystemMainDoSendMessageFromServer(opp, data, len, channel, reliable);
    // One failed send does not stop the others but turns the result false; with no peers at all
    // the result is true.
    bool ok = true;
    for (int k = 0; k < MPSM_MAX_OPPS; ++k)
      if (g_state->oppPeers[k] &&
          !MpSystemMainDoSendMessageFromServer(k, data, len, channel, reliable))
        ok = false;
    return ok;
  }
  if (g_state->clientHost) {
    // Sending to everyone with no server peer fails quietly, without the error a direct send would
    // log.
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
  // Walks from the newest command backwards; the list's end is its sentinel, so an empty queue
  // ends the loop at once.
  for (ENetListIterator it = enet_list_previous(enet_list_end(queue)); it != enet_list_end(queue);
       it = enet_list_previous(it)) {
    const ENetOutgoingCommand* c = reinterpret_cast<const ENetOutgoingCommand*>(it);
    if (!c->packet) continue;
    ENetPacket* p = c->packet;
    // Same kind means the same channel, length and first two bytes. A command already tried, or
    // one holding just a fragment, may be partly on its way and must not change.
    const bool same = c->sendAttempts == 0 && c->command.header.channelID == channel &&
                      p->userData == &g_latestTag && p->dataLength == len &&
                      c->fragmentLength == len && len >= 2 && memcmp(p->data, data, 2) == 0;
    // The newest message decides alone. With copy A queued and then message B, a new copy goes
    // behind B, not into A, so the order of messages holds.
    return same ? p : nullptr;
  }
  return nullptr;
}

// The peer a message to opp would go to, or null; the client has only the server, so opp is not
// looked at there.
ENetPeer* LinkPeer(int opp) {
  if (g_state->serverHost)
    return opp >= 0 && opp < MPSM_MAX_OPPS ? g_state->oppPeers[opp] : nullptr;
  return g_state->clientHost && g_state->connected ? g_state->serverPeer : nullptr;
}
}  // namespace

bool MpSystemMainSendLatest(int opp, const u8* data, u32 len, u8 channel) {
  // These cases have no single queue or no kind to compare, so they take the ordinary send, which
  // also reports the errors.
  if (!g_state->initialised || !data || opp < 0)
    return MpSystemMainSendMessage(opp, data, len, channel);
  ENetPeer* peer = LinkPeer(opp);
  if (ENetPacket* queued = peer ? UnsentLatest(peer, data, len, channel) : nullptr) {
    // The lengths are equal, so the new data fits exactly and takes the old copy's place in the
    // queue.
    memcpy(queued->data, data, len);
    return true;
  }
  // Raised for this one call only; left set, it would mark ordinary messages and let later copies
  // overwrite them.
  g_sendingLatest = true;
  const bool ok = MpSystemMainSendMessage(opp, data, len, channel);
  g_sendingLatest = false;
  return ok;
}
