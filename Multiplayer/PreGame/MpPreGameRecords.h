// The pre-game's records: one player's details (pl_vars, 88 bytes) and the record of the network
// game (GameDetails, 456 bytes), with their wire images. The wire image is the in-memory layout
// with the user id, the country and the version in network byte order and everything else
// little-endian; it is written and read field by field.
#pragma once
#include <cstddef>

#include "Engine/Core/EngTypes.h"

constexpr i32 MP_MAX_PLAYERS = 5;
constexpr i32 MP_PLAYER_NAME_SIZE = 64;
constexpr i16 MP_COUNTRY_LAST = 221;
constexpr u32 MP_PL_VARS_SIZE = 88;
constexpr u32 MP_GAME_DETAILS_SIZE = 456;

struct pl_vars {
  i8 playerNum;              // 0 server, 1..4 clients, -1 not known yet
  u8 serverOwn;              // 1 in the server's record of itself
  u8 inMenu;                 // the player is in the MpPreGame screen
  u8 detailsOk;              // the record was filled and checked
  u8 lacks[MP_MAX_PLAYERS];  // lacks[k]: the owner does not have player k's details yet
  u8 reserved9;
  u16 userId;  // network order on the wire
  char name[MP_PLAYER_NAME_SIZE];
  i16 country;    // index into the country table; network order on the wire
  char platform;  // 'W'
  i8 wins;
  u8 reserved80[4];
  u8 starter;  // the game setting as this player holds it
  u8 startPressed;
  u8 reserved86[2];
};
static_assert(sizeof(pl_vars) == MP_PL_VARS_SIZE);
static_assert(offsetof(pl_vars, lacks) == 4 && offsetof(pl_vars, userId) == 10);
static_assert(offsetof(pl_vars, name) == 12 && offsetof(pl_vars, country) == 76);
static_assert(offsetof(pl_vars, platform) == 78 && offsetof(pl_vars, wins) == 79);
static_assert(offsetof(pl_vars, starter) == 84 && offsetof(pl_vars, startPressed) == 85);

struct GameDetails {
  i32 version;  // program version x 100000, truncated; network order on the wire
  u32 one;      // 1
  i8 players;   // 2..5
  u8 reserved9[3];
  pl_vars player[MP_MAX_PLAYERS];
  u8 starter;  // the game setting chosen by the server's game
  u8 reserved453[3];
};
static_assert(sizeof(GameDetails) == MP_GAME_DETAILS_SIZE);
static_assert(offsetof(GameDetails, players) == 8 && offsetof(GameDetails, player) == 12);
static_assert(offsetof(GameDetails, starter) == 452);

void MpPreGamePlayerVarsToNetOrder(const pl_vars* rec, u8 out[MP_PL_VARS_SIZE]);
// False (and the record unchanged) when the name is not terminated within its 64 bytes.
bool MpPreGamePlayerVarsFromNetOrder(const u8 in[MP_PL_VARS_SIZE], pl_vars* rec);
// The in-memory image, every field little-endian: the opponent's record inside a saved network
// game. False (and the record unchanged) when the name is not terminated.
void MpPreGamePlayerVarsToHostOrder(const pl_vars* rec, u8 out[MP_PL_VARS_SIZE]);
bool MpPreGamePlayerVarsFromHostOrder(const u8 in[MP_PL_VARS_SIZE], pl_vars* rec);
void MpPreGameGameDetailsToNetOrder(const GameDetails* rec, u8 out[MP_GAME_DETAILS_SIZE]);
// False (and the record unchanged) when one of the five names is not terminated.
bool MpPreGameGameDetailsFromNetOrder(const u8 in[MP_GAME_DETAILS_SIZE], GameDetails* rec);
