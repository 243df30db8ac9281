// The whole state of a game in one plain record, gvars, beside the constant tile table and
// the run-time tables derived from it (corners after rotation, board cells, the copy taken
// before each move). The record's layout is a wire and file format: every offset is fixed.
#pragma once
#include <cstddef>

#include "Engine/Core/EngTypes.h"

constexpr i32 kGridSize = 48;
constexpr i32 kNumPieces = 48;
constexpr i32 kStartPiece = 6;
constexpr i32 kStartCell = 23;
constexpr i32 kNumPiles = 6;
constexpr i32 kMaxPerPileSlots = 8;  // room in a pile record
constexpr i32 kMainCorePerPile = 8;
constexpr i32 kPlayerCorePerPile = 5;
constexpr i32 kHandSlots = 6;
constexpr i32 kStonesPerPlayer = 3;

// Part types of a corner.
enum PartType : i32 {
  PART_NONE = 0,  // no tile there
  PART_BLANK = 1,
  PART_BLACK = 2,
  PART_WHITE = 3,
  PART_TAKE_ONE = 4,
  PART_TAKE_TWO = 5,
  PART_EXTRA_MOVE = 6,
};

// Where a tile is.
enum PieceLocation : i32 {
  LOC_NOT_DEALT = 0,
  LOC_MAIN_CORE = 1,
  LOC_CORE_0 = 2,   // + player
  LOC_HAND_0 = 4,   // + player
  LOC_BOARD = 6,
};

enum GameType : i32 {
  GAME_NONE = 0,
  GAME_IDLE = 1,
  GAME_TUTORIAL = 2,
  GAME_SOLO = 3,
  GAME_COMPUTER = 4,
  GAME_NETWORK = 5,
};

enum PlayState : i32 {
  PS_NONE = 0,
  PS_FIRST_TILES = 1,
  PS_NORMAL = 2,
  PS_HOLDING_TILE = 3,
  PS_HOLDING_STONE = 4,
  PS_TAKING_OWED = 5,
};

struct StackPile {
  i8 count;
  i8 tile[kMaxPerPileSlots];  // in order of arrival, the newest at [count - 1]
};

struct StackRecord {
  i8 maxPerPile;
  i8 numPiles;
  StackPile piles[kNumPiles];
  i8 total;
};

struct HandRecord {
  i8 count;
  i8 tile[kHandSlots];
};

struct StonePos {
  f32 x;
  f32 y;
};

struct StonesRecord {
  i8 inReserve;
  u8 pad0[3];
  StonePos reserve[kStonesPerPlayer];  // virtual screen units
  i8 onBoard;
  u8 pad1[3];
  StonePos board[kStonesPerPlayer];  // board-plane units
};

struct PieceState {
  i8 rotation;
  u8 pad[3];
  i32 location;
};

struct GameVars {
  i8 localPlayer;
  i8 oppPlayer;
  u8 pad0[2];
  i32 gameType;
  i32 playState;
  i8 gameOver;  // 0 playing, 1 over, 2 data problem found here, 3 known on both sides, 4 aborted
  i8 resultCounted[2];
  i8 noInitialSnapshot;
  i8 grid[kGridSize][kGridSize];  // [x][y]: tile or -1
  PieceState pieces[kNumPieces];
  i8 playerToMove;
  i8 prevMover;
  i8 heldPiece;
  u8 pad1;
  f32 heldX;
  f32 heldY;
  i8 stoneDropOk;
  i8 extraMovePending;
  i8 lastExtraMove;
  i8 tilesOwed[2];
  i8 groupAnnounced[2][kStonesPerPlayer];
  u8 pad2;
  i32 wins[2];
  i32 scores[2];
  i8 lastWinner;
  StackRecord mainCore;
  StackRecord cores[2];
  HandRecord hands[2];
  u8 pad3[2];
  StonesRecord stones[2];
};

static_assert(sizeof(StackPile) == 9);
static_assert(sizeof(StackRecord) == 57 && offsetof(StackRecord, piles) == 2 &&
              offsetof(StackRecord, total) == 56);
static_assert(sizeof(HandRecord) == 7);
static_assert(sizeof(StonesRecord) == 56 && offsetof(StonesRecord, reserve) == 4 &&
              offsetof(StonesRecord, onBoard) == 28 && offsetof(StonesRecord, board) == 32);
static_assert(sizeof(PieceState) == 8 && offsetof(PieceState, location) == 4);
static_assert(offsetof(GameVars, gameType) == 4 && offsetof(GameVars, playState) == 8 &&
              offsetof(GameVars, gameOver) == 12 && offsetof(GameVars, resultCounted) == 13 &&
              offsetof(GameVars, noInitialSnapshot) == 15 && offsetof(GameVars, grid) == 16 &&
              offsetof(GameVars, pieces) == 2320 && offsetof(GameVars, playerToMove) == 2704 &&
              offsetof(GameVars, prevMover) == 2705 && offsetof(GameVars, heldPiece) == 2706 &&
              offsetof(GameVars, heldX) == 2708 && offsetof(GameVars, heldY) == 2712 &&
              offsetof(GameVars, stoneDropOk) == 2716 &&
              offsetof(GameVars, extraMovePending) == 2717 &&
              offsetof(GameVars, lastExtraMove) == 2718 && offsetof(GameVars, tilesOwed) == 2719 &&
              offsetof(GameVars, groupAnnounced) == 2721 && offsetof(GameVars, wins) == 2728 &&
              offsetof(GameVars, scores) == 2736 && offsetof(GameVars, lastWinner) == 2744 &&
              offsetof(GameVars, mainCore) == 2745 && offsetof(GameVars, cores) == 2802 &&
              offsetof(GameVars, hands) == 2916 && offsetof(GameVars, stones) == 2932);
static_assert(sizeof(GameVars) == 3044);

// The tile table: {bigKind, corner 0, 1, 2, 3} unrotated (0 TL, 1 TR, 2 BL, 3 BR).
extern const i32 PieceDef[kNumPieces][5];

// A tile's corners after rotation, its bigKind and its drawing angle.
struct PieceVars {
  i32 corner[4];
  i32 bigKind;
  f32 angle;
};

// A board cell's centre on the board plane and the group marks of its four corners.
struct GridCell {
  f32 x;
  f32 y;
  u8 mark[4];
};

// One contact of a corner: the neighbour's offset and its touching corner.
struct CornerContact {
  i32 dx;
  i32 dy;
  i32 corner;
};
extern const CornerContact cornerContacts[4][2];

extern GameVars gvars;
extern GameVars LastGameVars;
extern PieceVars pieceVars[kNumPieces];
extern GridCell gridCells[kGridSize][kGridSize];
extern f32 g_GridCellW;
extern f32 g_GridCellH;

inline bool TessaronIsOnGrid(i32 x, i32 y) {
  return x >= 0 && x < kGridSize && y >= 0 && y < kGridSize;
}
inline bool TessaronIsPlayer(i32 p) { return p == 0 || p == 1; }

bool TessaronInitGameData();
void PiecesClearVars();
void TessaronResetBoard(bool newSeries);
void PiecesInitVars();
void PiecesSetPieceRotation(i32 tile, i8 rotation, f32 angle);
void PiecesRotatePiece(i32 tile, i8 direction);
bool PiecesIsBigPiece(i32 tile);
// The part type a tile shows at a corner when turned by rotation (taken quarter turns round),
// from the tile table alone; 0 for a tile or corner out of range.
i32 PiecesCornerType(i32 tile, i32 rotation, i32 corner);
i32 TessaronGetGridPieceCornerPartType(i32 x, i32 y, i32 corner);
void TessaronSetLastGameVarsFromGameVars();
