/*
 * Runs the program inside the test's process on an X display and plays it with real pointer and
 * key events. RunInWindow prepares the environment, gets past the start-up dialog, runs
 * ProgramRunMain and collects the outcome in a WindowRun. During the run Tick gives the program
 * its frame first, then on every third frame does one thing: a zoom step, a pending click or the
 * subclass's Act. Helpers such as PointAndClick therefore start an action that later frames
 * finish. File-level pointers carry state to the dialog and box callbacks.
 */
#include "Tests/Support/WindowScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Game/View/GameCamera.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Game/View/GameView.h"
#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatWindow.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/MpScreens.h"
#include "Screens/Screens.h"
#include "Screens/Players/UserScreens.h"
#include "Tests/Support/GlDrivers.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/Placements.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/X11Screenshot.h"
#include "Tests/Support/XTestInput.h"

namespace tess::test {

void ScreenShot(const char* name) {
  const char* dir = getenv("TESSARON_SHOT_DIR");
  // An unset or empty variable means no picture and no failure; a picture that cannot be saved is
  // a non-fatal failure, so the script plays on.
  if (!dir || !dir[0]) return;
  if (!SaveScreenPng(std::string(dir) + "/" + name + ".png"))
    ADD_FAILURE() << "could not take " << name;
}

namespace {
constexpr int kPlay = 1000, kWindowed = 1002, kModes = 1003;

void PlayWindowed(plat::Dialog* dialog) {
  plat::test::Click(dialog, kWindowed);
  plat::test::Click(dialog, kPlay);
}

// The shown start-up dialog used as a player would: a look, a click on Windowed, a look, a
// click on PLAY, each a fifth of a second after the last.
struct DialogWalk {
  XTestInput input;
  i32 calls = 0;
  i32 step = 0;
  WindowRun* run = nullptr;
};
// The shown-dialog hook gets no context argument, so it finds its walk here; set only while
// RunInWindow runs the program.
DialogWalk* g_dialogWalk = nullptr;
BoxHook g_boxHook = nullptr;
plat::test::DialogResponder g_dialogAnswer = nullptr;
int g_firstClick = 0;
constexpr i32 kDialogCallsPerStep = 10;  // the hook comes every 20 ms at the most
// At 20 ms a call this comes to about 30 s before the walk gives up.
constexpr i32 kDialogCallLimit = 1500;

// Control positions are relative to the dialog's window, so the window's own position is added to
// reach the control's centre on the screen.
void ClickControl(plat::Dialog* d, int id, int windowX, int windowY) {
  int x = 0, y = 0, w = 0, h = 0;
  plat::test::ControlPixels(d, id, &x, &y, &w, &h);
  g_dialogWalk->input.MoveTo(windowX + x + w / 2, windowY + y + h / 2);
  g_dialogWalk->input.Left(true);
  g_dialogWalk->input.Left(false);
}

void WalkDialog(plat::Dialog* d, int windowX, int windowY) {
  DialogWalk& walk = *g_dialogWalk;
  // Counted ahead of the step check, so a dialog that stays open after the click on PLAY is ended
  // too.
  if (++walk.calls > kDialogCallLimit) {
    walk.run->dialogFailure = "the dialog did not end";
    plat::DialogEnd(d, -1);
    return;
  }
  // Calls 1 to 9 do nothing, call 10 runs step 0 and call 20 step 1; later calls only count
  // towards the limit.
  if (walk.calls % kDialogCallsPerStep) return;
  switch (walk.step++) {
    case 0:
      if (!walk.input.OpenDisplay()) {
        walk.run->dialogFailure = "no X test extension";
        plat::DialogEnd(d, -1);
        return;
      }
      ScreenShot("00-startup-dialog");
      ClickControl(d, g_firstClick ? g_firstClick : kWindowed, windowX, windowY);
      break;
    case 1:
      // Looked at a step after the click, when the dialog has had time to handle it, and before
      // PLAY closes it.
      walk.run->dialogWindowed = plat::DialogIsChecked(d, kWindowed) &&
                                 !plat::DialogIsEnabled(d, kModes) &&
                                 plat::DialogListCount(d, kModes) == 0;
      ScreenShot("01-startup-windowed");
      ClickControl(d, kPlay, windowX, windowY);
      break;
    default:
      break;
  }
}
}  // namespace

// These three settings last until they are set again: RunInWindow reads them but does not reset
// them, so a test that sets one must put it back.
void SetBoxHook(BoxHook hook) { g_boxHook = hook; }
void SetDialogAnswer(plat::test::DialogResponder answer) { g_dialogAnswer = answer; }
void SetDialogFirstClick(int id) { g_firstClick = id; }

void FreshProgramRun() {
  main_control_test::Reset();
  mp_screens_test::Reset();
  plat::test::ClearQueue();
}

WindowRun RunInWindow(ProgramMakeFn make, const char* keptFile, bool realDialog,
                       const char* home, bool realBoxes) {
  WindowRun run;
  // SDL's x11 driver even where an earlier test of the process left the platform's video up on
  // another driver (the program never brings it down itself).
  X11VideoDriver driver;
  if (!driver.Use()) {
    run.skipped = "no X display (run under xvfb-run -a)";
    return run;
  }
  // Declared at function level so that the folder object lives until the log and the kept file
  // have been read.
  std::optional<TempDir> fresh;
  if (!home || !home[0]) home = fresh.emplace().path().c_str();
  setenv("XDG_DATA_HOME", home, 1);
  FreshProgramRun();
  if (chdir(TESS_PROGRAM_DIR) != 0) {
    ADD_FAILURE() << "no program folder " << TESS_PROGRAM_DIR;
    run.skipped = "no program folder";
    return run;
  }
  // The locale the Country screen preselects the player's country from.
  setenv("LANG", "en_US.UTF-8", 1);
  unsetenv("LC_ALL");
  // The first PLAY's internet test reads a script of the tests' own and its boxes are answered
  // here, not shown.
  LoopbackHttpServer web(200, "Tessaron 1.60 is the latest version.");
  ScopedEnv webServer("TESSARON_WEB_SERVER", web.url("").c_str());
  ScopedEnv scriptsServer("TESSARON_WEB_SCRIPTS_SERVER", web.url("").c_str());
  // A static can be used in the responder without a capture. It is aimed anew on each call,
  // because run is a new object each time.
  static WindowRun* boxesOf = nullptr;
  boxesOf = &run;
  if (!realBoxes) {
    plat::test::SetMsgBoxResponder([](const plat::test::MsgBoxCall& call) -> int {
      boxesOf->boxes.push_back(call.text);
      if (g_boxHook) g_boxHook(call.title.c_str(), call.text.c_str());
      return plat::IDOK;
    });
  }
  std::string noGl;
  if (LoadAndPinGlDrivers(&noGl)) {
    DialogWalk walk;
    walk.run = &run;
    g_dialogWalk = &walk;
    if (realDialog)
      plat::test::SetDialogShownHook(WalkDialog);
    else
      plat::test::SetDialogResponder(g_dialogAnswer ? g_dialogAnswer : PlayWindowed);
    run.exitCode = ProgramRunMain(make, "");
    // The hook works on the local walk, so the hook and the pointer are both dropped before walk
    // goes out of scope.
    plat::test::SetDialogShownHook(nullptr);
    plat::test::SetDialogResponder(nullptr);
    g_dialogWalk = nullptr;
    const std::string folder = std::string(home) + "/Quorvane/Tessaron/";
    // Read only after ProgramRunMain has returned, so the text holds what the program logged while
    // ending.
    run.log = ReadFile(folder + "LogFile.txt");
    if (keptFile) run.kept = ReadFile(folder + keptFile);
  } else {
    run.skipped = "no GL on the X display (" + noGl + ")";
  }
  plat::test::SetMsgBoxResponder(nullptr);
  return run;
}

bool PixelOfBoardPoint(f32 bx, f32 by, i32* px, i32* py) {
  i32 r[4];
  GameViewBoardViewportRect(r);
  f64 x = r[2] / 2.0, y = r[3] / 2.0;
  // There is no early exit on success: all 40 steps run unless a ray misses the plane or the point
  // leaves the view.
  for (i32 i = 0; i < 40; i++) {
    f32 gx = 0.0f, gy = 0.0f, hx = 0.0f, hy = 0.0f, vx = 0.0f, vy = 0.0f;
    const i32 ix = static_cast<i32>(x), iy = static_cast<i32>(y);
    if (!GameViewPointerToBoardPlane(ix, iy, &gx, &gy) ||
        !GameViewPointerToBoardPlane(ix + 8, iy, &hx, &hy) ||
        !GameViewPointerToBoardPlane(ix, iy + 8, &vx, &vy)) {
      return false;
    }
    // Board units per pixel, measured over 8 pixels: a and c for a move in x, b and d for one in
    // y. With gx 2.0 and hx 2.4, a is 0.05.
    const f64 a = (hx - gx) / 8.0, b = (vx - gx) / 8.0, c = (hy - gy) / 8.0, d = (vy - gy) / 8.0;
    const f64 det = a * d - b * c;
    if (det == 0.0) return false;
    const f64 ex = bx - gx, ey = by - gy;
    // The inverse of the 2x2 matrix turns the miss into pixels. With a = d = 0.05 and b = c = 0, a
    // miss of 1 in x moves x by 0.05 / 0.0025 = 20.
    x += (d * ex - b * ey) / det;
    y += (-c * ex + a * ey) / det;
    // The margin of 10 at the right and bottom keeps the next step's probes, 8 pixels further on,
    // inside the view.
    if (x < r[0] + 1 || x > r[0] + r[2] - 10 || y < r[1] + 1 || y > r[1] + r[3] - 10) return false;
  }
  *px = static_cast<i32>(std::lround(x));
  *py = static_cast<i32>(std::lround(y));
  return true;
}

WindowScriptProgram::WindowScriptProgram(ScriptReport* report, i32 frameLimit,
                                         const char* lateText)
    : report(report), input(new XTestInput()), frameLimit(frameLimit), lateText(lateText) {}

// Defined here because unique_ptr needs the complete XTestInput to delete it, and the header only
// declares that type.
WindowScriptProgram::~WindowScriptProgram() = default;

bool WindowScriptProgram::Tick() {
  const bool result = Program::Tick();
  // Counted from the first tick, so the frames of the start-up use up part of frameLimit as well.
  frames++;
  if (!started || !window) return result;
  if (!inputOpen) {
    inputOpen = input->Open(plat::SdlWindowOf(window->systemWindow), true);
    if (!inputOpen) {
      Fail("no X test extension");
      return result;
    }
    // Read once, when the input opens; every later pointer move adds this origin, so clicks would
    // miss if the window moved afterwards.
    SDL_GetWindowPosition(plat::SdlWindowOf(window->systemWindow), &originX, &originY);
  }
  if (frames > frameLimit) {
    Fail(lateText);
    return result;
  }
  // Ahead of the wait below, so bookkeeping also sees the frames on which the script does nothing.
  EveryFrame();
  // With wait at 3 the next two frames return here and the third acts; the first action comes at
  // once, since wait starts at 0.
  if (--wait > 0) return result;
  wait = kFramesPerAction;
  // Unfinished work goes before Act, so a subclass is not asked for a new action between pointing
  // and clicking. The click comes an action after the move, which lets the program see the pointer
  // arrive first.
  if (zoomSteps > 0) {
    Zoom();
  } else if (pendingClick) {
    pendingClick = false;
    Click();
  } else {
    Act();
  }
  return result;
}

// The first reason is kept, as later ones may only follow from it. Only the quit flag is set, so
// the caller still has to return by itself.
void WindowScriptProgram::Fail(const char* why) {
  if (report->failure.empty()) report->failure = why;
  SetQuitFlag();
}

// Scales virtual units to client pixels: at a ratio of 1.5, 320 becomes 480.
void WindowScriptProgram::MoveToVirtual(f32 vx, f32 vy) {
  MoveToPixel(static_cast<i32>(vx * g_EngMiscRatioX), static_cast<i32>(vy * g_EngMiscRatioY));
}

void WindowScriptProgram::MoveToPixel(i32 px, i32 py) {
  input->MoveTo(originX + px, originY + py);
}

void WindowScriptProgram::Click() {
  input->Button(1, true);
  input->Button(1, false);
  report->actions++;
}

void WindowScriptProgram::PressEscape() {
  input->Key(XTestInput::kEscape, true);
  input->Key(XTestInput::kEscape, false);
}

void WindowScriptProgram::TypeKey(unsigned long keysym) {
  input->Key(keysym, true);
  input->Key(keysym, false);
}

void WindowScriptProgram::TypeKeyWithAlt(unsigned long keysym) {
  input->Key(XTestInput::kAlt, true);
  TypeKey(keysym);
  input->Key(XTestInput::kAlt, false);
}

void WindowScriptProgram::RequestWindowClose() {
  if (window) tess::test::AskToClose(plat::SdlWindowOf(window->systemWindow));
}

void WindowScriptProgram::PointAndClick(const GameRect& r) {
  MoveToVirtual(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
  pendingClick = true;
}

bool WindowScriptProgram::PointAtStack(const StackRecord& stack, const StackLayout& layout) {
  for (i32 p = 0; p < stack.numPiles; p++) {
    const i32 n = stack.piles[p].count;
    if (n <= 0) continue;
    PointAndClick(layout.pos[p][n - 1]);
    return true;
  }
  return false;
}

// Does one step a call: a wheel notch or the final pointing, with true for both, so it must be
// called again until the tile is held. The rotation asked for must be 0 to 3, as the masked value
// can match nothing else.
bool WindowScriptProgram::PickUpHandTile(i32 tile, i32 rotation) {
  const i32 me = gvars.localPlayer == 1 ? 1 : 0;
  const HandRecord& hand = gvars.hands[me];
  for (i32 s = 0; s < hand.count; s++) {
    if (hand.tile[s] != tile) continue;
    const GameRect& r = g_HandLayouts[me].slot[s];
    if ((gvars.pieces[tile].rotation & 3) == rotation) {
      PointAndClick(r);
      return true;
    }
    MoveToVirtual(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
    input->Button(4, true);  // a wheel notch turns the hovered tile
    input->Button(4, false);
    report->actions++;
    return true;
  }
  return false;
}

void WindowScriptProgram::DropAtBoardPoint(f32 bx, f32 by) {
  i32 px = 0, py = 0;
  if (!PixelOfBoardPoint(bx, by, &px, &py)) {
    // The point lies outside the view: Ctrl and a move down the screen zoom out.
    if (g_GameCamera.zoom >= kCameraZoomMax) {
      Fail("a planned point lies outside the board view");
      return;
    }
    // Nothing is dropped this time: three zoom actions run before the next Act, which must ask for
    // the drop again.
    zoomSteps = 3;
    return;
  }
  MoveToPixel(px, py);
  pendingClick = true;
}

bool WindowScriptProgram::PointAtMenuButton(const MenuScreenLayout& layout, const char* id) {
  const MWinButton* button = MenuLayoutGetButton(&layout, id);
  f32 r[4];
  if (!button || !button->GetRect(r, false)) {
    Fail("a menu button the script wants is missing");
    return false;
  }
  PointAndClick({r[0], r[1], r[2], r[3]});
  return true;
}

// Does not wait for a screen: a wrong or unfinished one fails the script, so callers must allow
// for the fade first.
bool WindowScriptProgram::OnScreen(i32 screen, const char* what) {
  if (ScreensGetCurrent() == screen && EngScreenIsStarted()) return true;
  Fail(what);
  return false;
}

// Meant to be called on each Act until it returns true. The step number advances before the step's
// check, but a failed check ends the script anyway.
bool WindowScriptProgram::WalkToMainMenu(const char* name, const char* shots) {
  constexpr i32 kDone = 6;
  // The last step runs at 6 and leaves menuStep at 7, so only a walk that has finished gets past
  // this.
  if (menuStep > kDone) return true;
  // The program's start fades the Users screen in; the walk looks at it once it shows.
  if (menuStep == 0 && g_EngMiscCurrentTime < startTime + kProgramFadeInSeconds) return false;
  // A menu step waits for the screen change and its fade before the next one looks.
  if (menuWait-- > 0) return false;
  // The next four calls only count down and the fifth takes the step: 5 actions of 3 frames, 15
  // frames a step.
  menuWait = kActionsPerMenuStep;
  auto shot = [&](const char* what) {
    if (shots) ScreenShot((std::string(shots) + std::to_string(++menuShots) + "-" + what).c_str());
  };
  switch (menuStep++) {
    case 0:
      if (!OnScreen(g_ScreenUsers, "the program did not start on the Users screen")) return false;
      shot("users");
      PointAtMenuButton(kUsersLayout, "New");
      return false;
    case 1:
      // The name popup opens by itself on the first visit.
      if (!OnScreen(g_ScreenUserNew, "Create New Player did not open the UserNew screen")) {
        return false;
      }
      for (const char* c = name; *c; c++) TypeKey(static_cast<unsigned char>(*c));
      return false;
    case 2:
      shot("usernew-name");
      TypeKey(XTestInput::kReturn);
      return false;
    case 3:
      shot("usernew");
      PointAtMenuButton(kUserNewLayout, "Country");
      return false;
    case 4:
      if (!OnScreen(g_ScreenCountry, "the Country button did not open the Country screen")) {
        return false;
      }
      shot("country");
      PointAtMenuButton(kCountryLayout, "Continue");  // with the locale's row
      return false;
    case 5:
      if (!OnScreen(g_ScreenUserNew, "the Country screen did not go back to UserNew")) return false;
      shot("usernew-country");
      PointAtMenuButton(kUserNewLayout, "Continue");
      return false;
    default:
      if (!OnScreen(g_ScreenMain, "the new player did not reach the main menu")) return false;
      shot("main");
      return true;
  }
}

// One message reaches the program a frame: the steps go one per action.
void WindowScriptProgram::Zoom() {
  // Ctrl goes down at height 150, the pointer moves 60 units down to 210, and Ctrl is let go an
  // action later, so the move is made with the key held. Starting from a fixed point makes each
  // zoom the same length.
  switch (zoomSteps--) {
    case 3:
      MoveToVirtual(320.0f, 150.0f);
      input->Key(XTestInput::kControl, true);
      return;
    case 2:
      MoveToVirtual(320.0f, 210.0f);
      return;
    default:
      input->Key(XTestInput::kControl, false);
      report->zooms++;
      return;
  }
}

void WindowScriptProgram::CountLaidTiles() {
  // Clearing dropped makes each laid tile count once, however many frames it is seen on the board.
  if (dropped >= 0 && gvars.pieces[dropped].location == LOC_BOARD) {
    laid++;
    dropped = -1;
  }
}

void WindowScriptProgram::PlayGameAction() {
  const i32 me = gvars.localPlayer == 1 ? 1 : 0;
  const bool mine = gvars.playerToMove == gvars.localPlayer;
  switch (gvars.playState) {
    case PS_FIRST_TILES:
      // No turn check here: both seats take their first tiles at the same time.
      if (gvars.hands[me].count < kHandSlots) PointAtStack(gvars.mainCore, g_MainCoreLayout);
      return;
    case PS_TAKING_OWED:
      if (mine) PointAtStack(gvars.mainCore, g_MainCoreLayout);
      return;
    case PS_NORMAL:
      if (!mine) return;
      // The plan is kept over the several actions that turn and pick up the tile, and made anew
      // once its tile has left the hand.
      if (!plan.valid || gvars.pieces[plan.tile].location != LOC_HAND_0 + me) {
        plan = Plan{};
        // The callback keeps just the first placement it is given; plan.valid makes it ignore
        // those that follow.
        ForEachPlacement(me, [&](const Placement& p, i32, bool) {
          if (!plan.valid) plan = {true, gvars.hands[me].tile[p.slot], p.rotation, p.x, p.y};
        });
      }
      if (plan.valid) {
        PickUpHandTile(plan.tile, plan.rotation);
      } else if (gvars.hands[me].count < kHandSlots) {
        // No tile of the hand fits: a core tile into the hand ends the turn.
        PointAtStack(gvars.cores[me], g_CoreLayouts[me]);
      }
      return;
    case PS_HOLDING_TILE:
      if (!mine) return;
      // The cell is checked again because the plan was made before the tile was picked up.
      if (!plan.valid || plan.tile != gvars.heldPiece ||
          !TessaronIsPlacementAllowed(plan.tile, plan.x, plan.y)) {
        Fail("the held tile has no planned cell");
        return;
      }
      // A drop that did not take (its point hidden behind the panel or the chat, say) is tried
      // again from farther out, so the cell comes towards the middle of the view.
      dropTries = dropped == plan.tile ? dropTries + 1 : 0;
      // The first call and nine retries try to drop; the tenth retry zooms out instead, and so
      // does every tenth after it. At the zoom limit the script gives up.
      if (dropTries > 0 && dropTries % 10 == 0) {
        if (g_GameCamera.zoom >= kCameraZoomMax) {
          Fail("the held tile could not be laid");
          return;
        }
        zoomSteps = 3;
        return;
      }
      DropAtBoardPoint(gridCells[plan.x][plan.y].x, gridCells[plan.x][plan.y].y);
      // Noted even when the call above only began a zoom, so that call counts as a try too;
      // CountLaidTiles clears it once the tile lies on the board.
      dropped = plan.tile;
      return;
    default:
      return;
  }
}

}  // namespace tess::test
