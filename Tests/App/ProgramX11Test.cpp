// The program as it ships through its real start-up and its real window on an X server (run
// under xvfb-run): a scripted player starts on the Users screen, creates a player with a
// country, turns the main menu's advertisement panel on by one with Next, starts a game
// against the computer from the main menu, pauses it once, plays it to
// its end, goes back to the menu with Escape, looks at the Options and Graphics screens and
// leaves with Exit. It reads the screens and the board as a player sees them and acts only
// through the X server's test extension (pointer moves, clicks, the wheel and keys), so every
// action goes the way a user's does. With TESSARON_SHOT_DIR set, each screen on the way is
// saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "App/Program.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Services/GameAds.h"
#include "Services/UserProfile.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/Placements.h"
#include "Tests/Support/WindowScript.h"

namespace {

i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }

// What the scripted player saw, kept past the program object's life.
struct Outcome {
  tess::test::ScriptReport script;
  GameVars finalState = {};
  i32 finalTiles = 0;
  i32 placed = 0;  // tiles the scripted player laid
  std::string result;
  std::string player;  // the profile the menus made
  std::string country;
  bool paused = false;       // Escape in the running game showed the Pause screen
  bool backToMain = false;  // Escape from the finished game showed the Main screen
  bool sawGraphics = false;  // Options led to the Graphics screen, and Back twice to the menu
  // The advertisement of the first Main visit, after its Next, and back from the game.
  i32 adFirst = -1, adAfterNext = -1, adBack = -1;
  bool made = false;
};
Outcome g_outcome;

class ScriptedProgram : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() {
    g_outcome = Outcome{};
    g_outcome.made = true;
    return new (std::nothrow) ScriptedProgram();
  }
  // The same deal on every run (the engine seeds the generator from the clock).
  ScriptedProgram() : WindowScriptProgram(&g_outcome.script, kFrameLimit, "the game took too long") {
    const char* seed = getenv("TESSARON_TEST_SEED");
    EngMiscSeedRandom(seed ? static_cast<u32>(atoi(seed)) : kSeed);
  }
  static constexpr u32 kSeed = 8;
  static constexpr i32 kFrameLimit = 60 * 280;

  static bool InGame() { return gvars.gameType == GAME_COMPUTER && !EngScreenIsStarted(); }

  void EveryFrame() override {
    CountLaidTiles();
    g_outcome.placed = LaidTiles();
  }

  void Act() override {
    if (!WalkToMainMenu("tester", "menu-")) return;
    if (g_outcome.adFirst < 0) {
      g_outcome.adFirst = GameAdsGetCurGameAd();
      PointAtMenuButton(kMainLayout, "AdNext");
      return;
    }
    if (g_outcome.adAfterNext < 0) {
      g_outcome.adAfterNext = GameAdsGetCurGameAd();
      tess::test::ScreenShot("menu-7-main-next");
      return;
    }
    if (!gameChosen) {
      g_outcome.player = UserProfile.name;
      g_outcome.country = UserProfile.country;
      PointAtMenuButton(kMainLayout, "SingleGame");
      gameChosen = true;
      return;
    }
    if (finished) {
      AfterTheGame();
      return;
    }
    if (paused && !resumed) {
      Resume();
      return;
    }
    if (!InGame()) return;
    if (gvars.gameOver != 0) {
      Finish();
      return;
    }
    if (!shotStart && gvars.playState == PS_FIRST_TILES && gvars.hands[Local()].count >= 2) {
      tess::test::ScreenShot("game-start");
      shotStart = true;
    }
    if (!shotMiddle && tess::test::TilesOnBoard() >= 10) {
      tess::test::ScreenShot("game-middle");
      shotMiddle = true;
      // Escape pauses the game on the Pause screen; Escape there resumes it.
      PressEscape();
      paused = true;
      return;
    }
    PlayGameAction();
  }

  // One action's time to draw the result, then its picture, and Escape back to the menu.
  void Finish() {
    if (!resultDrawn) {
      resultDrawn = true;
      return;
    }
    tess::test::ScreenShot("game-end");
    g_outcome.finalState = gvars;
    g_outcome.finalTiles = tess::test::TilesOnBoard();
    g_outcome.result = g_TessaronResultText;
    PressEscape();
    finished = true;
  }

  void Resume() {
    if (ScreensGetCurrent() != g_ScreenPause || !EngScreenIsStarted()) return;
    g_outcome.paused = gvars.gameType == GAME_COMPUTER && gvars.gameOver == 0;
    tess::test::ScreenShot("menu-pause");
    PressEscape();
    resumed = true;
  }

  // Back on the menu: Options, its Graphics screen, Back twice, then Exit.
  void AfterTheGame() {
    if (!EngScreenIsStarted()) return;
    const i32 screen = ScreensGetCurrent();
    if (!g_outcome.backToMain) {
      if (screen != g_ScreenMain) return;
      g_outcome.backToMain = true;
      g_outcome.adBack = GameAdsGetCurGameAd();
      tess::test::ScreenShot("menu-back-to-main");
      PointAtMenuButton(kMainLayout, "Options");
    } else if (screen == g_ScreenOptions) {
      if (g_outcome.sawGraphics) {
        PointAtMenuButton(kOptionsLayout, "Back");
      } else {
        tess::test::ScreenShot("menu-options");
        PointAtMenuButton(kOptionsLayout, "Graphics");
      }
    } else if (screen == g_ScreenGraphics) {
      g_outcome.sawGraphics = true;
      tess::test::ScreenShot("menu-graphics");
      PointAtMenuButton(kGraphicsLayout, "Back");
    } else if (screen == g_ScreenMain && g_outcome.sawGraphics) {
      PointAtMenuButton(kMainLayout, "Exit");
    }
  }

  bool gameChosen = false, resultDrawn = false, finished = false;
  bool paused = false, resumed = false;
  bool shotStart = false, shotMiddle = false;
};

TEST(ProgramX11, AGameAgainstTheComputerIsPlayedToItsEndWithTheMouse) {
  const tess::test::WindowRun run =
      tess::test::RunInWindow(ScriptedProgram::Make, "Users/tester.usr", true);
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  EXPECT_EQ(run.dialogFailure, "");
  EXPECT_TRUE(run.dialogWindowed) << "the start-up dialog's Windowed button took the click";
  EXPECT_EQ(run.boxes, (std::vector<std::string>{
                           "Preforming an internet test in order to enable network games.",
                           "If your firewall system pops up a message, be sure to choose   ALLOW  ",
                           "Internet Test Completed"}))
      << "the first PLAY's internet test";
  ASSERT_TRUE(g_outcome.made);
  std::printf("%d actions, %d zooms, %d tiles laid by the mouse, %d on the board; result: %s\n",
              g_outcome.script.actions, g_outcome.script.zooms, g_outcome.placed,
              g_outcome.finalTiles, g_outcome.result.c_str());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(g_outcome.script.failure, "");
  EXPECT_NE(g_outcome.finalState.gameOver, 0) << "the game reached its end";
  EXPECT_GE(g_outcome.script.actions, kHandSlots) << "at least the first tiles were clicked";
  EXPECT_GE(g_outcome.placed, 1) << "tiles were laid with the mouse";
  EXPECT_EQ(g_outcome.player, "tester");
  EXPECT_EQ(g_outcome.country, "United States") << "the locale's country";
  EXPECT_TRUE(g_outcome.paused) << "Escape in the running game paused it";
  EXPECT_TRUE(g_outcome.backToMain) << "Escape from the finished game led back to the menu";
  EXPECT_TRUE(g_outcome.sawGraphics) << "Options, Graphics and Back led round to the menu";
  // A new player's first visit shows the advertisement after the first; Next and the way out
  // to the game each move it on by one.
  EXPECT_EQ(g_outcome.adFirst, 1);
  EXPECT_EQ(g_outcome.adAfterNext, 2);
  EXPECT_EQ(g_outcome.adBack, 3);
  // The player was saved when the program ended.
  EXPECT_EQ(run.kept.size(), 696u);
}

}  // namespace
