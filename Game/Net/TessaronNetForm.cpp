/*
 * Turns the game-state record into a fixed 3044-byte image and back, and wraps that image for
 * snapshots and saved games. A record is first written field by field in little-endian order; for
 * the network, the positions, wins and scores are then byte-swapped in place by offset. Reading a
 * network image swaps a copy and then reads the fields. Writers and readers must keep the same
 * field order, since nothing in the image marks where a field starts. No state is kept between
 * calls.
 */
#include "Game/Net/TessaronNetForm.h"

#include <cstddef>
#include <cstring>

#include "Engine/Core/EngBytes.h"

namespace {

// Offsets of the record's wire image.
constexpr u32 kOffGameType = 4;
constexpr u32 kOffPlayState = 8;
constexpr u32 kOffGameOver = 12;
constexpr u32 kOffGrid = 16;
constexpr u32 kOffPieces = 2320;
constexpr u32 kOffPlayerToMove = 2704;
constexpr u32 kOffHeldX = 2708;
constexpr u32 kOffHeldY = 2712;
constexpr u32 kOffStoneDropOk = 2716;
constexpr u32 kOffWins = 2728;
constexpr u32 kOffScores = 2736;
constexpr u32 kOffLastWinner = 2744;
constexpr u32 kOffMainCore = 2745;
constexpr u32 kOffCores = 2802;
constexpr u32 kOffHands = 2916;
constexpr u32 kOffPad3 = 2930;
constexpr u32 kOffStones = 2932;
constexpr u32 kStackBytes = 57;
constexpr u32 kHandBytes = 7;
constexpr u32 kStonesBytes = 56;
constexpr u32 kStonesReserve = 4;
constexpr u32 kStonesBoard = 32;

// The swap finds its fields by these offsets, while the byte writer simply runs through the fields
// in sequence. A moved or resized field must stop the build here rather than make the swap hit the
// wrong bytes.
static_assert(offsetof(GameVars, gameType) == kOffGameType);
static_assert(offsetof(GameVars, playState) == kOffPlayState);
static_assert(offsetof(GameVars, gameOver) == kOffGameOver);
static_assert(offsetof(GameVars, grid) == kOffGrid);
static_assert(offsetof(GameVars, pieces) == kOffPieces);
static_assert(offsetof(GameVars, playerToMove) == kOffPlayerToMove);
static_assert(offsetof(GameVars, heldX) == kOffHeldX && offsetof(GameVars, heldY) == kOffHeldY);
static_assert(offsetof(GameVars, stoneDropOk) == kOffStoneDropOk);
static_assert(offsetof(GameVars, wins) == kOffWins && offsetof(GameVars, scores) == kOffScores);
static_assert(offsetof(GameVars, lastWinner) == kOffLastWinner);
static_assert(offsetof(GameVars, mainCore) == kOffMainCore);
static_assert(offsetof(GameVars, cores) == kOffCores && offsetof(GameVars, hands) == kOffHands);
static_assert(offsetof(GameVars, pad3) == kOffPad3 && offsetof(GameVars, stones) == kOffStones);
static_assert(sizeof(StackRecord) == kStackBytes && sizeof(HandRecord) == kHandBytes &&
              sizeof(StonesRecord) == kStonesBytes);

u8 B(i8 v) { return static_cast<u8>(v); }
i8 S(u8 v) { return static_cast<i8>(v); }
u32 U(i32 v) { return static_cast<u32>(v); }
i32 I(u32 v) { return static_cast<i32>(v); }

void PutStack(EngByteWriter& put, const StackRecord& s) {
  put.U8(B(s.maxPerPile));
  put.U8(B(s.numPiles));
  // Every pile slot is written, including those past count, which keeps the stack at 57 bytes
  // however many tiles remain.
  for (const auto& pile : s.piles) {
    put.U8(B(pile.count));
    for (i8 tile : pile.tile) put.U8(B(tile));
  }
  put.U8(B(s.total));
}

void GetStack(EngByteReader& get, StackRecord* s) {
  s->maxPerPile = S(get.U8());
  s->numPiles = S(get.U8());
  for (auto& pile : s->piles) {
    pile.count = S(get.U8());
    for (i8& tile : pile.tile) tile = S(get.U8());
  }
  s->total = S(get.U8());
}

void PutHand(EngByteWriter& put, const HandRecord& h) {
  put.U8(B(h.count));
  for (i8 tile : h.tile) put.U8(B(tile));
}

void GetHand(EngByteReader& get, HandRecord* h) {
  h->count = S(get.U8());
  for (i8& tile : h->tile) tile = S(get.U8());
}

void PutStones(EngByteWriter& put, const StonesRecord& s) {
  put.U8(B(s.inReserve));
  put.Bytes(s.pad0, sizeof s.pad0);
  for (const auto& stone : s.reserve) {
    put.F32LE(stone.x);
    put.F32LE(stone.y);
  }
  put.U8(B(s.onBoard));
  put.Bytes(s.pad1, sizeof s.pad1);
  for (const auto& stone : s.board) {
    put.F32LE(stone.x);
    put.F32LE(stone.y);
  }
}

void GetStones(EngByteReader& get, StonesRecord* s) {
  s->inReserve = S(get.U8());
  get.Bytes(s->pad0, sizeof s->pad0);
  for (auto& stone : s->reserve) {
    stone.x = get.F32LE();
    stone.y = get.F32LE();
  }
  s->onBoard = S(get.U8());
  get.Bytes(s->pad1, sizeof s->pad1);
  for (auto& stone : s->board) {
    stone.x = get.F32LE();
    stone.y = get.F32LE();
  }
}

}  // namespace

// The first two bytes are saved before they are overwritten. The bytes 04 03 02 01, which are
// 0x01020304 in little-endian order, become 01 02 03 04, and a second call restores them.
void NetSwap4(u8* p) {
  u8 a = p[0];
  u8 b = p[1];
  p[0] = p[3];
  p[1] = p[2];
  p[2] = b;
  p[3] = a;
}

// The fields in the record's order, each multi-byte one little-endian.
void TessaronGameVarsToBytes(const GameVars* r, u8* out) {
  EngByteWriter put(out, kGameVarsBytes);
  put.U8(B(r->localPlayer));
  put.U8(B(r->oppPlayer));
  // Padding is written too, so that the fields after it land at the offsets the swap uses.
  put.Bytes(r->pad0, sizeof r->pad0);
  put.U32LE(U(r->gameType));
  put.U32LE(U(r->playState));
  put.U8(B(r->gameOver));
  for (i8 v : r->resultCounted) put.U8(B(v));
  put.U8(B(r->noInitialSnapshot));
  for (const auto& column : r->grid)
    for (i8 v : column) put.U8(B(v));
  for (const auto& piece : r->pieces) {
    put.U8(B(piece.rotation));
    put.Bytes(piece.pad, sizeof piece.pad);
    put.U32LE(U(piece.location));
  }
  put.U8(B(r->playerToMove));
  put.U8(B(r->prevMover));
  put.U8(B(r->heldPiece));
  put.U8(r->pad1);
  put.F32LE(r->heldX);
  put.F32LE(r->heldY);
  put.U8(B(r->stoneDropOk));
  put.U8(B(r->extraMovePending));
  put.U8(B(r->lastExtraMove));
  for (i8 v : r->tilesOwed) put.U8(B(v));
  for (const auto& player : r->groupAnnounced)
    for (i8 v : player) put.U8(B(v));
  put.U8(r->pad2);
  for (i32 v : r->wins) put.U32LE(U(v));
  for (i32 v : r->scores) put.U32LE(U(v));
  put.U8(B(r->lastWinner));
  PutStack(put, r->mainCore);
  for (const StackRecord& core : r->cores) PutStack(put, core);
  for (const HandRecord& hand : r->hands) PutHand(put, hand);
  put.Bytes(r->pad3, sizeof r->pad3);
  for (const StonesRecord& stones : r->stones) PutStones(put, stones);
}

// Mirrors TessaronGameVarsToBytes call for call: a field added to one must be added to the other
// at the same place, or everything after it is misread. Values are taken as they come; for saved
// games, TessaronCheckGameVars runs on the result afterwards.
void TessaronGameVarsFromBytes(const u8* in, GameVars* r) {
  EngByteReader get(in, kGameVarsBytes);
  r->localPlayer = S(get.U8());
  r->oppPlayer = S(get.U8());
  get.Bytes(r->pad0, sizeof r->pad0);
  r->gameType = I(get.U32LE());
  r->playState = I(get.U32LE());
  r->gameOver = S(get.U8());
  for (i8& v : r->resultCounted) v = S(get.U8());
  r->noInitialSnapshot = S(get.U8());
  for (auto& column : r->grid)
    for (i8& v : column) v = S(get.U8());
  for (auto& piece : r->pieces) {
    piece.rotation = S(get.U8());
    get.Bytes(piece.pad, sizeof piece.pad);
    piece.location = I(get.U32LE());
  }
  r->playerToMove = S(get.U8());
  r->prevMover = S(get.U8());
  r->heldPiece = S(get.U8());
  r->pad1 = get.U8();
  r->heldX = get.F32LE();
  r->heldY = get.F32LE();
  r->stoneDropOk = S(get.U8());
  r->extraMovePending = S(get.U8());
  r->lastExtraMove = S(get.U8());
  for (i8& v : r->tilesOwed) v = S(get.U8());
  for (auto& player : r->groupAnnounced)
    for (i8& v : player) v = S(get.U8());
  r->pad2 = get.U8();
  for (i32& v : r->wins) v = I(get.U32LE());
  for (i32& v : r->scores) v = I(get.U32LE());
  r->lastWinner = S(get.U8());
  GetStack(get, &r->mainCore);
  for (StackRecord& core : r->cores) GetStack(get, &core);
  for (HandRecord& hand : r->hands) GetHand(get, &hand);
  get.Bytes(r->pad3, sizeof r->pad3);
  for (StonesRecord& stones : r->stones) GetStones(get, &stones);
}

// Works on raw bytes, before or after they are read as numbers. The image does not record which
// form it is in, so callers must keep track of whether it has been swapped.
void TessaronSwapGameMpVarsFields(u8* image) {
  NetSwap4(image + kOffHeldX);
  NetSwap4(image + kOffHeldY);
  for (i32 p = 0; p < 2; p++) {
    // For the second player s is at 2932 + 56 = 2988, so the reserve floats start at 2992 and the
    // board floats at 3020; the last one ends at 3044, the end of the image.
    u8* s = image + kOffStones + kStonesBytes * p;
    for (i32 i = 0; i < 2 * kStonesPerPlayer; i++) {
      NetSwap4(s + kStonesReserve + 4 * i);
      NetSwap4(s + kStonesBoard + 4 * i);
    }
    NetSwap4(image + kOffWins + 4 * p);
    NetSwap4(image + kOffScores + 4 * p);
  }
}

void TessaronGameVarsToMp(const GameVars* record, GameMpVars* out) {
  TessaronGameVarsToBytes(record, out->bytes);
  TessaronSwapGameMpVarsFields(out->bytes);
}

void TessaronGameVarsFromMp(const GameMpVars* in, GameVars* record) {
  // The swap works in place, so a copy keeps the caller's const image intact.
  GameMpVars image = *in;
  TessaronSwapGameMpVarsFields(image.bytes);
  TessaronGameVarsFromBytes(image.bytes, record);
}

void TessaronWriteSnapshot(u32 code, const GameVars* record, u8* out) {
  GameMpVars mp;
  TessaronGameVarsToMp(record, &mp);
  EngByteWriter put(out, kSnapshotBytes);
  put.U32LE(code);
  // The code lies in front of the image and outside its swap, which makes the message 4 + 3044 =
  // 3048 bytes.
  put.Bytes(mp.bytes, kGameVarsBytes);
}

void TessaronReadSnapshot(const u8* in, u32* code, GameVars* record) {
  EngByteReader get(in, kSnapshotBytes);
  *code = get.U32LE();
  GameMpVars mp;
  get.Bytes(mp.bytes, kGameVarsBytes);
  TessaronGameVarsFromMp(&mp, record);
}

void TessaronWriteSavedGame(f32 version, bool savedByHost, const char* name, i8 localPlayer,
                            const GameVars* record, MpSavedGameData* out) {
  // The fields fill 22 + 3044 = 3066 of the 3068 bytes; clearing first makes the two trailing
  // bytes zero.
  memset(out->bytes, 0, kSavedGameBytes);
  u8 savedName[kSavedNameBytes] = {};
  // A null name leaves the field all zero; a name of 16 or more characters is cut to 16 and stored
  // without a terminator.
  for (u32 i = 0; name && i < kSavedNameBytes && name[i]; i++)
    savedName[i] = static_cast<u8>(name[i]);
  EngByteWriter put(out->bytes, kSavedGameVarsOffset);
  put.F32LE(version);
  put.U8(savedByHost ? 1 : 0);
  put.Bytes(savedName, kSavedNameBytes);
  put.U8(static_cast<u8>(localPlayer));
  TessaronGameVarsToBytes(record, out->bytes + kSavedGameVarsOffset);
}

// Expects the in-memory form; after TessaronSwapSavedGame towards the network the version's bytes
// are reversed and read as a different number.
f32 TessaronSavedGameVersion(const u8* data) {
  return EngByteReader(data + kSavedVersionOffset, 4).F32LE();
}

// The exact value 1 means the host; any other byte reads as false.
bool TessaronSavedGameByHost(const u8* data) { return data[kSavedHostOffset] == 1; }

void TessaronSavedGameName(const u8* data, char* out, u32 outSize) {
  if (!out || outSize == 0) return;
  u32 n = 0;
  // Stops at a zero byte, after 16 characters, or when one byte of out is left for the terminator;
  // with outSize 5, a longer name gives four characters.
  while (n < kSavedNameBytes && n + 1 < outSize && data[kSavedNameOffset + n] != 0) {
    out[n] = static_cast<char>(data[kSavedNameOffset + n]);
    n++;
  }
  out[n] = '\0';
}

i8 TessaronSavedGameLocalPlayer(const u8* data) { return static_cast<i8>(data[kSavedLocalOffset]); }

void TessaronSavedGameRecord(const u8* data, GameVars* record) {
  TessaronGameVarsFromBytes(data + kSavedGameVarsOffset, record);
}

// The host flag, the name and the seat are single bytes, so they read the same in both forms.
void TessaronSwapSavedGame(u8* data) {
  NetSwap4(data + kSavedVersionOffset);
  TessaronSwapGameMpVarsFields(data + kSavedGameVarsOffset);
}
