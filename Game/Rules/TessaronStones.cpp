/*
 * Moves stones from reserve to board and scores the groups they lie on. A stone is stored as a
 * free point, so questions about it go through the nearest-corner search, which fills
 * StoneCornerHit, and then through the marks that a flood fill leaves in gridCells. Both are
 * scratch data shared by placing, scoring and announcing: copy what you need before calling
 * another function here, because even a test-only placement can overwrite them. Scoring fills
 * g_StonesGroupScores, which the closed-group check reads straight afterwards, while the marks
 * still belong to the same player.
 */
#include "Game/Rules/TessaronStones.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Game/Rules/GameHooks.h"

// Links run both ways: corner 0 lists {-1, 0, 1}, which is corner 1 of the cell at x - 1, and
// corner 1 lists {1, 0, 0} back. A one-sided entry would make a group depend on the corner where
// the fill starts.
const CornerContact groupLinks[4][4] = {
    {{-1, 0, 1}, {0, 1, 2}, {0, 0, 1}, {0, 0, 2}},
    {{0, 0, 0}, {0, 1, 3}, {1, 0, 0}, {0, 0, 3}},
    {{-1, 0, 3}, {0, 0, 0}, {0, 0, 3}, {0, -1, 0}},
    {{0, 0, 2}, {0, 0, 1}, {1, 0, 2}, {0, -1, 1}},
};

StonesLayout g_StonesLayouts[2];
StoneCornerHitRecord StoneCornerHit[4];
bool g_StonesGroupScores[2][kStonesPerPlayer];

namespace {

bool IsTessaronType(i32 type) { return type == PART_BLACK || type == PART_WHITE; }

// Clamped to the array size, so that a count out of range cannot send the loops past the end of
// board[].
i32 BoardStones(i32 player) {
  i32 n = gvars.stones[player].onBoard;
  return n < 0 ? 0 : (n > kStonesPerPlayer ? kStonesPerPlayer : n);
}

// Reads the grid without a bounds check, so (x, y) must be on the board. Any value that is no
// piece number comes back as -1, which the callers treat as an empty cell.
i32 CellTile(i32 x, i32 y) {
  i32 t = gvars.grid[x][y];
  return (t >= 0 && t < kNumPieces) ? t : -1;
}

// The stack of the flood fill: each corner pushes its four links once, at most.
struct FillEntry {
  i8 x, y, corner;
};
// The one extra slot is for the start corner, which no link pushes.
FillEntry g_fillStack[kGridSize * kGridSize * 4 * 4 + 1];

// The nearest corner of the point (px, py) as the first entry of the table; false when the
// stone has no tile corner under it (logged as an internal error by the callers).
bool NearestTileCorner(f32 px, f32 py, i32* x, i32* y, i32* corner) {
  StonesFindNearestCorners(px, py, true);
  const StoneCornerHitRecord& hit = StoneCornerHit[0];
  if (!TessaronIsOnGrid(hit.x, hit.y) || CellTile(hit.x, hit.y) < 0) return false;
  *x = hit.x;
  *y = hit.y;
  *corner = hit.corner;
  return true;
}

// A board stone of this player has its nearest corner carrying the mark.
bool PlayerHasStoneOnMark(i32 player, u8 mark) {
  for (i32 i = 0; i < BoardStones(player); i++) {
    i32 x, y, c;
    const StonePos& s = gvars.stones[player].board[i];
    if (NearestTileCorner(s.x, s.y, &x, &y, &c) && gridCells[x][y].mark[c] == mark) return true;
  }
  return false;
}

// Counts corners, not tiles: a tile with three corners in the group adds three.
i32 CountMarked(u8 mark) {
  i32 n = 0;
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      for (i32 c = 0; c < 4; c++) {
        if (gridCells[x][y].mark[c] == mark) n++;
      }
    }
  }
  return n;
}

}  // namespace

bool StonesInit() {
  StonesInitVars();
  return true;
}

void StonesInitVars() {
  memset(gvars.stones, 0, sizeof(gvars.stones));
  memset(g_StonesLayouts, 0, sizeof(g_StonesLayouts));
  for (i32 p = 0; p < 2; p++) gvars.stones[p].inReserve = kStonesPerPlayer;
  StonesUpdateLayout();
}

// Lays the reserve out from the right edge, stone 0 rightmost. With x 100, w 300 and h 50 the step
// is 51.5, so the stones start at 348.5, 297 and 245.5. The hover is dropped because its index may
// no longer match a stone.
void StonesUpdateStonesVars(StonesRecord* stones, StonesLayout* layout) {
  if (!stones || !layout) {
    DebugError("StonesUpdateStonesVars", "Invalid Parameters");
    return;
  }
  layout->hovered = 0;
  layout->hoveredIndex = -1;
  f32 size = layout->area.h;
  for (i32 i = 0; i < kStonesPerPlayer; i++) {
    if (i < stones->inReserve) {
      stones->reserve[i].x = layout->area.x + layout->area.w - size * 1.03f * static_cast<f32>(i + 1);
      stones->reserve[i].y = layout->area.y;
      layout->reserveSize[i][0] = size;
      layout->reserveSize[i][1] = size;
    } else {
      stones->reserve[i] = {0.0f, 0.0f};
    }
  }
}

void StonesUpdateLayout() {
  i32 local = gvars.localPlayer == 1 ? 1 : 0;
  const GameRect& a = g_GameScreen.localStones;
  // The area struct is ordered x, w, y, h, so the values must be given in that order and not as x,
  // y, w, h.
  g_StonesLayouts[local].area = {a.x, a.w, a.y, a.h};
  g_StonesLayouts[1 - local].area = {0.0f, 10.0f, 0.0f, 10.0f};
  for (i32 p = 0; p < 2; p++) StonesUpdateStonesVars(&gvars.stones[p], &g_StonesLayouts[p]);
}

bool StonesAddStoneToReserve(StonesRecord* stones, StonesLayout* layout) {
  if (!stones || stones->inReserve >= kStonesPerPlayer) return false;
  stones->inReserve++;
  StonesUpdateStonesVars(stones, layout);
  return true;
}

// The index is only checked, not used to pick a stone: reserve stones are interchangeable, so the
// count drops and the remaining ones are laid out again from the right.
bool StonesRemoveReserveStone(StonesRecord* stones, StonesLayout* layout, i32 index) {
  if (!stones || index < 0 || index >= stones->inReserve) return false;
  stones->inReserve--;
  StonesUpdateStonesVars(stones, layout);
  return true;
}

bool StonesUpdateMouseOver(StonesRecord* stones, StonesLayout* layout, f32 px, f32 py) {
  if (!stones || !layout) return false;
  layout->hovered = 0;
  layout->hoveredIndex = -1;
  GameRect area = {layout->area.x, layout->area.y, layout->area.w, layout->area.h};
  if (!GameRectContains(area, px, py)) return false;
  for (i32 i = 0; i < stones->inReserve && i < kStonesPerPlayer; i++) {
    GameRect r = {stones->reserve[i].x, stones->reserve[i].y, layout->reserveSize[i][0],
                  layout->reserveSize[i][1]};
    if (GameRectContains(r, px, py)) {
      layout->hovered = 1;
      layout->hoveredIndex = i;
      return true;
    }
  }
  return false;
}

// The removal also clears the hover, so a second call without a new hover test takes nothing.
bool StonesTakeMouseOverStone(StonesRecord* stones, StonesLayout* layout) {
  if (!stones || !layout || !layout->hovered) return false;
  return StonesRemoveReserveStone(stones, layout, layout->hoveredIndex);
}

// Corners lie a quarter cell from the cell's centre. For a 4 by 4 cell centred on (0, 0), corner 0
// is at (-1, 1) and corner 3 at (1, -1).
void StonesCornerPosition(i32 x, i32 y, i32 corner, f32* px, f32* py) {
  f32 qx = g_GridCellW / 4.0f;
  f32 qy = g_GridCellH / 4.0f;
  f32 cx = gridCells[x][y].x;
  f32 cy = gridCells[x][y].y;
  *px = (corner == 0 || corner == 2) ? cx - qx : cx + qx;
  *py = (corner == 0 || corner == 1) ? cy + qy : cy - qy;
}

namespace {

// The nearest corner to (px, py) within the search's reach that none of the first `taken`
// entries of the table holds; entry keeps {-1, -1, -1} when there is none.
void NearestFreeCorner(f32 px, f32 py, i32 taken, StoneCornerHitRecord* entry) {
  // Distances are compared squared, so 100 means a reach of 10 units. On equal distances the
  // corner met first in x, y, corner order wins.
  f32 best = 100.0f;
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      for (i32 c = 0; c < 4; c++) {
        f32 cx, cy;
        StonesCornerPosition(x, y, c, &cx, &cy);
        f32 d = (cx - px) * (cx - px) + (cy - py) * (cy - py);
        if (d >= best) continue;
        bool held = false;
        for (i32 e = 0; e < taken; e++) {
          const StoneCornerHitRecord& h = StoneCornerHit[e];
          if (h.x == x && h.y == y && h.corner == c) held = true;
        }
        if (held) continue;
        best = d;
        entry->x = x;
        entry->y = y;
        entry->corner = c;
        entry->distance = std::sqrt(d);
      }
    }
  }
}

}  // namespace

bool StonesNearestBoardCorner(f32 px, f32 py, i32* x, i32* y, i32* corner) {
  // A local record is used here, so this query leaves StoneCornerHit untouched.
  StoneCornerHitRecord hit = {-1, -1, -1, 0.0f, nullptr, 0};
  NearestFreeCorner(px, py, 0, &hit);
  *x = hit.x;
  *y = hit.y;
  *corner = hit.corner;
  return hit.x >= 0;
}

// Fills the table in order of distance and, unless firstOnly is set, decides whether a stone may
// lie at the point. With firstOnly the result just says that a corner was within reach, and the
// last three entries stay unset. A full search that returns true guarantees that entry 0 is a
// tessaron corner on a tile.
bool StonesFindNearestCorners(f32 px, f32 py, bool firstOnly) {
  for (auto& hit : StoneCornerHit) hit = {-1, -1, -1, 0.0f, nullptr, 0};
  i32 passes = firstOnly ? 1 : 4;
  for (i32 pass = 0; pass < passes; pass++) NearestFreeCorner(px, py, pass, &StoneCornerHit[pass]);
  for (auto& hit : StoneCornerHit) {
    if (hit.x < 0 || hit.y < 0) continue;
    hit.cell = &gvars.grid[hit.x][hit.y];
    i32 tile = CellTile(hit.x, hit.y);
    hit.partType = tile >= 0 ? pieceVars[tile].corner[hit.corner] : 0;
  }
  if (StoneCornerHit[0].x < 0) return false;
  if (firstOnly) return true;

  const StoneCornerHitRecord* h = StoneCornerHit;
  const f64 q = g_GridCellW / 4.0f;
  const f64 half = g_GridCellW / 2.0f;
  const i32 t0 = h[0].partType;
  const f64 d0 = h[0].distance;
  // A tessaron corner with no equal among the other three: the stone must lie off its centre but
  // still on it. With a cell width of 4, q is 1 and the allowed distance is 0.4 to 0.8.
  if (IsTessaronType(t0) && h[1].partType != t0 && h[2].partType != t0 && h[3].partType != t0) {
    return d0 >= static_cast<f64>(0.4f) * q && d0 <= static_cast<f64>(0.8f) * q;
  }
  if (!h[0].cell || !h[1].cell || CellTile(h[0].x, h[0].y) < 0 || CellTile(h[1].x, h[1].y) < 0) {
    return false;
  }
  const i32 tile0 = CellTile(h[0].x, h[0].y);
  // Otherwise the stone lies between two equal corners. For a width of 4 the midpoint of two
  // corners of a square tile is 1 from each, above the limit of 0.7; a point nearer to either
  // corner than that is refused. On a tile with a bigKind the distance is taken from the tile's
  // centre instead and must be at least 1.
  if (pieceVars[tile0].bigKind == 0) {
    const f64 limit = static_cast<f64>(0.7f) * q;
    if (d0 < limit || static_cast<f64>(h[1].distance) < limit) return false;
  } else {
    f64 dx = static_cast<f64>(px) - gridCells[h[0].x][h[0].y].x;
    f64 dy = static_cast<f64>(py) - gridCells[h[0].x][h[0].y].y;
    if (std::sqrt(dx * dx + dy * dy) < 0.5 * half) return false;
  }
  if (!IsTessaronType(t0) || h[1].partType != t0) return false;
  // Corners of another type, empty cells included, must keep clear of the stone. For a width of 4
  // the limit is 1.7, and from the midpoint above the next two corners are about 2.24 away, so it
  // passes.
  const f64 far = static_cast<f64>(0.85f) * half;
  if (h[2].partType != t0 && static_cast<f64>(h[2].distance) < far) return false;
  if (h[3].partType == t0) return true;
  return static_cast<f64>(h[3].distance) >= far;
}

void StonesClearGroupMarks() {
  for (auto& column : gridCells) {
    for (auto& cell : column) memset(cell.mark, 0, sizeof(cell.mark));
  }
}

// Marks the corners of one type connected to the start. markValue must not be 0, since a nonzero
// mark is what stops the fill from visiting a corner again. Marks of earlier fills also stop it,
// so clear them first when a fresh group is wanted.
void StonesFloodFillGroup(i32 x, i32 y, i32 corner, i32 type, i8 markValue, i32* openCount) {
  if (!TessaronIsOnGrid(x, y) || corner < 0 || corner > 3) return;
  i32 top = 0;
  g_fillStack[top++] = {static_cast<i8>(x), static_cast<i8>(y), static_cast<i8>(corner)};
  while (top > 0) {
    FillEntry e = g_fillStack[--top];
    GridCell& cell = gridCells[e.x][e.y];
    if (cell.mark[e.corner] != 0) continue;
    i32 tile = CellTile(e.x, e.y);
    if (tile < 0) {
      // An empty cell is not marked, so it counts once for each contact that reaches it. Callers
      // may rely on zero or not zero, but not on the number of empty corners.
      if (openCount) (*openCount)++;
      continue;
    }
    if (pieceVars[tile].corner[e.corner] != type) continue;
    cell.mark[e.corner] = static_cast<u8>(markValue);
    // Pushed in reverse so that links are followed in table order.
    for (i32 l = 3; l >= 0; l--) {
      const CornerContact& link = groupLinks[e.corner][l];
      i32 nx = e.x + link.dx;
      i32 ny = e.y + link.dy;
      if (!TessaronIsOnGrid(nx, ny)) continue;  // the board's edge is no contact
      g_fillStack[top++] = {static_cast<i8>(nx), static_cast<i8>(ny), static_cast<i8>(link.corner)};
    }
  }
}

// True when a stone of either player already lies on the corner's group. False also covers a
// corner without a tessaron, so a caller must rule that out first, as StonesPlaceStone does
// through the corner search.
bool StonesIsGridLineOccupied(i32 x, i32 y, i32 corner) {
  i32 type = (TessaronIsOnGrid(x, y) && corner >= 0 && corner < 4 && CellTile(x, y) >= 0)
                 ? pieceVars[CellTile(x, y)].corner[corner]
                 : 0;
  if (!IsTessaronType(type)) {
    DebugError("StonesIsGridLineOccupied", "Corner not occupied");
    return false;
  }
  StonesClearGroupMarks();
  StonesFloodFillGroup(x, y, corner, type, 1, nullptr);
  for (i32 p = 0; p < 2; p++) {
    for (i32 i = 0; i < BoardStones(p); i++) {
      i32 sx, sy, sc;
      const StonePos& s = gvars.stones[p].board[i];
      if (!NearestTileCorner(s.x, s.y, &sx, &sy, &sc)) {
        DebugError("StonesIsGridLineOccupied", "Internal Error");
        continue;
      }
      if (gridCells[sx][sy].mark[sc] != 0) return true;
    }
  }
  return false;
}

bool StonesPlaceStone(StonesRecord* stones, StonesLayout* layout, f32 x, f32 y, bool testOnly) {
  if (!stones || stones->onBoard >= kStonesPerPlayer || stones->onBoard < 0) return false;
  if (!StonesFindNearestCorners(x, y, false)) return false;
  // Copied out, because the occupation check searches again for each board stone and overwrites
  // the table.
  StoneCornerHitRecord nearest = StoneCornerHit[0];
  if (StonesIsGridLineOccupied(nearest.x, nearest.y, nearest.corner)) return false;
  if (testOnly) return true;
  i32 i = stones->onBoard;
  stones->board[i] = {x, y};
  if (layout) {
    layout->boardSize[i][0] = 0.5f;
    layout->boardSize[i][1] = 0.5f;
  }
  stones->onBoard++;
  return true;
}

// Adds up the closed groups held by this player's stones alone. A group touching an empty cell, or
// also carrying a stone of the other player, scores nothing; the board's edge does not open a
// group.
i32 StonesCalcBoardScore(i32 player) {
  if (!TessaronIsPlayer(player)) return 0;
  StonesClearGroupMarks();
  bool* flags = g_StonesGroupScores[player];
  for (i32 i = 0; i < kStonesPerPlayer; i++) flags[i] = false;
  i32 total = 0;
  const i32 other = 1 - player;
  for (i32 i = 0; i < BoardStones(player); i++) {
    // Stone 0 marks with 10, stone 1 with 20, stone 2 with 30. Both players use the same values,
    // so marks must be read before the other player is scored.
    const u8 mark = static_cast<u8>(10 * (i + 1));
    flags[i] = true;
    i32 x, y, c;
    const StonePos& s = gvars.stones[player].board[i];
    if (!NearestTileCorner(s.x, s.y, &x, &y, &c)) {
      DebugError("StonesCalcBoardScore", "Internal Error");
      flags[i] = false;
      continue;
    }
    // Two stones can share a group although placing forbids it, because a later tile may join two
    // groups. The earlier stone then speaks for the group.
    if (gridCells[x][y].mark[c] != 0) {
      flags[i] = false;  // the group was counted for an earlier stone
      continue;
    }
    i32 type = pieceVars[CellTile(x, y)].corner[c];
    if (!IsTessaronType(type)) {
      DebugError("StonesCalcBoardScore", "Internal Error 2");
      flags[i] = false;
      continue;
    }
    i32 open = 0;
    StonesFloodFillGroup(x, y, c, type, static_cast<i8>(mark), &open);
    if (open > 0) {
      flags[i] = false;
      continue;
    }
    if (PlayerHasStoneOnMark(other, mark)) {
      flags[i] = false;
      continue;
    }
    i32 count = CountMarked(mark);
    total += count;
    for (i32 gx = 0; gx < kGridSize; gx++) {
      for (i32 gy = 0; gy < kGridSize; gy++) {
        // A big piece has all four corners marked but counts as one, so 3 is taken off: a group of
        // 6 corners with one big piece scores 3.
        if (!PiecesIsBigPiece(gvars.grid[gx][gy]) || gridCells[gx][gy].mark[0] != mark) continue;
        const u8* m = gridCells[gx][gy].mark;
        if (m[1] != mark || m[2] != mark || m[3] != mark || total - 3 < 0) {
          DebugError("StonesCalcBoardScore", "Internal Error (BM)");
          continue;
        }
        total -= 3;
      }
    }
  }
  return total;
}

// Reports at most one group per call and returns at once, so a caller that wants the rest must
// call again. Without effects the group is still noted as announced and will not be reported
// later.
bool StonesCheckForNewClosedGroups(bool withEffects) {
  g_GameHooks.effectsClearStoneGroupEntries();
  for (i32 p = 0; p < 2; p++) {
    // Scored again for each player directly before its marks are read, since the other player's
    // scoring wipes them.
    StonesCalcBoardScore(p);
    for (i32 i = 0; i < BoardStones(p); i++) {
      const u8 mark = static_cast<u8>(10 * (i + 1));
      if (!g_StonesGroupScores[p][i] || gvars.groupAnnounced[p][i] != 0) continue;
      if (CountMarked(mark) == 0) continue;
      gvars.groupAnnounced[p][i] = 1;
      if (withEffects) {
        for (i32 x = 0; x < kGridSize; x++) {
          for (i32 y = 0; y < kGridSize; y++) {
            for (i32 c = 0; c < 4; c++) {
              if (gridCells[x][y].mark[c] == mark) g_GameHooks.effectsAddStoneGroupEntry(p, x, y, c);
            }
          }
        }
      }
      return true;
    }
  }
  return false;
}
