// The lobby client's module state and the helpers its files share.
#pragma once
#include <enet/enet.h>

#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Multiplayer/Lobby/MpSystem.h"

struct MpSystemState {
  ENetHost* host;
  ENetPeer* connectPeer;  // "MPS MAIN": the connection started to the server
  ENetPeer* serverPeer;   // "MPS QV SERVER": the server's CONNECT; every lobby message goes to it
  bool enetStarted;
  bool loggedIn;
  u16 tableId;
  u16 userId;  // the logged-in player's, for keep-alives during the blocking waits
  f64 lastKeepAlive;
  char serverAddress[MPSYSTEM_SERVER_ADDRESS_SIZE];
  i32 connectAttempts;
  char stunAddress[MPSYSTEM_ADDRESS_SIZE];
  u16 stunPort;
  bool haveStunAddress;
  i32 stunTries;
  MpSystemPlayer players[MPSYSTEM_MAX_PLAYERS];
  i32 playerCount;
  MpSystemPlayersChangedFn playersChanged;
  MpSystemConnectionResponseFn connectionResponse;
  MpSystemLoggedOutFn loggedOut;
  u8 login[298];
  // Packets from peers other than the server's, dropped since the last report.
  u32 strangerPackets;
  f64 strangerReportTime;

  // Outgoing play requests, one slot per opponent asked.
  i32 requestCount;
  u8 slotState[MPSYSTEM_MAX_OPPONENTS];
  u16 slotOwnUserId[MPSYSTEM_MAX_OPPONENTS];
  u16 slotOpponentUserId[MPSYSTEM_MAX_OPPONENTS];
  u16 slotOpponentTableId[MPSYSTEM_MAX_OPPONENTS];
  MpSystemJoinOpponent accepted[MPSYSTEM_MAX_OPPONENTS];
  // The one incoming request.
  MpSystemIncomingRequest incoming;
  u8 incomingState;
  f64 incomingTime;
  // A request whose sender the list did not name, kept for the next fetch of the list.
  MpLobbyConnectionRequested keptRequest;
  bool requestKept;

  // The join.
  MpSystemJoinDescriptor join;
  ENetPeer* joinPeers[MPSYSTEM_MAX_OPPONENTS][MPSYSTEM_JOIN_KINDS];
  ENetPeer* joinConnected[MPSYSTEM_MAX_OPPONENTS][MPSYSTEM_JOIN_KINDS];
  bool connectedKinds[MPSYSTEM_MAX_OPPONENTS][MPSYSTEM_JOIN_KINDS];
  f64 lastJoinSent[MPSYSTEM_MAX_OPPONENTS];
  f64 lastJoinDoneSent[MPSYSTEM_MAX_OPPONENTS];
  i8 joinType;
  // Why the last join failed, in the words of its log line, for the caller's error text.
  const char* joinFailure;
};

extern MpSystemState g_mps;

// The English error text for the caller's buffer (MPSYSTEM_ERROR_SIZE bytes; may be null).
void MpSystemSetError(char* errorText, const char* text);
// The program clock, brought up to date.
f64 MpSystemNow();
// A millisecond setting, or fallback when it is not a number of 1 to 600000.
u32 MpSystemSettingMs(const char* name, u32 fallback);
u16 MpSystemLobbyPort();

// Lobby messages are taken from the server's peer only.
bool MpSystemFromServer(const ENetPeer* peer);
// Destroys a stranger's packet, with one log line a second at most.
// Logs the datagrams dropped since the last report, if any, and counts afresh from `now`.
void MpSystemReportStrangerPackets(f64 now);
void MpSystemDropStrangerPacket(ENetPacket* packet);
// Refuses a connection from a peer the lobby did not ask for.
void MpSystemRefuseStranger(ENetPeer* peer);
// A KEEP_ALIVE for the logged-in player is echoed and refreshes the time stamp; true when the
// packet was one (it is then destroyed). userId 0 stands for the logged-in player's own.
bool MpSystemTakeKeepAlive(ENetPacket* packet, u16 userId);
// The lobby peer the event's peer is, as "mps_peer", "mps_qvserver_peer" or nullptr.
const char* MpSystemPeerRole(const ENetPeer* peer);
// Forgets a peer wherever the module holds it.
void MpSystemForgetPeer(const ENetPeer* peer);

// The lobby host serviced for at most ms from a blocking wait begun at since (the program's
// clock), a frame at a time, the window looked after in between (EngMiscDuringWait). 1 with an
// event, 0 when none came (or ENet failed), MPSYSTEM_WAIT_ENDING when the program is to end.
constexpr int MPSYSTEM_WAIT_ENDING = -1;
int MpSystemService(ENetEvent* event, u32 ms, f64 since);
// The error text of a wait that the program's end cut short.
constexpr const char* MPSYSTEM_CLOSING_TEXT = "The program is closing.";
// One wait of a blocking step begun at since: services the host for at most waitMs, never past
// deadlineMs (ENet's clock). 1 with an event from the server (or its CONNECT), 0 when the time
// passed, MPSYSTEM_WAIT_ENDING when the program is to end; strangers' events are dealt with
// inside.
int MpSystemWaitEvent(ENetEvent* event, u32 waitMs, u32 deadlineMs, f64 since);
// The absolute end of a blocking step whose waits are waitMs each.
u32 MpSystemStepDeadline(u32 waitMs, u32 waits);
void MpSystemReadPlayer(const MpLobbyPlayer& in, MpSystemPlayer* out);
void MpSystemFillInfo(const MpSystemPlayer& player, MpSystemPlayerInfo* out);
// Writes and sends one lobby message to the server.
bool MpSystemSendLobbyMessage(const MpLobbyMessage& m);
// The request slots and the incoming request are emptied (no message is sent).
void MpSystemClearRequests();
// The event handler's rules for a play request and for an answer.
int MpSystemHandleConnectionRequested(const MpLobbyConnectionRequested& m, u16 userId,
                                      MpSystemPlayerInfo* out);
int MpSystemHandleConnectionResponse(const MpLobbyConnectionResponse& m, u16 userId,
                                     MpSystemPlayerInfo* out);
extern MpSystemHooks g_mpsHooks;
// Disconnects and forgets every join peer and join connected peer.
void MpSystemDropJoinPeers();
// The join's connections (MpSystemJoinPeers.cpp).
bool MpSystemJoinMatchConnect(ENetPeer* peer, int* opp, int* kind);
bool MpSystemJoinForgetPeer(const ENetPeer* peer);
bool MpSystemJoinOpponentConnected(int opp);
