// Each player's three stones: the reserve, the rule for where a stone may lie, the groups of
// connected tessarons found by flood fill, the board score, and newly closed groups.
#pragma once
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronGameVars.h"

struct StonesLayout {
  f32 reserveSize[kStonesPerPlayer][2];  // w, h
  f32 boardSize[kStonesPerPlayer][2];
  struct {
    f32 x, w, y, h;
  } area;
  u8 hovered;
  i32 hoveredIndex;
};
extern StonesLayout g_StonesLayouts[2];  // by player number

// The nearest corners found by the last search.
struct StoneCornerHitRecord {
  i32 x;
  i32 y;
  i32 corner;
  f32 distance;
  i8* cell;  // into gvars.grid; null when unset
  i32 partType;
};
extern StoneCornerHitRecord StoneCornerHit[4];

// Per player and board stone: its group scores (written by the board score).
extern bool g_StonesGroupScores[2][kStonesPerPlayer];

// A corner's links to the tessarons it connects with: {dx, dy, corner}.
extern const CornerContact groupLinks[4][4];

bool StonesInit();
void StonesInitVars();
void StonesUpdateStonesVars(StonesRecord* stones, StonesLayout* layout);
void StonesUpdateLayout();
bool StonesAddStoneToReserve(StonesRecord* stones, StonesLayout* layout);
bool StonesRemoveReserveStone(StonesRecord* stones, StonesLayout* layout, i32 index);
// The reserve stone under (px, py), in virtual units.
bool StonesUpdateMouseOver(StonesRecord* stones, StonesLayout* layout, f32 px, f32 py);
bool StonesTakeMouseOverStone(StonesRecord* stones, StonesLayout* layout);

// The board-plane position of a tile corner.
void StonesCornerPosition(i32 x, i32 y, i32 corner, f32* px, f32* py);
bool StonesFindNearestCorners(f32 px, f32 py, bool firstOnly);
// The corner a point on the board plane stands for (the first one the search above finds);
// false when no corner of the board is within reach.
bool StonesNearestBoardCorner(f32 px, f32 py, i32* x, i32* y, i32* corner);
void StonesFloodFillGroup(i32 x, i32 y, i32 corner, i32 type, i8 markValue, i32* openCount);
void StonesClearGroupMarks();
bool StonesIsGridLineOccupied(i32 x, i32 y, i32 corner);
bool StonesPlaceStone(StonesRecord* stones, StonesLayout* layout, f32 x, f32 y, bool testOnly);
i32 StonesCalcBoardScore(i32 player);
bool StonesCheckForNewClosedGroups(bool withEffects);
