/*
 * Checks the rules that keep the game state consistent. The first tests follow a tile's rotation
 * into the corners and angle held in pieceVars, then come reading a cell's corner and resetting
 * the board. The rest is about TessaronCheckGameVars, which returns 0 for a sound record and
 * otherwise the code of the first fault it meets. ValidRecord builds a good record in gvars and
 * returns a copy of it; the tests damage copies, while the check goes on reading the seats from
 * the live gvars.
 */
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <cmath>
#include <cstring>
#include <functional>

#include "Engine/Core/EngRandom.h"
#include "Game/Rules/TessaronCheckGameVars.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronStones.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {
namespace {

using Corners = std::array<i32, 4>;

// The order is top-left, top-right, bottom-left, bottom-right, and the expected corners below rely
// on it.
Corners CornersOf(i32 tile) {
  return {pieceVars[tile].corner[0], pieceVars[tile].corner[1], pieceVars[tile].corner[2],
          pieceVars[tile].corner[3]};
}

TEST(GameVarsRotation, TilesWithDistinctCornersTurnClockwise) {
  ResetRules();
  // Tile 23 is (1, 2, 3, 4): every corner tells where it went. Tile 6 is the start tile.
  struct Row {
    // Rotations of the same tile are set out of order as well, so the corners must follow from the
    // rotation asked for and not from the one before.
    i32 tile, rotation;
    Corners corners;
  } rows[] = {
      {23, 0, {1, 2, 3, 4}}, {23, 1, {3, 1, 4, 2}}, {23, 2, {4, 3, 2, 1}}, {23, 3, {2, 4, 1, 3}},
      {6, 1, {3, 2, 3, 2}},  {6, 0, {2, 2, 3, 3}},  {6, 2, {3, 3, 2, 2}},  {6, 3, {2, 3, 2, 3}},
  };
  for (const Row& r : rows) {
    PiecesSetPieceRotation(r.tile, static_cast<i8>(r.rotation), 0.0f);
    EXPECT_EQ(CornersOf(r.tile), r.corners) << "tile " << r.tile << " rotation " << r.rotation;
    // Clockwise turns are negative angles of a quarter circle each, so rotation 3 gives about
    // -4.712.
    EXPECT_FLOAT_EQ(pieceVars[r.tile].angle, -r.rotation * 1.5707964f);
  }
}

TEST(GameVarsRotation, EveryTileTurnsAQuarterClockwisePerStep) {
  ResetRules();
  for (i32 t = 0; t < kNumPieces; t++) {
    PiecesSetPieceRotation(t, 0, 0.0f);
    // The corners start at the second entry of a PieceDef row, hence the 1 + c.
    for (i32 c = 0; c < 4; c++) EXPECT_EQ(pieceVars[t].corner[c], PieceDef[t][1 + c]);
    // The fourth step is included to show that the rotation wraps to 0 and the corners are back
    // where they began.
    for (i32 r = 1; r <= 4; r++) {
      Corners before = CornersOf(t);
      PiecesRotatePiece(t, 1);
      // A clockwise quarter brings bottom-left to top-left, top-left to top-right,
      // bottom-right to bottom-left and top-right to bottom-right.
      Corners expected = {before[2], before[0], before[3], before[1]};
      EXPECT_EQ(CornersOf(t), expected) << "tile " << t << " step " << r;
      EXPECT_EQ(gvars.pieces[t].rotation, r % 4);
    }
    if (PiecesIsBigPiece(t)) {
      // Tiles 0 and 1 are the big black ones, 2 and 3 the big white ones. With four equal corners
      // a turn changes nothing, and bigKind is the tile number plus one.
      i32 colour = t < 2 ? PART_BLACK : PART_WHITE;
      for (i32 r = 0; r < 4; r++) {
        PiecesSetPieceRotation(t, static_cast<i8>(r), 0.0f);
        EXPECT_EQ(CornersOf(t), (Corners{colour, colour, colour, colour}));
        EXPECT_EQ(pieceVars[t].bigKind, t + 1);
      }
    }
  }
}

TEST(GameVarsRotation, NegativeStoredRotationStartsFromZero) {
  ResetRules();
  struct Row {
    i8 direction;
    i32 expected;
  } rows[] = {{1, 1}, {-1, 3}, {0, 0}};
  for (const Row& r : rows) {
    // A rotation of -1 stands for no quarter turn at all; the angle is then taken from the last
    // argument. It is set again in each pass because PiecesRotatePiece replaces it.
    PiecesSetPieceRotation(20, -1, 0.5f);
    EXPECT_EQ(gvars.pieces[20].rotation, -1);
    EXPECT_FLOAT_EQ(pieceVars[20].angle, 0.5f);
    // Turning counts a negative rotation as 0 and then wraps within 0 to 3, so one step back gives
    // 3 and not -2.
    PiecesRotatePiece(20, r.direction);
    EXPECT_EQ(gvars.pieces[20].rotation, r.expected);
  }
  PiecesSetPieceRotation(23, 5, 0.0f);  // quarter turns round: rotation 1
  EXPECT_EQ(gvars.pieces[23].rotation, 1);
  EXPECT_EQ(CornersOf(23), (Corners{3, 1, 4, 2}));
  // Tile numbers run from 0 to 47, so 48 and -1 are the nearest values outside.
  PiecesSetPieceRotation(48, 1, 0.0f);  // ignored, no crash
  PiecesSetPieceRotation(-1, 1, 0.0f);
}

TEST(GameVarsBoard, CornerPartTypeOfCellsAndItsRefusals) {
  ResetRules();
  PutTile(6, 23, 23, 1);
  LogCapture log;
  EXPECT_EQ(TessaronGetGridPieceCornerPartType(23, 23, 0), 3);
  EXPECT_EQ(TessaronGetGridPieceCornerPartType(23, 23, 1), 2);
  struct Row {
    // Columns end at 47 and corners at 3. A cell inside the board but without a tile is refused as
    // well, with a message of its own.
    i32 x, y, corner;
    const char* line;
  } rows[] = {
      {48, 0, 0, "Invalid Parameters 48,0,0"},
      {0, 0, 4, "Invalid Parameters 0,0,4"},
      {-1, 3, 0, "Invalid Parameters -1,3,0"},
      {5, 5, 0, "Empty gvars.grid at 5,5"},
  };
  for (const Row& r : rows) {
    // A refusal returns 0, which no corner of the start tile has, so callers can tell it from the
    // 3 and 2 above.
    EXPECT_EQ(TessaronGetGridPieceCornerPartType(r.x, r.y, r.corner), 0);
    EXPECT_TRUE(log.Contains(std::string("TessaronGetGridPieceCornerPartType )    ") + r.line))
        << r.line;
  }
}

TEST(GameVarsBoard, ResetBoardClearsTheTurnAndCellsAndKeepsSeriesUnlessNew) {
  ResetRules(GAME_COMPUTER);
  // Each value set here differs from what a reset leaves, so a field the reset forgets shows up
  // below.
  gvars.wins[0] = 2;
  gvars.lastWinner = 1;
  gvars.scores[1] = 9;
  gvars.tilesOwed[1] = 3;
  gvars.groupAnnounced[1][2] = 1;
  gvars.gameOver = 1;
  PutTile(4, 3, 3);
  // False starts another game of the same series: wins and last winner stay, the rest of the turn
  // state goes.
  TessaronResetBoard(false);
  EXPECT_EQ(gvars.wins[0], 2);
  EXPECT_EQ(gvars.lastWinner, 1);
  EXPECT_EQ(gvars.scores[1], 0);
  EXPECT_EQ(gvars.tilesOwed[1], 0);
  EXPECT_EQ(gvars.groupAnnounced[1][2], 0);
  EXPECT_EQ(gvars.gameOver, 0);
  EXPECT_EQ(gvars.prevMover, -1);
  EXPECT_EQ(gvars.grid[3][3], -1);
  // Cell (3, 30) lies at 3 - 23 = -20 and 30 - 23 = 7, which puts cell (23, 23) at the origin.
  EXPECT_FLOAT_EQ(gridCells[3][30].x, -20.0f);
  EXPECT_FLOAT_EQ(gridCells[3][30].y, 7.0f);
  TessaronResetBoard(true);
  EXPECT_EQ(gvars.wins[0], 0);
  EXPECT_EQ(gvars.lastWinner, -1);
}

// A consistent record of a game under way: a deal, six tiles in each hand, a tile in the
// local core, a stone on a tessaron of the start tile.
GameVars ValidRecord() {
  ResetRules(GAME_NETWORK);
  // A fixed seed makes the deal repeatable, so a failing row fails again with the same tiles.
  EngMiscSeedRandom(7);
  StacksInit();
  for (i32 p = 0; p < 2; p++) {
    for (i32 i = 0; i < 6; i++) {
      // Tiles leave the main core through the stack functions, which keeps the piles, the totals
      // and the tile locations in step as the check demands.
      i32 tile = StacksRemovePiece(&gvars.mainCore, &g_MainCoreLayout, i, 0);
      HandsAddPieceToHand(&gvars.hands[p], &g_HandLayouts[p], tile, true);
    }
  }
  i32 tile = StacksRemovePiece(&gvars.mainCore, &g_MainCoreLayout, 0, 0);
  StacksAddPieceToCore(&gvars.cores[0], &g_CoreLayouts[0], -1, tile);
  // The opponent's core needs a tile too, because the location rows below damage one from each
  // core.
  tile = StacksRemovePiece(&gvars.mainCore, &g_MainCoreLayout, 1, 0);
  StacksAddPieceToCore(&gvars.cores[1], &g_CoreLayouts[1], -1, tile);
  PutTile(6, 23, 23, 1);
  PutStoneOnCorner(0, 23, 23, 0);
  // One stone is on the board and two are in reserve, so the entries of board[] from index 1 on
  // are not in use.
  gvars.stones[0].inReserve = 2;
  return gvars;
}

TEST(GameVarsCheck, EachBrokenFieldGivesItsCodeAndTheFirstFailureWins) {
  const GameVars valid = ValidRecord();
  ASSERT_EQ(TessaronCheckGameVars(&valid), 0);
  // The deal decides which tile lies where, so the rows take their tile numbers from the record
  // instead of naming them.
  const i32 mainTile = valid.mainCore.piles[2].tile[0];
  const i32 handTile0 = valid.hands[0].tile[0];
  const i32 handTile1 = valid.hands[1].tile[0];
  const i32 coreTile0 = valid.cores[0].piles[0].tile[0];
  const i32 coreTile1 = valid.cores[1].piles[0].tile[0];
  struct Row {
    const char* what;
    // Each row changes its copy just enough to break one rule. Where a wrong value is still a
    // legal number, such as a tile in another location, the fault lies only in the disagreement
    // between two parts of the record.
    std::function<void(GameVars&)> mutate;
    // The hundreds tell the area: 1 for single fields, the grid and the pieces, 2 for cores, 3 for
    // hands, 4 for stones. Rows with two faults fix the order of the checks. A bad rotation on
    // tile 47 is reported before a bad location on tile 0, so the rotations are gone through
    // before the locations, and the hands come before the stones.
    i32 code;
  } rows[] = {
      {"game type 6", [](GameVars& g) { g.gameType = 6; }, 101},
      {"game type and game over", [](GameVars& g) { g.gameType = -1; g.gameOver = 9; }, 101},
      {"game over 5", [](GameVars& g) { g.gameOver = 5; }, 102},
      {"cell tile not on board", [&](GameVars& g) { g.grid[0][0] = static_cast<i8>(mainTile); }, 103},
      {"cell holds 48", [](GameVars& g) { g.grid[4][9] = 48; }, 104},
      {"cell holds -2", [](GameVars& g) { g.grid[47][47] = -2; }, 104},
      {"rotation 4", [](GameVars& g) { g.pieces[30].rotation = 4; }, 105},
      {"rotation before location", [](GameVars& g) { g.pieces[0].location = 9; g.pieces[47].rotation = -1; }, 105},
      {"location 7", [](GameVars& g) { g.pieces[30].location = 7; }, 106},
      {"player to move 2", [](GameVars& g) { g.playerToMove = 2; }, 107},
      {"previous mover -2", [](GameVars& g) { g.prevMover = -2; }, 108},
      {"held piece 48", [](GameVars& g) { g.heldPiece = 48; }, 109},
      {"stone drop 2", [](GameVars& g) { g.stoneDropOk = 2; }, 110},
      {"extra move 2", [](GameVars& g) { g.extraMovePending = 2; }, 111},
      {"tiles owed -1", [](GameVars& g) { g.tilesOwed[1] = -1; }, 112},
      {"wins -1", [](GameVars& g) { g.wins[0] = -1; }, 113},
      {"scores -1", [](GameVars& g) { g.scores[1] = -1; }, 114},
      {"last winner 2", [](GameVars& g) { g.lastWinner = 2; }, 115},
      {"play state 6", [](GameVars& g) { g.playState = 6; }, GVCHECK_PLAY_STATE},
      {"play state -1", [](GameVars& g) { g.playState = -1; }, GVCHECK_PLAY_STATE},
      {"held x not a number", [](GameVars& g) { g.heldX = NAN; }, GVCHECK_HELD_NOT_FINITE},
      {"held y infinite", [](GameVars& g) { g.heldY = INFINITY; }, GVCHECK_HELD_NOT_FINITE},
      {"main core max 49", [](GameVars& g) { g.mainCore.maxPerPile = 49; }, 200},
      {"main core max 9", [](GameVars& g) { g.mainCore.maxPerPile = 9; }, 208},
      {"main core piles 7", [](GameVars& g) { g.mainCore.numPiles = 7; }, 201},
      {"main core total 49", [](GameVars& g) { g.mainCore.total = 49; }, 202},
      {"main core pile count 9", [](GameVars& g) { g.mainCore.piles[3].count = 9; }, 203},
      {"main core entry 48", [](GameVars& g) { g.mainCore.piles[2].tile[0] = 48; }, 204},
      {"main core location", [&](GameVars& g) { g.pieces[mainTile].location = 2; }, 205},
      {"local core max 9", [](GameVars& g) { g.cores[0].maxPerPile = 9; }, 218},
      {"local core count above 5", [](GameVars& g) { g.cores[0].piles[1].count = 6; }, 213},
      {"local core location", [&](GameVars& g) { g.pieces[coreTile0].location = 3; }, 216},
      {"opponent core piles -1", [](GameVars& g) { g.cores[1].numPiles = -1; }, 221},
      {"opponent core max 12", [](GameVars& g) { g.cores[1].maxPerPile = 12; }, 228},
      {"opponent core location", [&](GameVars& g) { g.pieces[coreTile1].location = 2; }, 227},
      {"hand count 49", [](GameVars& g) { g.hands[0].count = 49; }, 300},
      {"hand count 7", [](GameVars& g) { g.hands[0].count = 7; }, 304},
      {"hand entry 48", [](GameVars& g) { g.hands[0].tile[5] = 48; }, 301},
      {"local hand location", [&](GameVars& g) { g.pieces[handTile0].location = 5; }, 302},
      {"opponent hand count 7", [](GameVars& g) { g.hands[1].count = 7; }, 314},
      {"opponent hand location", [&](GameVars& g) { g.pieces[handTile1].location = 4; }, 313},
      {"stones in reserve 4", [](GameVars& g) { g.stones[0].inReserve = 4; }, 400},
      {"stones on board 4", [](GameVars& g) { g.stones[1].onBoard = 4; }, 411},
      {"stone position not a number", [](GameVars& g) { g.stones[1].board[2].y = NAN; }, 412},
      {"reserve position infinite", [](GameVars& g) { g.stones[0].reserve[0].x = -INFINITY; }, 402},
      {"board stone over an empty cell",
       [](GameVars& g) { StonesCornerPosition(22, 23, 1, &g.stones[0].board[0].x, &g.stones[0].board[0].y); },
       GVCHECK_STONE_OFF_TESSARON},
      {"board stone out of every corner's reach",
       [](GameVars& g) { g.stones[1].onBoard = 1; g.stones[1].board[0] = {1.0e6f, 1.0e6f}; },
       GVCHECK_STONE_OFF_TESSARON + 10},
      {"a stone off the board is only a board stone when counted",
       [](GameVars& g) { g.stones[0].board[1] = {1.0e6f, 1.0e6f}; }, 0},
      {"hand before stones", [](GameVars& g) { g.hands[1].count = 60; g.stones[0].onBoard = 9; }, 310},
  };
  for (const Row& r : rows) {
    // A new copy for each row keeps the faults from piling up, as an earlier one would hide those
    // checked later.
    GameVars g = valid;
    r.mutate(g);
    EXPECT_EQ(TessaronCheckGameVars(&g), r.code) << r.what;
  }
  // Null has a code of its own, so the check may be called without testing the pointer first.
  EXPECT_EQ(TessaronCheckGameVars(nullptr), 100);
}

TEST(GameVarsCheck, CoresAndHandsAreReadByTheLiveSeats) {
  const GameVars valid = ValidRecord();
  // The same record as the other seat receives it: its own seats are the sender's, the
  // cores and hands are judged by where this side sits.
  GameVars received = valid;
  received.localPlayer = 1;
  received.oppPlayer = 0;
  EXPECT_EQ(TessaronCheckGameVars(&received), 0);
  // Only the live seats change here, not the record, and the same record has to pass from both
  // sides of the table.
  gvars.localPlayer = 1;
  gvars.oppPlayer = 0;
  EXPECT_EQ(TessaronCheckGameVars(&received), 0);
  GameVars broken = valid;
  broken.pieces[valid.hands[0].tile[0]].location = 5;  // player 0 is now the opponent seat
  // For hands the tens digit names the player and the last digit the seat: player 0's hand gave
  // 302 as the local one and gives 303 as the opponent's.
  EXPECT_EQ(TessaronCheckGameVars(&broken), 303);
  // Starting again from the valid record removes the hand fault.
  broken = valid;
  broken.pieces[valid.cores[1].piles[0].tile[0]].location = 2;  // the local core now
  // For cores the tens digit follows the seat instead, so player 1's core, 227 before, is now
  // reported as 216.
  EXPECT_EQ(TessaronCheckGameVars(&broken), 216);
}

TEST(GameVarsCheck, ADealLeavesEveryPaddingByteZero) {
  GameVars g = ValidRecord();
  const u8* b = reinterpret_cast<const u8*>(&g);
  // These offsets belong to the present layout of GameVars and have to be worked out again when a
  // field is added, removed or moved. Stray values in the padding would make two equal records
  // differ in a byte comparison.
  for (size_t at : {2u, 3u, 2707u, 2727u, 2930u, 2931u}) EXPECT_EQ(b[at], 0) << at;
  for (i32 p = 0; p < 2; p++) {
    // Joining the two with a bitwise or gives 0 only if both bytes are 0.
    for (i32 i = 0; i < 3; i++) EXPECT_EQ(g.stones[p].pad0[i] | g.stones[p].pad1[i], 0);
  }
  for (i32 t = 0; t < 48; t++) {
    for (i32 i = 0; i < 3; i++) EXPECT_EQ(g.pieces[t].pad[i], 0);
  }
}

}  // namespace
}  // namespace tess::test
