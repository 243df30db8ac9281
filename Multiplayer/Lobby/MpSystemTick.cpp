/*
 * Turns ENet events into lobby result codes and keeps the player array in g_mps up to date. The
 * two-argument tick polls the host and passes a waiting event to the four-argument one, which
 * sorts it by type; messages from the server go on to Receive and from there to a handler by
 * message id. A handler here that returns MPSYSTEM_NOT_TAKEN leaves the packet undestroyed for the
 * caller. Losing the server's connection, an accepted log-out message and a long silence all end
 * in LoggedOut.
 */
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"

namespace {
const char* const kWhere = "MpSystemTick";

// The server is gone: the log-in ends, with the logged-out callback (which clean-up clears).
int LoggedOut(bool cleanUp) {
  // Copied before the clean-up, because the stored pointer is cleared there. The call comes last,
  // so the callback runs when the connection requests are already cancelled.
  MpSystemLoggedOutFn loggedOut = g_mps.loggedOut;
  MpSystemCancelConnectionRequests();
  if (cleanUp) MpSystemCleanUp();
  if (loggedOut) loggedOut();
  return MPSYSTEM_LOGGED_OUT;
}

int HandleDisconnect(ENetPeer* peer, bool cleanUp) {
  DebugInfo("MPSYSTEM> Received Disconnect");
  // The role is looked up while the peer is still known, since MpSystemForgetPeer comes later.
  // Null means the peer has no role here.
  const char* role = MpSystemPeerRole(peer);
  if (role) {
    DebugInfo("MPSYSTEM> ... %s", role);
  } else {
    // The peer's data is printed as text, so whatever is stored there must be a zero-terminated
    // string. A null peer or null data gives "no data".
    const char* tag = peer && peer->data ? static_cast<const char*>(peer->data) : "no data";
    DebugInfo("MPSYSTEM> ... peer: [%s]", tag);
  }
  // Only the server's connection ends the log-in; another peer's end concerns that peer alone.
  if (!role) return MPSYSTEM_NOTHING;
  MpSystemForgetPeer(peer);
  return LoggedOut(cleanUp);
}

// Gives the index of the first entry with this table id, or -1. An index holds only until the next
// removal, which shifts the later entries down.
int Find(u16 tableId) {
  for (int i = 0; i < g_mps.playerCount; ++i)
    if (g_mps.players[i].tableId == tableId) return i;
  return -1;
}

// Adds a player unless the entry is the user's own or already known. With out given, the new
// player is reported through it; without it, the playersChanged callback is called instead, so a
// caller gets one notice and not both.
int PlayerJoined(const MpLobbyPlayer& p, ENetPacket* packet, MpSystemPlayerInfo* out) {
  if (p.ids.tableId == g_mps.tableId) {
    enet_packet_destroy(packet);
    return MPSYSTEM_NOTHING;
  }
  for (int i = 0; i < g_mps.playerCount; ++i) {
    MpSystemPlayer& known = g_mps.players[i];
    // Table id and user id both match, so the join says nothing new about who is here. The result
    // asks the caller to fetch the whole list again.
    if (known.tableId == p.ids.tableId && known.userId == p.ids.userId) {
      DebugInfo("MPSYSTEM>      PLAYER_JOINED was for existing player - updating list");
      enet_packet_destroy(packet);
      return MPSYSTEM_FETCH_LIST;
    }
    // The same user, name and country under another table id: the entry takes the new id in place
    // and the player is not listed twice.
    if (known.userId == p.ids.userId && !strcmp(known.name, p.name) &&
        known.country == p.countryPos) {
      known.tableId = p.ids.tableId;
      return MPSYSTEM_NOT_TAKEN;
    }
  }
  // Tested before the count is raised, so the index used below stays within the array.
  if (g_mps.playerCount >= MPSYSTEM_MAX_PLAYERS) return MPSYSTEM_NOT_TAKEN;
  MpSystemPlayer& added = g_mps.players[g_mps.playerCount++];
  MpSystemReadPlayer(p, &added);
  if (out)
    MpSystemFillInfo(added, out);
  else if (g_mps.playersChanged)
    g_mps.playersChanged();
  enet_packet_destroy(packet);
  return MPSYSTEM_PLAYER_JOINED;
}

int PlayerLeft(const MpLobbyIds& ids, ENetPacket* packet, MpSystemPlayerInfo* out) {
  // The packet can go at once: ids refers to the message record in Receive, not to the packet's
  // bytes.
  enet_packet_destroy(packet);
  if (ids.tableId == g_mps.tableId) return MPSYSTEM_NOTHING;
  int i = Find(ids.tableId);
  if (i < 0) {
    DebugError(kWhere, "Could not find player %u for PLAYER_LEFT", ids.tableId);
    return MPSYSTEM_NOTHING;
  }
  // The leaving player's details are copied out before the move below overwrites the slot.
  MpSystemFillInfo(g_mps.players[i], out);
  // Closes the gap and keeps the order. With 5 players and i = 1, three entries move down; for the
  // last player the size is 0 and nothing moves.
  memmove(&g_mps.players[i], &g_mps.players[i + 1],
          sizeof(MpSystemPlayer) * static_cast<size_t>(g_mps.playerCount - i - 1));
  --g_mps.playerCount;
  if (!out && g_mps.playersChanged) g_mps.playersChanged();
  DebugInfo("MPSYSTEM> Removed player %u from list", ids.tableId);
  return MPSYSTEM_PLAYER_LEFT;
}

int Logout(const MpLobbyIds& ids, ENetPacket* packet, bool cleanUp, u16 userId) {
  DebugInfo("MPSYSTEM> Received LOGOUT from QvServer");
  enet_packet_destroy(packet);
  // A log-out counts only when it names the user the caller passed in. A userId of 0 matches
  // nobody, even if the message carries 0 too.
  if (userId == 0 || ids.userId != userId) {
    DebugError(kWhere, "Got LOGOUT for Player %u>%u", ids.tableId, ids.userId);
    return MPSYSTEM_NOTHING;
  }
  return LoggedOut(cleanUp);
}

int Receive(ENetPacket* packet, bool cleanUp, u16 userId, MpSystemPlayerInfo* out) {
  // Keep-alives are taken out first, before the packet is parsed as a lobby message.
  if (MpSystemTakeKeepAlive(packet, userId)) return MPSYSTEM_NOTHING;
  MpLobbyMessage m;
  if (!MpLobbyMessageRead(packet->data, static_cast<u32>(packet->dataLength), &m))
    return MPSYSTEM_NOT_TAKEN;
  switch (m.id) {
    case MP_LOBBY_PLAYER_JOINED:
      return PlayerJoined(m.player, packet, out);
    case MP_LOBBY_PLAYER_LEFT:
      return PlayerLeft(m.ids, packet, out);
    case MP_LOBBY_LOGOUT:
      return Logout(m.ids, packet, cleanUp, userId);
    // List messages that arrive here are dropped, and the player array stays as it is.
    case MP_LOBBY_LIST_RESPONSE:
    case MP_LOBBY_LIST_END:
      enet_packet_destroy(packet);
      return MPSYSTEM_NOTHING;
    case MP_LOBBY_CONNECTION_REQUESTED:
      // The handler works from the parsed record in m, so the packet is no longer needed.
      enet_packet_destroy(packet);
      return MpSystemHandleConnectionRequested(m.requested, userId, out);
    case MP_LOBBY_CONNECTION_RESPONSE:
      enet_packet_destroy(packet);
      return MpSystemHandleConnectionResponse(m.response, userId, out);
    default:
      return MPSYSTEM_NOT_TAKEN;
  }
}
}  // namespace

// Handles an event that the caller has already taken from a host. On MPSYSTEM_NOT_TAKEN the caller
// has to deal with the packet, as the two-argument tick does.
int MpSystemTick(const ENetEvent* event, bool cleanUpOnLogout, u16 userId,
                 MpSystemPlayerInfo* out) {
  if (!event) return MPSYSTEM_NOTHING;
  switch (event->type) {
    case ENET_EVENT_TYPE_DISCONNECT:
      return HandleDisconnect(event->peer, cleanUpOnLogout);
    case ENET_EVENT_TYPE_RECEIVE:
      // Only the server's peer may change the lobby's state; a packet from another peer is dropped
      // before it is parsed.
      if (!MpSystemFromServer(event->peer)) {
        MpSystemDropStrangerPacket(event->packet);
        return MPSYSTEM_NOTHING;
      }
      return Receive(event->packet, cleanUpOnLogout, userId, out);
    default:
      DebugError(kWhere, "Got unexpected event type: %d", static_cast<int>(event->type));
      // A connect is logged in either case, but only a peer without a role is refused.
      if (event->type == ENET_EVENT_TYPE_CONNECT && !MpSystemPeerRole(event->peer))
        MpSystemRefuseStranger(event->peer);
      return MPSYSTEM_NOTHING;
  }
}

// Handles at most one event per call, so several waiting messages need several ticks. The silence
// check at the end is reached only when no event was returned.
int MpSystemTick(u16 userId, MpSystemPlayerInfo* out) {
  if (!g_mps.loggedIn || !out) return MPSYSTEM_NOT_LOGGED_IN;
  if (!g_mps.host) {
    g_mps.loggedIn = false;
    return MPSYSTEM_NOT_LOGGED_IN;
  }
  ENetEvent event;
  // A timeout of 0 makes this a poll: it returns at once when nothing is waiting.
  int rc = enet_host_service(g_mps.host, &event, 0);
  if (rc > 0) {
    int code = MpSystemTick(&event, true, userId, out);
    if (code == MPSYSTEM_NOT_TAKEN) {
      DebugError(kWhere, "Got unexpected message: %d [%lu]",
                 event.packet->dataLength ? event.packet->data[0] : 0,
                 static_cast<unsigned long>(event.packet->dataLength));
      enet_packet_destroy(event.packet);
      return MPSYSTEM_NOTHING;
    }
    if (code == MPSYSTEM_LOGGED_OUT) DebugInfo("The user was logged out");
    return code;
  }
  if (rc < 0) DebugError(kWhere, "enet_host_service() returned %d", rc);
  f64 now = MpSystemNow();
  // The setting is in milliseconds and the clock values are compared in seconds, so 35000 becomes
  // 35.0.
  f64 limit = MpSystemSettingMs("LOBBY_KEEP_ALIVE_MS", 35000) / 1000.0;
  if (now - g_mps.lastKeepAlive > limit) {
    DebugInfo("MPSYSTEM> Logging out as no messages from server (%.1f, %.1f)", now,
              g_mps.lastKeepAlive);
    return LoggedOut(true);
  }
  return MPSYSTEM_NOTHING;
}
