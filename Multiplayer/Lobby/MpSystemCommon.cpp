/*
 * Holds the lobby client's shared state and the helpers that its blocking steps and its event
 * handling build on. A blocking step takes an end time from MpSystemStepDeadline and calls
 * MpSystemWaitEvent, which services the host through MpSystemService and hands back only events of
 * the server's peer. Other peers' packets are destroyed and counted, and their connections
 * refused, before the caller sees them. Everything works on g_mps without locking, so it must stay
 * on one thread.
 */
#include <enet/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngWaits.h"
#include "Multiplayer/Transport/MpAddressText.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"
#include "Platform/PlatSettings.h"

// Zero would be a valid join type and is not the mark for a missing table id, so these two fields
// get their own empty values; the rest start as zero.
MpSystemState g_mps = [] {
  MpSystemState s{};
  s.tableId = MPSYSTEM_NO_TABLE_ID;
  s.joinType = MPSYSTEM_JOIN_UNKNOWN;
  return s;
}();
MpSystemHooks g_mpsHooks{};

void MpSystemSetHooks(const MpSystemHooks* hooks) { g_mpsHooks = hooks ? *hooks : MpSystemHooks{}; }

bool MpSystemSendLobbyMessage(const MpLobbyMessage& m) {
  u8 wire[MP_LOBBY_MAX_MESSAGE];
  u32 n = MpLobbyMessageWrite(&m, wire, sizeof wire);
  // A message that the writer turns into 0 bytes is not sent and counts as a failure.
  return n != 0 && MpSystemSendMessageToServer(wire, n);
}

void MpSystemClearRequests() {
  g_mps.requestCount = 0;
  memset(g_mps.slotState, 0, sizeof g_mps.slotState);
  memset(&g_mps.incoming, 0, sizeof g_mps.incoming);
  g_mps.incomingState = MPSYSTEM_INCOMING_NONE;
  g_mps.requestKept = false;
}

namespace {
constexpr f64 kStrangerReportSeconds = 1.0;
constexpr u32 kMostSettingMs = 600000;
}  // namespace

void MpSystemSetError(char* errorText, const char* text) {
  if (errorText) snprintf(errorText, MPSYSTEM_ERROR_SIZE, "%s", text);
}

f64 MpSystemNow() { return EngMiscUpdateTime(); }

u32 MpSystemSettingMs(const char* name, u32 fallback) {
  char text[16];
  if (!plat::SettingGet(name, text, sizeof text)) return fallback;
  char* end = nullptr;
  unsigned long ms = strtoul(text, &end, 10);
  // The first-digit test rules out what strtoul would accept: blanks, signs and leading zeros.
  // "250" passes, while "250ms" stops at the m and gives the fallback.
  if (text[0] < '1' || text[0] > '9' || *end != 0 || ms > kMostSettingMs) {
    DebugError("MpSystem", "Invalid %s setting <%s> - using %u ms", name, text, fallback);
    return fallback;
  }
  return static_cast<u32>(ms);
}

u16 MpSystemLobbyPort() {
  constexpr u16 kDefault = 2998;
  char text[8];
  if (!plat::SettingGet("LOBBY_PORT", text, sizeof text)) return kDefault;
  char* end = nullptr;
  unsigned long port = strtoul(text, &end, 10);
  // Port 0 fails on its first digit, and the upper limit keeps the cast to u16 from cutting the
  // number.
  if (text[0] < '1' || text[0] > '9' || *end != 0 || port > 65535) {
    DebugError("MpSystem", "Invalid LOBBY_PORT setting <%s> - using %u", text, kDefault);
    return kDefault;
  }
  return static_cast<u16>(port);
}

// Without the null test, a null peer would pass as the server whenever no server peer is set.
bool MpSystemFromServer(const ENetPeer* peer) { return peer && peer == g_mps.serverPeer; }

void MpSystemReportStrangerPackets(f64 now) {
  if (g_mps.strangerPackets)
    DebugInfo("MPSYSTEM> Dropped %u packets from peers other than the server", g_mps.strangerPackets);
  g_mps.strangerPackets = 0;
  g_mps.strangerReportTime = now;
}

// Takes ownership of the packet. If the first drop logs 1 and five more follow within a second,
// those are only counted; the next one after that second logs 6.
void MpSystemDropStrangerPacket(ENetPacket* packet) {
  if (packet) enet_packet_destroy(packet);
  ++g_mps.strangerPackets;
  f64 now = MpSystemNow();
  f64 since = now - g_mps.strangerReportTime;
  // A report time of 0 means nothing was reported yet. A clock that has gone backwards gives a
  // negative difference and also leads to a report, so the log cannot stay silent until the clock
  // catches up.
  if (g_mps.strangerReportTime != 0.0 && since >= 0.0 && since < kStrangerReportSeconds) return;
  MpSystemReportStrangerPackets(now);
}

void MpSystemRefuseStranger(ENetPeer* peer) {
  if (!peer) return;
  char from[MP_ADDRESS_TEXT_SIZE];
  DebugInfo("MPSYSTEM> Refusing a connection from %s", MpAddressText(peer->address, from));
  // ENet reuses peer records, so the tag must not pass to the next connection. The reset frees the
  // record at once, without telling the other side.
  peer->data = nullptr;
  enet_peer_reset(peer);
}

// Only a true answer takes the packet; on false the caller still owns it. A keep-alive for another
// user is destroyed too, but is neither echoed nor counted as a sign of life.
bool MpSystemTakeKeepAlive(ENetPacket* packet, u16 userId) {
  MpLobbyMessage m;
  if (!packet || packet->dataLength != 6 || packet->data[0] != MP_LOBBY_KEEP_ALIVE ||
      !MpLobbyMessageRead(packet->data, 6, &m))
    return false;
  u16 own = userId ? userId : g_mps.userId;
  if (own == 0 || m.ids.userId != own) {
    DebugError("MpSystemTick", "Got KEEP_ALIVE for Player %u>%u", m.ids.tableId, m.ids.userId);
  } else {
    if (!MpSystemSendMessageToServer(packet->data, 6))
      DebugError("MpSystemTick", "Could not send KEEP_ALIVE message");
    g_mps.lastKeepAlive = MpSystemNow();
    DebugInfo("MPSYSTEM> Received KEEP_ALIVE from QvServer (%.1f)", g_mps.lastKeepAlive);
  }
  enet_packet_destroy(packet);
  return true;
}

const char* MpSystemPeerRole(const ENetPeer* peer) {
  if (!peer) return nullptr;
  if (peer == g_mps.connectPeer) return "mps_peer";
  if (peer == g_mps.serverPeer) return "mps_qvserver_peer";
  return nullptr;
}

void MpSystemForgetPeer(const ENetPeer* peer) {
  if (!peer) return;
  // Two separate tests, because both fields may hold the same peer.
  if (g_mps.connectPeer == peer) g_mps.connectPeer = nullptr;
  if (g_mps.serverPeer == peer) g_mps.serverPeer = nullptr;
}

// ENet's clock is a 32-bit millisecond count that may wrap, so compare the result with
// ENET_TIME_LESS, not with <. Three waits of 500 ms end 1500 ms from now.
u32 MpSystemStepDeadline(u32 waitMs, u32 waits) { return enet_time_get() + waitMs * waits; }

int MpSystemService(ENetEvent* event, u32 ms, f64 since) {
  const u32 start = enet_time_get();
  for (;;) {
    if (!EngMiscDuringWait(since)) {
      DebugInfo("MPSYSTEM> %s", MPSYSTEM_CLOSING_TEXT);
      return MPSYSTEM_WAIT_ENDING;
    }
    if (!g_mps.host) return 0;
    const u32 spent = ENET_TIME_DIFFERENCE(enet_time_get(), start);
    // The time left is measured from the start, so slow work between the steps shortens the wait
    // instead of extending it. With ms 0 the host is still serviced once.
    const u32 left = spent < ms ? ms - spent : 0;
    const int rc = enet_host_service(g_mps.host, event, std::min(left, ENG_WAIT_STEP_MS));
    if (rc < 0) {
      DebugError("MpSystem", "enet_host_service() returned %d", rc);
      return 0;
    }
    if (rc > 0) return 1;
    // What was left fitted into the step just done, so the wait is over.
    if (left <= ENG_WAIT_STEP_MS) return 0;
  }
}

int MpSystemWaitEvent(ENetEvent* event, u32 waitMs, u32 deadlineMs, f64 since) {
  while (g_mps.host) {
    u32 now = enet_time_get();
    if (!ENET_TIME_LESS(now, deadlineMs)) return 0;
    u32 left = ENET_TIME_DIFFERENCE(deadlineMs, now);
    int rc = MpSystemService(event, waitMs < left ? waitMs : left, since);
    if (rc <= 0) return rc;
    ENetPeer* peer = event->peer;
    // Until the server's peer is known, the connection started to it counts as ours; afterwards
    // only the server's peer does.
    bool ours = peer == g_mps.serverPeer || (!g_mps.serverPeer && peer == g_mps.connectPeer);
    if (ours) return 1;
    // A stranger's event never answers the step; the step's deadline still holds.
    if (event->type == ENET_EVENT_TYPE_RECEIVE) MpSystemDropStrangerPacket(event->packet);
    if (event->type == ENET_EVENT_TYPE_CONNECT) MpSystemRefuseStranger(peer);
  }
  return 0;
}

void MpSystemReadPlayer(const MpLobbyPlayer& in, MpSystemPlayer* out) {
  memset(out, 0, sizeof *out);
  out->tableId = in.ids.tableId;
  out->userId = in.ids.userId;
  snprintf(out->name, sizeof out->name, "%s", in.name);
  out->country = in.countryPos;
  out->platform = static_cast<u8>(in.platform);
}

void MpSystemFillInfo(const MpSystemPlayer& player, MpSystemPlayerInfo* out) {
  if (!out) return;
  // Clearing first leaves no old bytes behind the name. Callers without interest in the player
  // pass a null out.
  memset(out, 0, sizeof *out);
  memcpy(out->name, player.name, sizeof out->name);
  out->name[sizeof out->name - 1] = 0;
  out->country = player.country;
  out->platform = player.platform;
}
