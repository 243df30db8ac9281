/*
 * Checks where a tile may be put, what a placed tile earns and what happens to the turn.
 * TessaronIsPlacementAllowed judges a tile that is not yet on the board, while
 * TessaronEvaluatePlacement expects it to be laid already and reads it from the cell. Evaluation
 * finds owed tiles and an extra move, and in play it also moves the game to the next state.
 * TessaronTakeOwedTile then works off the debt, and the turn passes once nothing is owed and no
 * extra move is pending.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Core/EngRandom.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Tests/Support/GameTestFixture.h"

namespace tess::test {
namespace {

// The start tile on (23, 23) at rotation 1: white on its left column, black on its right.
const Tile kStart = {6, 23, 23, 1};

TEST(Placement, RuleTable) {
  struct Row {
    const char* what;
    std::vector<Tile> board;
    Tile candidate;
    // A place is allowed if the cell is empty and on the board, no touching colours clash and at
    // least one pair matches. Blanks neither help nor hurt: beside the start tile's black column,
    // tile 40 is accepted when one black corner touches and refused when turned so that only
    // blanks do. Neighbours across a corner do not count, and the edge rows make sure that cells
    // at 0 and 47 are handled.
    bool allowed;
  } rows[] = {
      {"occupied cell", {kStart}, {4, 23, 23, 0}, false},
      {"two black matches on the right", {kStart}, {4, 24, 23, 0}, true},
      {"one match, other contact blank", {kStart}, {40, 24, 23, 0}, true},
      {"only blanks touch", {kStart}, {40, 24, 23, 2}, false},
      {"a catalyst and a blank touch", {kStart}, {38, 24, 23, 2}, false},
      {"white against black", {kStart}, {8, 24, 23, 0}, false},
      {"a match with a clash", {kStart}, {10, 24, 23, 0}, false},
      {"white matches on the left", {kStart}, {8, 22, 23, 0}, true},
      {"big black on the black side", {kStart}, {0, 24, 23, 3}, true},
      {"big black on the white side", {kStart}, {1, 22, 23, 0}, false},
      {"big white on the white side", {kStart}, {2, 22, 23, 1}, true},
      {"big white on the black side", {kStart}, {3, 24, 23, 2}, false},
      {"diagonal neighbour only", {kStart}, {4, 24, 24, 0}, false},
      {"nothing on the board", {}, {4, 10, 10, 0}, false},
      {"above a tile in the first column", {{4, 0, 10, 0}}, {5, 0, 11, 2}, true},
      {"left of a tile in the last column", {{8, 47, 47, 0}}, {9, 46, 47, 1}, true},
      {"beside a tile in the first row", {{4, 30, 0, 0}}, {12, 31, 0, 0}, true},
      {"off the board", {{4, 47, 47, 0}}, {5, 48, 47, 0}, false},
  };
  for (const Row& r : rows) {
    ResetRules();
    Lay(r.board);
    // The rotation is not an argument of the check but part of the tile's state, so it has to be
    // set before the call.
    PiecesSetPieceRotation(r.candidate.tile, static_cast<i8>(r.candidate.rotation), 0.0f);
    EXPECT_EQ(TessaronIsPlacementAllowed(r.candidate.tile, r.candidate.x, r.candidate.y), r.allowed)
        << r.what;
  }
}

TEST(Placement, CatalystTable) {
  struct Row {
    const char* what;
    std::vector<Tile> board;
    Tile placed;
    // An ordinary tile earns one for each of its dots that touches a tessaron, however many it
    // touches, and neighbours' dots on the placed tile's tessarons are added. A dot of its own on
    // the start tile and one of tile 39 on its tessaron make 1 + 1 = 2. A big tile earns only
    // once, and of two big neighbours only the first one met pays.
    i32 tiles;
    // A cross gives an extra move instead of a tile, and both can be earned together. A catalyst
    // that meets a catalyst earns nothing.
    bool extra;
  } rows[] = {
      {"no catalyst", {kStart}, {4, 24, 23, 0}, 0, false},
      {"own single dot on a tessaron", {kStart}, {12, 24, 23, 1}, 1, false},
      {"own single dot on nothing", {kStart}, {12, 24, 23, 0}, 0, false},
      {"own cross on a tessaron", {kStart}, {21, 24, 23, 0}, 0, true},
      {"two dots touching two tessarons pays two, not four",
       {{4, 11, 11, 0}, {5, 10, 10, 0}}, {13, 10, 11, 0}, 2, false},
      {"own dot and a neighbour's dot",
       {kStart, {39, 24, 24, 0}}, {12, 24, 23, 1}, 2, false},
      {"a neighbour's cross pays the placer",
       {kStart, {41, 24, 24, 0}}, {4, 24, 23, 0}, 0, true},
      {"a neighbour's catalyst against a catalyst pays nothing",
       {kStart, {39, 24, 24, 0}}, {21, 24, 23, 0}, 0, true},
      {"big single dot touching six tessarons pays once",
       {kStart, {4, 24, 24, 0}, {5, 25, 23, 0}}, {0, 24, 23, 0}, 1, false},
      {"big single dot and a neighbour's cross",
       {kStart, {4, 24, 24, 0}, {5, 25, 23, 0}, {31, 24, 22, 3}}, {0, 24, 23, 0}, 1, true},
      {"big cross touching tessarons", {kStart}, {1, 24, 23, 0}, 0, true},
      {"first big neighbour met pays, the second not",
       {{1, 9, 10, 0}, {0, 11, 10, 0}}, {4, 10, 10, 0}, 0, true},
      {"the same big neighbours the other way round",
       {{0, 9, 10, 0}, {1, 11, 10, 0}}, {4, 10, 10, 0}, 1, false},
      {"a big tile beside a big tile: both catalysts count",
       {{1, 9, 10, 0}}, {0, 10, 10, 0}, 1, true},
      {"two ordinary neighbours' dots both pay",
       {{38, 9, 10, 0}, {45, 11, 10, 0}}, {4, 10, 10, 0}, 2, false},
  };
  for (const Row& r : rows) {
    ResetRules();
    Lay(r.board);
    PutTile(r.placed.tile, r.placed.x, r.placed.y, r.placed.rotation);
    // No row expects -1, so a count that the call fails to write is noticed. For the extra move it
    // reads as true and is noticed in the rows that expect false.
    i32 tiles = -1;
    i8 extra = -1;
    TessaronEvaluatePlacement(r.placed.x, r.placed.y, 1, &tiles, &extra, false);
    EXPECT_EQ(tiles, r.tiles) << r.what;
    EXPECT_EQ(extra != 0, r.extra) << r.what;
  }
}

TEST(Placement, TurnLogicAfterAPlacement) {
  struct Row {
    const char* what;
    i32 gameType;
    Tile placed;
    // There are three outcomes. Owed tiles hold the turn in PS_TAKING_OWED, an extra move gives it
    // to the same player again, and with neither it passes. Only a passing turn sets the previous
    // mover and plays the turn sound, and in a solo game it does not pass.
    i32 playState, owed, mover, prevMover;
    i8 extraPending, lastExtra;
    size_t turnSounds;
  } rows[] = {
      {"nothing earned, solo: same player", GAME_SOLO, {4, 24, 23, 0}, PS_NORMAL, 0, 0, -1, 0, 0, 0},
      {"nothing earned, two players: turn passes", GAME_COMPUTER, {4, 24, 23, 0}, PS_NORMAL, 0, 1,
       0, 0, 0, 1},
      {"tiles earned", GAME_NETWORK, {12, 24, 23, 1}, PS_TAKING_OWED, 1, 0, -1, 0, 0, 0},
      {"extra move: same player again", GAME_NETWORK, {21, 24, 23, 0}, PS_NORMAL, 0, 0, -1, 0, 1,
       0},
  };
  for (const Row& r : rows) {
    ResetRules(r.gameType);
    Lay({kStart});
    gvars.playState = PS_HOLDING_TILE;
    // Starting from 1 shows that an ordinary move clears the mark of the last extra move.
    gvars.lastExtraMove = 1;
    PutTile(r.placed.tile, r.placed.x, r.placed.y, r.placed.rotation);
    // The caller may pass null for both results when only the effect on the game matters.
    TessaronEvaluatePlacement(r.placed.x, r.placed.y, kEvalPlay, nullptr, nullptr, false);
    EXPECT_EQ(gvars.playState, r.playState) << r.what;
    EXPECT_EQ(gvars.tilesOwed[0], r.owed) << r.what;
    EXPECT_EQ(gvars.playerToMove, r.mover) << r.what;
    EXPECT_EQ(gvars.prevMover, r.prevMover) << r.what;
    EXPECT_EQ(g_Rec.turnSounds.size(), r.turnSounds) << r.what;
    if (r.owed == 0) {
      EXPECT_EQ(gvars.lastExtraMove, r.lastExtra) << r.what;
    }
  }
}

TEST(Placement, BigTileWithCrossNeighbourOwesAndKeepsTheExtraMove) {
  ResetRules(GAME_NETWORK);
  Lay({kStart, {4, 24, 24, 0}, {5, 25, 23, 0}, {31, 24, 22, 3}});
  PutTile(0, 24, 23, 0);
  TessaronEvaluatePlacement(24, 23, kEvalPlay, nullptr, nullptr, false);
  EXPECT_EQ(gvars.playState, PS_TAKING_OWED);
  EXPECT_EQ(gvars.tilesOwed[0], 1);
  // The extra move cannot start while a tile is owed, so it waits in this flag until the debt is
  // paid.
  EXPECT_EQ(gvars.extraMovePending, 1);
  EXPECT_EQ(gvars.lastExtraMove, 1);
  // The owed tile taken, the extra move keeps the same player.
  TessaronOwedTileTaken();
  // The flag is used up here; left set, it would give the player another free move after the next
  // debt.
  EXPECT_EQ(gvars.playState, PS_NORMAL);
  EXPECT_EQ(gvars.playerToMove, 0);
  EXPECT_EQ(gvars.extraMovePending, 0);
}

TEST(Placement, EffectsModeOnlyShowsTheContacts) {
  ResetRules(GAME_NETWORK);
  Lay({kStart, {39, 24, 24, 0}});
  PutTile(12, 24, 23, 1);
  // A full copy is compared afterwards, so showing the effects may not touch a single byte of the
  // game state.
  const GameVars before = gvars;
  i32 tiles = 0;
  TessaronEvaluatePlacement(24, 23, kEvalPlay, &tiles, nullptr, true);
  // The earnings are still worked out in effects mode: one tile for the own dot and one for the
  // neighbour's.
  EXPECT_EQ(tiles, 2);
  EXPECT_EQ(memcmp(&before, &gvars, sizeof(GameVars)), 0);
  // Contacts: own TL (black) with the start tile's TR (black) and the dot above; own BL (dot)
  // with the start tile's BR (black). The TR against a blank shows nothing.
  ASSERT_EQ(g_Rec.connections.size(), 3u);
  EXPECT_EQ(g_Rec.connections[0].nx, 23);
  EXPECT_EQ(g_Rec.connections[0].neighbourCorner, 1);
  EXPECT_EQ(g_Rec.connections[1].ny, 24);
  EXPECT_EQ(g_Rec.connections[2].corner, 2);
  // Three contacts are shown but they share one sound.
  EXPECT_EQ(g_Rec.connectionSoundCalls, 1);
}

TEST(Placement, OwedTilesAndTheFullCore) {
  struct Row {
    const char* what;
    i32 gameType;
    bool coreFull;
    i8 extraPending;
    i32 owed;
    i32 mover, playState, owedAfter;
    // The change is -1 when a tile moves from the main core to the player's core and 0 when the
    // core is full. A full core drops the whole debt at once, so 3 owed becomes 0 without a tile
    // being moved, and the turn goes on as if the debt had been paid.
    i32 mainTotalChange;
  } rows[] = {
      {"one of two taken", GAME_COMPUTER, false, 0, 2, 0, PS_TAKING_OWED, 1, -1},
      {"the last one passes the turn", GAME_COMPUTER, false, 0, 1, 1, PS_NORMAL, 0, -1},
      {"the last one with an extra move", GAME_COMPUTER, false, 1, 1, 0, PS_NORMAL, 0, -1},
      {"solo keeps the player", GAME_SOLO, false, 0, 1, 0, PS_NORMAL, 0, -1},
      {"a full core cancels the debt", GAME_COMPUTER, true, 0, 2, 1, PS_NORMAL, 0, 0},
      {"a full core with an extra move", GAME_NETWORK, true, 1, 3, 0, PS_NORMAL, 0, 0},
  };
  for (const Row& r : rows) {
    ResetRules(r.gameType);
    EngMiscSeedRandom(3);
    StacksInit();
    if (r.coreFull) {
      for (i32 n = 0; n < 30; n++) {
        // Going round the six piles takes five tiles from each, which fills the core's 30 places
        // and still leaves pile 2 a tile to ask for.
        i32 tile = StacksRemovePiece(&gvars.mainCore, &g_MainCoreLayout, n % 6, 0);
        StacksAddPieceToCore(&gvars.cores[0], &g_CoreLayouts[0], -1, tile);
      }
      ASSERT_EQ(gvars.cores[0].total, 30);
      ASSERT_FALSE(StacksHasRoom(&gvars.cores[0]));
    }
    gvars.playState = PS_TAKING_OWED;
    gvars.tilesOwed[0] = static_cast<i8>(r.owed);
    gvars.extraMovePending = r.extraPending;
    const i32 mainBefore = gvars.mainCore.total;
    const i32 coreBefore = gvars.cores[0].total;
    // The tile is noted before the call, since a successful take removes it from this place.
    const i32 tile = gvars.mainCore.piles[2].tile[0];
    // The call also returns true when the core is full, as the request was dealt with although the
    // tile stays where it is.
    EXPECT_TRUE(TessaronTakeOwedTile(2, 0)) << r.what;
    EXPECT_EQ(gvars.playerToMove, r.mover) << r.what;
    EXPECT_EQ(gvars.playState, r.playState) << r.what;
    EXPECT_EQ(gvars.tilesOwed[0], r.owedAfter) << r.what;
    EXPECT_EQ(gvars.mainCore.total - mainBefore, r.mainTotalChange) << r.what;
    // What leaves the main core must arrive in the player's core, so the two totals change by
    // opposite amounts.
    EXPECT_EQ(gvars.cores[0].total - coreBefore, -r.mainTotalChange) << r.what;
    EXPECT_EQ(gvars.pieces[tile].location, r.coreFull ? LOC_MAIN_CORE : LOC_CORE_0) << r.what;
  }
}

TEST(Placement, OwedTileNeedsAnOwedStateAndATile) {
  ResetRules(GAME_SOLO);
  EngMiscSeedRandom(3);
  StacksInit();
  gvars.playState = PS_NORMAL;
  // The place asked for holds a tile, so it is the play state alone that refuses it.
  EXPECT_FALSE(TessaronTakeOwedTile(0, 0));
  gvars.playState = PS_TAKING_OWED;
  gvars.tilesOwed[0] = 1;
  // Neither an entry beyond the tiles of pile 0 nor a seventh pile exists. A refused request must
  // leave the debt as it was, so that the player can choose again.
  EXPECT_FALSE(TessaronTakeOwedTile(0, 40));
  EXPECT_FALSE(TessaronTakeOwedTile(6, 0));
  EXPECT_EQ(gvars.tilesOwed[0], 1);
}

}  // namespace
}  // namespace tess::test
