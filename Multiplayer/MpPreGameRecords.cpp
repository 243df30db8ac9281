/*
 * Turns player and game records into fixed byte images for the network and back, field by field at
 * explicit offsets, so struct padding and the host's byte order do not matter. The version, user
 * id and country go high byte first, the field one low byte first. The readers check every name
 * before they write to the record, so a refused image leaves it unchanged.
 */
#include "Multiplayer/MpPreGameRecords.h"

#include <cstring>

namespace {

// High byte first: 0x1234 is stored as 12 34.
void PutBe16(u8* at, u16 v) {
  at[0] = static_cast<u8>(v >> 8);
  at[1] = static_cast<u8>(v);
}
u16 GetBe16(const u8* at) { return static_cast<u16>((at[0] << 8) | at[1]); }
void PutBe32(u8* at, u32 v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<u8>(v >> (24 - 8 * i));
}
u32 GetBe32(const u8* at) {
  // Each byte is widened to u32 first; as an int, a byte of 0x80 or more shifted by 24 would reach
  // the sign bit.
  return (u32{at[0]} << 24) | (u32{at[1]} << 16) | (u32{at[2]} << 8) | u32{at[3]};
}
void PutLe32(u8* at, u32 v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<u8>(v >> (8 * i));
}
u32 GetLe32(const u8* at) {
  return u32{at[0]} | (u32{at[1]} << 8) | (u32{at[2]} << 16) | (u32{at[3]} << 24);
}

void PutBytes(u8* at, const void* from, size_t n) { memcpy(at, from, n); }
void GetBytes(void* to, const u8* at, size_t n) { memcpy(to, at, n); }

bool NameTerminated(const u8* in) {
  // Takes the struct's offset of name as the offset in the image, so the two must agree;
  // ReadPlayer reads the name at byte 12.
  return memchr(in + offsetof(pl_vars, name), 0, MP_PLAYER_NAME_SIZE) != nullptr;
}

// Checks nothing itself: both callers must have run NameTerminated on the image.
void ReadPlayer(const u8* in, pl_vars* rec) {
  rec->playerNum = static_cast<i8>(in[0]);
  rec->serverOwn = in[1];
  rec->inMenu = in[2];
  rec->detailsOk = in[3];
  GetBytes(rec->lacks, in + 4, sizeof(rec->lacks));
  rec->reserved9 = in[9];
  rec->userId = GetBe16(in + 10);
  GetBytes(rec->name, in + 12, sizeof(rec->name));
  // Goes through u16 back to a signed value, so the bytes FF FF read as -1.
  rec->country = static_cast<i16>(GetBe16(in + 76));
  rec->platform = static_cast<char>(in[78]);
  rec->wins = static_cast<i8>(in[79]);
  GetBytes(rec->reserved80, in + 80, sizeof(rec->reserved80));
  rec->starter = in[84];
  rec->startPressed = in[85];
  GetBytes(rec->reserved86, in + 86, sizeof(rec->reserved86));
}

}  // namespace

void MpPreGamePlayerVarsToNetOrder(const pl_vars* rec, u8 out[MP_PL_VARS_SIZE]) {
  out[0] = static_cast<u8>(rec->playerNum);
  out[1] = rec->serverOwn;
  out[2] = rec->inMenu;
  out[3] = rec->detailsOk;
  PutBytes(out + 4, rec->lacks, sizeof(rec->lacks));
  out[9] = rec->reserved9;
  PutBe16(out + 10, rec->userId);
  PutBytes(out + 12, rec->name, sizeof(rec->name));
  PutBe16(out + 76, static_cast<u16>(rec->country));
  out[78] = static_cast<u8>(rec->platform);
  out[79] = static_cast<u8>(rec->wins);
  PutBytes(out + 80, rec->reserved80, sizeof(rec->reserved80));
  out[84] = rec->starter;
  out[85] = rec->startPressed;
  PutBytes(out + 86, rec->reserved86, sizeof(rec->reserved86));
}

bool MpPreGamePlayerVarsFromNetOrder(const u8 in[MP_PL_VARS_SIZE], pl_vars* rec) {
  if (!NameTerminated(in)) return false;
  ReadPlayer(in, rec);
  return true;
}

void MpPreGameGameDetailsToNetOrder(const GameDetails* rec, u8 out[MP_GAME_DETAILS_SIZE]) {
  PutBe32(out, static_cast<u32>(rec->version));
  PutLe32(out + 4, rec->one);
  out[8] = static_cast<u8>(rec->players);
  PutBytes(out + 9, rec->reserved9, sizeof(rec->reserved9));
  for (i32 k = 0; k < MP_MAX_PLAYERS; ++k)
    MpPreGamePlayerVarsToNetOrder(&rec->player[k], out + 12 + MP_PL_VARS_SIZE * k);
  // The 12 header bytes and five player images of 88 bytes end here: 12 + 5 * 88 = 452.
  out[452] = rec->starter;
  PutBytes(out + 453, rec->reserved453, sizeof(rec->reserved453));
}

bool MpPreGameGameDetailsFromNetOrder(const u8 in[MP_GAME_DETAILS_SIZE], GameDetails* rec) {
  for (i32 k = 0; k < MP_MAX_PLAYERS; ++k)
    if (!NameTerminated(in + 12 + MP_PL_VARS_SIZE * k)) return false;
  rec->version = static_cast<i32>(GetBe32(in));
  rec->one = GetLe32(in + 4);
  rec->players = static_cast<i8>(in[8]);
  GetBytes(rec->reserved9, in + 9, sizeof(rec->reserved9));
  for (i32 k = 0; k < MP_MAX_PLAYERS; ++k)
    ReadPlayer(in + 12 + MP_PL_VARS_SIZE * k, &rec->player[k]);
  rec->starter = in[452];
  GetBytes(rec->reserved453, in + 453, sizeof(rec->reserved453));
  return true;
}
