/*
 * Fetches the list of players online from the lobby server into g_mps, where the accessors read
 * it. A single LIST message is sent, then a blocking loop handles events, adding one player for
 * each LIST_RESPONSE, until LIST_END completes the list. A disconnection, a closing program, a
 * player who joins or leaves, or a wait that runs out ends the fetch with false. It needs the host
 * that the log-in created.
 */
#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"

namespace {
const char* const kWhere = "MpSystemGetListOfPlayersOnline";
// The fetch ends when its wait has passed, and one more wait is granted when a LIST_RESPONSE
// came during it; what else the server sends meanwhile (its keep-alives) shortens nothing and
// lengthens nothing. A server that keeps the list coming without its end is given this many
// waits at most.
constexpr u32 kMostWaits = 3;

// The table id identifies a player in the list, so a repeated response does not add a second
// entry.
bool Known(u16 tableId) {
  for (int i = 0; i < g_mps.playerCount; ++i)
    if (g_mps.players[i].tableId == tableId) return true;
  return false;
}

void AddEntry(const MpLobbyPlayer& p, u16 userId, const char* ownName) {
  DebugInfo("MPSYSTEM> Received LIST_RESPONSE from QvServer [%u>%u %s]", p.ids.tableId,
            p.ids.userId, p.name);
  // Id and formatted name must both match, so another player with the same user id is still
  // listed. With a null ownName nobody is left out.
  bool own = p.ids.userId == userId && ownName && !strcmp(MpSytemFormatName(p.name), ownName);
  // Once the table is full, further players are dropped without an error.
  if (own || g_mps.playerCount >= MPSYSTEM_MAX_PLAYERS || Known(p.ids.tableId)) return;
  MpSystemReadPlayer(p, &g_mps.players[g_mps.playerCount++]);
}
}  // namespace

void MpSystemClearPlayersList() { g_mps.playerCount = 0; }
int MpSystemGetPlayerCount() { return g_mps.playerCount; }
// The pointer leads into the shared table, so the next fetch can overwrite what it shows. An index
// out of range gives null.
const MpSystemPlayer* MpSystemGetPlayer(int index) {
  return index >= 0 && index < g_mps.playerCount ? &g_mps.players[index] : nullptr;
}

// True only after LIST_END. After a time-out the table may hold part of the new list, or the old
// one if no response came.
bool MpSystemGetListOfPlayersOnline(const char* game, u16 userId, const char* ownName,
                                    char* errorText) {
  if (!g_mps.host) {
    DebugError(kWhere, "Server not setup");
    MpSystemSetError(errorText, "Internal Error (NS)");
    return false;
  }
  MpLobbyMessage m{};
  m.id = MP_LOBBY_LIST;
  snprintf(m.list.gameName, sizeof m.list.gameName, "%s", game ? game : "");
  // A LIST message is exactly 33 bytes on the wire; another result from the writer counts as
  // failure.
  u8 wire[33];
  if (MpLobbyMessageWrite(&m, wire, sizeof wire) != sizeof wire ||
      !MpSystemSendMessageToServer(wire, sizeof wire)) {
    DebugError(kWhere, "Could not send LIST message");
    MpSystemSetError(errorText, "Error communicating with server");
    return false;
  }
  DebugInfo("MPSYSTEM> Sending LIST request message to QVServer");
  const u32 wait = MpSystemSettingMs("LOBBY_LIST_WAIT_MS", 10000);
  u32 waitEnd = MpSystemStepDeadline(wait, 1);
  u32 grants = 1;
  const f64 since = MpSystemNow();
  bool anyResponse = false, responseSinceGrant = false;
  ENetEvent event;
  for (;;) {
    const int got = MpSystemWaitEvent(&event, wait, waitEnd, since);
    if (got == MPSYSTEM_WAIT_ENDING) {
      MpSystemSetError(errorText, MPSYSTEM_CLOSING_TEXT);
      return false;
    }
    if (got == 0) {
      // With the default of 10000 ms, responses during the first and second waits raise grants to
      // 2 and then 3, and the third wait is the last: about 30 seconds in all. A wait without a
      // response ends the fetch at once.
      if (!responseSinceGrant || grants == kMostWaits) break;
      responseSinceGrant = false;
      ++grants;
      waitEnd = MpSystemStepDeadline(wait, 1);
      continue;
    }
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      MpSystemForgetPeer(event.peer);
      MpSystemSetError(errorText,
                       "Disconnected from the Quorvane Server during communication (GL).");
      MpSystemCleanUp();
      return false;
    }
    if (event.type != ENET_EVENT_TYPE_RECEIVE) {
      DebugError(kWhere, "Got unexpected event type (GL): %d", static_cast<int>(event.type));
      continue;
    }
    // After true the packet is not touched here again, so the destroy at the end of the loop is
    // skipped.
    if (MpSystemTakeKeepAlive(event.packet, 0)) continue;
    const ENetPacket* p = event.packet;
    bool read = MpLobbyMessageRead(p->data, static_cast<u32>(p->dataLength), &m);
    // An unreadable message gets id 0 and so reaches the last branch, where it is logged.
    u8 id = read ? m.id : 0;
    if (id == MP_LOBBY_LIST_RESPONSE) {
      // The old list is kept until the first response, so it stays readable if the server does not
      // answer.
      if (!anyResponse) g_mps.playerCount = 0;
      AddEntry(m.player, userId, ownName);
      anyResponse = responseSinceGrant = true;
    } else if (id == MP_LOBBY_LIST_END) {
      DebugInfo("MPSYSTEM> Received LIST_END from QvServer");
      // An end without responses means nobody is online, so the old entries must go.
      if (!anyResponse) g_mps.playerCount = 0;
      enet_packet_destroy(event.packet);
      return true;
    } else if (id == MP_LOBBY_CONNECTION_REQUESTED) {
      // A request that finds this side in a blocking wait is answered busy at once.
      MpSystemHandleConnectionRequested(m.requested, 0, nullptr);
    } else if (id == MP_LOBBY_PLAYER_JOINED || id == MP_LOBBY_PLAYER_LEFT) {
      DebugInfo("MPSYSTEM> Got player joined/left while getting list");
      // The change makes the list being received out of date. It is emptied and the fetch fails
      // without an error text.
      g_mps.playerCount = 0;
      enet_packet_destroy(event.packet);
      return false;
    } else {
      DebugError(kWhere, "Got unexpected messeage (GL): %d [%lu]", p->dataLength ? p->data[0] : 0,
                 static_cast<unsigned long>(p->dataLength));
    }
    enet_packet_destroy(event.packet);
  }
  DebugInfo("MPSYSTEM> LIST_RESPONSE time-out");
  MpSystemSetError(errorText, "Problem getting list from the server.");
  return false;
}
