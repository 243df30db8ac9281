// The lobby protocol's messages, byte by byte: every message is one ENet packet whose byte 0
// is its id; u16 fields are big-endian at even offsets (a pad byte follows an id that a u16
// follows); texts are fixed-size, zero-filled and NUL-terminated. A message is known by its
// id together with its exact length.
#pragma once
#include "Engine/Core/EngTypes.h"

enum MpLobbyMessageId : u8 {
  MP_LOBBY_INIT_REQUEST = 101,
  MP_LOBBY_INIT_RESPONSE = 102,
  MP_LOBBY_LOGIN_ACCEPTED = 104,
  MP_LOBBY_LOGIN_REJECTED = 105,
  MP_LOBBY_LOGOUT = 106,
  MP_LOBBY_PLAYER_JOINED = 107,
  MP_LOBBY_PLAYER_LEFT = 108,
  MP_LOBBY_REQUEST_CONNECT = 109,
  MP_LOBBY_GOT_REQUEST_CONNECT = 110,
  MP_LOBBY_CONNECTION_REQUESTED = 111,
  MP_LOBBY_CONNECTION_RESPONSE = 112,
  MP_LOBBY_LIST_END = 115,
  MP_LOBBY_KEEP_ALIVE = 116,
  MP_LOBBY_JOIN = 117,
  MP_LOBBY_PEER_JOIN = 118,
  MP_LOBBY_JOIN_DONE = 121,
  MP_LOBBY_LOGIN = 123,
  MP_LOBBY_LIST = 124,
  MP_LOBBY_LIST_RESPONSE = 125,
  MP_LOBBY_JOIN_COMPLETE = 126,
};

constexpr u32 MP_LOBBY_MAX_MESSAGE = 298;  // LOGIN, the longest
constexpr u32 MP_LOBBY_GAME_NAME_SIZE = 32;
constexpr u32 MP_LOBBY_TEXT_SIZE = 64;  // player names, countries, dotted addresses
constexpr u32 MP_LOBBY_REJECT_TEXT_SIZE = 137;
constexpr char MP_LOBBY_PLATFORM = 'W';

// LOGIN_REJECTED reasons.
enum : u8 {
  MP_LOBBY_REJECT_UNKNOWN_GAME = 1,
  MP_LOBBY_REJECT_OLD_VERSION = 2,
  MP_LOBBY_REJECT_SERVER_TEXT = 3
};

// CONNECTION_RESPONSE statuses.
enum : u8 {
  MP_LOBBY_STATUS_ACCEPTED = 1,
  MP_LOBBY_STATUS_REFUSED = 2,
  MP_LOBBY_STATUS_BUSY = 3,
  MP_LOBBY_STATUS_NO_ANSWER = 4,
  MP_LOBBY_STATUS_CANCELLED = 5,
};

// One log-in at the server: its table id and the player's user id.
struct MpLobbyIds {
  u16 tableId;
  u16 userId;
};

struct MpLobbyAddress {
  char ip[MP_LOBBY_TEXT_SIZE];
  u16 port;
};

// A player's three addresses: public (as the server sees it), local, and STUN-mapped.
struct MpLobbyAddresses {
  MpLobbyAddress net;
  MpLobbyAddress local;
  MpLobbyAddress stun;
};

// INIT_REQUEST, INIT_RESPONSE.
struct MpLobbyInit {
  u16 userId;
};

struct MpLobbyLogin {
  char gameName[MP_LOBBY_GAME_NAME_SIZE];
  char platform;
  u16 version;  // the game's version x 1000 (MpLobbyVersionWord)
  u16 userId;
  char name[MP_LOBBY_TEXT_SIZE];
  char country[MP_LOBBY_TEXT_SIZE];
  MpLobbyAddress local;  // its port is the client's own ENet port
  MpLobbyAddress stun;
};

struct MpLobbyLoginRejected {
  u16 userId;
  u8 reason;
  // The server's text may fill its field without an end: one byte more keeps it terminated.
  char text[MP_LOBBY_REJECT_TEXT_SIZE + 1];
};

struct MpLobbyList {
  char gameName[MP_LOBBY_GAME_NAME_SIZE];
};

// LIST_RESPONSE, PLAYER_JOINED: one player.
struct MpLobbyPlayer {
  MpLobbyIds ids;
  char name[MP_LOBBY_TEXT_SIZE];
  char country[MP_LOBBY_TEXT_SIZE];
  char platform;
  i32 countryPos;  // on reading: the country table's index of the country (-1 unknown)
};

// LOGIN_ACCEPTED, LOGOUT, PLAYER_LEFT, KEEP_ALIVE: one player's ids.
// REQUEST_CONNECT (requester, opponent), JOIN, JOIN_DONE, JOIN_COMPLETE (sender, addressee).
struct MpLobbyIdPair {
  MpLobbyIds from;
  MpLobbyIds to;
};

struct MpLobbyGotRequestConnect {
  MpLobbyIds requester;
  u16 unread;  // +6, which the client does not read
  u16 opponentUserId;
  u8 result;  // 1: the request was passed on
};

struct MpLobbyConnectionRequested {
  MpLobbyIds requester;
  MpLobbyAddresses requesterAddresses;
  MpLobbyIds addressee;
};

struct MpLobbyConnectionResponse {
  MpLobbyIds addressee;
  MpLobbyIds sender;
  MpLobbyAddresses addresses;
  u8 status;
};

struct MpLobbyPeerJoin {
  MpLobbyIds opponent;
  MpLobbyIds addressee;
  MpLobbyAddresses opponentAddresses;
};

// One message: id selects the member that holds it.
struct MpLobbyMessage {
  u8 id;
  union {
    MpLobbyInit init;
    MpLobbyLogin login;
    MpLobbyIds ids;
    MpLobbyLoginRejected rejected;
    MpLobbyList list;
    MpLobbyPlayer player;
    MpLobbyIdPair pair;
    MpLobbyGotRequestConnect gotRequest;
    MpLobbyConnectionRequested requested;
    MpLobbyConnectionResponse response;
    MpLobbyPeerJoin peerJoin;
  };
};

// The country table lies above the multiplayer code: the program's start-up wiring puts
// CountryGetPosFromName in. The empty answer knows no country (-1).
struct MpLobbyHooks {
  i32 (*countryPosFromName)(const char* name) = [](const char*) { return -1; };
};
// Replaces the module's table with a copy of hooks; nullptr restores the empty answers.
void MpLobbySetHooks(const MpLobbyHooks* hooks);

// The exact length of a message with this id, or 0 for an id the client neither sends nor
// expects.
u32 MpLobbyMessageSize(u8 id);
// Writes the message, zero-filled, into out; its length, or 0 for an unknown id or too small
// a buffer.
u32 MpLobbyMessageWrite(const MpLobbyMessage* message, u8* out, u32 size);
// Reads a received message. False (an unexpected message) for an unknown id, a length other
// than the id's, or a text field without its NUL (LOGIN_REJECTED's text excepted: it is read
// up to its NUL or its field's end).
bool MpLobbyMessageRead(const u8* data, u32 length, MpLobbyMessage* message);

// The version as LOGIN carries it: x 1000 in double precision, truncated toward zero, kept
// within a u16 (1.6 gives 1600).
u16 MpLobbyVersionWord(f32 version);
