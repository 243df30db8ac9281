#include "Game/Tutorial/TessaronTutorial.h"

#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/View/GameCamera.h"

TutorialState g_Tutorial = {1, 0, false, false, {0.0f, 0.0f, 0.0f, 0.0f}, nullptr};

namespace {

// The button of page 3 lies beside its text, which stands on the left of the screen.
constexpr GameRect kPage3Button = {340.0f, 330.0f, kTutorialButtonW, kTutorialButtonH};

bool InTutorial() { return gvars.gameType == GAME_TUTORIAL; }
i32 Local() { return gvars.localPlayer == 1 ? 1 : 0; }
i32 HandCount() { return gvars.hands[Local()].count; }
bool Normal() { return gvars.playState == PS_NORMAL; }

// The step's action is done: the tutorial moves on.
bool StepDone(i32 step) {
  switch (step) {
    case 2:   // six tiles taken
    case 10:  // the owed tile taken
    case 14:  // both owed tiles taken
      return Normal();
    case 5:
    case 6:
    case 7:  // the tile was placed
      return HandCount() == 0 && Normal();
    case 9:
    case 13:  // the catalyst fired
      return gvars.playState == PS_TAKING_OWED;
    case 11:  // the core tile went into the hand
      return gvars.cores[Local()].total == 0 && Normal();
    case 15:
      return HandCount() == 0 && Normal() && gvars.lastExtraMove != 0;
    case 19:
      return gvars.stones[Local()].onBoard == 1 && Normal();
    case 20:
      return gvars.stones[Local()].onBoard == 2 && Normal();
    default:
      return false;
  }
}

// The tile went down without its catalyst firing: the step's position comes back for another
// try.
bool StepMissed(i32 step) {
  if (HandCount() != 0 || !Normal()) return false;
  if (step == 9 || step == 13) return true;
  return step == 15 && gvars.lastExtraMove == 0;
}

// The camera over the start tile, the board a little raised so the pages fit below it.
void TutorialCamera() {
  GameCamera& c = g_GameCamera;
  c.yaw = 0.0f;
  c.tilt = 1.0f;
  c.height = 5.0f;
  c.zoom = 1.0f;
  c.target[0] = 0.0f;
  c.target[1] = -1.5f;
  c.target[2] = 0.0f;
  GameCameraCompute();
}

// A fresh deal on a board holding only the start tile, the local player to move.
void NewPosition(bool resetStones) {
  TessaronResetBoard(true);
  gvars.playerToMove = gvars.localPlayer;
  PiecesInitVars();
  if (resetStones) StonesInit();
  StacksInit();
  HandsInitVars();
}

// The one position that keeps the stones would otherwise leave a stone placed earlier on the
// cleared board, lying on no tile; such stones go back with the rest.
bool StonesLieOnBoard() { return gvars.stones[0].onBoard > 0 || gvars.stones[1].onBoard > 0; }

// Closed black group of 7 with the start tile, open white group of 6.
void LayStoneBoard() {
  struct Placed {
    i32 tile, x, y, rotation;
  };
  constexpr Placed kBoard[] = {{34, 23, 24, 3}, {35, 24, 24, 0}, {38, 24, 23, 0}, {40, 23, 22, 1},
                               {37, 24, 22, 0}, {27, 22, 24, 3}, {33, 22, 23, 2}};
  for (const Placed& p : kBoard) TutorialPlaceTileOnBoard(p.tile, p.x, p.y, p.rotation);
}

void PlaceButton() {
  const TutorialPageDef& page = *g_Tutorial.page;
  if (g_Tutorial.step == 3) {
    g_Tutorial.button = kPage3Button;
  } else {
    g_Tutorial.button = {page.x - kTutorialButtonW / 2.0f,
                         page.y + static_cast<f32>(page.lineCount) * kTutorialLineStep + 10.0f,
                         kTutorialButtonW, kTutorialButtonH};
  }
  g_Tutorial.buttonShown = page.button;
  // A pointer already resting where the button appears is over it.
  g_Tutorial.overButton =
      page.button && GameRectContains(g_Tutorial.button, g_GamePointer.vx, g_GamePointer.vy);
}

void EnterStep() {
  TutorialSetupStep();
  g_Tutorial.page = &TutorialPageDefFor(g_Tutorial.step);
  PlaceButton();
  g_Tutorial.builtStep = g_Tutorial.step;
}

bool FindInMainCore(i32 tile, i32* pile, i32* position) {
  const StackRecord& core = gvars.mainCore;
  for (i32 p = 0; p < kNumPiles; p++) {
    for (i32 i = 0; i < core.piles[p].count && i < kMaxPerPileSlots; i++) {
      if (core.piles[p].tile[i] != tile) continue;
      *pile = p;
      *position = i;
      return true;
    }
  }
  return false;
}

}  // namespace

void TutorialStart() {
  gvars.gameType = GAME_TUTORIAL;
  TessaronInitForNewGame(true);
}

void TutorialReset() {
  g_Tutorial.step = 1;
  g_Tutorial.builtStep = 0;
  g_Tutorial.buttonShown = false;
  g_Tutorial.overButton = false;
  g_Tutorial.page = nullptr;
  TutorialTick();
}

void TutorialTick() {
  if (!InTutorial()) return;
  const i32 step = g_Tutorial.step;
  if (StepDone(step)) {
    g_Tutorial.step = static_cast<u8>(step + 1);
  } else if (StepMissed(step)) {
    TutorialSetupStep();
  }
  if (g_Tutorial.step != g_Tutorial.builtStep) EnterStep();
}

bool TutorialMouseOver() {
  if (!InTutorial() || !g_Tutorial.buttonShown) return false;
  g_Tutorial.overButton = GameRectContains(g_Tutorial.button, g_GamePointer.vx, g_GamePointer.vy);
  return true;
}

bool TutorialMouseButton(i8 button, i8 down) {
  if (!InTutorial() || !g_Tutorial.buttonShown) return false;
  if (button != 0 || down != 1 || !g_Tutorial.overButton) return true;
  g_GameHooks.playSound(kTutorialButtonSound);
  if (g_Tutorial.step >= kTutorialSteps) {
    g_GameHooks.leaveGameScreen(GAME_LEAVE_MAIN);
    return true;
  }
  // The next page is built at once, so the set-up runs once and the button cannot be pressed
  // twice on one page.
  g_Tutorial.step++;
  EnterStep();
  return true;
}

void TutorialSetupStep() {
  if (!InTutorial()) return;
  TutorialCamera();
  switch (g_Tutorial.step) {
    case 5:
      break;
    case 4:
      PiecesInitVars();
      StacksInit();
      HandsInitVars();
      TutorialGiveTileToHand(40);
      break;
    case 6:
      TutorialGiveTileToHand(7);
      break;
    case 7:
      TutorialGiveTileToHand(46);
      PiecesSetPieceRotation(46, 3, -1.0f);
      break;
    case 9:
      NewPosition(true);
      TutorialGiveTileToHand(39);
      break;
    case 13:
      NewPosition(StonesLieOnBoard());
      TutorialGiveTileToHand(42);
      break;
    case 15:
      NewPosition(true);
      TutorialGiveTileToHand(35);
      break;
    case 17:
      NewPosition(true);
      for (i32 t = 0; t < 4; t++) TutorialGiveTileToHand(t);
      break;
    case 18:
      NewPosition(true);
      LayStoneBoard();
      break;
    default:
      return;
  }
  gvars.playState = PS_NORMAL;
}

bool TutorialTakeTileFromMainCore(i32 tile) {
  i32 pile = 0, position = 0;
  if (!FindInMainCore(tile, &pile, &position)) return false;
  return StacksRemovePiece(&gvars.mainCore, &g_MainCoreLayout, pile, position) == tile;
}

bool TutorialGiveTileToHand(i32 tile) {
  i32 pile = 0, position = 0;
  if (!FindInMainCore(tile, &pile, &position)) return false;
  // Into the hand first, so that a tile the hand refuses stays in the main core.
  const i32 me = Local();
  if (!HandsAddPieceToHand(&gvars.hands[me], &g_HandLayouts[me], tile, true)) return false;
  StacksRemovePiece(&gvars.mainCore, &g_MainCoreLayout, pile, position);
  return true;
}

bool TutorialPlaceTileOnBoard(i32 tile, i32 x, i32 y, i32 rotation) {
  if (!TessaronIsOnGrid(x, y) || gvars.grid[x][y] != -1) return false;
  if (!TutorialTakeTileFromMainCore(tile)) return false;
  PiecesSetPieceRotation(tile, static_cast<i8>(rotation), -1.0f);
  gvars.grid[x][y] = static_cast<i8>(tile);
  gvars.pieces[tile].location = LOC_BOARD;
  return true;
}

void TutorialFillGameHooks(GameHooks* hooks) {
  hooks->resetTutorial = TutorialReset;
  hooks->tutorialMouseButton = TutorialMouseButton;
  hooks->tutorialMouseOver = TutorialMouseOver;
}
