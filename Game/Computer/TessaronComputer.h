// The computer player of a single game against the computer: a small state machine ticked
// every frame that takes the computer's first tiles and its owed tiles and, on its turn,
// searches the placements of its hand three plies deep with alpha-beta over copies of the
// game state, then plays the chosen tile through the ordinary placement path.
#pragma once
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronGameVars.h"

enum ComputerState : i32 {
  COMP_IDLE = 0,
  COMP_NEW_GAME = 1,
  COMP_TAKING_FIRST_TILES = 2,
  COMP_WAITING = 3,
  COMP_PLAYING = 4,
};

constexpr i32 kCompSearchDepth = 3;
constexpr i32 kCompMaxMoves = kGridSize * kGridSize * 4 * kHandSlots;  // 55,296
constexpr i32 kCompInfinity = 99999999;

// One entry of a move list; the list order (slot, rotation, x, y) gives each move its index.
struct CompPlayMove {
  u8 slot;
  i32 x;
  i32 y;
  i32 tile;
  u8 rotation;
  i32 unused0;
  u8 unused1;
  i32 unused2;
};

// A position of the search and the moves of its mover. lastMover is who made the move that
// led to it (-1 at the root).
struct CompNode {
  GameVars vars;
  CompPlayMove moves[kCompMaxMoves];
  i32 count;
  i8 lastMover;
};

struct CompPendingMove {
  u8 valid;
  i32 slot;
  i32 x;
  i32 y;
  u8 rotation;
};

// The search's outcome: the chosen index into the root list (-1 none) and its value.
struct CompSearchResult {
  i32 bestIndex;
  i32 bestValue;
  i32 rootCount;
};

i32 ComputerInitForNewGame();
struct GameHooks;
// Puts the computer's new-game reset into the rules' hooks table.
void ComputerFillGameHooks(GameHooks* hooks);
void ComputerTick();
i32 ComputerGetState();

bool ComputerTakeRandomPieceFromStackToHandOrStack(StackRecord* stack, StackLayout* stackLayout,
                                                   i8 handPlayer, i8 corePlayer);
// The legal placements of player's hand over the whole board (the search places no stones).
i32 ComputerGenerateMoves(CompPlayMove* moves, i8 player);
void ComputerInitNode(CompNode* node);
i32 EvaluateNode(const CompNode* node, i32 moveIndex, i32 tiles, i32 extra);

// The search as the rules describe it: every node lists every move and is copied whole.
// It is kept as the reference that the fast search must agree with.
i32 AlphaBeta(CompNode* node, i32 depth, i32 alpha, i32 beta, i32 moveIndex, i32 tiles,
              i32 extra);
CompSearchResult ComputerSearchStraightforward();
// The search the game uses: the same values and the same chosen move, in a fraction of the
// time (the last ply is answered from per-tile tables of the best placements).
CompSearchResult ComputerSearch();

bool ComputerPlay();
bool ComputerPlayBestMove();
bool ComputerSelectAndPlayPieceFromHand(const CompPlayMove* moves, i32 count, i32 index);
bool ComputerSetMoveFromCompPlayMove(i32 index, const CompPlayMove* moves, i32 count);
bool ComputerTakeInitialTile();
bool ComputerTakeOwedTile();
bool ComputerPlayOtherMove();
