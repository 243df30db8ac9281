// The program as it ships through its real start-up and its real window on an X server (run
// under xvfb-run): a scripted player starts on the Users screen, creates a player with a
// country, starts a game against the computer from the main menu, plays it to its end, goes
// back to the menu with Escape and leaves with Exit. It reads the screens and the board as a
// player sees them and acts only through the X server's test extension (pointer moves, clicks,
// the wheel and keys), so every action goes the way a user's does. With TESSARON_SHOT_DIR set,
// each screen on the way is saved (ImageMagick's import).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "App/Program.h"
#include "Engine/EngMisc.h"
#include "Engine/EngScreen.h"
#include "Engine/EngWindow.h"
#include "Game/GameCamera.h"
#include "Game/GameLayout.h"
#include "Game/GameView.h"
#include "Game/TessaronEndOfGame.h"
#include "Game/TessaronPlacement.h"
#include "Menus/UserProfile.h"
#include "Platform/PlatWindow.h"
#include "Screens/Screens.h"
#include "Screens/UserScreens.h"
#include "Tests/App/WindowScript.h"
#include "Tests/Support/GlDrivers.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/XTestInput.h"

namespace {

using FakeInput = tess::test::XTestInput;
using tess::test::PixelOfBoardPoint;

i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }

// A move the scripted player has chosen: a tile of the hand, its rotation and its cell.
struct Plan {
  bool valid = false;
  i32 tile = -1;
  i32 rotation = 0;
  i32 x = 0, y = 0;
};

// The first placement that the rules allow for some hand tile (tried at every rotation, each
// tile's rotation put back afterwards).
Plan ChoosePlacement() {
  Plan plan;
  const HandRecord& hand = gvars.hands[Local()];
  for (i32 s = 0; s < hand.count && !plan.valid; s++) {
    const i32 t = hand.tile[s];
    const i8 kept = gvars.pieces[t].rotation;
    for (i32 r = 0; r < 4 && !plan.valid; r++) {
      PiecesSetPieceRotation(t, static_cast<i8>(r), 0.0f);
      for (i32 x = 0; x < kGridSize && !plan.valid; x++) {
        for (i32 y = 0; y < kGridSize && !plan.valid; y++) {
          if (TessaronIsPlacementAllowed(t, x, y)) plan = {true, t, r, x, y};
        }
      }
    }
    PiecesSetPieceRotation(t, kept, 0.0f);
  }
  return plan;
}

// What the scripted player saw, kept past the program object's life.
struct Outcome {
  std::string failure;
  GameVars finalState = {};
  i32 finalTiles = 0;
  i32 actions = 0;
  i32 zooms = 0;
  i32 placed = 0;  // tiles the scripted player laid
  std::string result;
  std::string player;   // the profile the menus made
  std::string country;
  bool backToMain = false;  // Escape from the finished game showed the Main screen
  bool made = false;
};
Outcome g_outcome;

class ScriptedProgram : public Program {
 public:
  static Program* Make() {
    g_outcome = Outcome{};
    g_outcome.made = true;
    return new (std::nothrow) ScriptedProgram();
  }
  // The same deal on every run (the engine seeds the generator from the clock).
  ScriptedProgram() {
    const char* seed = getenv("TESSARON_TEST_SEED");
    EngMiscSeedRandom(seed ? static_cast<u32>(atoi(seed)) : kSeed);
  }
  static constexpr u32 kSeed = 8;

  bool Tick() override {
    const bool result = Program::Tick();
    frames++;
    if (started && window) Step();
    return result;
  }

  void Step() {
    if (!inputOpen) {
      inputOpen = input.Open(plat::SdlWindowOf(window->systemWindow), true);
      if (!inputOpen) {
        failure = "no X test extension";
        SetQuitFlag();
        return;
      }
      SDL_GetWindowPosition(plat::SdlWindowOf(window->systemWindow), &originX, &originY);
    }
    if (frames > kFrameLimit) {
      failure = menuStep < kMenuSteps ? "the menus did not lead to the game"
                                      : "the game did not end in time";
      SetQuitFlag();
      return;
    }
    if (menuStep < kMenuSteps) {
      if (--wait > 0) return;
      wait = kFramesPerMenuAction;
      MenuAct();
      return;
    }
    if (dropped >= 0 && gvars.pieces[dropped].location == LOC_BOARD) {
      g_outcome.placed++;
      dropped = -1;
    }
    if (--wait > 0) return;
    wait = kFramesPerAction;
    if (gvars.gameOver != 0) {
      Finish();
      return;
    }
    if (!shotStart && gvars.playState == PS_FIRST_TILES && gvars.hands[Local()].count >= 2) {
      tess::test::ScreenShot("game-start");
      shotStart = true;
    }
    if (!shotMiddle && BoardTiles() >= 10) {
      tess::test::ScreenShot("game-middle");
      shotMiddle = true;
    }
    Act();
  }

  static i32 BoardTiles() {
    i32 n = 0;
    for (const auto& column : gvars.grid) {
      for (i8 cell : column) n += cell >= 0 ? 1 : 0;
    }
    return n;
  }

  void MoveToVirtual(f32 vx, f32 vy) {
    MoveToPixel(static_cast<i32>(vx * g_EngMiscRatioX), static_cast<i32>(vy * g_EngMiscRatioY));
  }
  void MoveToPixel(i32 px, i32 py) { input.MoveTo(originX + px, originY + py); }
  void Click() {
    input.Button(1, true);
    input.Button(1, false);
    actions++;
  }

  // Points at the newest tile of the first filled pile of a stack; the next action clicks.
  bool PointAtStack(const StackRecord& stack, const StackLayout& layout) {
    for (i32 p = 0; p < stack.numPiles; p++) {
      const i32 n = stack.piles[p].count;
      if (n <= 0) continue;
      const GameRect& r = layout.pos[p][n - 1];
      MoveToVirtual(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
      pendingClick = true;
      return true;
    }
    return false;
  }

  void Act() {
    if (zoomSteps > 0) {
      // One message reaches the program a frame: the steps go one per action.
      switch (zoomSteps--) {
        case 3:
          MoveToVirtual(320.0f, 150.0f);
          input.Key(FakeInput::kControl, true);
          return;
        case 2:
          MoveToVirtual(320.0f, 210.0f);
          return;
        default:
          input.Key(FakeInput::kControl, false);
          zooms++;
          return;
      }
    }
    if (pendingClick) {
      Click();
      pendingClick = false;
      return;
    }
    const i32 me = Local();
    const bool mine = gvars.playerToMove == gvars.localPlayer;
    switch (gvars.playState) {
      case PS_FIRST_TILES:
        if (gvars.hands[me].count < kHandSlots) PointAtStack(gvars.mainCore, g_MainCoreLayout);
        return;
      case PS_TAKING_OWED:
        if (mine) PointAtStack(gvars.mainCore, g_MainCoreLayout);
        return;
      case PS_NORMAL:
        if (mine) ActOnTurn();
        return;
      case PS_HOLDING_TILE:
        if (mine) ActHolding();
        return;
      default:
        return;
    }
  }

  void ActOnTurn() {
    const i32 me = Local();
    if (!plan.valid || gvars.pieces[plan.tile].location != LOC_HAND_0 + me) plan = ChoosePlacement();
    if (!plan.valid) {
      // No tile of the hand fits: a core tile into the hand ends the turn.
      if (gvars.hands[me].count < kHandSlots) PointAtStack(gvars.cores[me], g_CoreLayouts[me]);
      return;
    }
    const HandRecord& hand = gvars.hands[me];
    for (i32 s = 0; s < hand.count; s++) {
      if (hand.tile[s] != plan.tile) continue;
      const GameRect& r = g_HandLayouts[me].slot[s];
      MoveToVirtual(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
      if ((gvars.pieces[plan.tile].rotation & 3) != plan.rotation) {
        input.Button(4, true);  // a wheel notch turns the hovered tile
        input.Button(4, false);
        actions++;
      } else {
        pendingClick = true;
      }
      return;
    }
  }

  void ActHolding() {
    // The held tile goes to the planned cell, or back into the hand when the plan is gone.
    if (!plan.valid || plan.tile != gvars.heldPiece ||
        !TessaronIsPlacementAllowed(plan.tile, plan.x, plan.y)) {
      MoveToVirtual(100.0f, 440.0f);
      plan.valid = false;
      return;
    }
    i32 px = 0, py = 0;
    if (!PixelOfBoardPoint(gridCells[plan.x][plan.y].x, gridCells[plan.x][plan.y].y, &px, &py)) {
      // The cell lies outside the view: Ctrl and a move down the screen zoom out.
      if (g_GameCamera.zoom >= kCameraZoomMax) {
        failure = "a planned cell lies outside the board view";
        SetQuitFlag();
        return;
      }
      zoomSteps = 3;
      return;
    }
    MoveToPixel(px, py);
    pendingClick = true;
    dropped = plan.tile;
  }

  // The way from the Users screen to a game against the computer, one action a step, each
  // step checking that the screen before it is the one a player would see.
  void MenuAct() {
    auto expect = [&](i32 screen, const char* what) {
      if (ScreensGetCurrent() == screen) return true;
      failure = std::string("not on the ") + what + " screen";
      SetQuitFlag();
      return false;
    };
    switch (menuStep++) {
      case 0:
        if (!expect(g_ScreenUsers, "Users")) return;
        tess::test::ScreenShot("menu-1-users");
        MoveToVirtual(31 + 187 / 2.0f, 429 + 39 / 2.0f);  // Create New Player
        return;
      case 1: Click(); return;
      case 2:
        // The name popup opens by itself on the first visit.
        if (!expect(g_ScreenUserNew, "UserNew")) return;
        for (char c : std::string("tester")) TypeKey(static_cast<unsigned long>(c));
        return;
      case 3:
        tess::test::ScreenShot("menu-2-usernew-name");
        TypeKey(kReturn);
        return;
      case 4:
        tess::test::ScreenShot("menu-3-usernew");
        MoveToVirtual(209 + 223 / 2.0f, 274 + 38 / 2.0f);  // the Country button
        return;
      case 5: Click(); return;
      case 6:
        if (!expect(g_ScreenCountry, "Country")) return;
        tess::test::ScreenShot("menu-4-country");
        MoveToVirtual(250 + 140 / 2.0f, 425 + 35 / 2.0f);  // Continue with the locale's row
        return;
      case 7: Click(); return;
      case 8:
        if (!expect(g_ScreenUserNew, "UserNew")) return;
        tess::test::ScreenShot("menu-5-usernew-country");
        MoveToVirtual(240 + 161 / 2.0f, 425 + 35 / 2.0f);  // Continue
        return;
      case 9: Click(); return;
      case 10:
        if (!expect(g_ScreenMain, "Main")) return;
        g_outcome.player = UserProfile.name;
        g_outcome.country = UserProfile.country;
        tess::test::ScreenShot("menu-6-main");
        MoveToVirtual(519.07f + 113.64f / 2, 66.09f + 35 / 2.0f);  // Single Player Game
        return;
      default:
        Click();
        return;
    }
  }

  void TypeKey(unsigned long keysym) {
    input.Key(keysym, true);
    input.Key(keysym, false);
  }

  void Finish() {
    if (finishFrames++ == 0) return;  // one action's time to draw the result
    if (!shotEnd) {
      tess::test::ScreenShot("game-end");
      shotEnd = true;
      finalState = gvars;
      finalTiles = BoardTiles();
      g_outcome.result = g_TessaronResultText;
      input.Key(FakeInput::kEscape, true);
      input.Key(FakeInput::kEscape, false);
    }
    if (finishFrames == 40) {
      g_outcome.backToMain = ScreensGetCurrent() == g_ScreenMain && EngScreenIsStarted();
      tess::test::ScreenShot("menu-7-back-to-main");
      MoveToVirtual(420 + 90 / 2.0f, 310 + 40 / 2.0f);  // Exit
    }
    if (finishFrames == 41) Click();
    if (finishFrames > 200) {
      failure = "Exit did not end the program";
      SetQuitFlag();
    }
  }

  static constexpr i32 kFramesPerAction = 3;
  static constexpr i32 kFramesPerMenuAction = 12;
  static constexpr i32 kMenuSteps = 12;
  static constexpr unsigned long kReturn = 0xff0d;
  i32 menuStep = 0;
  static constexpr i32 kFrameLimit = 60 * 280;
  FakeInput input;
  bool inputOpen = false;
  i32 originX = 0, originY = 0;
  i32 frames = 0, wait = 0, finishFrames = 0;
  bool pendingClick = false;
  i32 zoomSteps = 0;
  i32 dropped = -1;
  i32& zooms = g_outcome.zooms;
  bool shotStart = false, shotMiddle = false, shotEnd = false;
  Plan plan;
  std::string& failure = g_outcome.failure;
  GameVars& finalState = g_outcome.finalState;
  i32& finalTiles = g_outcome.finalTiles;
  i32& actions = g_outcome.actions;
};

TEST(ProgramX11, AGameAgainstTheComputerIsPlayedToItsEndWithTheMouse) {
  const char* display = getenv("DISPLAY");
  if (!display || !display[0]) GTEST_SKIP() << "no X display (run under xvfb-run -a)";
  tess::test::TempDir home;
  setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  unsetenv("LC_ALL");
  ASSERT_EQ(chdir(TESS_PROGRAM_DIR), 0);
  if (!tess::test::LoadAndPinGlDrivers()) GTEST_SKIP() << "no GL on the X display";
  const i32 code = ProgramRunMain(ScriptedProgram::Make, "");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(g_outcome.made);
  std::printf("%d actions, %d zooms, %d tiles laid by the mouse, %d on the board; result: %s\n",
              g_outcome.actions, g_outcome.zooms, g_outcome.placed, g_outcome.finalTiles,
              g_outcome.result.c_str());
  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_outcome.failure, "");
  EXPECT_NE(g_outcome.finalState.gameOver, 0) << "the game reached its end";
  EXPECT_GE(g_outcome.actions, kHandSlots) << "at least the first tiles were clicked";
  EXPECT_GE(g_outcome.placed, 1) << "tiles were laid with the mouse";
  EXPECT_EQ(g_outcome.player, "tester");
  EXPECT_EQ(g_outcome.country, "United States") << "the locale's country";
  EXPECT_TRUE(g_outcome.backToMain) << "Escape from the finished game led back to the menu";
  // The player was saved when the program ended.
  EXPECT_EQ(tess::test::ReadFile(home.path() + "/Quorvane/Tessaron/Users/tester.usr").size(), 696u);
}

}  // namespace
