// The game view after the Pause screen, in the real window (run under xvfb-run): a scripted
// player pauses a game against the computer with the MENU button, resumes it with Resume and
// clicks again without moving the pointer. The click acts where the pointer is (on the main
// core, under where Resume stood), not where it was when the game was left (on MENU, which
// paused the game again).
#include <gtest/gtest.h>

#include <new>

#include "App/Program.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/WindowScript.h"

namespace {

struct Outcome {
  tess::test::ScriptReport script;
  bool resumed = false;
  bool inGameAfterClick = false;
  i32 handAfterClick = -1;
  bool made = false;
};
Outcome g_outcome;

class ResumeClickProgram : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() {
    g_outcome = Outcome{};
    g_outcome.made = true;
    return new (std::nothrow) ResumeClickProgram();
  }
  ResumeClickProgram() : WindowScriptProgram(&g_outcome.script, 60 * 60, "the walk took too long") {}

  static bool InGame() { return gvars.gameType == GAME_COMPUTER && !EngScreenIsStarted(); }
  static bool On(i32 screen) { return EngScreenIsStarted() && ScreensGetCurrent() == screen; }

  void Act() override {
    if (!WalkToMainMenu("tester", nullptr)) return;
    switch (step) {
      case 0:
        PointAtMenuButton(kMainLayout, "SingleGame");
        step++;
        break;
      case 1:
        if (!InGame()) return;
        PointAndClick(g_GameScreen.menuButton);
        step++;
        break;
      case 2:
        if (!On(g_ScreenPause)) return;
        PointAtMenuButton(kPauseLayout, "Resume");
        step++;
        break;
      case 3:  // the same place, clicked again in the game view
        if (!InGame()) return;
        g_outcome.resumed = true;
        Click();
        step++;
        break;
      case 4:
      case 5:
      case 6:  // a few actions for the click's answer to show
        step++;
        break;
      case 7:
        g_outcome.inGameAfterClick = InGame();
        g_outcome.handAfterClick = gvars.hands[gvars.localPlayer == 1 ? 1 : 0].count;
        if (g_outcome.inGameAfterClick) PressEscape();
        step++;
        break;
      case 8:
        if (!On(g_ScreenPause)) return;
        PointAtMenuButton(kPauseLayout, "Quit");
        step++;
        break;
      case 9:
        if (!On(g_ScreenMain)) return;
        PointAtMenuButton(kMainLayout, "Exit");
        step++;
        break;
      default:
        break;
    }
  }

  i32 step = 0;
};

TEST(ResumeClickX11, AClickAfterResumeActsWhereThePointerIs) {
  const tess::test::WindowRun run = tess::test::RunInWindow(ResumeClickProgram::Make);
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  ASSERT_TRUE(g_outcome.made);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(g_outcome.script.failure, "");
  EXPECT_TRUE(g_outcome.resumed) << "MENU paused the game and Resume went back to it";
  EXPECT_TRUE(g_outcome.inGameAfterClick) << "the click went to the menu button left before";
  EXPECT_EQ(g_outcome.handAfterClick, 1) << "the click took the main core's tile under it";
}

}  // namespace
