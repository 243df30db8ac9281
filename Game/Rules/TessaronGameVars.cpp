/*
 * Holds the game record, its copy from before a move and the tables derived from the tile
 * definitions, and resets and turns tiles. The rotation lives in gvars.pieces but the turned
 * corners and angle in pieceVars, so PiecesSetPieceRotation changes them together. After
 * PiecesClearVars, PiecesInitVars must run before corners or bigKind are read.
 */
#include "Game/Rules/TessaronGameVars.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngRandom.h"
#include "Game/Rules/GameHooks.h"

// Indexed by corner, then contact; a dy of 1 is upwards. The top left corner touches corner 1 of
// the tile to its left and corner 2 of the tile above.
const CornerContact cornerContacts[4][2] = {
    {{-1, 0, 1}, {0, 1, 2}},
    {{1, 0, 0}, {0, 1, 3}},
    {{-1, 0, 3}, {0, -1, 0}},
    {{1, 0, 2}, {0, -1, 1}},
};

GameVars gvars;
GameVars LastGameVars;
PieceVars pieceVars[kNumPieces];
GridCell gridCells[kGridSize][kGridSize];
f32 g_GridCellW = 1.0f;
f32 g_GridCellH = 1.0f;

namespace {

constexpr f32 kHalfPi = 1.5707964f;

// For rotation r, which unrotated corner each run-time corner takes its type from.
constexpr i32 kRotationSource[4][4] = {
    {0, 1, 2, 3},
    {2, 0, 3, 1},
    {3, 2, 1, 0},
    {1, 3, 0, 2},
};

void ApplyRotation(i32 tile, i32 rotation) {
  // Turns are clockwise: at rotation 1 corner 0 shows what corner 2 had, and the angle is minus
  // half pi.
  for (i32 c = 0; c < 4; c++) pieceVars[tile].corner[c] = PiecesCornerType(tile, rotation, c);
  pieceVars[tile].angle = -static_cast<f32>(rotation) * kHalfPi;
}

}  // namespace

i32 PiecesCornerType(i32 tile, i32 rotation, i32 corner) {
  if (tile < 0 || tile >= kNumPieces || corner < 0 || corner > 3) return 0;
  return PieceDef[tile][1 + kRotationSource[rotation & 3][corner]];
}

bool TessaronInitGameData() {
  memset(&gvars, 0, sizeof(gvars));
  memset(gridCells, 0, sizeof(gridCells));
  g_GridCellW = 1.0f;
  g_GridCellH = 1.0f;
  gvars.localPlayer = 0;
  gvars.oppPlayer = 1;
  gvars.gameType = GAME_NONE;
  gvars.playState = PS_NONE;
  PiecesClearVars();
  // The cell sizes must be set before this, because the cell centres are computed from them. It
  // also fills the grid with -1, since a zeroed cell would mean tile 0.
  TessaronResetBoard(true);
  g_GameHooks.effectsClear();
  return true;
}

void PiecesClearVars() {
  g_GameHooks.clearTilePictures();
  memset(gvars.pieces, 0, sizeof(gvars.pieces));
  memset(pieceVars, 0, sizeof(pieceVars));
}

void TessaronResetBoard(bool newSeries) {
  gvars.prevMover = -1;
  gvars.heldPiece = 0;
  gvars.stoneDropOk = 0;
  gvars.extraMovePending = 0;
  gvars.lastExtraMove = 0;
  memset(gvars.tilesOwed, 0, sizeof(gvars.tilesOwed));
  memset(gvars.groupAnnounced, 0, sizeof(gvars.groupAnnounced));
  gvars.gameOver = 0;
  if (newSeries) {
    gvars.wins[0] = 0;
    gvars.wins[1] = 0;
    gvars.playerToMove = static_cast<i8>(EngMiscRand() & 1);
    gvars.lastWinner = -1;
  }
  gvars.scores[0] = 0;
  gvars.scores[1] = 0;
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      gvars.grid[x][y] = -1;
      gridCells[x][y].x = static_cast<f32>(x - kStartCell) * g_GridCellW;
      gridCells[x][y].y = static_cast<f32>(y - kStartCell) * g_GridCellH;
    }
  }
  g_GameHooks.resetTurnSound();
}

void PiecesInitVars() {
  memset(pieceVars, 0, sizeof(pieceVars));
  for (i32 t = 0; t < kNumPieces; t++) {
    gvars.pieces[t].rotation = 0;
    gvars.pieces[t].location = LOC_NOT_DEALT;
    pieceVars[t].bigKind = PieceDef[t][0];
    for (i32 c = 0; c < 4; c++) pieceVars[t].corner[c] = PieceDef[t][1 + c];
  }
}

void PiecesSetPieceRotation(i32 tile, i8 rotation, f32 angle) {
  if (tile < 0 || tile >= kNumPieces) return;
  if (rotation < 0) {
    // A freely turned tile has no quarter turn: -1 marks it, the given angle is used and the
    // corners keep their last values.
    gvars.pieces[tile].rotation = -1;
    pieceVars[tile].angle = angle;
    return;
  }
  // Stored rotations are 0..3; anything larger is taken quarter turns round.
  i32 r = rotation & 3;
  gvars.pieces[tile].rotation = static_cast<i8>(r);
  ApplyRotation(tile, r);
}

void PiecesRotatePiece(i32 tile, i8 direction) {
  if (tile < 0 || tile >= kNumPieces) return;
  i32 r = gvars.pieces[tile].rotation;
  if (r < 0) r = 0;
  if (direction > 0) r++;
  if (direction < 0) r--;
  // C++ remainders keep the sign, so -1 % 4 is -1; adding 4 and taking the remainder again gives
  // 3.
  r = (r % 4 + 4) % 4;
  PiecesSetPieceRotation(tile, static_cast<i8>(r), -1.0f);
}

bool PiecesIsBigPiece(i32 tile) {
  return tile >= 0 && tile < kNumPieces && PieceDef[tile][0] != 0;
}

i32 TessaronGetGridPieceCornerPartType(i32 x, i32 y, i32 corner) {
  if (!TessaronIsOnGrid(x, y) || corner < 0 || corner > 3) {
    DebugError("TessaronGetGridPieceCornerPartType", "Invalid Parameters %d,%d,%d", x, y, corner);
    return 0;
  }
  i32 tile = gvars.grid[x][y];
  if (tile < 0 || tile >= kNumPieces) {
    DebugError("TessaronGetGridPieceCornerPartType", "Empty gvars.grid at %d,%d", x, y);
    return 0;
  }
  return pieceVars[tile].corner[corner];
}

// Must run before a move changes gvars, as the effects replay finds the move by comparing the two.
void TessaronSetLastGameVarsFromGameVars() { LastGameVars = gvars; }
