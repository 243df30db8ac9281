// The picture of a game in progress at the top of the README, made by the program
// itself: Tools/game-picture.sh runs this disabled test under xvfb-run with TESSARON_PICTURE
// naming the PNG file. A scripted player goes from the Users screen to a game against the
// computer, lays the tiles that earn the most, claims a group with a stone, and once the board
// has grown it holds its next tile beside the cell it will take; the window is saved then (a
// game that ends sooner is followed by the next deal). Disabled, so that no ordinary test run
// writes the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "App/Program.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/TessaronStones.h"
#include "Platform/PlatWindow.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/Placements.h"
#include "Tests/Support/WindowScript.h"
#include "Tests/Support/X11Screenshot.h"

namespace {

using tess::test::Placement;

i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }

struct Outcome {
  tess::test::ScriptReport script;
  bool saved = false;
  i32 tiles = 0;  // on the board in the picture
  bool made = false;
};
Outcome g_outcome;
std::string g_path;

class PictureProgram : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() {
    g_outcome = Outcome{};
    g_outcome.made = true;
    return new (std::nothrow) PictureProgram();
  }
  PictureProgram() : WindowScriptProgram(&g_outcome.script, kFrameLimit, "the game took too long") {
    EngMiscSeedRandom(kSeed);
  }
  static constexpr u32 kSeed = 8;
  static constexpr i32 kFrameLimit = 60 * 400;
  // The board the picture shows: enough tiles to fill the middle of the view, or as many as
  // there are when the main core, whose last tile ends the game, runs low; a stone laid once
  // the board has a few.
  static constexpr i32 kPictureTiles = 18;
  static constexpr i32 kLastMainCoreTiles = 6;
  static constexpr i32 kStoneTiles = 6;
  static constexpr i32 kHandBesideHeld = 3;
  static constexpr i32 kGames = 5;

  static bool InGame() { return gvars.gameType == GAME_COMPUTER && !EngScreenIsStarted(); }

  void Act() override {
    if (!WalkToMainMenu("Ada", nullptr)) return;
    if (!gameChosen) {
      if (ScreensGetCurrent() != g_ScreenMain || !EngScreenIsStarted()) return;
      PointAtMenuButton(kMainLayout, "SingleGame");
      gameChosen = true;
      return;
    }
    if (!InGame()) return;
    // A game can end early (a player who cannot move loses): Escape leads back to the main
    // menu, and the next deal is played.
    if (gvars.gameOver != 0) {
      if (++games == kGames) {
        Fail("every game ended before its picture");
        return;
      }
      PressEscape();
      gameChosen = false;
      planTile = -1;
      return;
    }
    const i32 me = Local();
    const bool mine = gvars.playerToMove == gvars.localPlayer;
    if (gvars.playState == PS_HOLDING_STONE) {
      DropAtBoardPoint(stoneX, stoneY);
      return;
    }
    if (gvars.playState == PS_HOLDING_TILE && mine && held) {
      Picture();
      return;
    }
    if (gvars.playState == PS_NORMAL && mine) {
      if (gvars.stones[me].onBoard == 0 && tess::test::TilesOnBoard() >= kStoneTiles &&
          tess::test::FindStonePointOnGroup(me, 0, &stoneX, &stoneY)) {
        const StonesRecord& s = gvars.stones[me];
        const StonesLayout& l = g_StonesLayouts[me];
        PointAndClick({s.reserve[0].x, s.reserve[0].y, l.reserveSize[0][0], l.reserveSize[0][1]});
        return;
      }
      // A hand running low takes a tile from the own core, so that the picture shows a hand.
      if (gvars.hands[me].count <= kHandBesideHeld &&
          PointAtStack(gvars.cores[me], g_CoreLayouts[me])) {
        return;
      }
      if (ChoosePlacement()) {
        PickUpHandTile(planTile, plan.rotation);
        return;
      }
    }
    if (gvars.playState == PS_HOLDING_TILE && mine) {
      if (Ready()) {
        Hold();
        return;
      }
      DropAtBoardPoint(gridCells[plan.x][plan.y].x, gridCells[plan.x][plan.y].y);
      planTile = -1;
      return;
    }
    PlayGameAction();
  }

  // The placement of the hand that earns the most, kept while its tile is in the hand.
  bool ChoosePlacement() {
    const i32 me = Local();
    if (planTile >= 0 && gvars.pieces[planTile].location == LOC_HAND_0 + me) return true;
    i32 best = -1;
    tess::test::ForEachPlacement(me, [&](const Placement& p, i32 tiles, bool extra) {
      const i32 value = 2 * tiles + (extra ? 1 : 0);
      if (value > best) {
        best = value;
        plan = p;
        planTile = gvars.hands[me].tile[p.slot];
      }
    });
    return best >= 0;
  }

  bool Ready() const {
    const bool grown =
        tess::test::TilesOnBoard() >= kPictureTiles || gvars.mainCore.total <= kLastMainCoreTiles;
    return grown && gvars.stones[Local()].onBoard > 0 &&
           gvars.hands[Local()].count >= kHandBesideHeld;
  }

  // The held tile half over its cell and half over a free cell beside it, as a player brings
  // it there, so that it hangs over no laid tile.
  void Hold() {
    const GridCell& c = gridCells[plan.x][plan.y];
    f32 bx = c.x, by = c.y;
    constexpr i32 kSides[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    for (const auto& side : kSides) {
      const i32 nx = plan.x + side[0], ny = plan.y + side[1];
      if (!TessaronIsOnGrid(nx, ny) || gvars.grid[nx][ny] >= 0) continue;
      bx = (c.x + gridCells[nx][ny].x) / 2.0f;
      by = (c.y + gridCells[nx][ny].y) / 2.0f;
      break;
    }
    i32 px = 0, py = 0;
    if (!tess::test::PixelOfBoardPoint(bx, by, &px, &py)) {
      DropAtBoardPoint(c.x, c.y);
      planTile = -1;
      return;
    }
    MoveToPixel(px, py);
    held = true;
  }

  void Picture() {
    g_outcome.tiles = tess::test::TilesOnBoard();
    g_outcome.saved = tess::test::SaveWindowPng(plat::SdlWindowOf(window->systemWindow), g_path);
    SetQuitFlag();
  }

  Placement plan{0, 0, 0, 0};
  i32 planTile = -1;
  f32 stoneX = 0.0f, stoneY = 0.0f;
  i32 games = 0;
  bool gameChosen = false, held = false;
};

TEST(GamePictureX11, DISABLED_AGameInProgressIsSaved) {
  const char* path = getenv("TESSARON_PICTURE");
  ASSERT_TRUE(path && path[0]) << "TESSARON_PICTURE names the picture's file";
  g_path = path;
  const tess::test::WindowRun run = tess::test::RunInWindow(PictureProgram::Make);
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  ASSERT_TRUE(g_outcome.made);
  EXPECT_EQ(g_outcome.script.failure, "");
  EXPECT_TRUE(g_outcome.saved) << "the window was written to " << g_path;
  EXPECT_GE(g_outcome.tiles, PictureProgram::kStoneTiles);
}

}  // namespace
