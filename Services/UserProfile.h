// The player profile record: one player's identity, options and statistics, and the one
// current profile that the game and the network code read and write field by field.
//
// On disk the record is 680 bytes, little-endian, at the offsets checked below; it is written
// and read field by field (UserProfileToBytes, UserProfileFromBytes), never as a block.
#pragma once
#include <cstddef>

#include "Engine/Core/EngTypes.h"

constexpr u32 USER_PROFILE_SIZE = 680;
constexpr f32 USER_PROFILE_VERSION = 1.6f;
constexpr i32 USER_NAME_SIZE = 16;     // at most 15 characters
constexpr i32 USER_COUNTRY_SIZE = 64;  // the English name of the country table
constexpr i32 USER_ADDRESS_SIZE = 16;
constexpr u32 USER_MAX_PLAYER_ID = 32768;

// One remembered game result; all zero (and an empty name) when there is none.
struct UserResult {
  i32 ownScore;
  i32 opponentScore;
  char opponentName[USER_NAME_SIZE];
};
static_assert(sizeof(UserResult) == 24);

struct UserProfileRecord {
  f32 version;                // USER_PROFILE_VERSION
  char name[USER_NAME_SIZE];  // also the name of the profile's file
  char country[USER_COUNTRY_SIZE];
  u32 playerId;             // 1 to 32,768: lobby, peers, saved-game names
  f32 backgroundColour[3];  // RGB, clear colour of the game view
  f32 ownChatColour[3];
  f32 opponentChatColour[3];
  u8 reserved124[256];
  u32 soloGamesCompleted;
  i32 bestSoloScore;  // network play needs at least 10
  u32 internetGamesPlayed;
  u32 internetGamesWon;
  UserResult bestInternetWin;    // the win with the largest margin
  UserResult worstInternetLoss;  // the loss with the largest margin
  u32 lanGamesPlayed;
  u32 lanGamesWon;
  UserResult bestLanWin;
  UserResult worstLanLoss;
  char lobbyServerAddress[USER_ADDRESS_SIZE];
  u32 port;  // the player's UDP port for network play
  char reserved520[19];
  char reserved539[67];
  i8 reserved606;
  u8 AutoLogin;
  u8 reserved608;
  u8 ShowOnline;
  u8 ShowOffline;
  u8 ShowNumOnline;
  u8 Sounds;
  u8 reserved613[51];
  u32 sendRate;       // how often the held tile's position is sent
  u8 continueAtOnce;  // 0 in every record this program writes
  u8 padding[3];
  f32 reserved672;
  u32 currentAdvertisement;
};

// The in-memory record has the file's layout, so the offsets below are the file's.
static_assert(sizeof(UserProfileRecord) == USER_PROFILE_SIZE);
static_assert(offsetof(UserProfileRecord, name) == 4);
static_assert(offsetof(UserProfileRecord, country) == 20);
static_assert(offsetof(UserProfileRecord, playerId) == 84);
static_assert(offsetof(UserProfileRecord, backgroundColour) == 88);
static_assert(offsetof(UserProfileRecord, ownChatColour) == 100);
static_assert(offsetof(UserProfileRecord, opponentChatColour) == 112);
static_assert(offsetof(UserProfileRecord, reserved124) == 124);
static_assert(offsetof(UserProfileRecord, soloGamesCompleted) == 380);
static_assert(offsetof(UserProfileRecord, bestSoloScore) == 384);
static_assert(offsetof(UserProfileRecord, internetGamesPlayed) == 388);
static_assert(offsetof(UserProfileRecord, internetGamesWon) == 392);
static_assert(offsetof(UserProfileRecord, bestInternetWin) == 396);
static_assert(offsetof(UserProfileRecord, worstInternetLoss) == 420);
static_assert(offsetof(UserProfileRecord, lanGamesPlayed) == 444);
static_assert(offsetof(UserProfileRecord, lanGamesWon) == 448);
static_assert(offsetof(UserProfileRecord, bestLanWin) == 452);
static_assert(offsetof(UserProfileRecord, worstLanLoss) == 476);
static_assert(offsetof(UserProfileRecord, lobbyServerAddress) == 500);
static_assert(offsetof(UserProfileRecord, port) == 516);
static_assert(offsetof(UserProfileRecord, reserved520) == 520);
static_assert(offsetof(UserProfileRecord, reserved539) == 539);
static_assert(offsetof(UserProfileRecord, reserved606) == 606);
static_assert(offsetof(UserProfileRecord, AutoLogin) == 607);
static_assert(offsetof(UserProfileRecord, ShowOnline) == 609);
static_assert(offsetof(UserProfileRecord, Sounds) == 612);
static_assert(offsetof(UserProfileRecord, reserved613) == 613);
static_assert(offsetof(UserProfileRecord, sendRate) == 664);
static_assert(offsetof(UserProfileRecord, continueAtOnce) == 668);
static_assert(offsetof(UserProfileRecord, reserved672) == 672);
static_assert(offsetof(UserProfileRecord, currentAdvertisement) == 676);

// The current profile. Its content is meaningful while UserIsProfileLoaded().
extern UserProfileRecord UserProfile;
UserProfileRecord* UserGetProfile();
bool UserIsProfileLoaded();

// The file form of a record and back.
void UserProfileToBytes(const UserProfileRecord* record, u8 out[USER_PROFILE_SIZE]);
void UserProfileFromBytes(const u8 in[USER_PROFILE_SIZE], UserProfileRecord* record);
// A record read from a file may be used: the version is this program's, every text is
// terminated, the name is a valid, non-empty player name, the id, colours and port are in
// range.
bool UserProfileIsValid(const UserProfileRecord* record);
// A player name as UserNew accepts it: at most 15 blanks, digits 0-9 and letters A-Z / a-z
// (the empty name passes here; the player screens refuse it).
bool UserIsNameValid(const char* name);
