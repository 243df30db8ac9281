// Clicks after a page that could not be opened, through the real window on an X server (run
// under xvfb-run): the desktop's opener fails as it does with no browser installed, the player
// moves the pointer out of the window, waits, comes back and clicks a menu button, which must
// answer, also when the window's leave came without the entry that pairs it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "App/Program.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatWindow.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"

namespace {

struct Outcome {
  tess::test::ScriptReport script;
  bool pageClicked = false;
  bool optionsShown = false;  // the click after coming back answered
  bool exited = false;
  bool made = false;
};
Outcome g_outcome;

class OpenerProgram : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() {
    g_outcome = Outcome{};
    g_outcome.made = true;
    return new (std::nothrow) OpenerProgram();
  }
  OpenerProgram() : WindowScriptProgram(&g_outcome.script, 60 * 90, "the walk took too long") {}

  // Actions come every three frames: about four seconds away from the window.
  static constexpr i32 kAwayActions = 80;
  static constexpr i32 kAnswerActions = 20;

  void Act() override {
    if (!WalkToMainMenu("opener", nullptr)) return;
    if (!g_outcome.pageClicked) {
      PointAtMenuButton(kMainLayout, "AdHomePage");
      g_outcome.pageClicked = true;
      return;
    }
    if (away == 0) {
      MoveToPixel(g_EngMiscScreenWidth + 80, g_EngMiscScreenHeight + 80);
      away = 1;
      return;
    }
    if (away < kAwayActions) {
      ++away;
      return;
    }
    if (!optionsClicked) {
      // Over the window again first, as a player's pointer comes back, then the click.
      MoveToPixel(g_EngMiscScreenWidth / 2, g_EngMiscScreenHeight / 2);
      optionsClicked = true;
      return;
    }
    if (!entryLost) {
      // The pointer's entry has come through by now; the leave comes after it.
      LoseTheEntry();
      entryLost = true;
      return;
    }
    if (!pointedAtOptions) {
      PointAtMenuButton(kMainLayout, "Options");
      pointedAtOptions = true;
      return;
    }
    const i32 screen = EngScreenIsStarted() ? ScreensGetCurrent() : -1;
    if (!g_outcome.optionsShown) {
      if (screen == g_ScreenOptions) {
        g_outcome.optionsShown = true;
        PointAtMenuButton(kOptionsLayout, "Back");
      } else if (++waited > kAnswerActions) {
        Fail("the click after the page did nothing");
      }
      return;
    }
    if (screen == g_ScreenMain && !g_outcome.exited) {
      PointAtMenuButton(kMainLayout, "Exit");
      g_outcome.exited = true;
    }
  }

  // What the pairing lost around the opener leaves behind: a leave of the window after which
  // no entry comes, with the pointer over the window.
  void LoseTheEntry() {
    SDL_Window* sdl = plat::SdlWindowOf(window->systemWindow);
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    leave.window.windowID = SDL_GetWindowID(sdl);
    SDL_PushEvent(&leave);
  }

 private:
  i32 away = 0;
  i32 waited = 0;
  bool optionsClicked = false;
  bool entryLost = false;
  bool pointedAtOptions = false;
};

// An opener that finds nothing to open, first on the search path, for the test's life.
class FailingOpener {
 public:
  FailingOpener() {
    tess::test::WriteFile(dir_.file("xdg-open"), "#!/bin/sh\nexit 3\n");
    std::string chmod = "chmod +x '" + dir_.file("xdg-open") + "'";
    ok_ = system(chmod.c_str()) == 0;
    const char* path = getenv("PATH");
    old_ = path ? path : "";
    setenv("PATH", (dir_.path() + ":" + old_).c_str(), 1);
  }
  ~FailingOpener() { setenv("PATH", old_.c_str(), 1); }
  bool ok() const { return ok_; }

 private:
  tess::test::TempDir dir_;
  std::string old_;
  bool ok_ = false;
};

TEST(OpenerX11, AClickAfterAPageThatCouldNotOpenAndAWalkOutsideAnswers) {
  FailingOpener opener;
  ASSERT_TRUE(opener.ok());
  const tess::test::WindowRun run = tess::test::RunInWindow(OpenerProgram::Make);
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  ASSERT_TRUE(g_outcome.made);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(g_outcome.script.failure, "");
  EXPECT_TRUE(g_outcome.pageClicked);
  EXPECT_NE(run.log.find("Could not open <"), std::string::npos) << "the opener failed";
  EXPECT_TRUE(g_outcome.optionsShown) << "the click after coming back opened the Options";
  EXPECT_TRUE(g_outcome.exited);
}

}  // namespace
