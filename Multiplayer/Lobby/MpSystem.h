// The lobby client: the player's addresses, the log-in at the lobby server for one game, the
// list of the other players online and its changes, the server's keep-alives, the log-out. One
// module state on the main thread; the log-in and the list fetch block the frame loop for their
// waits (each step also has an absolute deadline), the frame poll never waits.
//
// Lobby messages are taken only from the server's peer: a stranger's packets on the player's
// port are dropped (one log line a second at most), a stranger's connection is refused, and only
// the server peer's disconnection logs the player out.
#pragma once
#include <enet/enet.h>

#include "Engine/Core/EngTypes.h"
#include "Multiplayer/Lobby/MpLobbyMessages.h"

constexpr int MPSYSTEM_MAX_PLAYERS = 100;
constexpr int MPSYSTEM_NAME_SIZE = 64;
constexpr int MPSYSTEM_ADDRESS_SIZE = 64;  // the address services' ip outputs
constexpr int MPSYSTEM_HOST_NAME_SIZE = 256;
constexpr int MPSYSTEM_ERROR_SIZE = 512;  // every errorText argument
constexpr int MPSYSTEM_SERVER_ADDRESS_SIZE = 16;
constexpr u16 MPSYSTEM_NO_TABLE_ID = 65535;
constexpr int MPSYSTEM_MAX_STUN_TRIES = 2;
constexpr int MPSYSTEM_MAX_OPPONENTS = 4;
constexpr int MPSYSTEM_JOIN_KINDS = 3;  // local, net, STUN

// One other player online.
struct MpSystemPlayer {
  u16 tableId;
  u16 userId;
  char name[MPSYSTEM_NAME_SIZE];  // at most 63 characters
  i32 country;                    // the country table's index, -1 unknown
  u8 platform;                    // 'W', 'M', 'I' or other
};

// The player of a tick's event.
struct MpSystemPlayerInfo {
  char name[MPSYSTEM_NAME_SIZE];
  i32 country;
  u8 platform;
};

// One opponent of a join: this side's ids towards it, its ids and its three addresses.
struct MpSystemJoinOpponent {
  u16 ownTableId;
  u16 ownUserId;
  u16 opponentTableId;
  u16 opponentUserId;
  MpLobbyAddresses addresses;  // net (public), local, STUN
};

// The one pending incoming play request.
struct MpSystemIncomingRequest {
  u16 requesterTableId;
  u16 requesterUserId;
  MpLobbyAddresses requesterAddresses;
  u16 ownTableId;
  u16 ownUserId;
  char requesterName[MPSYSTEM_NAME_SIZE];
  i32 requesterCountry;
  i32 requesterPlatform;
};

// Outgoing slot states and incoming request states.
enum : u8 {
  MPSYSTEM_SLOT_NONE = 0,
  MPSYSTEM_SLOT_WAITING = 1,
  MPSYSTEM_SLOT_ACCEPTED = 2,
  MPSYSTEM_SLOT_ALL_READY = 3
};
enum : u8 {
  MPSYSTEM_INCOMING_NONE = 0,
  MPSYSTEM_INCOMING_PENDING = 1,
  MPSYSTEM_INCOMING_ACCEPTED = 2
};

// The join's roles and kinds of address.
enum : u8 { MPSYSTEM_ROLE_SERVER = 0, MPSYSTEM_ROLE_CLIENT = 1 };
enum : i8 {
  MPSYSTEM_JOIN_UNKNOWN = -1,
  MPSYSTEM_JOIN_LOCAL = 0,
  MPSYSTEM_JOIN_NET = 1,
  MPSYSTEM_JOIN_STUN = 2
};

struct MpSystemJoinDescriptor {
  u8 role;
  i32 opponentCount;
  MpSystemJoinOpponent opponents[MPSYSTEM_MAX_OPPONENTS];
};

// LOGOUT for the logged-in player without cancelling anything: the lobby's part of the log-out
// after a successful join (the join has taken the requests over).
bool MpSystemLogoutAfterJoin();
void MpSystemCleanUp();
// The lobby's shut-down after a failed join: the lobby host and the transport (the clean-up)
// and the saved network game's state.
void MpSystemShutdownAfterFailedJoin();

// What the join reaches above the lobby client. showMessage shows a status text until the next
// one, or with nullptr until the join has ended: the window is drawn again while the join
// waits. The empty answers: no toolkit shows a status text (false), the log-out after a join
// is the lobby's own (LOGOUT without cancelling) and the shut-down after a failed one the
// lobby's own (MpSystemShutdownAfterFailedJoin).
struct MpSystemHooks {
  bool (*showMessage)(const char* text) = [](const char*) { return false; };
  void (*logoutAfterJoin)() = [] { MpSystemLogoutAfterJoin(); };
  void (*shutdown)() = [] { MpSystemShutdownAfterFailedJoin(); };
};
// Replaces the module's table with a copy of hooks; nullptr restores the empty answers.
void MpSystemSetHooks(const MpSystemHooks* hooks);

using MpSystemPlayersChangedFn = void (*)();
using MpSystemConnectionResponseFn = void (*)(int slot, u8 status, const char* text);
using MpSystemLoggedOutFn = void (*)();

// The codes of both MpSystemTick forms.
enum : int {
  MPSYSTEM_LOGGED_OUT = -2,     // the server's LOGOUT, its disconnection, or its silence
  MPSYSTEM_NOT_LOGGED_IN = -1,  // the frame poll only
  MPSYSTEM_NOTHING = 0,
  MPSYSTEM_PLAYER_JOINED = 1,  // out filled
  MPSYSTEM_PLAYER_LEFT = 2,    // out filled
  MPSYSTEM_REQUEST = 3,        // a play request arrived; out filled with the requester
  MPSYSTEM_REFUSED = 4,        // the request answered or made was refused or cancelled
  MPSYSTEM_ALL_READY = 5,      // all players are ready: the join starts (accepting side)
  MPSYSTEM_FETCH_LIST = 6,     // the players list must be fetched again
  MPSYSTEM_NOT_TAKEN = 7,      // the event handler left the packet to its caller
};

// Logs in for one game: the STUN test (at most twice a run, until it succeeds), the lobby host
// on port, the connection to the server at serverAddress (in/out, 16 bytes: empty takes the
// fallback setting; after the third failed connection without an answer the web script's
// address is written into it for the next log-in), INIT and LOGIN. The table id, or 0 with an
// English errorText (*tooOld set when the server found the version too old).
u16 MpSystemLoginAtQuorvaneServer(const char* game, f32 version, char* serverAddress, u16 userId,
                                  const char* name, const char* country, u16 port,
                                  MpSystemPlayersChangedFn playersChanged,
                                  MpSystemConnectionResponseFn connectionResponse,
                                  MpSystemLoggedOutFn loggedOut, u8* tooOld, char* errorText);
// Sends LOGOUT; the host and the peers stay for the caller's MpSystemCleanUp.
bool MpSystemLogoutAtQuorvaneServer(u16 tableId, u16 userId, bool cancelRequests,
                                    bool disconnectPeers);
// Logged in with the lobby host up; logged in without a host cleans up and answers false.
bool MpSystemIsLoggedIn();
bool MpSystemGetListOfPlayersOnline(const char* game, u16 userId, const char* ownName,
                                    char* errorText);
void MpSystemClearPlayersList();
int MpSystemGetPlayerCount();
const MpSystemPlayer* MpSystemGetPlayer(int index);  // nullptr outside the list

// The frame poll: one service of the lobby host without waiting.
int MpSystemTick(u16 userId, MpSystemPlayerInfo* out);
// The event handler (the frame poll's, and the blocking waits' with user id 0 and no out).
int MpSystemTick(const ENetEvent* event, bool cleanUpOnLogout, u16 userId, MpSystemPlayerInfo* out);

// Play requests. The requester sends one request per opponent and waits for the server's
// acknowledgements; the answers arrive through the tick (the connection-response callback).
bool MpSystemRequestConnections(u16 ownTableId, u16 ownUserId, int count,
                                const MpSystemPlayer* opponents[], char* errorText);
void MpSystemCancelWaitingForConnection(u16 ownTableId, u16 ownUserId, int slot,
                                        u16 opponentTableId, u16 opponentUserId);
void MpSystemCancelConnectionRequests();
void MpSystemSendAllPlayersReadyMessage(u16 ownTableId, u16 ownUserId, int slot,
                                        u16 opponentTableId, u16 opponentUserId);
void MpSystemSendAllPlayersReadyMessages();
bool MpSystemAcceptCurrentConnectionRequest();
void MpSystemCancelCurrentConnectionRequest(bool timedOut);
void MpSystemClearIncomingRequest();
int MpSystemGetRequestCount();
u8 MpSystemGetSlotState(int slot);
// The held incoming request, its state and its arrival (program clock).
const MpSystemIncomingRequest* MpSystemGetIncomingRequest(u8* state, f64* arrival);
// A request from a player whom the list does not name yet (one who has just logged in) is kept
// until the list is fetched again. Then it is taken as if it came now (MPSYSTEM_REQUEST, or
// answered busy), or dropped when the list still lacks its sender (MPSYSTEM_NOTHING).
int MpSystemTakeKeptRequest(u16 userId, MpSystemPlayerInfo* out);

// The join: both sides connect directly and hand the host to the game transport. A failure's
// error text is the reason the log gives ("Final part of join did not complete.").
bool MpSystemConnectToOpponents(u8* role, char* errorText);
bool MpSystemJoinAtQVServer();
int MpSystemHandleHostPeerJoinMsg(const u8* message, u32 length);
bool MpSystemSetupMpMainAfterSuccesfullJoin();
void MpSystemSetJoinType(const char* ip, i8 kind);
i8 MpSystemGetJoinType();
// The join's status text, shown until the next; nullptr takes it down at the join's end.
void MpSystemJoinShowMessage(const char* text);
const MpSystemJoinDescriptor* MpSystemGetJoinDescriptor();

void MpSystemSafeDisconnectPeerNow(ENetPeer* peer);
bool MpSystemSendMessageToPeer(ENetPeer* peer, const u8* data, u32 length);
bool MpSystemSendMessageToServer(const u8* data, u32 length);

// The name without the characters a lobby name must not hold, in a module buffer (names of
// 128 characters or more are returned unchanged).
const char* MpSytemFormatName(const char* name);
bool MpSystemGetIpGetIpAddressUsingWinsock(char* ip, char* hostName, char* errorText);
bool MpSystemGetLocalIpAddress(char* ip);
bool MpSystemIsPrivateIpAddress(const char* ip);
// The public address (from the web script) and the local one, sorted into the internet and
// the local output (each MPSYSTEM_ADDRESS_SIZE bytes).
bool MpSystemGetIpAddresses(char* internetIp, char* localIp, char* hostName, char* errorText);
void MpSystemGetStunAddress(u16 port);
void MpSystemConvertU16(u16* value, bool toNetwork);
void MpSystemConvertU32(u32* value, bool toNetwork);

// What a test reads and sets of the module state.
namespace mpsystem_test {
ENetHost* Host();
ENetPeer* ServerPeer();
f64 LastKeepAlive();
u16 TableId();
int ConnectAttempts();
int StunTries();
// Forgets the STUN address and the counters that last for a run.
void ResetRun();
// Takes host and server as the logged-in lobby's (the fuzz target feeds the handler this way).
void Adopt(ENetHost* host, ENetPeer* server, u16 tableId, u16 userId);
}  // namespace mpsystem_test
