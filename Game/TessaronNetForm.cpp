/*
 * Turns the game record into a fixed byte image and back, field by field, so the result does not
 * depend on the machine's byte order. In the plain image each multi-byte value is little-endian,
 * and saved games hold it behind a small header. Snapshots put a four-byte code before a second
 * form, in which the floats, wins and scores are byte-reversed. Both forms share one writer, one
 * reader and one swap routine, so a change to the record's layout has to be made in the offsets,
 * the writer and the reader together.
 */
#include "Game/TessaronNetForm.h"

#include <cstddef>
#include <cstring>

namespace {

// Offsets of the record's wire image.
constexpr u32 kOffGameType = 4;
constexpr u32 kOffPlayState = 8;
constexpr u32 kOffGameOver = 12;
// The grid takes one byte a cell up to the pieces at 2320: 2304 bytes, or 48 by 48.
constexpr u32 kOffGrid = 16;
constexpr u32 kOffPieces = 2320;
constexpr u32 kOffPlayerToMove = 2704;
constexpr u32 kOffHeldX = 2708;
constexpr u32 kOffHeldY = 2712;
constexpr u32 kOffStoneDropOk = 2716;
constexpr u32 kOffWins = 2728;
constexpr u32 kOffScores = 2736;
constexpr u32 kOffLastWinner = 2744;
// From here to the stones there are only single bytes, so the odd offset needs no alignment: 2745
// + 57 = 2802 for the cores, and two more stacks reach the hands at 2916.
constexpr u32 kOffMainCore = 2745;
constexpr u32 kOffCores = 2802;
constexpr u32 kOffHands = 2916;
constexpr u32 kOffPad3 = 2930;
constexpr u32 kOffStones = 2932;
constexpr u32 kStackBytes = 57;
constexpr u32 kHandBytes = 7;
constexpr u32 kStonesBytes = 56;
constexpr u32 kStonesReserve = 4;
constexpr u32 kStonesOnBoard = 28;
constexpr u32 kStonesBoard = 32;

// The wire offsets equal the record's own offsets in memory. A field added, moved or resized stops
// the build here instead of silently changing the format that peers and saved games share.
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

// Signed bytes travel as their two's complement pattern: -1, the mark of an empty grid cell, goes
// out as 255 and S turns it back into -1.
u8 B(i8 v) { return static_cast<u8>(v); }
i8 S(u8 v) { return static_cast<i8>(v); }

void PutStack(u8* p, const StackRecord& s) {
  p[0] = B(s.maxPerPile);
  p[1] = B(s.numPiles);
  for (i32 k = 0; k < kNumPiles; k++) {
    // A pile is a count and eight tile slots, hence the step of 9. Pile 5 starts at 2 + 45 = 47
    // and ends at 55, which leaves byte 56 for the total.
    u8* q = p + 2 + 9 * k;
    q[0] = B(s.piles[k].count);
    for (i32 i = 0; i < kMaxPerPileSlots; i++) q[1 + i] = B(s.piles[k].tile[i]);
  }
  p[56] = B(s.total);
}

void GetStack(const u8* p, StackRecord* s) {
  s->maxPerPile = S(p[0]);
  s->numPiles = S(p[1]);
  for (i32 k = 0; k < kNumPiles; k++) {
    const u8* q = p + 2 + 9 * k;
    s->piles[k].count = S(q[0]);
    for (i32 i = 0; i < kMaxPerPileSlots; i++) s->piles[k].tile[i] = S(q[1 + i]);
  }
  s->total = S(p[56]);
}

void PutHand(u8* p, const HandRecord& h) {
  p[0] = B(h.count);
  // Every slot is written, also those beyond the count, so the block keeps its size and a round
  // trip restores unused slots too.
  for (i32 i = 0; i < kHandSlots; i++) p[1 + i] = B(h.tile[i]);
}

void GetHand(const u8* p, HandRecord* h) {
  h->count = S(p[0]);
  for (i32 i = 0; i < kHandSlots; i++) h->tile[i] = S(p[1 + i]);
}

void PutStones(u8* p, const StonesRecord& s) {
  p[0] = B(s.inReserve);
  // The padding is carried along, so reading an image and writing it again gives the same bytes.
  for (i32 i = 0; i < 3; i++) p[1 + i] = s.pad0[i];
  for (i32 i = 0; i < kStonesPerPlayer; i++) {
    // Each stone is an x and a y of four bytes. Three of them fill bytes 4 to 27, right up to the
    // on-board count at 28.
    NetPutF32LE(p + kStonesReserve + 8 * i, s.reserve[i].x);
    NetPutF32LE(p + kStonesReserve + 8 * i + 4, s.reserve[i].y);
  }
  p[kStonesOnBoard] = B(s.onBoard);
  for (i32 i = 0; i < 3; i++) p[kStonesOnBoard + 1 + i] = s.pad1[i];
  for (i32 i = 0; i < kStonesPerPlayer; i++) {
    NetPutF32LE(p + kStonesBoard + 8 * i, s.board[i].x);
    NetPutF32LE(p + kStonesBoard + 8 * i + 4, s.board[i].y);
  }
}

void GetStones(const u8* p, StonesRecord* s) {
  s->inReserve = S(p[0]);
  for (i32 i = 0; i < 3; i++) s->pad0[i] = p[1 + i];
  for (i32 i = 0; i < kStonesPerPlayer; i++) {
    s->reserve[i].x = NetGetF32LE(p + kStonesReserve + 8 * i);
    s->reserve[i].y = NetGetF32LE(p + kStonesReserve + 8 * i + 4);
  }
  s->onBoard = S(p[kStonesOnBoard]);
  for (i32 i = 0; i < 3; i++) s->pad1[i] = p[kStonesOnBoard + 1 + i];
  for (i32 i = 0; i < kStonesPerPlayer; i++) {
    s->board[i].x = NetGetF32LE(p + kStonesBoard + 8 * i);
    s->board[i].y = NetGetF32LE(p + kStonesBoard + 8 * i + 4);
  }
}

u32 F32Bits(f32 v) {
  u32 bits;
  // Copying the bytes keeps the exact bit pattern, where a cast would convert the number: 1.0f
  // becomes 0x3F800000, which is stored little-endian as 00 00 80 3F.
  memcpy(&bits, &v, 4);
  return bits;
}

f32 BitsF32(u32 bits) {
  f32 v;
  memcpy(&v, &bits, 4);
  return v;
}

}  // namespace

void NetPutU32LE(u8* p, u32 v) {
  p[0] = static_cast<u8>(v);
  p[1] = static_cast<u8>(v >> 8);
  p[2] = static_cast<u8>(v >> 16);
  p[3] = static_cast<u8>(v >> 24);
}

u32 NetGetU32LE(const u8* p) {
  // Each byte is widened to u32 before its shift. A plain u8 would be promoted to a signed int,
  // and a top byte of 128 or more shifted by 24 would run into its sign bit.
  return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
         static_cast<u32>(p[3]) << 24;
}

void NetPutU32BE(u8* p, u32 v) {
  p[0] = static_cast<u8>(v >> 24);
  p[1] = static_cast<u8>(v >> 16);
  p[2] = static_cast<u8>(v >> 8);
  p[3] = static_cast<u8>(v);
}

u32 NetGetU32BE(const u8* p) {
  return static_cast<u32>(p[0]) << 24 | static_cast<u32>(p[1]) << 16 |
         static_cast<u32>(p[2]) << 8 | static_cast<u32>(p[3]);
}

void NetPutF32BE(u8* p, f32 v) { NetPutU32BE(p, F32Bits(v)); }
f32 NetGetF32BE(const u8* p) { return BitsF32(NetGetU32BE(p)); }
void NetPutF32LE(u8* p, f32 v) { NetPutU32LE(p, F32Bits(v)); }
f32 NetGetF32LE(const u8* p) { return BitsF32(NetGetU32LE(p)); }

// Reverses four bytes in place, whatever they hold. The first two are saved before they are
// overwritten, and a second call restores the original order.
void NetSwap4(u8* p) {
  u8 a = p[0];
  u8 b = p[1];
  p[0] = p[3];
  p[1] = p[2];
  p[2] = b;
  p[3] = a;
}

// Writes the plain little-endian image. The output must have room for the whole record: the second
// player's stones start at 2932 + 56 = 2988 and end at 3044.
void TessaronGameVarsToBytes(const GameVars* r, u8* out) {
  out[0] = B(r->localPlayer);
  out[1] = B(r->oppPlayer);
  out[2] = r->pad0[0];
  out[3] = r->pad0[1];
  NetPutU32LE(out + kOffGameType, static_cast<u32>(r->gameType));
  NetPutU32LE(out + kOffPlayState, static_cast<u32>(r->playState));
  out[kOffGameOver] = B(r->gameOver);
  out[13] = B(r->resultCounted[0]);
  out[14] = B(r->resultCounted[1]);
  out[15] = B(r->noInitialSnapshot);
  for (i32 x = 0; x < kGridSize; x++) {
    // The cells lie column by column with y running fastest, so cell (24, 23) is at 16 + 24 * 48 +
    // 23 = 1191. The reader has to use the same order.
    for (i32 y = 0; y < kGridSize; y++) out[kOffGrid + x * kGridSize + y] = B(r->grid[x][y]);
  }
  for (i32 t = 0; t < kNumPieces; t++) {
    u8* p = out + kOffPieces + 8 * t;
    p[0] = B(r->pieces[t].rotation);
    for (i32 i = 0; i < 3; i++) p[1 + i] = r->pieces[t].pad[i];
    NetPutU32LE(p + 4, static_cast<u32>(r->pieces[t].location));
  }
  out[kOffPlayerToMove] = B(r->playerToMove);
  out[2705] = B(r->prevMover);
  out[2706] = B(r->heldPiece);
  out[2707] = r->pad1;
  NetPutF32LE(out + kOffHeldX, r->heldX);
  NetPutF32LE(out + kOffHeldY, r->heldY);
  out[kOffStoneDropOk] = B(r->stoneDropOk);
  out[2717] = B(r->extraMovePending);
  out[2718] = B(r->lastExtraMove);
  out[2719] = B(r->tilesOwed[0]);
  out[2720] = B(r->tilesOwed[1]);
  for (i32 p = 0; p < 2; p++) {
    // Three flags for each player fill 2721 to 2726, and the padding byte at 2727 brings the wins
    // to a multiple of four.
    for (i32 i = 0; i < kStonesPerPlayer; i++) out[2721 + 3 * p + i] = B(r->groupAnnounced[p][i]);
  }
  out[2727] = r->pad2;
  for (i32 p = 0; p < 2; p++) {
    // Both wins come before both scores: 2728 and 2732, then 2736 and 2740.
    NetPutU32LE(out + kOffWins + 4 * p, static_cast<u32>(r->wins[p]));
    NetPutU32LE(out + kOffScores + 4 * p, static_cast<u32>(r->scores[p]));
  }
  out[kOffLastWinner] = B(r->lastWinner);
  PutStack(out + kOffMainCore, r->mainCore);
  for (i32 p = 0; p < 2; p++) PutStack(out + kOffCores + kStackBytes * p, r->cores[p]);
  for (i32 p = 0; p < 2; p++) PutHand(out + kOffHands + kHandBytes * p, r->hands[p]);
  out[kOffPad3] = r->pad3[0];
  out[kOffPad3 + 1] = r->pad3[1];
  for (i32 p = 0; p < 2; p++) PutStones(out + kOffStones + kStonesBytes * p, r->stones[p]);
}

// The mirror of TessaronGameVarsToBytes, which expects the plain image. One in the snapshot form
// must go through TessaronSwapGameMpVarsFields first, or its floats, wins and scores come out with
// their bytes reversed.
void TessaronGameVarsFromBytes(const u8* in, GameVars* r) {
  r->localPlayer = S(in[0]);
  r->oppPlayer = S(in[1]);
  r->pad0[0] = in[2];
  r->pad0[1] = in[3];
  r->gameType = static_cast<i32>(NetGetU32LE(in + kOffGameType));
  r->playState = static_cast<i32>(NetGetU32LE(in + kOffPlayState));
  r->gameOver = S(in[kOffGameOver]);
  r->resultCounted[0] = S(in[13]);
  r->resultCounted[1] = S(in[14]);
  r->noInitialSnapshot = S(in[15]);
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) r->grid[x][y] = S(in[kOffGrid + x * kGridSize + y]);
  }
  for (i32 t = 0; t < kNumPieces; t++) {
    const u8* p = in + kOffPieces + 8 * t;
    r->pieces[t].rotation = S(p[0]);
    for (i32 i = 0; i < 3; i++) r->pieces[t].pad[i] = p[1 + i];
    r->pieces[t].location = static_cast<i32>(NetGetU32LE(p + 4));
  }
  r->playerToMove = S(in[kOffPlayerToMove]);
  r->prevMover = S(in[2705]);
  r->heldPiece = S(in[2706]);
  r->pad1 = in[2707];
  r->heldX = NetGetF32LE(in + kOffHeldX);
  r->heldY = NetGetF32LE(in + kOffHeldY);
  r->stoneDropOk = S(in[kOffStoneDropOk]);
  r->extraMovePending = S(in[2717]);
  r->lastExtraMove = S(in[2718]);
  r->tilesOwed[0] = S(in[2719]);
  r->tilesOwed[1] = S(in[2720]);
  for (i32 p = 0; p < 2; p++) {
    for (i32 i = 0; i < kStonesPerPlayer; i++) r->groupAnnounced[p][i] = S(in[2721 + 3 * p + i]);
  }
  r->pad2 = in[2727];
  for (i32 p = 0; p < 2; p++) {
    r->wins[p] = static_cast<i32>(NetGetU32LE(in + kOffWins + 4 * p));
    r->scores[p] = static_cast<i32>(NetGetU32LE(in + kOffScores + 4 * p));
  }
  r->lastWinner = S(in[kOffLastWinner]);
  GetStack(in + kOffMainCore, &r->mainCore);
  for (i32 p = 0; p < 2; p++) GetStack(in + kOffCores + kStackBytes * p, &r->cores[p]);
  for (i32 p = 0; p < 2; p++) GetHand(in + kOffHands + kHandBytes * p, &r->hands[p]);
  r->pad3[0] = in[kOffPad3];
  r->pad3[1] = in[kOffPad3 + 1];
  for (i32 p = 0; p < 2; p++) GetStones(in + kOffStones + kStonesBytes * p, &r->stones[p]);
}

// Switches an image between the plain and the snapshot form, in either direction, since swapping
// twice changes nothing. Game type, play state and the piece locations are left alone and stay
// little-endian in both forms, so the snapshot form is not simply big-endian.
void TessaronSwapGameMpVarsFields(u8* image) {
  NetSwap4(image + kOffHeldX);
  NetSwap4(image + kOffHeldY);
  for (i32 p = 0; p < 2; p++) {
    u8* s = image + kOffStones + kStonesBytes * p;
    // Six floats, the x and y of three stones, in each of the two lists. Starting at 4, the sixth
    // ends at 27, so the count byte at 28 is not touched.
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
  // The swap works in place, so it runs on a copy and the caller's image stays as received.
  GameMpVars image = *in;
  TessaronSwapGameMpVarsFields(image.bytes);
  TessaronGameVarsFromBytes(image.bytes, record);
}

void TessaronWriteSnapshot(u32 code, const GameVars* record, u8* out) {
  // The code is little-endian and takes no part in the swap, so a reader can tell it before
  // decoding the record that starts at byte 4.
  NetPutU32LE(out, code);
  GameMpVars mp;
  TessaronGameVarsToMp(record, &mp);
  memcpy(out + 4, mp.bytes, kGameVarsBytes);
}

void TessaronReadSnapshot(const u8* in, u32* code, GameVars* record) {
  *code = NetGetU32LE(in);
  GameMpVars mp;
  memcpy(mp.bytes, in + 4, kGameVarsBytes);
  TessaronGameVarsFromMp(&mp, record);
}

void TessaronWriteSavedGame(f32 version, bool savedByHost, const char* name, i8 localPlayer,
                            const GameVars* record, MpSavedGameData* out) {
  // Clearing first gives unused header bytes a fixed value and ends a short name with zeros.
  memset(out->bytes, 0, kSavedGameBytes);
  NetPutF32LE(out->bytes + kSavedVersionOffset, version);
  out->bytes[kSavedHostOffset] = savedByHost ? 1 : 0;
  if (name) {
    // A name that fills the field is cut there and has no terminating zero, so it must be read
    // through TessaronSavedGameName, which also stops at the field's end. A null name leaves the
    // field empty.
    for (u32 i = 0; i < kSavedNameBytes && name[i]; i++) {
      out->bytes[kSavedNameOffset + i] = static_cast<u8>(name[i]);
    }
  }
  out->bytes[kSavedLocalOffset] = static_cast<u8>(localPlayer);
  // Saved games take the plain image, without the swap that snapshots get.
  TessaronGameVarsToBytes(record, out->bytes + kSavedGameVarsOffset);
}

f32 TessaronSavedGameVersion(const u8* data) { return NetGetF32LE(data + kSavedVersionOffset); }

bool TessaronSavedGameByHost(const u8* data) { return data[kSavedHostOffset] == 1; }

void TessaronSavedGameName(const u8* data, char* out, u32 outSize) {
  if (!out || outSize == 0) return;
  u32 n = 0;
  // One place in the output is kept for the terminator: with outSize 4, at most three characters
  // are copied, and with 1 the result is an empty string.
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

// Reverses the version and the record's swapped fields in place; a second call undoes it. The host
// flag, name and local player are bytes and need no change.
void TessaronSwapSavedGame(u8* data) {
  NetSwap4(data + kSavedVersionOffset);
  TessaronSwapGameMpVarsFields(data + kSavedGameVarsOffset);
}
