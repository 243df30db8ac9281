/*
 * Checks where a stone may be put, which group it claims, what closed groups score, when they are
 * announced and how the reserve is kept. The tests work on shared globals: ResetRules gives a
 * clean start, Lay puts tiles down, and PutStoneOnCorner or StonesPlaceStone adds stones. The rule
 * functions then read that state, and the outcome shows in return values, gvars, g_StonesLayouts
 * and the counters of g_Rec. Lay adds to the tiles already there, so the tables call ResetRules
 * for every row.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Rules/TessaronStones.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {
namespace {

// Three white tessarons (the top-right of (10, 10) and the top edge of (11, 10)) with
// tiles on every side they face: a closed group.
const std::vector<Tile> kWhiteTrio = {
    {46, 10, 10, 1}, {10, 11, 10, 0}, {40, 10, 11, 0}, {20, 11, 11, 0}, {38, 12, 10, 0}};
// A big white tile with one more white tessaron right of it and one below, all closed in.
const std::vector<Tile> kBigGroup = {{2, 10, 10, 0}, {46, 11, 10, 0}, {44, 10, 9, 0},
                                     {40, 9, 10, 0}, {20, 10, 11, 0}, {38, 11, 11, 0},
                                     {39, 9, 9, 0}};
// An all-white tile in the board's corner, closed by its two neighbours and the edge.
const std::vector<Tile> kEdgeGroup = {{8, 0, 0, 0}, {4, 0, 1, 0}, {12, 1, 0, 0}};

struct Point {
  f32 x, y;
};

// The offsets are in board units and are added to the corner's own position. Corner(10, 10, 1,
// 0.25f) thus starts at the top-right corner of cell (10, 10) and goes a quarter cell right, to
// the point between it and cell (11, 10).
Point Corner(i32 x, i32 y, i32 corner, f32 dx = 0.0f, f32 dy = 0.0f) {
  f32 px, py;
  CornerPos(x, y, corner, &px, &py);
  return {px + dx, py + dy};
}

Point Centre(i32 x, i32 y, f32 dx = 0.0f, f32 dy = 0.0f) {
  return {gridCells[x][y].x + dx, gridCells[x][y].y + dy};
}

// The distances in the row names come from the offsets: 0.09 and 0.12 give 0.15 from the corner's
// centre, which is allowed, while 0.2 and 0.15 give 0.25, which is too far. The 0.05 and 0.05 of
// the group row give about 0.07, which is too close.
TEST(Stones, PositionRuleTable) {
  struct Row {
    const char* what;
    std::vector<Tile> board;
    // A function and not a ready value, so that the position is worked out inside the loop, after
    // the row's reset and layout.
    Point (*point)();
    bool allowed;
  } rows[] = {
      {"on the centre of a lone tessaron", {{40, 10, 10, 0}}, [] { return Corner(10, 10, 0); },
       false},
      {"on the rim of a lone tessaron (0.15)", {{40, 10, 10, 0}},
       [] { return Corner(10, 10, 0, 0.09f, -0.12f); }, true},
      {"beside a lone tessaron (0.25)", {{40, 10, 10, 0}},
       [] { return Corner(10, 10, 0, 0.2f, -0.15f); }, false},
      {"the middle of a tile with one tessaron", {{40, 10, 10, 0}}, [] { return Centre(10, 10); },
       false},
      {"between two black tessarons of two tiles", {{4, 10, 10, 0}, {5, 11, 10, 0}},
       [] { return Corner(10, 10, 1, 0.25f); }, true},
      {"between a black and a white tessaron", {{4, 10, 10, 0}, {8, 11, 10, 0}},
       [] { return Corner(10, 10, 1, 0.25f); }, false},
      {"the middle of an all-black tile", {{4, 10, 10, 0}}, [] { return Centre(10, 10); }, true},
      {"too close to a tessaron of a group", {{4, 10, 10, 0}},
       [] { return Corner(10, 10, 0, 0.05f, -0.05f); }, false},
      {"the centre of a big tile", {{0, 10, 10, 0}}, [] { return Centre(10, 10); }, false},
      {"a big tile's edge, off its centre", {{0, 10, 10, 0}}, [] { return Centre(10, 10, 0, 0.3f); },
       true},
      {"an empty part of the board", {{4, 10, 10, 0}}, [] { return Centre(30, 30); }, false},
      {"far off the board", {}, [] { return Point{500.0f, 500.0f}; }, false},
  };
  for (const Row& r : rows) {
    ResetRules();
    Lay(r.board);
    Point p = r.point();
    EXPECT_EQ(StonesFindNearestCorners(p.x, p.y, false), r.allowed) << r.what;
  }
}

TEST(Stones, AGroupTakesOneStoneOfEitherPlayer) {
  ResetRules();
  Lay(kWhiteTrio);
  // Midway between two tessarons of the trio, so one spot serves for both players' attempts.
  const Point between = Corner(10, 10, 1, 0.25f);
  StonesRecord* mine = &gvars.stones[0];
  StonesRecord* theirs = &gvars.stones[1];
  // The last argument is the test mode: true gives the verdict and leaves the record as it was,
  // false also puts the stone down.
  EXPECT_TRUE(StonesPlaceStone(mine, &g_StonesLayouts[0], between.x, between.y, true));
  EXPECT_EQ(mine->onBoard, 0) << "test mode changes nothing";
  EXPECT_TRUE(StonesPlaceStone(mine, &g_StonesLayouts[0], between.x, between.y, false));
  EXPECT_EQ(mine->onBoard, 1);
  EXPECT_FLOAT_EQ(mine->board[0].x, between.x);
  EXPECT_FLOAT_EQ(g_StonesLayouts[0].boardSize[0][0], 0.5f);
  // The group is taken by now, so the refusal holds for the opponent and, on the next line, for
  // the owner of the stone as well.
  EXPECT_FALSE(StonesPlaceStone(theirs, &g_StonesLayouts[1], between.x, between.y, true));
  EXPECT_FALSE(StonesPlaceStone(mine, &g_StonesLayouts[0], between.x, between.y, false));
  // The stone lies next to corner 0 of this cell, yet corner 1 is reported as occupied too: the
  // answer is for the connected group, not for the nearest corner.
  EXPECT_TRUE(StonesIsGridLineOccupied(11, 10, 1));
  EXPECT_FALSE(StonesIsGridLineOccupied(11, 10, 2)) << "the black group below is free";
  // A full set of board stones takes no more.
  mine->onBoard = 3;
  EXPECT_FALSE(StonesPlaceStone(mine, &g_StonesLayouts[0], between.x, between.y, true));
  EXPECT_FALSE(StonesPlaceStone(nullptr, nullptr, between.x, between.y, true));
  LogCapture log;
  EXPECT_FALSE(StonesIsGridLineOccupied(10, 10, 0));  // a blank corner
  EXPECT_TRUE(log.Contains("( StonesIsGridLineOccupied )    Corner not occupied"));
}

// A closed group gives its owner one point for each tessaron, with a big tile as one: kBigGroup is
// 1 + 2 = 3. The all-white corner tile gives 4, so together with the trio player 0 gets 4 + 3 = 7.
// The open row drops the last tile of the trio, the one at (12, 10), which leaves the right side
// unclosed.
TEST(Stones, BoardScoreTable) {
  struct Stone {
    i32 player, x, y, corner;
  };
  struct Row {
    const char* what;
    std::vector<Tile> board;
    std::vector<Stone> stones;
    i32 score0, score1;
  } rows[] = {
      {"a closed trio with one stone", kWhiteTrio, {{0, 11, 10, 0}}, 3, 0},
      {"claimed by both players", kWhiteTrio, {{0, 11, 10, 0}, {1, 10, 10, 1}}, 0, 0},
      {"two stones of one player count it once", kWhiteTrio, {{0, 11, 10, 0}, {0, 11, 10, 1}}, 3,
       0},
      {"open on one side", {kWhiteTrio.begin(), kWhiteTrio.end() - 1}, {{0, 11, 10, 0}}, 0, 0},
      {"a big tile counts once", kBigGroup, {{1, 11, 10, 0}}, 0, 3},
      {"the board's edge closes a group", kEdgeGroup, {{0, 0, 0, 3}}, 4, 0},
      {"two groups of one player", {{8, 0, 0, 0}, {4, 0, 1, 0}, {12, 1, 0, 0}, {46, 10, 10, 1},
                                    {10, 11, 10, 0}, {40, 10, 11, 0}, {20, 11, 11, 0},
                                    {38, 12, 10, 0}},
       {{0, 0, 0, 0}, {0, 11, 10, 1}}, 7, 0},
  };
  for (const Row& r : rows) {
    ResetRules();
    Lay(r.board);
    // This puts stones down without the placement rules, which is how a row can have two stones in
    // one group although StonesPlaceStone would refuse the second.
    for (const Stone& s : r.stones) PutStoneOnCorner(s.player, s.x, s.y, s.corner);
    EXPECT_EQ(StonesCalcBoardScore(0), r.score0) << r.what;
    EXPECT_EQ(StonesCalcBoardScore(1), r.score1) << r.what;
  }
}

// Tile 8 is white on its four corners, so the group spans the board and counts four for each cell.
// The grid is written directly because one tile number stands in every cell, which real play
// cannot give.
TEST(Stones, AGroupCoveringTheWholeBoardIsFilled) {
  ResetRules();
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) gvars.grid[x][y] = 8;
  }
  PutStoneOnCorner(0, 20, 20, 0);
  EXPECT_EQ(StonesCalcBoardScore(0), kGridSize * kGridSize * 4);
}

TEST(Stones, ABadBoardStoneIsLoggedAndLeftOut) {
  ResetRules();
  Lay(kWhiteTrio);
  PutStoneOnCorner(0, 30, 30, 0);  // over an empty cell
  PutStoneOnCorner(0, 10, 10, 0);  // over a blank corner
  PutStoneOnCorner(0, 11, 10, 0);
  LogCapture log;
  // The two misplaced stones are skipped and the third still earns the trio's 3 points, so a bad
  // entry does not stop the count.
  EXPECT_EQ(StonesCalcBoardScore(0), 3);
  EXPECT_TRUE(log.Contains("( StonesCalcBoardScore )    Internal Error"));
  EXPECT_TRUE(log.Contains("( StonesCalcBoardScore )    Internal Error 2"));
}

TEST(Stones, ANewlyClosedGroupIsAnnouncedOnce) {
  ResetRules();
  Lay({kWhiteTrio.begin(), kWhiteTrio.end() - 1});
  PutStoneOnCorner(0, 11, 10, 0);
  EXPECT_FALSE(StonesCheckForNewClosedGroups(true)) << "still open";
  // No reset here: the missing tile joins the board as it stands and closes the group around the
  // stone that already lies there.
  Lay({kWhiteTrio.back()});
  EXPECT_TRUE(StonesCheckForNewClosedGroups(true));
  EXPECT_EQ(gvars.groupAnnounced[0][0], 1);
  EXPECT_EQ(g_Rec.sparkles, 3);
  // The flag set in groupAnnounced for this player and stone keeps the closed group from being
  // reported again, and no further sparkles are added.
  EXPECT_FALSE(StonesCheckForNewClosedGroups(true));
  EXPECT_EQ(g_Rec.sparkles, 3);
}

TEST(Stones, OneGroupIsAnnouncedPerCallPlayerZeroFirst) {
  ResetRules();
  Lay(kWhiteTrio);
  Lay(kEdgeGroup);
  PutStoneOnCorner(1, 0, 0, 0);
  PutStoneOnCorner(0, 11, 10, 1);
  PutStoneOnCorner(0, 0, 0, 1);  // player 0's second stone shares the edge group
  // The edge group holds stones of both players: it scores for nobody and is announced for
  // neither.
  struct Step {
    bool announced;
    i8 p0s0, p0s1, p1s0;
  } steps[] = {{true, 1, 0, 0}, {false, 1, 0, 0}, {false, 1, 0, 0}};
  // The flags are compared after each call because a call marks one group at most. The later calls
  // find only the shared edge group and must leave its flags at 0.
  for (const Step& s : steps) {
    EXPECT_EQ(StonesCheckForNewClosedGroups(false), s.announced);
    EXPECT_EQ(gvars.groupAnnounced[0][0], s.p0s0);
    EXPECT_EQ(gvars.groupAnnounced[0][1], s.p0s1);
    EXPECT_EQ(gvars.groupAnnounced[1][0], s.p1s0);
  }
  EXPECT_EQ(g_Rec.sparkles, 0) << "without effects";

  // Without player 0's stone the edge group belongs to player 1 alone, so two groups are now due.
  // The first call marks player 0's, the second player 1's, and the third finds nothing left.
  ResetRules();
  Lay(kWhiteTrio);
  Lay(kEdgeGroup);
  PutStoneOnCorner(1, 0, 0, 0);
  PutStoneOnCorner(0, 11, 10, 1);
  EXPECT_TRUE(StonesCheckForNewClosedGroups(false));
  EXPECT_EQ(gvars.groupAnnounced[0][0], 1);
  EXPECT_EQ(gvars.groupAnnounced[1][0], 0);
  EXPECT_TRUE(StonesCheckForNewClosedGroups(false));
  EXPECT_EQ(gvars.groupAnnounced[1][0], 1);
  EXPECT_FALSE(StonesCheckForNewClosedGroups(false));
}

TEST(Stones, ReserveLayoutHoverAndTaking) {
  ResetRules();
  StonesRecord* s = &gvars.stones[0];
  StonesLayout* l = &g_StonesLayouts[0];
  ASSERT_EQ(s->inReserve, 3);
  // Area (260, 385, 80, 20): squares of 20 from the right edge leftwards.
  EXPECT_FLOAT_EQ(s->reserve[0].x, 340.0f - 20.0f * 1.03f);
  // A square takes 20 * 1.03 = 20.6 units, so the stones start at 319.4, 298.8 and 278.2, still
  // inside the area that begins at 260.
  EXPECT_FLOAT_EQ(s->reserve[2].x, 340.0f - 20.0f * 1.03f * 3.0f);
  EXPECT_FLOAT_EQ(s->reserve[1].y, 385.0f);
  EXPECT_TRUE(StonesUpdateMouseOver(s, l, s->reserve[1].x + 2.0f, 390.0f));
  EXPECT_EQ(l->hoveredIndex, 1);
  EXPECT_TRUE(StonesTakeMouseOverStone(s, l));
  EXPECT_EQ(s->inReserve, 2);
  EXPECT_FALSE(StonesTakeMouseOverStone(s, l)) << "the layout dropped the hover";
  EXPECT_TRUE(StonesAddStoneToReserve(s, l));
  // The stone just returned brought the reserve back to 3, which is full. Index 3 on the next line
  // is refused because the valid ones are 0 to 2.
  EXPECT_FALSE(StonesAddStoneToReserve(s, l));
  EXPECT_FALSE(StonesRemoveReserveStone(s, l, 3));
  LogCapture log;
  StonesUpdateStonesVars(nullptr, l);
  EXPECT_TRUE(log.Contains("( StonesUpdateStonesVars )    Invalid Parameters"));
}

}  // namespace
}  // namespace tess::test
