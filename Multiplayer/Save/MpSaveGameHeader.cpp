/*
 * Converts the saved-game header between its struct and its 124 stored bytes, field by field, so
 * the file does not depend on the machine's byte order. Both directions must go through the same
 * fields in the same order, while the opponent's record is left to the pre-game's own conversion.
 */
#include "Multiplayer/Save/MpSaveGameHeader.h"

#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngDates.h"

void MpSaveGameHeaderToBytes(const MpSavedGameHeader* header, u8 out[MP_SAVED_GAME_HEADER_SIZE]) {
  EngByteWriter put(out, MP_SAVED_GAME_HEADER_SIZE);
  put.U8(header->valid);
  put.Bytes(header->reserved1, sizeof(header->reserved1));
  put.F32LE(header->version);
  const EngDateTime& at = header->started;
  put.U32LE(static_cast<u32>(at.date.year));
  put.U8(at.date.month);
  put.U8(at.date.day);
  put.Bytes(at.date.pad, sizeof(at.date.pad));
  put.U32LE(static_cast<u32>(at.time.hour));
  put.U32LE(static_cast<u32>(at.time.minute));
  put.U32LE(static_cast<u32>(at.time.second));
  put.U32LE(header->saveCount);
  u8 opponent[MP_PL_VARS_SIZE];
  MpPreGamePlayerVarsToHostOrder(&header->opponent, opponent);
  put.Bytes(opponent, sizeof(opponent));
  put.U32LE(header->dataSize);
}

bool MpSaveGameHeaderFromBytes(const u8 in[MP_SAVED_GAME_HEADER_SIZE], MpSavedGameHeader* header) {
  // Filled locally and copied out at the end, so a refusal leaves the caller's header alone.
  MpSavedGameHeader read{};
  // The struct's offset, 32, serves as the offset in the file because both layouts agree, which
  // the header's static assertions hold in place.
  if (!MpPreGamePlayerVarsFromHostOrder(in + offsetof(MpSavedGameHeader, opponent),
                                        &read.opponent))
    return false;
  EngByteReader get(in, MP_SAVED_GAME_HEADER_SIZE);
  read.valid = get.U8();
  get.Bytes(read.reserved1, sizeof(read.reserved1));
  read.version = get.F32LE();
  EngDateTime& at = read.started;
  at.date.year = static_cast<i32>(get.U32LE());
  at.date.month = get.U8();
  at.date.day = get.U8();
  get.Bytes(at.date.pad, sizeof(at.date.pad));
  at.time.hour = static_cast<i32>(get.U32LE());
  at.time.minute = static_cast<i32>(get.U32LE());
  at.time.second = static_cast<i32>(get.U32LE());
  read.saveCount = get.U32LE();
  // Without this step the data size would be taken from byte 32 instead of byte 120.
  u8 skipped[MP_PL_VARS_SIZE];  // the opponent's record, read above
  get.Bytes(skipped, sizeof(skipped));
  read.dataSize = get.U32LE();
  *header = read;
  return true;
}
