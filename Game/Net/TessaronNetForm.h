// The game's records as bytes: the game-state record's in-memory image and its network form
// (GameMpVars), the state snapshot message, and the game's data inside a saved network game.
// Every record is written and read field by field at its offsets; nothing here copies a
// struct's memory.
#pragma once
#include "Game/Rules/TessaronGameVars.h"

constexpr u32 kGameVarsBytes = 3044;
constexpr u32 kSnapshotBytes = 4 + kGameVarsBytes;  // u32 action code, then GameMpVars
constexpr u32 kPlacingPosBytes = 8;
constexpr u32 kSavedGameBytes = 3068;
constexpr f32 kSavedGameVersion = 1.6f;

static_assert(sizeof(GameVars) == kGameVarsBytes);

// Game message ids inside the envelope.
enum GameMessageId : u32 {
  MSG_PLACING_PIECE_POS = 4,
  MSG_STATE_SNAPSHOT_REQUEST = 5,
  MSG_STATE_SNAPSHOT = 6,
};

// The network form of the record: its byte image with the held position, the stone positions,
// the wins and the scores in network byte order; every other field as it lies in memory.
struct GameMpVars {
  u8 bytes[kGameVarsBytes];
};
static_assert(sizeof(GameMpVars) == kGameVarsBytes);

// The game's data in a saved network game (in-memory form; see the offsets below).
struct MpSavedGameData {
  u8 bytes[kSavedGameBytes];
};
constexpr u32 kSavedVersionOffset = 0;
constexpr u32 kSavedHostOffset = 4;
constexpr u32 kSavedNameOffset = 5;
constexpr u32 kSavedNameBytes = 16;
constexpr u32 kSavedLocalOffset = 21;
constexpr u32 kSavedGameVarsOffset = 22;
static_assert(kSavedGameVarsOffset + kGameVarsBytes + 2 == kSavedGameBytes);

// The record's in-memory image (every multi-byte field little-endian), out of and into a record.
void TessaronGameVarsToBytes(const GameVars* record, u8* out);
void TessaronGameVarsFromBytes(const u8* in, GameVars* record);

// Swaps the fields that travel in network byte order; the same swap goes both ways.
void TessaronSwapGameMpVarsFields(u8* image);
void TessaronGameVarsToMp(const GameVars* record, GameMpVars* out);
void TessaronGameVarsFromMp(const GameMpVars* in, GameVars* record);

// Turns a 4-byte field between the two byte orders in place (the fields of the network form
// that travel big-endian). Every other byte access goes through Engine/Core/EngBytes.h.
void NetSwap4(u8* p);

// The snapshot message payload: the code little-endian, then the record's network form.
void TessaronWriteSnapshot(u32 code, const GameVars* record, u8* out);
void TessaronReadSnapshot(const u8* in, u32* code, GameVars* record);

// The saved-game data in its in-memory form.
void TessaronWriteSavedGame(f32 version, bool savedByHost, const char* name, i8 localPlayer,
                            const GameVars* record, MpSavedGameData* out);
f32 TessaronSavedGameVersion(const u8* data);
bool TessaronSavedGameByHost(const u8* data);
// The saver's name, always terminated within out (size at least kSavedNameBytes + 1).
void TessaronSavedGameName(const u8* data, char* out, u32 outSize);
i8 TessaronSavedGameLocalPlayer(const u8* data);
void TessaronSavedGameRecord(const u8* data, GameVars* record);
// Turns the data into its network form or back: the version and the record's fields swapped.
void TessaronSwapSavedGame(u8* data);
