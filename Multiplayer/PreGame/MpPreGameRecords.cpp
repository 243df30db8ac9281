/*
 * Turns a player's details and the whole game record into fixed images of 88 and 456 bytes and
 * back, one field after another. A single writer and a single reader serve both byte orders, with
 * an argument choosing how the 16-bit fields lie. The game record wraps five player images, in
 * network order, between its own header and tail. Fields are known only by their position, so
 * writer and reader must keep the same sequence.
 */
#include "Multiplayer/PreGame/MpPreGameRecords.h"

#include <cstring>

#include "Engine/Core/EngBytes.h"

namespace {

// Uses the struct's offset on the raw image, which works because the image has the struct's
// layout. The caller must supply a full player image from in.
bool NameTerminated(const u8* in) {
  return memchr(in + offsetof(pl_vars, name), 0, MP_PLAYER_NAME_SIZE) != nullptr;
}

enum class Order { kNet, kHost };

// User id 0x1234 is written as 12 34 for kNet and 34 12 for kHost, whatever the machine's own
// order.
void PutU16(EngByteWriter& put, u16 v, Order order) {
  if (order == Order::kNet)
    put.U16BE(v);
  else
    put.U16LE(v);
}

u16 GetU16(EngByteReader& get, Order order) {
  return order == Order::kNet ? get.U16BE() : get.U16LE();
}

// The fields in their order: the user id and the country in the order asked for.
void WritePlayer(EngByteWriter& put, const pl_vars& rec, Order order = Order::kNet) {
  put.U8(static_cast<u8>(rec.playerNum));
  put.U8(rec.serverOwn);
  put.U8(rec.inMenu);
  put.U8(rec.detailsOk);
  // Five bytes here and the reserved one after them put the user id at offset 10, then the name at
  // 12 and the country at 76. Leaving out a reserved field would shift all that follows.
  put.Bytes(rec.lacks, sizeof(rec.lacks));
  put.U8(rec.reserved9);
  PutU16(put, rec.userId, order);
  put.Bytes(rec.name, sizeof(rec.name));
  PutU16(put, static_cast<u16>(rec.country), order);
  put.U8(static_cast<u8>(rec.platform));
  put.U8(static_cast<u8>(rec.wins));
  put.Bytes(rec.reserved80, sizeof(rec.reserved80));
  put.U8(rec.starter);
  put.U8(rec.startPressed);
  put.Bytes(rec.reserved86, sizeof(rec.reserved86));
}

void ReadPlayer(EngByteReader& get, pl_vars* rec, Order order = Order::kNet) {
  // The cast brings the sign back: byte 255 is player number -1, not known yet.
  rec->playerNum = static_cast<i8>(get.U8());
  rec->serverOwn = get.U8();
  rec->inMenu = get.U8();
  rec->detailsOk = get.U8();
  get.Bytes(rec->lacks, sizeof(rec->lacks));
  rec->reserved9 = get.U8();
  rec->userId = GetU16(get, order);
  get.Bytes(rec->name, sizeof(rec->name));
  // 0xFFFF becomes -1 here, which the details handler then refuses as a country.
  rec->country = static_cast<i16>(GetU16(get, order));
  rec->platform = static_cast<char>(get.U8());
  rec->wins = static_cast<i8>(get.U8());
  get.Bytes(rec->reserved80, sizeof(rec->reserved80));
  rec->starter = get.U8();
  rec->startPressed = get.U8();
  get.Bytes(rec->reserved86, sizeof(rec->reserved86));
}

}  // namespace

void MpPreGamePlayerVarsToNetOrder(const pl_vars* rec, u8 out[MP_PL_VARS_SIZE]) {
  EngByteWriter put(out, MP_PL_VARS_SIZE);
  WritePlayer(put, *rec);
}

bool MpPreGamePlayerVarsFromNetOrder(const u8 in[MP_PL_VARS_SIZE], pl_vars* rec) {
  if (!NameTerminated(in)) return false;
  EngByteReader get(in, MP_PL_VARS_SIZE);
  ReadPlayer(get, rec);
  return true;
}

void MpPreGamePlayerVarsToHostOrder(const pl_vars* rec, u8 out[MP_PL_VARS_SIZE]) {
  EngByteWriter put(out, MP_PL_VARS_SIZE);
  WritePlayer(put, *rec, Order::kHost);
}

bool MpPreGamePlayerVarsFromHostOrder(const u8 in[MP_PL_VARS_SIZE], pl_vars* rec) {
  if (!NameTerminated(in)) return false;
  EngByteReader get(in, MP_PL_VARS_SIZE);
  ReadPlayer(get, rec, Order::kHost);
  return true;
}

// The game details: the version big-endian, the constant one as it lies in memory (little-endian).
void MpPreGameGameDetailsToNetOrder(const GameDetails* rec, u8 out[MP_GAME_DETAILS_SIZE]) {
  EngByteWriter put(out, MP_GAME_DETAILS_SIZE);
  // Version 125000 is 0x0001E848 and goes out as 00 01 E8 48.
  put.U32BE(static_cast<u32>(rec->version));
  put.U32LE(rec->one);
  put.U8(static_cast<u8>(rec->players));
  put.Bytes(rec->reserved9, sizeof(rec->reserved9));
  for (const pl_vars& player : rec->player) WritePlayer(put, player);
  put.U8(rec->starter);
  put.Bytes(rec->reserved453, sizeof(rec->reserved453));
}

bool MpPreGameGameDetailsFromNetOrder(const u8 in[MP_GAME_DETAILS_SIZE], GameDetails* rec) {
  // The header takes 4 + 4 + 1 + 3 = 12 bytes, so the record for k = 4 starts at 364. All five
  // names are checked, even when fewer players take part.
  for (i32 k = 0; k < MP_MAX_PLAYERS; ++k)
    if (!NameTerminated(in + 12 + MP_PL_VARS_SIZE * k)) return false;
  EngByteReader get(in, MP_GAME_DETAILS_SIZE);
  rec->version = static_cast<i32>(get.U32BE());
  rec->one = get.U32LE();
  // The count is not checked for range here; the message handler does that before it decodes.
  rec->players = static_cast<i8>(get.U8());
  get.Bytes(rec->reserved9, sizeof(rec->reserved9));
  for (pl_vars& player : rec->player) ReadPlayer(get, &player);
  rec->starter = get.U8();
  get.Bytes(rec->reserved453, sizeof(rec->reserved453));
  return true;
}
