// The tutorial over the real rules and turn flow, with recorders for the world outside them:
// when each step advances, the positions its set-ups force (and what they let the player
// earn), the blocking of the board while a page waits for its button, and the whole tutorial
// played by a scripted player from the first page to the Main screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCheckGameVars.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Game/View/GameCamera.h"
#include "Tests/Support/GameTestFixture.h"
#include "Tests/Support/TurnDriver.h"

namespace tess::test {
namespace {

// The local seat, drawn at every start as in play.
i32 Me() { return gvars.localPlayer; }

// The recorders with the tutorial's own slots, then the tutorial started as the menu does.
void StartTutorial() {
  ResetRules(GAME_TUTORIAL);
  GameHooks hooks = g_GameHooks;
  TutorialFillGameHooks(&hooks);
  GameSetHooks(&hooks);
  TutorialStart();
  g_Rec = HookRecorder{};
}

// The tutorial at a step whose page is built, without its set-up.
void StandAt(i32 step) {
  g_Tutorial.step = static_cast<u8>(step);
  g_Tutorial.builtStep = static_cast<u8>(step);
  g_Tutorial.page = &TutorialPageDefFor(step);
  g_Tutorial.buttonShown = g_Tutorial.page->button;
}

std::vector<i32> HandTiles() {
  const HandRecord& h = gvars.hands[gvars.localPlayer];
  return std::vector<i32>(h.tile, h.tile + h.count);
}

std::vector<i32> BoardTiles() {
  std::vector<i32> tiles;
  for (const auto& column : gvars.grid) {
    for (i8 t : column) {
      if (t >= 0) tiles.push_back(t);
    }
  }
  std::sort(tiles.begin(), tiles.end());
  return tiles;
}

void PointAtCentre(const GameRect& r) { PointAt(r.x + r.w / 2.0f, r.y + r.h / 2.0f); }

void ClickButton() {
  PointAtCentre(g_Tutorial.button);
  Click();
}

// No tile in any core or hand: only the start tile, on the board.
void EmptySupply() {
  PiecesInitVars();
  for (StackPile& pile : gvars.mainCore.piles) pile.count = 0;
  StacksUpdateStacksVars(&gvars.mainCore, &g_MainCoreLayout);
  PutTile(kStartPiece, kStartCell, kStartCell, 1);
}

TEST(Tutorial, EachStepAdvancesOnItsAction) {
  struct Row {
    const char* what;
    i32 step;
    i32 playState;
    i32 handCount;
    i32 coreCount;
    i32 stonesOnBoard;
    bool extraMove;
    i32 stepAfter;
  } rows[] = {
      {"2: taking the six tiles", 2, PS_FIRST_TILES, 5, 0, 0, false, 2},
      {"2: six taken", 2, PS_NORMAL, 6, 0, 0, false, 3},
      {"5: the tile still in the hand", 5, PS_NORMAL, 1, 0, 0, false, 5},
      {"5: the tile held", 5, PS_HOLDING_TILE, 0, 0, 0, false, 5},
      {"5: placed", 5, PS_NORMAL, 0, 0, 0, false, 6},
      {"6: placed", 6, PS_NORMAL, 0, 0, 0, false, 7},
      {"7: placed", 7, PS_NORMAL, 0, 0, 0, false, 8},
      {"9: the catalyst fired", 9, PS_TAKING_OWED, 0, 0, 0, false, 10},
      {"9: the tile still held", 9, PS_HOLDING_TILE, 0, 0, 0, false, 9},
      {"10: the owed tile still to take", 10, PS_TAKING_OWED, 0, 0, 0, false, 10},
      {"10: taken", 10, PS_NORMAL, 0, 1, 0, false, 11},
      {"11: the core tile still in the core", 11, PS_NORMAL, 0, 1, 0, false, 11},
      {"11: the core tile in the hand", 11, PS_NORMAL, 1, 0, 0, false, 12},
      {"13: the two-dots catalyst fired", 13, PS_TAKING_OWED, 0, 0, 0, false, 14},
      {"14: owed tiles still to take", 14, PS_TAKING_OWED, 0, 1, 0, false, 14},
      {"14: both taken", 14, PS_NORMAL, 0, 2, 0, false, 15},
      {"15: placed with the extra move", 15, PS_NORMAL, 0, 0, 0, true, 16},
      {"15: the tile still in the hand", 15, PS_NORMAL, 1, 0, 0, true, 15},
      {"19: the stone held", 19, PS_HOLDING_STONE, 0, 0, 0, false, 19},
      {"19: one stone placed", 19, PS_NORMAL, 0, 0, 1, false, 20},
      {"20: still one stone", 20, PS_NORMAL, 0, 0, 1, false, 20},
      {"20: two stones placed", 20, PS_NORMAL, 0, 0, 2, false, 21},
      {"1: a button page never advances by itself", 1, PS_NORMAL, 6, 0, 0, false, 1},
      {"21: a button page never advances by itself", 21, PS_NORMAL, 0, 0, 2, false, 21},
  };
  for (const Row& r : rows) {
    StartTutorial();
    EmptySupply();
    StandAt(r.step);
    gvars.playState = r.playState;
    SetHand(Me(), {});
    GiveHand(Me(), r.handCount);
    GiveCore(Me(), r.coreCount);
    gvars.stones[Me()].onBoard = static_cast<i8>(r.stonesOnBoard);
    gvars.lastExtraMove = r.extraMove ? 1 : 0;
    TutorialTick();
    EXPECT_EQ(g_Tutorial.step, r.stepAfter) << r.what;
    EXPECT_EQ(g_Tutorial.builtStep, r.stepAfter) << r.what << ": the page follows the step";
  }
}

TEST(Tutorial, ATilePlacedWithoutItsCatalystFiringBringsThePositionBack) {
  struct Row {
    i32 step;
    bool extraMove;
    i32 tile;
  } rows[] = {{9, false, 39}, {13, false, 42}, {15, false, 35}};
  for (const Row& r : rows) {
    StartTutorial();
    StandAt(r.step);
    TutorialSetupStep();
    // The player's try: the tile went down somewhere, earning nothing.
    const i32 tile = HandsRemovePiece(&gvars.hands[Me()], &g_HandLayouts[Me()], 0);
    ASSERT_EQ(tile, r.tile);
    PutTile(tile, 23, 24);
    gvars.lastExtraMove = r.extraMove ? 1 : 0;
    TutorialTick();
    EXPECT_EQ(g_Tutorial.step, r.step) << "step " << r.step;
    EXPECT_EQ(HandTiles(), std::vector<i32>{r.tile}) << "step " << r.step;
    EXPECT_EQ(BoardTiles(), std::vector<i32>{kStartPiece}) << "step " << r.step;
    EXPECT_EQ(TessaronCheckGameVars(&gvars), 0) << "step " << r.step;
  }
}

TEST(Tutorial, SetUpsForceTheirPositions) {
  struct Row {
    i32 step;
    std::vector<i32> hand;
    std::vector<i32> board;  // sorted
    bool stonesReset;
  } rows[] = {
      {4, {40}, {6}, false},         {9, {39}, {6}, true},
      {13, {42}, {6}, true},         {15, {35}, {6}, true},
      {17, {0, 1, 2, 3}, {6}, true}, {18, {}, {6, 27, 33, 34, 35, 37, 38, 40}, true},
  };
  for (const Row& r : rows) {
    StartTutorial();
    // Leftovers of the earlier steps: a stone on the start tile, the turn elsewhere.
    gvars.stones[Me()].onBoard = 1;
    gvars.stones[Me()].inReserve = 2;
    gvars.stones[Me()].board[0] = {0.25f, 0.25f};
    gvars.playerToMove = gvars.oppPlayer;
    StandAt(r.step);
    TutorialSetupStep();
    const std::string what = "step " + std::to_string(r.step);
    EXPECT_EQ(gvars.playState, PS_NORMAL) << what;
    EXPECT_EQ(HandTiles(), r.hand) << what;
    EXPECT_EQ(BoardTiles(), r.board) << what;
    EXPECT_EQ(gvars.mainCore.total, 47 - static_cast<i32>(r.hand.size() + r.board.size()) + 1)
        << what;
    EXPECT_EQ(gvars.cores[0].total + gvars.cores[1].total, 0) << what;
    EXPECT_EQ(TessaronCheckGameVars(&gvars), 0) << what;
    if (r.stonesReset) {
      EXPECT_EQ(gvars.playerToMove, gvars.localPlayer) << what;
      EXPECT_EQ(gvars.stones[Me()].inReserve, 3) << what;
      EXPECT_EQ(gvars.stones[Me()].onBoard, 0) << what;
    }
    EXPECT_FLOAT_EQ(g_GameCamera.target[1], -1.5f) << what;
    EXPECT_FLOAT_EQ(g_GameCamera.zoom, 1.0f) << what;
  }
  // Step 7 turns its tile a quarter three times; step 6 leaves the hand's tile as dealt.
  StartTutorial();
  StandAt(7);
  TutorialSetupStep();
  EXPECT_EQ(HandTiles(), std::vector<i32>{46});
  EXPECT_EQ(gvars.pieces[46].rotation, 3);
  StandAt(6);
  SetHand(Me(), {});
  gvars.pieces[46].location = LOC_BOARD;  // as if placed
  TutorialSetupStep();
  EXPECT_EQ(HandTiles(), std::vector<i32>{7});
  EXPECT_EQ(gvars.pieces[7].rotation, 0);
  // The set-up of a step without one only resets the camera.
  const GameVars before = gvars;
  StandAt(21);
  TutorialSetupStep();
  EXPECT_EQ(std::memcmp(&before, &gvars, sizeof gvars), 0);
}

// Every placement the forced tile has on the forced board, by what it earns.
struct Earnings {
  i32 placements = 0;
  std::map<i32, i32> byTiles;  // tiles earned -> placements
  i32 extraMoves = 0;
  i32 Earning(i32 tiles) const {
    const auto it = byTiles.find(tiles);
    return it == byTiles.end() ? 0 : it->second;
  }
};

Earnings PlacementsOfHandTile() {
  Earnings e;
  ForEachPlacement(Me(), [&e](const Placement&, i32 tiles, bool extra) {
    e.placements++;
    e.byTiles[tiles]++;
    e.extraMoves += extra ? 1 : 0;
  });
  return e;
}

TEST(Tutorial, TheForcedTilesOfferPlacementsThatTeachAndOnesThatMiss) {
  struct Row {
    i32 step;
    const char* lesson;
    std::function<void(const Earnings&)> check;
  } rows[] = {
      {5, "a tessaron matched, nothing earned",
       [](const Earnings& e) {
         EXPECT_GT(e.placements, 0);
         EXPECT_EQ(e.Earning(0), e.placements);
         EXPECT_EQ(e.extraMoves, 0);
       }},
      {9, "the single dot takes one tile, or misses",
       [](const Earnings& e) {
         EXPECT_GT(e.Earning(1), 0);
         EXPECT_GT(e.Earning(0), 0);
         EXPECT_EQ(e.extraMoves, 0);
       }},
      {13, "the two dots take two tiles, or miss",
       [](const Earnings& e) {
         EXPECT_GT(e.Earning(2), 0);
         EXPECT_GT(e.Earning(0), 0);
       }},
      {15, "the cross gives the extra move, or misses",
       [](const Earnings& e) {
         EXPECT_GT(e.extraMoves, 0);
         EXPECT_LT(e.extraMoves, e.placements);
         EXPECT_EQ(e.Earning(0), e.placements);
       }},
  };
  for (const Row& r : rows) {
    StartTutorial();
    if (r.step == 5) {
      StandAt(4);
      TutorialSetupStep();
    }
    StandAt(r.step);
    TutorialSetupStep();
    const Earnings e = PlacementsOfHandTile();
    std::printf("step %d (tile %d): %d placements;", r.step, gvars.hands[Me()].tile[0],
                e.placements);
    for (const auto& [tiles, n] : e.byTiles) std::printf(" %d earn %d tile(s);", n, tiles);
    std::printf(" %d give the extra move\n", e.extraMoves);
    SCOPED_TRACE(r.lesson);
    r.check(e);
  }
}

// A group on the board: its colour, its tessarons and whether it touches an empty cell.
struct Group {
  i32 type, size;
  bool open;
  bool operator<(const Group& o) const {
    return std::tie(type, size, open) < std::tie(o.type, o.size, o.open);
  }
  bool operator==(const Group& o) const {
    return type == o.type && size == o.size && open == o.open;
  }
  friend void PrintTo(const Group& g, std::ostream* os) {
    *os << (g.type == PART_BLACK ? "black " : "white ") << g.size << (g.open ? " open" : " closed");
  }
};

std::vector<Group> BoardGroups() {
  std::vector<Group> groups;
  StonesClearGroupMarks();
  i8 mark = 1;
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      for (i32 c = 0; c < 4; c++) {
        const i32 type = TessaronGetGridPieceCornerPartType(x, y, c);
        if ((type != PART_BLACK && type != PART_WHITE) || gridCells[x][y].mark[c] != 0) continue;
        i32 open = 0;
        StonesFloodFillGroup(x, y, c, type, mark, &open);
        i32 size = 0;
        for (const auto& column : gridCells) {
          for (const GridCell& cell : column)
            size += static_cast<i32>(std::count(cell.mark, cell.mark + 4, mark));
        }
        groups.push_back({type, size, open > 0});
        mark++;
      }
    }
  }
  std::sort(groups.begin(), groups.end());
  return groups;
}

TEST(Tutorial, TheStoneStepsBoardHoldsAClosedBlackGroupOfSevenAndAnOpenWhiteGroupOfSix) {
  StartTutorial();
  StandAt(18);
  TutorialSetupStep();
  // Beside the two groups the pages speak of lie a lone black and a lone white tessaron, both
  // open.
  const std::vector<Group> expected = {
      {PART_BLACK, 1, true}, {PART_BLACK, 7, false}, {PART_WHITE, 1, true}, {PART_WHITE, 6, true}};
  EXPECT_EQ(BoardGroups(), expected);
  // A stone on the closed black group earns its seven; on any open group, nothing yet.
  std::map<i32, std::set<i32>> scores;  // colour -> board scores
  for (i32 x = 0; x < kGridSize; x++) {
    for (i32 y = 0; y < kGridSize; y++) {
      for (i32 c = 0; c < 4; c++) {
        const i32 type = TessaronGetGridPieceCornerPartType(x, y, c);
        if (type != PART_BLACK && type != PART_WHITE) continue;
        StonesInitVars();
        PutStoneOnCorner(Me(), x, y, c);
        scores[type].insert(StonesCalcBoardScore(Me()));
      }
    }
  }
  EXPECT_EQ(scores[PART_BLACK], (std::set<i32>{0, 7}));
  EXPECT_EQ(scores[PART_WHITE], std::set<i32>{0});
}

TEST(Tutorial, APageWithTheButtonTakesNoClickMoveOrRotation) {
  StartTutorial();
  ASSERT_EQ(g_Tutorial.step, 1);
  ASSERT_TRUE(g_Tutorial.buttonShown);
  ASSERT_EQ(gvars.playState, PS_FIRST_TILES);
  // Page 1: the main core's tiles are neither hovered nor taken.
  EXPECT_TRUE(ClickMainCoreTile());
  EXPECT_EQ(g_MainCoreLayout.hovered, 0);
  EXPECT_EQ(gvars.hands[Me()].count, 0);
  EXPECT_TRUE(g_Rec.snapshots.empty());
  // Past page 2 to page 4, whose button waits with tile 40 in the hand.
  ClickButton();
  ASSERT_EQ(g_Tutorial.step, 2);
  for (i32 i = 0; i < kHandSlots; i++) ASSERT_TRUE(ClickMainCoreTile());
  TutorialTick();
  ASSERT_EQ(g_Tutorial.step, 3);
  ClickButton();
  ASSERT_EQ(g_Tutorial.step, 4);
  ASSERT_EQ(HandTiles(), std::vector<i32>{40});
  g_Rec = HookRecorder{};
  // Pointing at the tile hovers nothing; a hover left from before turns nothing either.
  PointAtCentre(g_HandLayouts[Me()].slot[0]);
  EXPECT_EQ(g_HandLayouts[Me()].hovered, 0);
  g_HandLayouts[Me()].hovered = 1;
  g_HandLayouts[Me()].hoveredSlot = 0;
  TessaronRotatePiece(1);
  TessaronHandleRotateKeys(90);   // Z
  TessaronHandleRotateKeys(221);  // ]
  TessaronMouseButton(1, true);   // right button
  EXPECT_EQ(gvars.pieces[40].rotation, 0);
  Click();
  EXPECT_EQ(gvars.playState, PS_NORMAL) << "the tile is not picked up";
  EXPECT_EQ(gvars.hands[Me()].count, 1);
  // A stone cannot be taken either.
  EXPECT_TRUE(ClickReserveStone());
  EXPECT_EQ(gvars.playState, PS_NORMAL);
  EXPECT_EQ(gvars.stones[Me()].inReserve, 3);
  // Only a left press over the button acts: not a release, not the right button.
  const GameRect& b = g_Tutorial.button;
  PointAt(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
  TessaronMouseButton(0, false);
  TessaronMouseButton(1, true);
  PointAt(b.x - 2.0f, b.y + b.h / 2.0f);
  TessaronMouseButton(0, true);
  EXPECT_EQ(g_Tutorial.step, 4);
  EXPECT_TRUE(g_Rec.sounds.empty());
  EXPECT_TRUE(g_Rec.snapshots.empty());
  ClickButton();
  EXPECT_EQ(g_Tutorial.step, 5);
  EXPECT_EQ(g_Rec.sounds, std::vector<i32>{kTutorialButtonSound});
  // Page 5 has no button: the same moves turn and pick up the tile.
  EXPECT_FALSE(g_Tutorial.buttonShown);
  PointAtCentre(g_HandLayouts[Me()].slot[0]);
  EXPECT_EQ(g_HandLayouts[Me()].hovered, 1);
  TessaronHandleRotateKeys(90);
  EXPECT_NE(gvars.pieces[40].rotation, 0);
  Click();
  EXPECT_EQ(gvars.playState, PS_HOLDING_TILE);
}

TEST(Tutorial, TheMenuButtonAndTheGameTypeStillHaveTheirWay) {
  // The game screen's menu button leaves the tutorial for the Main screen even under a page.
  StartTutorial();
  ASSERT_TRUE(g_Tutorial.buttonShown);
  PointAt(g_GameScreen.menuButton.x + 2.0f, g_GameScreen.menuButton.y + 2.0f);
  Click();
  EXPECT_EQ(g_Rec.leaves, std::vector<GameLeaveTarget>{GAME_LEAVE_MAIN});
  // Outside the tutorial its page takes nothing and its tick changes nothing.
  StartTutorial();
  gvars.gameType = GAME_SOLO;
  EXPECT_FALSE(TutorialMouseButton(0, 1));
  EXPECT_FALSE(TutorialMouseOver());
  gvars.playState = PS_NORMAL;
  StandAt(2);
  TutorialTick();
  EXPECT_EQ(g_Tutorial.step, 2);
}

// One action of a scripted player reading the page it is shown.
struct Walk {
  std::vector<i32> pagesBuilt;
  bool missedStep9 = false;
  i32 owedAtStep13 = 0;
  i32 sparkles = 0;
};

void Act(Walk* w) {
  const i32 step = g_Tutorial.step;
  if (g_Tutorial.buttonShown) {
    ClickButton();
    return;
  }
  Placement p;
  switch (step) {
    case 2:
    case 10:
    case 14:
      ASSERT_TRUE(ClickMainCoreTile());
      return;
    case 11:
      ASSERT_TRUE(ClickCoreTile());
      return;
    case 9:
      if (!w->missedStep9) {
        // First a placement where the catalyst touches no tessaron.
        w->missedStep9 = true;
        Placement miss{-1, 0, 0, 0};
        ForEachPlacement(Me(), [&miss](const Placement& p, i32 tiles, bool) {
          if (tiles == 0 && miss.slot < 0) miss = p;
        });
        ASSERT_GE(miss.slot, 0) << "no placement of step 9 misses";
        ASSERT_TRUE(LocalPlaceTile(miss));
        return;
      }
      [[fallthrough]];
    case 5:
    case 6:
    case 7:
    case 13:
    case 15: {
      i32 earned = 0;
      ASSERT_TRUE(FindPlacement(Me(), &p, &earned)) << "step " << step;
      ASSERT_TRUE(LocalPlaceTile(p)) << "step " << step;
      if (step == 13) w->owedAtStep13 = gvars.tilesOwed[Me()];
      return;
    }
    case 19:
    case 20: {
      // The first stone on the closed black group of seven, the second on the open white six.
      f32 bx = 0.0f, by = 0.0f;
      ASSERT_TRUE(FindStonePointOnGroup(Me(), step == 19 ? 7 : 6, &bx, &by)) << "step " << step;
      ASSERT_TRUE(ClickReserveStone());
      PointAtBoard(bx, by);
      Click();
      return;
    }
    default:
      FAIL() << "no action for step " << step;
  }
}

TEST(Tutorial, IsPlayedFromTheFirstPageToTheMainScreen) {
  StartTutorial();
  Walk w;
  w.pagesBuilt.push_back(g_Tutorial.builtStep);
  for (i32 i = 0; i < 200 && g_Rec.leaves.empty(); i++) {
    Act(&w);
    if (HasFatalFailure()) return;
    TutorialTick();
    if (g_Tutorial.builtStep != w.pagesBuilt.back()) w.pagesBuilt.push_back(g_Tutorial.builtStep);
    EXPECT_EQ(TessaronCheckGameVars(&gvars), 0) << "step " << static_cast<i32>(g_Tutorial.step);
  }
  std::vector<i32> every(kTutorialSteps);
  for (i32 s = 1; s <= kTutorialSteps; s++) every[s - 1] = s;
  EXPECT_EQ(w.pagesBuilt, every) << "each page once, in order";
  EXPECT_EQ(g_Rec.leaves, std::vector<GameLeaveTarget>{GAME_LEAVE_MAIN});
  EXPECT_TRUE(w.missedStep9);
  std::printf("step 13 owed %d tiles; %d sparkles for the closed group\n", w.owedAtStep13,
              g_Rec.sparkles);
  EXPECT_GE(w.owedAtStep13, 2);
  EXPECT_EQ(gvars.stones[Me()].onBoard, 2);
  EXPECT_EQ(StonesCalcBoardScore(Me()), 7) << "the closed black group, as the page says";
  EXPECT_GT(g_Rec.sparkles, 0) << "the stone on the closed black group announced it";
  EXPECT_EQ(gvars.gameOver, 0) << "the tutorial never ends by the rules";
}

}  // namespace
}  // namespace tess::test
