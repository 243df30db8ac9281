// The join's connections: opened for a PEER_JOIN, matched to CONNECT events, kept or dropped at
// the hand-over to the game transport; and the join type.
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"
#include "Multiplayer/Transport/MpSystemMain.h"

namespace {
// Indexed by the join kind, so the order must follow the values of the MPSYSTEM_JOIN_ constants.
const char* const kKindNames[MPSYSTEM_JOIN_KINDS] = {"LOCAL", "NET", "STUN"};
constexpr size_t kJoinChannels = 2;

// "MPS.S JOIN PEER LOCAL 1" and "MPS.S OPP 1 LOCAL JOIN", with "MPS.C" for the client role.
const char* Tag(bool connected, int opp, int kind) {
  // The buffers are static, one for each role, state, opponent and kind, because a peer's data
  // field keeps the pointer after the call. With one shared buffer, tagging a second peer would
  // change the text of the first.
  static char tags[2][2][MPSYSTEM_MAX_OPPONENTS][MPSYSTEM_JOIN_KINDS][32];
  int role = g_mps.join.role == MPSYSTEM_ROLE_CLIENT ? 1 : 0;
  char* tag = tags[role][connected][opp][kind];
  const char side = role ? 'C' : 'S';
  if (connected)
    snprintf(tag, 32, "MPS.%c OPP %d %s JOIN", side, opp + 1, kKindNames[kind]);
  else
    snprintf(tag, 32, "MPS.%c JOIN PEER %s %d", side, kKindNames[kind], opp + 1);
  return tag;
}

// A kind other than LOCAL or NET gives the STUN address, so the caller has to pass a valid kind.
const MpLobbyAddress& AddressOf(const MpSystemJoinOpponent& o, int kind) {
  return kind == MPSYSTEM_JOIN_LOCAL ? o.addresses.local
         : kind == MPSYSTEM_JOIN_NET ? o.addresses.net
                                     : o.addresses.stun;
}

// An empty text, the wildcard address and loopback cannot lead to another computer.
bool Unusable(const char* ip) {
  return !ip[0] || !strcmp(ip, "0.0.0.0") || !strcmp(ip, "127.0.0.1");
}

// One of this computer's own addresses at the lobby host's own port: a connection there would be
// to this side itself.
bool OwnAddress(const MpLobbyAddress& a) {
  // The port is compared first: another program or player behind the same address has a different
  // port and is still worth a connection. Without a host nothing counts as own.
  if (!g_mps.host || a.port != g_mps.host->address.port) return false;
  char local[MPSYSTEM_ADDRESS_SIZE] = "";
  if (MpSystemGetLocalIpAddress(local) && !strcmp(local, a.ip)) return true;
  return g_mps.haveStunAddress && !strcmp(g_mps.stunAddress, a.ip);
}

// Only starts an attempt. enet_host_connect returns at once, and success shows later as a CONNECT
// event that MpSystemJoinMatchConnect ties back to the slot filled here. A failure is logged and
// leaves the slot as it was, so the other kinds can still succeed.
void Connect(int opp, int kind, const MpLobbyAddress& a) {
  ENetAddress address;
  if (!MpSystemMainParseIpv4(a.ip, &address) || a.port == 0) {
    DebugError("MpSystemHandleHostPeerJoinMsg", "Could not create join peer %d:%d at [%s:%d]", opp,
               kind, a.ip, a.port);
    return;
  }
  address.port = a.port;
  if (g_mps.joinPeers[opp][kind])
    DebugInfo("MPSYSTEM> Waring: already have join peer %d:%d - overwriting [%s:%d]", opp, kind,
              a.ip, a.port);
  ENetPeer* peer = enet_host_connect(g_mps.host, &address, kJoinChannels, 0);
  if (!peer) {
    DebugError("MpSystemHandleHostPeerJoinMsg", "Could not create join peer %d:%d at [%s:%d]", opp,
               kind, a.ip, a.port);
    return;
  }
  // This tag marks an attempt; MpSystemJoinMatchConnect replaces it with the "OPP" form once the
  // peer is connected. The cast is needed because ENet's data field is a plain void pointer.
  peer->data = const_cast<char*>(Tag(false, opp, kind));
  g_mps.joinPeers[opp][kind] = peer;
  DebugInfo("MPSYSTEM> Created join peer %d:%d at [%s:%d]", opp, kind, a.ip, a.port);
}

// Compares address and port, not the pointers. When both sides connect to each other, the incoming
// connection has an ENetPeer of its own beside the outgoing one, though both lead to the same
// opponent. A null on either side never matches.
bool SameAddress(const ENetPeer* a, const ENetPeer* b) {
  return a && b && a->address.host == b->address.host && a->address.port == b->address.port;
}
}  // namespace

// Returns the opponent's index, or -1 when the message is malformed, names a pair that is not part
// of this join, or comes while there is no host. An index does not promise that an attempt was
// started: each address may have been skipped or have failed.
int MpSystemHandleHostPeerJoinMsg(const u8* message, u32 length) {
  const char* where = "MpSystemHandleHostPeerJoinMsg";
  MpLobbyMessage m;
  if (length != 208 || !MpLobbyMessageRead(message, length, &m) || m.id != MP_LOBBY_PEER_JOIN) {
    DebugError(where, "Bad length for PEER_JOIN %lu.", static_cast<unsigned long>(length));
    return -1;
  }
  const MpLobbyPeerJoin& pj = m.peerJoin;
  int opp = -1;
  // Both user ids must fit the same entry, since one side alone could belong to another pair. The
  // loop stops at the first match.
  for (int i = 0; i < g_mps.join.opponentCount && opp < 0; ++i)
    if (pj.addressee.userId == g_mps.join.opponents[i].ownUserId &&
        pj.opponent.userId == g_mps.join.opponents[i].opponentUserId)
      opp = i;
  if (opp < 0 || !g_mps.host) {
    DebugError(where, "Received unexpected PEER_JOIN from %u>%u to %u>%u.", pj.opponent.tableId,
               pj.opponent.userId, pj.addressee.tableId, pj.addressee.userId);
    return -1;
  }
  const MpLobbyAddresses& got = pj.opponentAddresses;
  DebugInfo(
      "MPSYSTEM> Received PEER_JOIN from QVServer (opp: %d  from: %u:%u   local: %s:%u   "
      "net: %s:%u   stun: %s:%u)",
      opp, pj.opponent.tableId, pj.opponent.userId, got.local.ip, got.local.port, got.net.ip,
      got.net.port, got.stun.ip, got.stun.port);
  // The addresses to connect to are the ones kept from the request exchange.
  const MpSystemJoinOpponent& o = g_mps.join.opponents[opp];
  const MpLobbyAddress& local = o.addresses.local;
  const MpLobbyAddress& net = o.addresses.net;
  const MpLobbyAddress& stun = o.addresses.stun;
  // LOCAL and NET are tried side by side, not one after the other, so both may connect; the
  // hand-over later picks one and drops the rest.
  if (!Unusable(local.ip) && !OwnAddress(local)) {
    DebugInfo("MPSYSTEM> Join peer [%d:%d] Using local address: %s:%d", opp, MPSYSTEM_JOIN_LOCAL,
              local.ip, local.port);
    Connect(opp, MPSYSTEM_JOIN_LOCAL, local);
  }
  // A player without address translation reports the same address twice, and a second attempt
  // would only duplicate the first. If the local address was skipped as unusable or own, an equal
  // net address is rightly skipped with it.
  if (!strcmp(net.ip, local.ip) && net.port == local.port) {
    DebugInfo("MPSYSTEM> Ignoring public as has same address as local");
  } else if (!Unusable(net.ip) && !OwnAddress(net)) {
    DebugInfo("MPSYSTEM> Join peer [%d:%d] Using net address: %s:%d", opp, MPSYSTEM_JOIN_NET,
              net.ip, net.port);
    Connect(opp, MPSYSTEM_JOIN_NET, net);
  }
  if (!strcmp(stun.ip, net.ip) && stun.port == net.port)
    DebugInfo("MPSYSTEM> Ignoring stun as has same address as public");
  else if (!strcmp(stun.ip, local.ip) && stun.port == local.port)
    DebugInfo("MPSYSTEM> Ignoring stun as has same address as local");
  return opp;
}

// Matches a CONNECT to the join peer of the same address; false for a stranger's.
bool MpSystemJoinMatchConnect(ENetPeer* peer, int* opp, int* kind) {
  // The slots are searched in order of opponent, then kind, and the first with the same address
  // takes the connection.
  for (int i = 0; i < g_mps.join.opponentCount; ++i)
    for (int k = 0; k < MPSYSTEM_JOIN_KINDS; ++k) {
      if (!SameAddress(g_mps.joinPeers[i][k], peer)) continue;
      peer->data = const_cast<char*>(Tag(true, i, k));
      // Stored apart from joinPeers because the connected peer can be another object than the
      // attempt, for example when the opponent's own connection arrived first. The hand-over needs
      // both.
      g_mps.joinConnected[i][k] = peer;
      g_mps.connectedKinds[i][k] = true;
      *opp = i;
      *kind = k;
      return true;
    }
  return false;
}

// A join peer's disconnection (ENet gave up on an attempt) ends that pair alone.
bool MpSystemJoinForgetPeer(const ENetPeer* peer) {
  // Searches the full table and does not stop at a hit, because the same peer can stand in
  // joinPeers and in joinConnected. Leaving either pointer would let later code use a peer that
  // ENet has already released.
  bool known = false;
  for (int i = 0; i < MPSYSTEM_MAX_OPPONENTS; ++i)
    for (int k = 0; k < MPSYSTEM_JOIN_KINDS; ++k) {
      if (g_mps.joinPeers[i][k] == peer) {
        g_mps.joinPeers[i][k] = nullptr;
        known = true;
      }
      if (g_mps.joinConnected[i][k] == peer) {
        g_mps.joinConnected[i][k] = nullptr;
        g_mps.connectedKinds[i][k] = false;
        known = true;
      }
    }
  return known;
}

// True as soon as one kind is connected. The index is not checked, so it must be below
// MPSYSTEM_MAX_OPPONENTS.
bool MpSystemJoinOpponentConnected(int opp) {
  for (int k = 0; k < MPSYSTEM_JOIN_KINDS; ++k)
    if (g_mps.connectedKinds[opp][k] && g_mps.joinConnected[opp][k]) return true;
  return false;
}

// Disconnects every peer still in the tables and empties them. A peer that must survive has to be
// taken out of its slots first, as the hand-over does.
void MpSystemDropJoinPeers() {
  for (int i = 0; i < MPSYSTEM_MAX_OPPONENTS; ++i)
    for (int k = 0; k < MPSYSTEM_JOIN_KINDS; ++k) {
      ENetPeer* join = g_mps.joinPeers[i][k];
      ENetPeer* connected = g_mps.joinConnected[i][k];
      g_mps.joinPeers[i][k] = nullptr;
      g_mps.joinConnected[i][k] = nullptr;
      g_mps.connectedKinds[i][k] = false;
      if (join) MpSystemSafeDisconnectPeerNow(join);
      // When the attempt itself became the connection, both pointers are equal and the peer must
      // be disconnected once, not twice.
      if (connected && connected != join) MpSystemSafeDisconnectPeerNow(connected);
    }
}

// Corrects the kind by the address actually used: NET or STUN with a private address becomes
// LOCAL, and LOCAL with a public address becomes NET. STUN with a public address stays STUN. A
// null or empty address leaves the join type unchanged.
void MpSystemSetJoinType(const char* ip, i8 kind) {
  if (!ip || !ip[0]) return;
  bool isPrivate = MpSystemIsPrivateIpAddress(ip);
  if ((kind == MPSYSTEM_JOIN_NET || kind == MPSYSTEM_JOIN_STUN) && isPrivate) {
    g_mps.joinType = MPSYSTEM_JOIN_LOCAL;
    DebugInfo("MPSYSTEM>  Join type set to local [ip: %s]", ip);
  } else if (kind == MPSYSTEM_JOIN_LOCAL && !isPrivate) {
    g_mps.joinType = MPSYSTEM_JOIN_NET;
    DebugInfo("MPSYSTEM>  Join type set to net [ip: %s]", ip);
  } else {
    g_mps.joinType = kind;
    if (kind == MPSYSTEM_JOIN_LOCAL)
      DebugInfo("MPSYSTEM>  Join type is local [ip: %s]", ip);
    else if (kind == MPSYSTEM_JOIN_NET)
      DebugInfo("MPSYSTEM>  Join type is net [ip: %s]", ip);
    else if (kind == MPSYSTEM_JOIN_STUN)
      DebugInfo("MPSYSTEM>  Join type is stun [ip: %s]", ip);
    else
      DebugInfo("MPSYSTEM>  *** Join type is unknown [ip: %s] *** ", ip);
  }
}

i8 MpSystemGetJoinType() { return g_mps.joinType; }

namespace {
// Every peer of the host that the transport does not take and that is not from the kept
// opponent's address is reset: nothing of a stranger survives the hand-over.
void ResetOthers(const ENetPeer* kept[], int keptCount) {
  for (size_t i = 0; i < g_mps.host->peerCount; ++i) {
    ENetPeer* p = &g_mps.host->peers[i];
    // peerCount is the capacity of the host, so the walk also meets free slots, which need no
    // reset.
    if (p->state == ENET_PEER_STATE_DISCONNECTED) continue;
    bool keep = false;
    // The address test also spares a second connection with the same opponent, such as the attempt
    // beside the accepted one.
    for (int k = 0; k < keptCount && !keep; ++k) keep = p == kept[k] || SameAddress(p, kept[k]);
    if (!keep) {
      DebugInfo("MPSYSTEM> Resetting peer <%s> at the hand-over",
                p->data ? static_cast<const char*>(p->data) : "no data");
      p->data = nullptr;
      // enet_peer_reset drops the peer at once without telling the other side and without a
      // DISCONNECT event, so the transport will not see an event for it.
      enet_peer_reset(p);
    }
  }
}
}  // namespace

namespace {
const char* const kHandOver = "MpSystemSetupMpMainAfterSuccesfullJoin";

// The hand-over cannot go on: logged, and the join's failure names it.
bool HandOverFails(const char* reason) {
  DebugError(kHandOver, "%s", reason);
  g_mps.joinFailure = reason;
  return false;
}
}  // namespace

// Turns the finished join into a game connection: chooses the peer to keep, leaves the lobby,
// removes the other peers and gives the ENet host to the transport. False means nothing was handed
// over; with no connected peer it returns false without recording a failure.
bool MpSystemSetupMpMainAfterSuccesfullJoin() {
  if (g_mps.join.opponentCount != 1) return HandOverFails("Not setup yet for > 1 opps");
  bool server = g_mps.join.role == MPSYSTEM_ROLE_SERVER;
  ENetPeer* oppPeers[MPSM_MAX_OPPS] = {};
  ENetPeer* search = nullptr;
  ENetPeer* serverPeer = nullptr;
  const int opp = 0;
  int kind = 0;
  // Takes the lowest connected kind. If slots 1 and 2 are both connected, the search stops at 1
  // and the connection of kind 2 is dropped below.
  while (kind < MPSYSTEM_JOIN_KINDS &&
         !(g_mps.connectedKinds[opp][kind] && g_mps.joinConnected[opp][kind]))
    ++kind;
  if (kind == MPSYSTEM_JOIN_KINDS) return false;
  ENetPeer* connected = g_mps.joinConnected[opp][kind];
  ENetPeer* join = g_mps.joinPeers[opp][kind];
  static const char* const kKindWords[] = {"Local", "Net", "Stun"};
  if (connected->data)
    DebugInfo("MPSYSTEM> Opp %d: <%s> %s connection successful!", opp,
              static_cast<const char*>(connected->data), kKindWords[kind]);
  else
    DebugInfo("MPSYSTEM> Opp %d: %s connection successful!", opp, kKindWords[kind]);
  // Set beforehand because MpSystemSetJoinType changes nothing when the address is empty.
  g_mps.joinType = static_cast<i8>(kind);
  MpSystemSetJoinType(AddressOf(g_mps.join.opponents[opp], kind).ip, static_cast<i8>(kind));
  if (server) {
    oppPeers[opp] = connected;
    if (join != connected)
      DebugError(kHandOver, "Warngin: join peers are not the same [%d][%d]", opp, kind);
  } else {
    // The client transport takes two peers, its own attempt and the connection, which may be the
    // same object. The server needs the connection alone, so a difference is only logged there.
    search = join;
    serverPeer = connected;
    if (!search) return HandOverFails("No client search peer for opp 0");
  }
  // Emptied before MpSystemDropJoinPeers, which would otherwise disconnect the very connection
  // being kept.
  g_mps.joinPeers[opp][kind] = nullptr;
  g_mps.joinConnected[opp][kind] = nullptr;
  MpSystemJoinShowMessage("Cleaning up...");
  // Called while the server's peer still exists, because a LOGOUT can only go out over that
  // connection.
  g_mpsHooks.logoutAfterJoin();
  DebugInfo("MPSYSTEM> Disconnecting unused connections...");
  MpSystemDropJoinPeers();
  DebugInfo("MPSYSTEM> Removing qvserver and qvserver_peer...");
  if (!g_mps.host) return HandOverFails("Serve peer does not exist (1)");
  // Both pointers can name the same peer, which is then disconnected only by the next statement.
  if (g_mps.connectPeer && g_mps.connectPeer != g_mps.serverPeer)
    MpSystemSafeDisconnectPeerNow(g_mps.connectPeer);
  if (g_mps.serverPeer) MpSystemSafeDisconnectPeerNow(g_mps.serverPeer);
  g_mps.connectPeer = nullptr;
  g_mps.serverPeer = nullptr;
  const ENetPeer* kept[] = {connected, search};
  // On the server side search is null, so only the first entry counts.
  ResetOthers(kept, search ? 2 : 1);
  MpSystemJoinShowMessage("Connected OK");
  ENetHost* host = g_mps.host;
  // Ownership of the host passes to the transport, so the lobby state gives up its pointer before
  // the call.
  g_mps.host = nullptr;
  g_mps.loggedIn = false;
  if (server)
    MpSystemMainOverwriteVarsForServer(host, oppPeers);
  else
    MpSystemMainOverwriteVarsForClient(host, search, serverPeer);
  return true;
}

// A null text goes straight to the hook and is not logged; other texts are logged before they are
// shown.
void MpSystemJoinShowMessage(const char* text) {
  if (!text) {
    g_mpsHooks.showMessage(nullptr);
    return;
  }
  DebugInfo("MPSYSTEM>");
  DebugInfo("MPSYSTEM> * %s *", text);
  DebugInfo("MPSYSTEM>");
  if (!g_mpsHooks.showMessage(text)) DebugError("MpSystemJoinShowMessage", "Cannot show message");
}

// Points into the shared state, so the contents change as the join goes on.
const MpSystemJoinDescriptor* MpSystemGetJoinDescriptor() { return &g_mps.join; }
