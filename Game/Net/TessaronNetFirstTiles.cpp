// The first six tiles of a network game are taken by both players at the same time, so each
// side's snapshot may miss the other's latest picks. A received record is therefore merged
// with the local hand instead of replacing it: the sender's hand comes from the record, the
// local hand stays as it is, the main core keeps only the tiles that neither side has taken,
// and a tile that both took goes to the host. Both sides end with the same hands and cores,
// because removing tiles from the same dealt piles gives the same piles in any order.
#include "Game/Net/TessaronNet.h"

namespace {

u64 Bit(i32 tile) { return u64{1} << tile; }

u64 HandSet(const HandRecord& hand) {
  u64 set = 0;
  for (i32 s = 0; s < hand.count && s < kHandSlots; s++) {
    if (hand.tile[s] >= 0 && hand.tile[s] < kNumPieces) set |= Bit(hand.tile[s]);
  }
  return set;
}

u64 StackSet(const StackRecord& stack) {
  u64 set = 0;
  for (i32 p = 0; p < stack.numPiles && p < kNumPiles; p++) {
    for (i32 i = 0; i < stack.piles[p].count && i < kMaxPerPileSlots; i++) {
      i32 t = stack.piles[p].tile[i];
      if (t >= 0 && t < kNumPieces) set |= Bit(t);
    }
  }
  return set;
}

HandRecord Without(const HandRecord& hand, u64 drop) {
  HandRecord out = {};
  for (i32 s = 0; s < hand.count && s < kHandSlots; s++) {
    i32 t = hand.tile[s];
    if (t >= 0 && t < kNumPieces && !(drop & Bit(t))) out.tile[out.count++] = static_cast<i8>(t);
  }
  return out;
}

// The live piles (the same deal on both sides) keeping only the tiles in keep.
StackRecord Keep(const StackRecord& stack, u64 keep) {
  StackRecord out = stack;
  i32 total = 0;
  for (i32 p = 0; p < stack.numPiles && p < kNumPiles; p++) {
    StackPile pile = {};
    for (i32 i = 0; i < stack.piles[p].count && i < kMaxPerPileSlots; i++) {
      i32 t = stack.piles[p].tile[i];
      if (t >= 0 && t < kNumPieces && (keep & Bit(t))) pile.tile[pile.count++] = static_cast<i8>(t);
    }
    out.piles[p] = pile;
    total += pile.count;
  }
  out.total = static_cast<i8>(total);
  return out;
}

// Pile p of a keeping only the tiles that b's main core also holds.
StackPile Common(const StackRecord& a, i32 p, u64 b) {
  StackPile out = {};
  for (i32 i = 0; i < a.piles[p].count && i < kMaxPerPileSlots; i++) {
    i32 t = a.piles[p].tile[i];
    if (t >= 0 && t < kNumPieces && (b & Bit(t))) out.tile[out.count++] = static_cast<i8>(t);
  }
  return out;
}

}  // namespace

bool TessaronSameDeal(const GameVars* record) {
  const StackRecord& live = gvars.mainCore;
  const StackRecord& other = record->mainCore;
  if (live.numPiles != other.numPiles) return false;
  const u64 liveSet = StackSet(live);
  const u64 otherSet = StackSet(other);
  for (i32 p = 0; p < live.numPiles && p < kNumPiles; p++) {
    StackPile a = Common(live, p, otherSet);
    StackPile b = Common(other, p, liveSet);
    if (a.count != b.count) return false;
    for (i32 i = 0; i < a.count; i++) {
      if (a.tile[i] != b.tile[i]) return false;
    }
  }
  return true;
}

u64 TessaronMergeFirstTiles(GameVars* record, bool localIsHost) {
  if (record->playState != PS_FIRST_TILES && record->playState != PS_NORMAL) return 0;
  const i32 local = gvars.localPlayer == 1 ? 1 : 0;
  const i32 sender = 1 - local;
  const u64 mine = HandSet(gvars.hands[local]);
  const u64 theirs = HandSet(record->hands[sender]);
  const u64 both = mine & theirs;
  HandRecord localHand = gvars.hands[local];
  HandRecord senderHand = record->hands[sender];
  u64 givenUp = 0;
  if (localIsHost) {
    senderHand = Without(senderHand, both);
  } else {
    localHand = Without(localHand, both);
    givenUp = both;
  }
  record->hands[local] = localHand;
  record->hands[sender] = senderHand;
  record->mainCore = Keep(gvars.mainCore, StackSet(gvars.mainCore) & StackSet(record->mainCore));
  const u64 core = StackSet(record->mainCore);
  for (i32 t = 0; t < kNumPieces; t++) {
    if (core & Bit(t)) record->pieces[t].location = LOC_MAIN_CORE;
  }
  for (i32 s = 0; s < localHand.count; s++) {
    record->pieces[localHand.tile[s]].location = LOC_HAND_0 + local;
  }
  for (i32 s = 0; s < senderHand.count; s++) {
    record->pieces[senderHand.tile[s]].location = LOC_HAND_0 + sender;
  }
  const bool full = localHand.count == kHandSlots && senderHand.count == kHandSlots;
  record->playState = full ? PS_NORMAL : PS_FIRST_TILES;
  return givenUp;
}
