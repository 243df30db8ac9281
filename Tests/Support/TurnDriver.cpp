/*
 * Plays both seats of a game inside one process. The local seat acts through pointer moves and
 * mouse buttons, as a player would, while the opponent's moves call the rules directly.
 * TwoSeatStep picks whose move it is and makes one action per call, so a test repeats it until the
 * game ends. Both seats choose moves by the same rule, and all state lives in the game's globals.
 */
#include "Tests/Support/TurnDriver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Tests/Support/GameTestFixture.h"

namespace tess::test {

namespace {

i32 Local() { return gvars.localPlayer; }

// Aims at the middle; an empty rectangle leaves the pointer where it was and gives false.
bool PointAtRect(const GameRect& r) {
  if (r.w <= 0.0f || r.h <= 0.0f) return false;
  PointAt(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
  return true;
}

// The first pile holding a tile and its newest tile's position.
bool FirstTile(const StackRecord& s, i32* pile, i32* pos) {
  for (i32 p = 0; p < s.numPiles; p++) {
    if (s.piles[p].count > 0) {
      *pile = p;
      *pos = s.piles[p].count - 1;
      return true;
    }
  }
  // pile and pos stay unset here, so callers use them only after true.
  return false;
}

}  // namespace

void PointAt(f32 vx, f32 vy) {
  TessaronUpdateMouseOver(static_cast<i32>(std::lround(vx)), static_cast<i32>(std::lround(vy)));
}

void Click() {
  TessaronMouseButton(0, true);
  TessaronMouseButton(0, false);
}

void RightClick() {
  TessaronMouseButton(1, true);
  TessaronMouseButton(1, false);
}

// The board position is put into g_Rec directly, and the pointer goes to the same screen point
// whichever cell is meant.
void PointAtBoard(f32 bx, f32 by) {
  g_Rec.boardX = bx;
  g_Rec.boardY = by;
  PointAt(320.0f, 200.0f);
}

void PointAtCell(i32 x, i32 y) { PointAtBoard(gridCells[x][y].x, gridCells[x][y].y); }

bool ClickMainCoreTile() {
  i32 pile, pos;
  if (!FirstTile(gvars.mainCore, &pile, &pos)) return false;
  PointAtRect(g_MainCoreLayout.pos[pile][pos]);
  Click();
  return true;
}

bool ClickHandSlot(i32 slot) {
  if (slot < 0 || slot >= gvars.hands[Local()].count) return false;
  PointAtRect(g_HandLayouts[Local()].slot[slot]);
  Click();
  return true;
}

bool ClickCoreTile() {
  i32 pile, pos;
  if (!FirstTile(gvars.cores[Local()], &pile, &pos)) return false;
  PointAtRect(g_CoreLayouts[Local()].pos[pile][pos]);
  Click();
  return true;
}

// Uses the first reserve stone's position from the record, but its size from the layout.
bool ClickReserveStone() {
  const StonesRecord& s = gvars.stones[Local()];
  if (s.inReserve < 1) return false;
  const StonesLayout& l = g_StonesLayouts[Local()];
  PointAtRect({s.reserve[0].x, s.reserve[0].y, l.reserveSize[0][0], l.reserveSize[0][1]});
  Click();
  return true;
}

// Without a placement, out is left alone and earned becomes -1.
bool FindPlacement(i32 player, Placement* out, i32* earned) {
  i32 best = -1;
  ForEachPlacement(player, [&](const Placement& p, i32 tiles, bool extra) {
    // Tiles outweigh the extra: one tile scores 2, the extra alone 1, both 3. Only a higher score
    // replaces the best, so the first of equals wins.
    const i32 value = 2 * tiles + (extra ? 1 : 0);
    if (value > best) {
      best = value;
      *out = p;
    }
  });
  if (earned) *earned = best;
  return best >= 0;
}

bool LocalPlaceTile(const Placement& p) {
  // Read while the slot still holds the tile, because the turning and the final check need its
  // number after the pick-up.
  const i32 tile = gvars.hands[Local()].tile[p.slot];
  if (!ClickHandSlot(p.slot) || gvars.playState != PS_HOLDING_TILE) return false;
  while (gvars.pieces[tile].rotation != p.rotation) RightClick();
  PointAtCell(p.x, p.y);
  Click();
  // The grid itself tells whether the drop was accepted.
  return gvars.grid[p.x][p.y] == tile;
}

bool FindStonePoint(i32 player, f32* bx, f32* by) {
  static const f32 kOffsets[][2] = {{0.0f, 0.0f}, {0.09f, -0.12f}, {-0.09f, 0.12f}};
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      if (gvars.grid[x][y] < 0) continue;
      // -1 tries the cell's own point, 0 to 3 its corners. With three offsets each, a tile gives
      // up to 15 points, and the first one accepted is returned.
      for (i32 c = -1; c < 4; c++) {
        f32 px = gridCells[x][y].x, py = gridCells[x][y].y;
        if (c >= 0) StonesCornerPosition(x, y, c, &px, &py);
        for (const auto& o : kOffsets) {
          if (StonesPlaceStone(&gvars.stones[player], &g_StonesLayouts[player], px + o[0], py + o[1],
                               true)) {
            *bx = px + o[0];
            *by = py + o[1];
            return true;
          }
        }
      }
    }
  }
  return false;
}

bool OpponentTakeFirstTile() {
  i32 pile, pos;
  if (!FirstTile(gvars.mainCore, &pile, &pos)) return false;
  return TessaronTakeFirstTile(gvars.oppPlayer, pile, pos);
}

bool OpponentPlay() {
  const i32 opp = gvars.oppPlayer;
  i32 pile, pos;
  // An owed tile comes before any normal move and ends this call, so the next action needs another
  // one.
  if (gvars.playState == PS_TAKING_OWED) {
    if (!FirstTile(gvars.mainCore, &pile, &pos) || !TessaronTakeOwedTile(pile, pos)) return false;
    TessaronCheckForGameOver(false);
    return true;
  }
  if (gvars.playState != PS_NORMAL) return false;
  Placement p;
  i32 earned = -1;
  const bool canPlace = FindPlacement(opp, &p, &earned);
  const bool canTake = FirstTile(gvars.cores[opp], &pile, &pos) &&
                       gvars.hands[opp].count < kHandSlots;
  // Taking wins only when no placement earns anything: earned 0 or -1 takes a core tile, earned 1
  // or more goes on to place.
  if (canTake && earned < 1) {
    if (!TessaronMoveCoreTileToHand(opp, pile, pos)) return false;
    TessaronCheckForGameOver(false);
    return true;
  }
  if (!canPlace) return false;
  // The tile leaves the hand and gets its rotation before the drop, the steps that clicks perform
  // for the local seat.
  const i32 tile = HandsRemovePiece(&gvars.hands[opp], &g_HandLayouts[opp], p.slot);
  PiecesSetPieceRotation(tile, static_cast<i8>(p.rotation), 0.0f);
  return TessaronDropPieceOnGrid(tile, p.x, p.y);
}

// turns counts normal actions only, not owed tiles. A failed ASSERT returns from this function
// alone, so the caller has to look for the failure itself.
void LocalAct(i32* turns) {
  const i32 local = gvars.localPlayer;
  if (gvars.playState == PS_TAKING_OWED) {
    ASSERT_TRUE(ClickMainCoreTile());
    return;
  }
  ASSERT_EQ(gvars.playState, PS_NORMAL);
  (*turns)++;
  f32 bx, by;
  // Every seventh turn tries a stone, if one is in reserve and a point accepts it; otherwise the
  // turn goes on to tiles. The point is found before the stone is picked up.
  if (*turns % 7 == 0 && gvars.stones[local].inReserve > 0 && FindStonePoint(local, &bx, &by)) {
    ASSERT_TRUE(ClickReserveStone());
    PointAtBoard(bx, by);
    Click();
    // Back to normal play means that the stone is no longer held.
    ASSERT_EQ(gvars.playState, PS_NORMAL);
    return;
  }
  // A placement that earns tiles first; else a core tile into the hand; else any placement.
  Placement p;
  i32 earned = -1;
  const bool canPlace = FindPlacement(local, &p, &earned);
  const bool canTake = gvars.cores[local].total > 0 && gvars.hands[local].count < kHandSlots;
  if (canPlace && (earned > 0 || !canTake)) {
    ASSERT_TRUE(LocalPlaceTile(p));
    return;
  }
  const i32 before = gvars.cores[local].total;
  ASSERT_TRUE(canTake) << "a stuck player's game must have ended";
  ASSERT_TRUE(ClickCoreTile());
  // Checks that the click really moved one tile out of the core.
  ASSERT_EQ(gvars.cores[local].total, before - 1);
}

void TwoSeatStep(i32* turns) {
  const i32 local = gvars.localPlayer;
  const i32 opp = gvars.oppPlayer;
  if (gvars.playState == PS_FIRST_TILES) {
    // Both take at once; whoever is short picks.
    if (gvars.hands[local].count <= gvars.hands[opp].count) {
      // Equal hands let the local seat pick, so from 0:0 the counts go 1:0, 1:1, 2:1 and the seats
      // alternate.
      ASSERT_TRUE(ClickMainCoreTile());
    } else {
      ASSERT_TRUE(OpponentTakeFirstTile());
    }
  } else if (gvars.playerToMove == local) {
    LocalAct(turns);
  } else {
    ASSERT_TRUE(OpponentPlay()) << "a stuck opponent's game must have ended";
  }
}

}  // namespace tess::test
