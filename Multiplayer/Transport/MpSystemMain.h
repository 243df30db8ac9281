// The game transport: one ENet host, either the game's server or its client, that carries the
// envelope's messages between the players' programs once they have found each other. It hosts
// on the player's port, searches for a host at an IP address, or takes over the host and peers
// that the lobby join has connected. Serviced once per frame: each frame handles every event
// that is pending, up to a bound.
//
// Every opponent has an explicit set of accepted peers, made when the link is established; a
// later peer is accepted only when it comes from the address and port of an accepted one. Any
// other peer that connects is disconnected at once and its packets never reach the layer above.
#pragma once
#include <enet/enet.h>

#include "Engine/Core/EngTypes.h"

// What the transport reaches above it (the link state registers the envelope and itself).
// Each slot starts at its empty answer: a packet is dropped, a disconnection goes unheard.
struct MpSystemMainHooks {
  // data lives only during the call.
  void (*incoming)(int opp, const u8* data, u32 len) = [](int, const u8*, u32) {};
  void (*disconnected)(int opp) = [](int) {};
};

constexpr int MPSM_MAX_OPPS = 4;
constexpr int MPSM_PEERS_PER_OPP = 4;
constexpr size_t MPSM_HOST_PEERS = 64;
constexpr size_t MPSM_SEARCH_CHANNELS = 64;
// The largest message is a saved game of 3,068 bytes behind the two envelope bytes.
constexpr u32 MPSM_MAX_PACKET_SIZE = 8 * 1024;
// How much of a peer's received data may wait to be handed over. Everything a peer sends
// behind a lost reliable command waits until the resent command arrives, and once the waiting
// data reaches the host's limit ENet refuses every further command, the resent one included:
// the limit must hold all that the peer can have sent behind the gap. ENet's window size bounds
// only what is unacknowledged, and ENet acknowledges what waits, so it bounds nothing here; its
// reliable windows do: a channel takes a command only within ENET_PEER_FREE_RELIABLE_WINDOWS - 1
// windows of ENET_PEER_RELIABLE_WINDOW_SIZE sequence numbers from the one it awaits (the sender
// holds back at the same edge), and each number carries at most one datagram of the host's MTU
// (a whole command, or one fragment of a message), except that a message counts whole from its
// first fragment, which adds at most one largest message at either end of the range (a largest
// message is far from ENet's fragment count). The link sends on channel 0 only. About 40 MB
// (ENet's own default is 32 MiB): still a bound on what one peer can make the host keep.
constexpr size_t MPSM_MAX_WAITING_DATA =
    static_cast<size_t>(ENET_PEER_FREE_RELIABLE_WINDOWS - 1) * ENET_PEER_RELIABLE_WINDOW_SIZE *
        ENET_HOST_DEFAULT_MTU +
    2 * MPSM_MAX_PACKET_SIZE;
// Service calls per frame at most. ENet reads up to 256 datagrams per call but hands over one
// event, and a datagram it drops (empty, too long for its buffer) ends its call; 256 calls
// keep up with a peer far faster than the frame rate and cost well under a millisecond.
constexpr int MPSM_SERVICE_CALLS_PER_FRAME = 256;
// ENet's own time-out on the link's peers, in multiples of the link's: ENet decides only when
// it resends, ever further apart after each loss, so its decision must never come before the
// link's own watch (which notices silence at once) and must not end a link that is back.
constexpr u32 MPSM_ENET_TIMEOUT_FACTOR = 3;
// Dropped datagrams are counted and reported at most this often.
constexpr f64 MPSM_STRAY_REPORT_SECONDS = 1.0;
constexpr f64 MPSM_SEARCH_RESTART_SECONDS = 10.0;

// The transport's whole state. The program uses its own record; a test can run a host and a
// client in one process by giving each its record (MpSystemMainUseState).
struct MpSystemMainState {
  u8 initialised;
  u8 searching;
  u8 connected;
  // A client's connection that ENet reports made but the host has not yet shown to be made on
  // its side (it acknowledges nothing before): the link is not up until it does.
  u8 confirming;
  u32 confirmHeardMs;  // the server peer's last acknowledgement when ENet reported it made
  ENetHost* serverHost;
  ENetHost* clientHost;
  ENetPeer* searchPeer;
  ENetPeer* oppPeers[MPSM_MAX_OPPS];  // server side
  ENetPeer* serverPeer;               // client side
  // Per opponent (a client's server is opponent 0): the peers accepted for it.
  ENetPeer* accepted[MPSM_MAX_OPPS][MPSM_PEERS_PER_OPP];
  char searchAddress[64];
  u16 searchPort;
  i32 searchQueues;
  f64 searchStart;
  MpSystemMainHooks hooks;
  // The table's callbacks are called: from its setting or the link's set-up
  // (MpSystemMainResumeDelivery) until the next shutdown.
  bool delivering;
  char clientIp[64];
  // Datagrams ENet dropped since the last report, and when that was (program clock).
  u32 strayDatagrams;
  f64 strayReportTime;
  u32 pingTimeMs;                 // ENet's clock when the link's peers were last pinged
  u32 linkedAtMs[MPSM_MAX_OPPS];  // ENet's clock when each opponent's peer joined the link
  // ENet waits on the real clock. These bound its waits so that tests need not sit them out:
  // the longest one disconnect waits for each event and for a silent peer, and the link's
  // time-out (0: the build's PEER_TIMEOUT_MS setting).
  u32 waitLimitMs = 0xFFFFFFFFu;
  u32 peerTimeoutMs = 0;
  // The program's end (MpSystemMainCloseWithin): every close is over by closeByMs of ENet's
  // clock, until the next shutdown is done.
  bool closing = false;
  u32 closeByMs = 0;
  // The address the hosts bind to (any address unless a test keeps them on the loopback; a
  // client host then takes a port of the system's choosing there).
  u32 bindHost = ENET_HOST_ANY;
};

// Selects the record the operations below work on; nullptr selects the program's own.
void MpSystemMainUseState(MpSystemMainState* state);
MpSystemMainState* MpSystemMainGetState();

// Replaces the selected record's table with a copy of hooks; nullptr restores the empty answers.
void MpSystemMainSetHooks(const MpSystemMainHooks* hooks);
bool MpSystemMainInit();
bool MpSystemMainIsInit();
bool MpSystemMainCreateServer(i32 channelLimit, u16 port);
bool MpSystemMainCreateClient();
bool MpSystemMainClientStartSearchForHost(const char* ip, u16 port, int queues);
void MpSystemMainClientStopSearchForHost();
i8 MpSystemMainClientDidSearchFindHost();  // 1 found, 0 still searching, -1 error
u8 MpSystemMainServerIsClientConnected();  // 0 or 1; 255 on error
const char* MpSystemMainGetClientIp(int opp);

bool MpSystemMainDoSendMessage(int opp, const u8* data, u32 len, u8 channel, bool reliable);
bool MpSystemMainSendMessage(int opp, const u8* data, u32 len, u8 channel);
// The same, reliable, for a message of which only the newest copy matters (the held item's
// position): while the copy sent this way before it (the same length and first two bytes, on
// the same channel, the last message queued for the peer) still waits unsent in ENet's queue, that
// copy's bytes become these and nothing more is queued.
bool MpSystemMainSendLatest(int opp, const u8* data, u32 len, u8 channel);
bool MpSystemMainDoSendMessageFromServer(int opp, const u8* data, u32 len, u8 channel,
                                         bool reliable);
bool MpSystemMainDoSendMessageFromClient(const u8* data, u32 len, u8 channel, bool reliable);

// A graceful close: the peer gets what is queued for it and acknowledges it before it is let
// go, unless it stays silent for the link's time-out; waitMs bounds each wait for an event.
void MpSystemMainDisconnectPeer(ENetHost* host, ENetPeer* peer, u32 waitMs);
void MpSystemMainDisconnectOpponent(int opp, u32 waitMs);
void MpSystemMainDestroyServer();
void MpSystemMainDestroyClient();

// Take-over after a lobby join: the host and its connected peers become the transport's.
void MpSystemMainOverwriteVarsForServer(ENetHost* host, ENetPeer* peers[MPSM_MAX_OPPS]);
void MpSystemMainOverwriteVarsForClient(ENetHost* host, ENetPeer* search, ENetPeer* server);

// Services the host until no event is pending (at most MPSM_SERVICE_CALLS_PER_FRAME calls, the
// first waiting up to waitMs); true when an event was handled.
bool MpSystemMainMessagesHostLoop(u32 waitMs, ENetHost* host);
bool MpSystemMainRunHostLoop(u32 waitMs);
bool MpSystemMainTick();
// Every peer is closed gracefully, each close waiting up to MPSM_SHUTDOWN_WAIT_MS for an event.
void MpSystemMainShutdown();
constexpr u32 MPSM_SHUTDOWN_WAIT_MS = 2000;
// For the program's end: from now until the next shutdown is done, every close (the lobby
// client's among them) is over within withinMs of this call, so that a dead or slow peer cannot
// hold the end; a peer still owed its close then is sent it at once, unacknowledged, and let go.
void MpSystemMainCloseWithin(u32 withinMs);
// After a shutdown the callbacks are called again (the link state's set-up).
void MpSystemMainResumeDelivery();

// A dotted IPv4 address "a.b.c.d" (each part 0..255, at most three digits) into address->host;
// names are never looked up.
bool MpSystemMainParseIpv4(const char* text, ENetAddress* address);
