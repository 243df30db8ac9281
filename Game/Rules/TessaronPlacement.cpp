/*
 * Tests whether a tile fits, works out what its contacts earn and moves the turn on. The fit test
 * and the evaluation both walk two contacts for each of the four corners through
 * TessaronGetCornerNeighbour; the evaluation needs the tile to be in the grid already. Owed tiles
 * put the game in PS_TAKING_OWED, TessaronOwedTileTaken counts them off, and the last one leads to
 * TessaronEndAction, which uses up a pending extra move or passes the turn.
 */
#include "Game/Rules/TessaronPlacement.h"

#include "Game/Rules/GameHooks.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCores.h"

namespace {

// One side of a contact: is it a tessaron (and of which colour), and what its catalyst pays.
struct Side {
  bool tessaron;
  i32 tiles;
  bool extra;
};

// Read from tables rather than built in place: the search asks this for every contact of
// every trial placement.
constexpr Side kBigSides[5] = {
    {false, 0, false}, {true, 1, false}, {true, 0, true}, {true, 1, false}, {true, 0, true}};
constexpr Side kPartSides[7] = {
    {false, 0, false}, {false, 0, false}, {true, 0, false}, {true, 0, false},
    {false, 1, false}, {false, 2, false}, {false, 0, true}};
constexpr Side kNoSide = {false, 0, false};

const Side& Classify(i32 bigKind, i32 type) {
  // A big tile acts by its kind at every corner, so kinds 1 to 4 take precedence over the corner's
  // type. Kind 1, for example, is a tessaron and also pays one tile.
  if (bigKind >= 1 && bigKind <= 4) return kBigSides[bigKind];
  return type >= 0 && type <= PART_EXTRA_MOVE ? kPartSides[type] : kNoSide;
}

bool IsTessaronType(i32 type) { return type == PART_BLACK || type == PART_WHITE; }

bool HasCatalyst(const Side& s) { return s.tiles > 0 || s.extra; }

}  // namespace

bool TessaronGetCornerNeighbour(i32 contact, i32 corner, i32 x, i32 y, i32 tile, i32* nx, i32* ny,
                                i32* neighbourCorner, i32* ownType, i32* neighbourType) {
  if (contact < 0 || contact > 1 || corner < 0 || corner > 3) return false;
  const CornerContact& cc = cornerContacts[corner][contact];
  i32 cx = x + cc.dx;
  i32 cy = y + cc.dy;
  if (!TessaronIsOnGrid(cx, cy)) return false;
  i32 neighbour = gvars.grid[cx][cy];
  if (neighbour < 0 || neighbour >= kNumPieces) return false;
  // The outputs are written only when a neighbour exists, so after false they hold nothing new.
  // The tile itself need not be on the board, which lets trial placements use this.
  if (nx) *nx = cx;
  if (ny) *ny = cy;
  if (neighbourCorner) *neighbourCorner = cc.corner;
  if (ownType) *ownType = (tile >= 0 && tile < kNumPieces) ? pieceVars[tile].corner[corner] : 0;
  if (neighbourType) *neighbourType = pieceVars[neighbour].corner[cc.corner];
  return true;
}

bool TessaronIsPlacementAllowed(i32 tile, i32 x, i32 y) {
  if (tile < 0 || tile >= kNumPieces || !TessaronIsOnGrid(x, y)) return false;
  if (gvars.grid[x][y] != -1) return false;
  i32 matches = 0;
  for (i32 c = 0; c < 4; c++) {
    for (i32 k = 0; k < 2; k++) {
      i32 own = 0;
      i32 other = 0;
      if (!TessaronGetCornerNeighbour(k, c, x, y, tile, nullptr, nullptr, nullptr, &own, &other)) {
        continue;
      }
      // Blank and catalyst corners neither block nor help. One contact of black with white refuses
      // the cell at once, and so does having no match at all, so nothing fits on an empty board.
      if (!IsTessaronType(own) || !IsTessaronType(other)) continue;
      if (own != other) return false;
      matches++;
    }
  }
  return matches > 0;
}

void TessaronEvaluatePlacement(i32 x, i32 y, i8 mode, i32* tilesOut, i8* extraOut, bool effects) {
  if (!TessaronIsOnGrid(x, y)) return;
  i32 tile = gvars.grid[x][y];
  if (tile < 0 || tile >= kNumPieces) return;
  const bool big = pieceVars[tile].bigKind != 0;
  bool ownBigUsed = false;
  bool neighbourBigUsed = false;
  i32 total = 0;
  bool extra = false;
  for (i32 c = 0; c < 4; c++) {
    bool cornerTook = false;
    for (i32 k = 0; k < 2; k++) {
      i32 nx = 0, ny = 0, nc = 0, own = 0, other = 0;
      if (!TessaronGetCornerNeighbour(k, c, x, y, tile, &nx, &ny, &nc, &own, &other)) continue;
      i32 neighbour = gvars.grid[nx][ny];
      Side mine = Classify(pieceVars[tile].bigKind, own);
      Side theirs = Classify(pieceVars[neighbour].bigKind, other);
      const bool neighbourBig = pieceVars[neighbour].bigKind != 0;
      // A corner's tiles are paid once: a take-two corner touching black on both contacts earns 2,
      // not 4.
      if (cornerTook) {
        mine.tiles = 0;
        mine.extra = false;
      }
      if (effects && own != PART_BLANK && other != PART_BLANK &&
          (IsTessaronType(own) || IsTessaronType(other))) {
        g_GameHooks.effectsAddConnection(x, y, c, nx, ny, nc);
      }
      if (HasCatalyst(mine) && theirs.tessaron) {
        // A big tile pays for its first tessaron contact alone, however many of its corners touch
        // one.
        if (!(big && ownBigUsed)) {
          total += mine.tiles;
          if (mine.extra) extra = true;
          if (mine.tiles > 0) cornerTook = true;
        }
        if (big) ownBigUsed = true;
      }
      if (HasCatalyst(theirs) && mine.tessaron) {
        if (!(neighbourBig && neighbourBigUsed)) {
          total += theirs.tiles;
          if (theirs.extra) extra = true;
        }
        if (neighbourBig) neighbourBigUsed = true;
      }
    }
  }
  if (tilesOut) *tilesOut = total;
  if (extraOut) *extraOut = extra ? 1 : 0;
  // Neither this return nor the one for effects changes gvars, so trials and replays leave the
  // turn alone.
  if (mode > 0) return;
  if (effects) {
    g_GameHooks.effectsPlayConnectionSounds();
    return;
  }
  i32 p = gvars.playerToMove == 1 ? 1 : 0;
  if (total > 0) {
    gvars.lastExtraMove = extra ? 1 : 0;
    // The extra move waits until the owed tiles are taken. With 2 tiles owed, tilesOwed goes 2, 1,
    // 0, and then TessaronEndAction clears the flag and keeps the same mover.
    gvars.extraMovePending = extra ? 1 : 0;
    gvars.tilesOwed[p] = static_cast<i8>(total);
    gvars.playState = PS_TAKING_OWED;
    return;
  }
  gvars.tilesOwed[p] = 0;
  gvars.extraMovePending = 0;
  gvars.playState = PS_NORMAL;
  if (extra) {
    gvars.lastExtraMove = 1;
  } else {
    gvars.lastExtraMove = 0;
    TessaronPassTurn();
  }
}

void TessaronPassTurn() {
  // Outside the two-player game types the mover stays the same.
  if (gvars.gameType != GAME_COMPUTER && gvars.gameType != GAME_NETWORK) return;
  gvars.prevMover = gvars.playerToMove;
  gvars.playerToMove = static_cast<i8>(1 - gvars.playerToMove);
  g_GameHooks.scheduleTurnSound(true);
}

void TessaronOwedTileTaken() {
  i32 p = gvars.playerToMove == 1 ? 1 : 0;
  gvars.tilesOwed[p]--;
  if (gvars.tilesOwed[p] >= 1) return;
  gvars.tilesOwed[p] = 0;
  TessaronEndAction();
}

void TessaronEndAction() {
  gvars.playState = PS_NORMAL;
  if (gvars.extraMovePending) {
    gvars.extraMovePending = 0;
  } else {
    TessaronPassTurn();
  }
}

bool TessaronTakeOwedTile(i32 pile, i32 position) {
  i32 p = gvars.playerToMove == 1 ? 1 : 0;
  if (gvars.playState != PS_TAKING_OWED) return false;
  StackRecord* core = &gvars.cores[p];
  if (!StacksHasRoom(core)) {
    // A full core gives up the remaining tiles by counting them off. The seat is fixed before the
    // loop because the last count may pass the turn.
    do {
      TessaronOwedTileTaken();
    } while (gvars.playState == PS_TAKING_OWED && gvars.tilesOwed[p] > 0);
    return true;
  }
  i32 tile = StacksRemovePiece(&gvars.mainCore, &g_MainCoreLayout, pile, position);
  // No tile was removed, so the number owed stays as it was.
  if (tile < 0) return false;
  StacksAddPieceToCore(core, &g_CoreLayouts[p], -1, tile);
  TessaronOwedTileTaken();
  return true;
}
