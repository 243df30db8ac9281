/*
 * Asks the rules about the live game records by trying moves on them. A tile is laid in the grid
 * just long enough to be evaluated, then taken up again. The stone search tries points between
 * linked corners and, when a size is asked for, measures the group there with a flood fill. That
 * measuring overwrites the shared group marks and corner hits.
 */
#include "Tests/Support/Placements.h"

#include <algorithm>

#include "Game/Rules/TessaronPlacement.h"
#include "Game/Rules/TessaronStones.h"

namespace tess::test {

void ForEachPlacement(i32 player, const PlacementFn& fn) {
  const HandRecord& hand = gvars.hands[player];
  for (i32 slot = 0; slot < hand.count; slot++) {
    const i32 tile = hand.tile[slot];
    const i8 saved = gvars.pieces[tile].rotation;
    for (i32 r = 0; r < 4; r++) {
      PiecesSetPieceRotation(tile, static_cast<i8>(r), 0.0f);
      for (i32 x = 0; x < kGridSize; x++) {
        for (i32 y = 0; y < kGridSize; y++) {
          if (!TessaronIsPlacementAllowed(tile, x, y)) continue;
          // The evaluation sees the tile lying in the grid. The cell returns to -1, empty, before
          // fn runs, so the callback finds the board as it was, though the tile is still turned to
          // r.
          gvars.grid[x][y] = static_cast<i8>(tile);
          i32 tiles = 0;
          i8 extra = 0;
          TessaronEvaluatePlacement(x, y, 1, &tiles, &extra, false);
          gvars.grid[x][y] = -1;
          fn({slot, x, y, r}, tiles, extra != 0);
        }
      }
    }
    PiecesSetPieceRotation(tile, saved, 0.0f);
  }
}

i32 TilesOnBoard() {
  i32 n = 0;
  for (const auto& column : gvars.grid) {
    // Tile numbers start at 0 and an empty cell holds -1, hence the test for zero or more.
    for (i8 cell : column) n += cell >= 0 ? 1 : 0;
  }
  return n;
}

i32 GroupSizeAt(f32 bx, f32 by) {
  if (!StonesFindNearestCorners(bx, by, true)) return 0;
  // Copied out of the shared hit list before the calls that follow.
  const StoneCornerHitRecord hit = StoneCornerHit[0];
  const i32 type = TessaronGetGridPieceCornerPartType(hit.x, hit.y, hit.corner);
  if (type != PART_BLACK && type != PART_WHITE) return 0;
  // Marks left from an earlier fill would be added to the count below, which takes every mark
  // equal to 1 across the whole grid.
  StonesClearGroupMarks();
  StonesFloodFillGroup(hit.x, hit.y, hit.corner, type, 1, nullptr);
  i32 size = 0;
  for (const auto& column : gridCells) {
    for (const GridCell& cell : column) {
      size += static_cast<i32>(std::count(cell.mark, cell.mark + 4, 1));
    }
  }
  return size;
}

// Takes the first match in column, row, corner and link order, so one position gives the same
// point each time. On false, bx and by keep their values.
bool FindStonePointOnGroup(i32 player, i32 size, f32* bx, f32* by) {
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      if (gvars.grid[x][y] < 0) continue;
      for (i32 c = 0; c < 4; c++) {
        for (const CornerContact& link : groupLinks[c]) {
          const i32 nx = x + link.dx, ny = y + link.dy;
          if (!TessaronIsOnGrid(nx, ny) || gvars.grid[nx][ny] < 0) continue;
          f32 ax, ay, cx, cy;
          StonesCornerPosition(x, y, c, &ax, &ay);
          StonesCornerPosition(nx, ny, link.corner, &cx, &cy);
          // Halfway between the two corners: 2.0 and 3.0 give 2.5.
          const f32 px = (ax + cx) / 2.0f, py = (ay + cy) / 2.0f;
          if (!StonesPlaceStone(&gvars.stones[player], &g_StonesLayouts[player], px, py, true)) {
            continue;
          }
          // Size 0 skips the measuring, so the shared marks stay untouched by it.
          if (size != 0 && GroupSizeAt(px, py) != size) continue;
          *bx = px;
          *by = py;
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace tess::test
