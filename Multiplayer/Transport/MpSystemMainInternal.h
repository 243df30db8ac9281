// The transport's selected record and the helpers its MpSystemMain*.cpp files share; included by
// those files only. Each helper is described where it is defined.
#pragma once
#include "Multiplayer/Transport/MpSystemMain.h"

namespace mpsm {

// MpSystemMain.cpp: the record the operations work on (MpSystemMainUseState), the log tags.
extern MpSystemMainState* g_state;
const char* PeerName(const ENetPeer* peer);
void SetPeerName(ENetPeer* peer, const char* name);

// MpSystemMainHosts.cpp: the limits and the datagram count given to every host of the link.
void ConfigureHost(ENetHost* host);

// MpSystemMainAccepted.cpp: each opponent's accepted peers.
int AcceptedOpp(const ENetPeer* peer);
bool Accept(int opp, ENetPeer* peer);
void ForgetAccepted(const ENetPeer* peer);
void ClearAccepted(int opp);
int AcceptByAddress(ENetPeer* peer);

// MpSystemMainSearch.cpp: the client's search started again at the same address.
void RestartSearch();

// MpSystemMainConnect.cpp: connection events, the client's confirmation, the handshakes.
bool HandleConnect(ENetHost* host, ENetPeer* peer);
void ConfirmServer(const ENetHost* host, bool heardFromHost);
void KeepHandshakesAsLong(ENetHost* host);

// MpSystemMainReceive.cpp: a disconnection event.
bool HandleDisconnect(ENetHost* host, ENetPeer* peer);

// MpSystemMainWatch.cpp: the link's time-out, set on its peers, and its watch each frame.
u32 LinkTimeoutMs();
void ApplyPeerTimeouts(ENetPeer* peer);
void WatchLink(ENetHost* host);

}  // namespace mpsm
