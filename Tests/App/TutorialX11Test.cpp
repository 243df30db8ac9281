// The tutorial through the program's real start-up and its real window on an X server (run
// under xvfb-run), as a new player meets it: from the Users screen a player is created, the
// main menu's Tutorial button starts the tutorial, and a script that does what each page asks
// plays it to its last page, only through the X server's test extension: it presses the
// continue buttons, takes the tiles, places each forced tile (the catalyst steps first once
// without firing), and lays the two stones. The last page's button leads back to the main
// menu, whose Exit ends the program. With TESSARON_SHOT_DIR set, the main menu, the first
// page, a stone step, the last page and the menu after it are saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/Placements.h"
#include "Tests/Support/WindowScript.h"

namespace {

using tess::test::Placement;

i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }

struct Walk {
  tess::test::ScriptReport script;
  std::vector<i32> pages;  // the steps in the order their pages appeared
  std::vector<i32> missed;  // the steps whose tile went down once without its catalyst firing
  i32 boardScore = -1;      // the local player's, once both stones lie
  bool backAtMain = false;  // the Main screen stood again after the last page
  bool exited = false;      // its Exit button was pressed
  bool made = false;
};
Walk g_walk;

class TutorialProgram : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() {
    g_walk = Walk{};
    g_walk.made = true;
    return new (std::nothrow) TutorialProgram();
  }
  TutorialProgram()
      : WindowScriptProgram(&g_walk.script, kFrameLimit, "the tutorial took too long") {
    EngMiscSeedRandom(kSeed);
  }
  static constexpr u32 kSeed = 5;
  static constexpr i32 kFrameLimit = 60 * 150;

  static bool InTutorial() { return gvars.gameType == GAME_TUTORIAL && !EngScreenIsStarted(); }

  void EveryFrame() override {
    if (InTutorial() && g_Tutorial.builtStep > 0 &&
        (g_walk.pages.empty() || g_walk.pages.back() != g_Tutorial.builtStep)) {
      g_walk.pages.push_back(g_Tutorial.builtStep);
    }
    if (g_Tutorial.step > 20 && g_walk.boardScore < 0) {
      g_walk.boardScore = StonesCalcBoardScore(Local());
    }
  }

  void Act() override {
    if (!WalkToMainMenu("pupil", nullptr)) return;
    if (!InTutorial()) {
      AtMainMenu();
      return;
    }
    const i32 step = g_Tutorial.step;
    if (g_Tutorial.buttonShown) {
      PressButton(step);
      return;
    }
    switch (step) {
      case 2:
      case 10:
      case 14:
        PointAtStack(gvars.mainCore, g_MainCoreLayout);
        return;
      case 11:
        PointAtStack(gvars.cores[Local()], g_CoreLayouts[Local()]);
        return;
      case 19:
      case 20:
        LayStone(step);
        return;
      default:
        PlaceTile(step);
        return;
    }
  }

  // Before the tutorial its button on the main menu; after its last page the menu came back,
  // and its Exit ends the program.
  void AtMainMenu() {
    if (ScreensGetCurrent() != g_ScreenMain || !EngScreenIsStarted()) return;
    if (!tutorialPressed) {
      tess::test::ScreenShot("tutorial-main-menu");
      PointAtMenuButton(kMainLayout, "Tutorial");
      tutorialPressed = true;
    } else if (!g_walk.pages.empty() && !g_walk.backAtMain) {
      g_walk.backAtMain = true;
      tess::test::ScreenShot("tutorial-back-at-main-menu");
      PointAtMenuButton(kMainLayout, "Exit");
      g_walk.exited = true;
    }
  }

  // The pointer goes over the button first, so the page is drawn with the button lit; the first
  // and the last page are saved then.
  void PressButton(i32 step) {
    const GameRect& b = g_Tutorial.button;
    if (!g_Tutorial.overButton) {
      MoveToVirtual(b.x + b.w / 2.0f, b.y + b.h / 2.0f);
      return;
    }
    if (step == 1) tess::test::ScreenShot("tutorial-first-page");
    if (step == kTutorialSteps) tess::test::ScreenShot("tutorial-last-page");
    PointAndClick(b);
  }

  // The step's tile: on the catalyst steps first where the catalyst touches no tessaron (the
  // position comes back), then where it earns the most.
  bool ChoosePlacement(i32 step) {
    const bool catalyst = step == 9 || step == 13 || step == 15;
    const bool miss = catalyst && (g_walk.missed.empty() || g_walk.missed.back() != step);
    i32 best = -1;
    tess::test::ForEachPlacement(Local(), [&](const Placement& p, i32 tiles, bool extra) {
      const i32 value = 2 * tiles + (extra ? 1 : 0);
      if (miss ? (value == 0 && best < 0) : value > best) {
        best = miss ? 0 : value;
        plan = p;
        planTile = gvars.hands[Local()].tile[p.slot];
      }
    });
    if (best < 0) return false;
    if (miss) g_walk.missed.push_back(step);
    return true;
  }

  void PlaceTile(i32 step) {
    if (gvars.playState == PS_NORMAL) {
      if (planTile < 0 || gvars.pieces[planTile].location != LOC_HAND_0 + Local()) {
        if (!ChoosePlacement(step)) {
          Fail("no placement for the step's tile");
          return;
        }
      }
      PickUpHandTile(planTile, plan.rotation);
    } else if (gvars.playState == PS_HOLDING_TILE) {
      DropAtBoardPoint(gridCells[plan.x][plan.y].x, gridCells[plan.x][plan.y].y);
      planTile = -1;
    }
  }

  // The first stone on the closed black group of seven, the second on the open white six; the
  // second is saved while it is held over its group.
  void LayStone(i32 step) {
    const i32 me = Local();
    if (gvars.playState == PS_NORMAL) {
      if (!tess::test::FindStonePointOnGroup(me, step == 19 ? 7 : 6, &stoneX, &stoneY)) {
        Fail("no point for the stone");
        return;
      }
      const StonesRecord& s = gvars.stones[me];
      const StonesLayout& l = g_StonesLayouts[me];
      PointAndClick({s.reserve[0].x, s.reserve[0].y, l.reserveSize[0][0], l.reserveSize[0][1]});
      return;
    }
    if (gvars.playState != PS_HOLDING_STONE) return;
    i32 px = 0, py = 0;
    if (step == 20 && !stoneShot && tess::test::PixelOfBoardPoint(stoneX, stoneY, &px, &py)) {
      if (!stoneOver) {
        MoveToPixel(px, py);
        stoneOver = true;
        return;
      }
      tess::test::ScreenShot("tutorial-stone-step");
      stoneShot = true;
    }
    DropAtBoardPoint(stoneX, stoneY);
  }

  Placement plan{0, 0, 0, 0};
  i32 planTile = -1;
  f32 stoneX = 0.0f, stoneY = 0.0f;
  bool stoneOver = false, stoneShot = false;
  bool tutorialPressed = false;
};

TEST(TutorialX11, IsPlayedFromTheMainMenuToItsLastPageAndBackWithTheMouse) {
  const tess::test::WindowRun run = tess::test::RunInWindow(TutorialProgram::Make);
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  ASSERT_TRUE(g_walk.made);
  std::printf("%d actions; %zu pages; missed first on %zu steps; board score %d\n",
              g_walk.script.actions, g_walk.pages.size(), g_walk.missed.size(), g_walk.boardScore);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(g_walk.script.failure, "");
  std::vector<i32> every;
  for (i32 s = 1; s <= kTutorialSteps; s++) every.push_back(s);
  EXPECT_EQ(g_walk.pages, every) << "each page once, in order";
  EXPECT_EQ(g_walk.missed, (std::vector<i32>{9, 13, 15}));
  EXPECT_EQ(g_walk.boardScore, 7) << "the stone on the closed black group of seven";
  EXPECT_TRUE(g_walk.backAtMain) << "the last page's button leaves for the Main screen";
  EXPECT_TRUE(g_walk.exited) << "the main menu's Exit ended the program";
}

}  // namespace
