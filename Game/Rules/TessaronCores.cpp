/*
 * Moves tiles between the main core, the players' cores and the hands, keeping each tile's
 * location in step with the list that holds it. A move takes two calls: a remove function takes
 * the tile out of its list and returns its number, then an add function puts it elsewhere and
 * writes the new location. Between the two the location still names the old place, and the add
 * functions test exactly that. Each change lays the hand or stack out again. StacksInitVars deals
 * the main core and places the starting tile.
 */
#include "Game/Rules/TessaronCores.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngRandom.h"
#include "Game/Rules/GameHooks.h"

namespace {

// The record's own limit applies, but never beyond the array's size.
i32 PileRoom(const StackRecord* stack) {
  return stack->maxPerPile < kMaxPerPileSlots ? stack->maxPerPile : kMaxPerPileSlots;
}

i32 PileCount(const StackRecord* stack) {
  return stack->numPiles < kNumPiles ? stack->numPiles : kNumPiles;
}

bool MainCoreHolds(i32 tile) {
  const StackRecord& s = gvars.mainCore;
  for (i32 p = 0; p < PileCount(&s); p++) {
    for (i32 i = 0; i < s.piles[p].count; i++) {
      if (s.piles[p].tile[i] == tile) return true;
    }
  }
  return false;
}

// The pile that "choose" means: the lowest-numbered with the fewest tiles, if it has room.
i32 ChoosePile(const StackRecord* stack) {
  i32 best = -1;
  for (i32 p = 0; p < PileCount(stack); p++) {
    // The strict comparison keeps the lowest number on a tie: counts 3, 2, 2 choose pile 1.
    if (best < 0 || stack->piles[p].count < stack->piles[best].count) best = p;
  }
  if (best >= 0 && stack->piles[best].count >= PileRoom(stack)) return -1;
  return best;
}

}  // namespace

// The tiles must be marked LOC_NOT_DEALT before this runs; otherwise each add logs an error.
void StacksInitVars() {
  memset(&gvars.mainCore, 0, sizeof(gvars.mainCore));
  memset(gvars.cores, 0, sizeof(gvars.cores));
  gvars.mainCore.maxPerPile = kMainCorePerPile;
  gvars.mainCore.numPiles = kNumPiles;
  for (i32 p = 0; p < 2; p++) {
    gvars.cores[p].maxPerPile = kPlayerCorePerPile;
    gvars.cores[p].numPiles = kNumPiles;
  }
  for (i32 n = 0; n < kNumPieces - 1; n++) {
    i32 t;
    // Draws again until the tile is neither the starting one nor already dealt, then until a pile
    // with room comes up. This ends only because the piles together can hold all the tiles dealt.
    do {
      t = EngMiscRand() % kNumPieces;
    } while (t == kStartPiece || MainCoreHolds(t));
    i32 pile;
    do {
      pile = EngMiscRand() % kNumPiles;
    } while (gvars.mainCore.piles[pile].count >= kMainCorePerPile);
    StacksAddPieceToCore(&gvars.mainCore, &g_MainCoreLayout, pile, t);
  }
  if (gvars.pieces[kStartPiece].location != LOC_NOT_DEALT) {
    DebugError("StacksInitVars", "Starting piece problem");
  }
  // Grid and location are set together, since the record check refuses a grid tile whose location
  // isn't the board.
  gvars.grid[kStartCell][kStartCell] = kStartPiece;
  gvars.pieces[kStartPiece].location = LOC_BOARD;
  PiecesSetPieceRotation(kStartPiece, 1, -1.0f);
  TessaronUpdateLayoutVars();
}

bool StacksInit() {
  StacksInitVars();
  return true;
}

bool StacksHasRoom(const StackRecord* stack) {
  if (!stack) return false;
  for (i32 p = 0; p < PileCount(stack); p++) {
    if (stack->piles[p].count < PileRoom(stack)) return true;
  }
  return false;
}

// A negative pile means the emptiest one. A full pile or a bad number returns silently without
// adding; an unexpected origin is logged, yet the tile is added. The tile isn't removed from its
// former list here.
void StacksAddPieceToCore(StackRecord* stack, StackLayout* stackLayout, i32 pile, i32 tile) {
  if (!stack || tile < 0 || tile >= kNumPieces) return;
  if (pile < 0) {
    pile = ChoosePile(stack);
    if (pile < 0) return;
  }
  if (pile >= PileCount(stack) || stack->piles[pile].count < 0 ||
      stack->piles[pile].count >= PileRoom(stack)) {
    return;
  }
  i32 player = -1;
  if (stack == &gvars.mainCore) {
    if (gvars.pieces[tile].location != LOC_NOT_DEALT) {
      DebugError("StacksAddPieceToCore", "Not new piece");
    }
  } else if (stack == &gvars.cores[0] || stack == &gvars.cores[1]) {
    player = stack == &gvars.cores[0] ? 0 : 1;
    if (gvars.pieces[tile].location != LOC_MAIN_CORE) {
      DebugError("StacksAddPieceToCore", "Not from the play stack");
    }
  } else {
    DebugError("StacksAddPieceToCore", "Unknown stack");
  }
  StackPile& p = stack->piles[pile];
  p.tile[p.count++] = static_cast<i8>(tile);
  if (stack == &gvars.mainCore) gvars.pieces[tile].location = LOC_MAIN_CORE;
  if (player >= 0) gvars.pieces[tile].location = LOC_CORE_0 + player;
  StacksUpdateStacksVars(stack, stackLayout);
  // The sound is for the local player's own core only, so dealing and the opponent's takes stay
  // silent.
  if (player >= 0 && player == gvars.localPlayer) GameHookPlayRandomSound(21, 3);
}

// Answers -1 and changes nothing when the place is empty. Later tiles slide down: removing
// position 0 from 5, 9, 2 leaves 9, 2. The freed entry becomes 0, which is also a valid tile
// number, so only count tells what is present.
i32 StacksRemovePiece(StackRecord* stack, StackLayout* stackLayout, i32 pile, i32 position) {
  if (!stack || pile < 0 || pile >= PileCount(stack)) return -1;
  StackPile& p = stack->piles[pile];
  if (position < 0 || position >= p.count || p.count > kMaxPerPileSlots) return -1;
  i32 tile = p.tile[position];
  for (i32 i = position; i < p.count - 1; i++) p.tile[i] = p.tile[i + 1];
  p.count--;
  p.tile[p.count] = 0;
  StacksUpdateStacksVars(stack, stackLayout);
  return tile;
}

// If another tile slides into the hovered position the hover stays, so a second take without a
// pointer move takes that tile.
i32 StacksTakeMouseOverPiece(StackRecord* stack, StackLayout* stackLayout) {
  if (!stack || !stackLayout || !stackLayout->hovered) return -1;
  return StacksRemovePiece(stack, stackLayout, stackLayout->hoveredPile, stackLayout->hoveredPos);
}

// Every test comes before the first change, so false leaves the hand and the tile as they were.
// With fromMainCore the tile must come from the main core, otherwise from this player's own core
// or hand, which also allows putting back a tile just lifted from the hand.
bool HandsAddPieceToHand(HandRecord* hand, HandLayout* handLayout, i32 tile, bool fromMainCore) {
  if (!hand || hand->count >= kHandSlots || hand->count < 0) return false;
  if (tile < 0 || tile >= kNumPieces) {
    DebugError("HandsAddPieceToHand", "Invalid piece num");
    return false;
  }
  if (fromMainCore && gvars.pieces[tile].location != LOC_MAIN_CORE) {
    DebugError("HandsAddPieceToHand", "Piece not in play stack");
    return false;
  }
  i32 local = gvars.localPlayer;
  i32 opp = gvars.oppPlayer;
  i32 player;
  // The owner is found by the hand's address; a seat is tested before it is used as an index.
  if (TessaronIsPlayer(local) && hand == &gvars.hands[local]) {
    player = local;
  } else if (TessaronIsPlayer(opp) && hand == &gvars.hands[opp]) {
    player = opp;
  } else {
    DebugError("HandsAddPieceToHand", "Unknown hand");
    return false;
  }
  i32 location = gvars.pieces[tile].location;
  if (!fromMainCore && location != LOC_CORE_0 + player && location != LOC_HAND_0 + player) {
    DebugError("HandsAddPieceToHand", player == local ? "Piece not in players hand or stack"
                                                      : "Piece not in opponents hand or stack");
    return false;
  }
  hand->tile[hand->count++] = static_cast<i8>(tile);
  if (player == local) GameHookPlayRandomSound(21, 3);
  HandsUpdateHandsVars(hand, handLayout);
  gvars.pieces[tile].location = LOC_HAND_0 + player;
  return true;
}

// The tile's location stays at the hand until the caller places it. The slots after it move down
// one, and the row is centred again.
i32 HandsRemovePiece(HandRecord* hand, HandLayout* handLayout, i32 slot) {
  if (!hand || slot < 0 || slot >= hand->count || hand->count > kHandSlots) return -1;
  i32 tile = hand->tile[slot];
  for (i32 i = slot; i < hand->count - 1; i++) hand->tile[i] = hand->tile[i + 1];
  hand->count--;
  hand->tile[hand->count] = 0;
  HandsUpdateHandsVars(hand, handLayout);
  return tile;
}

i32 HandsTakeMouseOverPiece(HandRecord* hand, HandLayout* handLayout) {
  if (!hand || !handLayout || !handLayout->hovered) return -1;
  return HandsRemovePiece(hand, handLayout, handLayout->hoveredSlot);
}

// Empties the lists only; the locations of tiles that were in them are not changed here.
void HandsClearHands() {
  memset(gvars.hands, 0, sizeof(gvars.hands));
  for (i32 p = 0; p < 2; p++) HandsUpdateHandsVars(&gvars.hands[p], &g_HandLayouts[p]);
}

bool HandsInitVars() {
  HandsClearHands();
  return true;
}
