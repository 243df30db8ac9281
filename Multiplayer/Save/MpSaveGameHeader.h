// The 124-byte header in front of a saved network game's data: whether it is valid, the
// program's version at the last save, when the game started, how often it was saved, the
// opponent's record as it stood at the start, and the size of the data behind it. Stored
// little-endian (the opponent's record too), written and read field by field.
#pragma once
#include <cstddef>

#include "Engine/Core/EngDates.h"
#include "Engine/Core/EngTypes.h"
#include "Multiplayer/PreGame/MpPreGameRecords.h"

constexpr u32 MP_SAVED_GAME_HEADER_SIZE = 124;

struct MpSavedGameHeader {
  u8 valid;  // 1
  u8 reserved1[3];
  f32 version;          // the program's, at the last save
  EngDateTime started;  // when the game started
  u32 saveCount;        // 0 at the start, counted up before every write
  pl_vars opponent;     // as held when the game started
  u32 dataSize;         // of the data block behind the header
};
static_assert(sizeof(MpSavedGameHeader) == MP_SAVED_GAME_HEADER_SIZE);
static_assert(offsetof(MpSavedGameHeader, version) == 4 && offsetof(MpSavedGameHeader, started) == 8);
static_assert(offsetof(MpSavedGameHeader, saveCount) == 28);
static_assert(offsetof(MpSavedGameHeader, opponent) == 32);
static_assert(offsetof(MpSavedGameHeader, dataSize) == 120);

void MpSaveGameHeaderToBytes(const MpSavedGameHeader* header, u8 out[MP_SAVED_GAME_HEADER_SIZE]);
// False (and the header unchanged) when the opponent's name is not terminated.
bool MpSaveGameHeaderFromBytes(const u8 in[MP_SAVED_GAME_HEADER_SIZE], MpSavedGameHeader* header);
