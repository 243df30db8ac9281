// A program whose player is a script acting through the X server's test extension (run under
// xvfb-run): once the program has started, the script's next action runs every few frames,
// and every action moves the real pointer or presses real buttons and keys, so it goes the way
// a user's does. With TESSARON_SHOT_DIR set, ScreenShot saves the X screen there as
// "<name>.png".
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Game/Rules/GameLayout.h"
#include "Platform/NativeUi/PlatDialog.h"

struct MenuScreenLayout;

namespace tess::test {

struct XTestInput;  // kept out of the header: the X headers define short macro names

void ScreenShot(const char* name);

// The client pixel whose ray meets the board plane at (bx, by), found by Newton steps on the
// ray's answer; false when it lies outside the board view.
bool PixelOfBoardPoint(f32 bx, f32 by, i32* px, i32* py);

// One run of the program made by make through its real start-up on the X display, with a
// fresh per-user folder and the built Data/ beside it; the file keptFile of the program's
// per-user folder is read when the run ends. The start-up dialog is answered with Windowed and
// PLAY: by its test responder, or with realDialog shown on the display and clicked through the
// X test extension (its shots "00-startup-dialog" and "01-startup-windowed"). With home the run
// uses that per-user folder and leaves it, so that a later run finds what this one stored.
struct WindowRun {
  std::string skipped;  // why the program cannot run here; empty when it ran
  i32 exitCode = -1;
  std::string log;   // the run's log file
  std::string kept;  // keptFile as the run left it
  std::string dialogFailure;     // what went wrong with the shown dialog
  bool dialogWindowed = false;   // the click on Windowed checked it and emptied the mode list
  std::vector<std::string> boxes;  // the message boxes' texts, answered OK by the test
};
// Called with each message box of a RunInWindow before the test answers it OK (nullptr: none).
using BoxHook = void (*)(const char* title, const char* text);
void SetBoxHook(BoxHook hook);
// Answers the start-up dialog of the following RunInWindow calls that do not show it
// (nullptr: Windowed and PLAY).
void SetDialogAnswer(plat::test::DialogResponder answer);
// The shown start-up dialog's first click goes to the control id, not to Windowed (0: Windowed
// again).
void SetDialogFirstClick(int id);

// What a program run in the test's process finds, as a new process would: the main menu's
// once-a-run steps due again, no network entry of an earlier run half-answered, and no earlier
// run's request to end (a signal, or SDL's quit when its last window closed) standing.
void FreshProgramRun();

// With realBoxes the message boxes are shown on the display, as the program shows them, and
// nobody answers them but the program's own script.
WindowRun RunInWindow(ProgramMakeFn make, const char* keptFile = nullptr, bool realDialog = false,
                       const char* home = nullptr, bool realBoxes = false);

// What a script did, kept past the program object's life.
struct ScriptReport {
  std::string failure;
  i32 actions = 0;  // clicks and wheel notches
  i32 zooms = 0;
};

class WindowScriptProgram : public Program {
 public:
  // The script fails with lateText when it runs past frameLimit frames.
  WindowScriptProgram(ScriptReport* report, i32 frameLimit, const char* lateText);
  ~WindowScriptProgram() override;
  bool Tick() override;

 protected:
  static constexpr i32 kFramesPerAction = 3;
  // Actions a menu step waits for its screen change and fade (0.15 s) before the next.
  static constexpr i32 kActionsPerMenuStep = 4;
  // Every frame once the input is open, for bookkeeping between actions.
  virtual void EveryFrame() {}
  // The script's next action, when no click or zoom of an earlier one is pending.
  virtual void Act() = 0;

  void Fail(const char* why);
  void MoveToVirtual(f32 vx, f32 vy);
  void MoveToPixel(i32 px, i32 py);
  void Click();
  // Escape pressed and released.
  void PressEscape();
  // An X keysym pressed and released.
  void TypeKey(unsigned long keysym);
  // An X keysym pressed and released while Alt is held.
  void TypeKeyWithAlt(unsigned long keysym);
  // The window's close asked for, as the window manager asks for it from its close box.
  void RequestWindowClose();
  // The next action clicks where the pointer now is.
  void PointAndClick(const GameRect& r);
  // Points at the newest tile of the first filled pile of a stack and clicks next; false when
  // the stack is empty.
  bool PointAtStack(const StackRecord& stack, const StackLayout& layout);
  // Points at the local hand's tile and turns it with the wheel until it has the rotation,
  // then clicks it up; false when the hand does not hold it.
  bool PickUpHandTile(i32 tile, i32 rotation);
  // Moves the held tile or stone over a board point and clicks it down, zooming out first when
  // the point lies outside the view.
  void DropAtBoardPoint(f32 bx, f32 by);
  // Points at a button of a menu screen's window where the toolkit placed it and clicks next;
  // fails the script when the window has no such button.
  bool PointAtMenuButton(const MenuScreenLayout& layout, const char* id);
  // One step of a new player's first way from the Users screen to the main menu: Create New
  // Player, the name typed into the popup, the country the locale preselected, Continue. Each
  // step checks the screen it stands on and saves it as shots plus a number and the screen's
  // name (nothing saved when shots is null). True once the Main screen stands, and from then on.
  bool WalkToMainMenu(const char* name, const char* shots);
  // One step of a stored player's way back to the main menu: the Users screen's Continue Player
  // (the last player, whom the program remembers). True once the Main screen stands.
  bool ContinueToMainMenu();
  // One step of the way from the main menu into the pre-game by address: Network Game, Manual
  // Connection, then the host hosts on port, the guest types 127.0.0.1 and port and searches.
  // shots prefixes the pictures of the network screens (none when null). True once the
  // MpPreGame screen stands, and from then on.
  bool WalkToPreGame(bool host, u16 port, const char* shots);
  // The open popup's message text; empty when no popup is open.
  std::string PopupMessage() const;
  // Points at a button of the open popup (0 the first: Ok or Yes) and clicks next; false when
  // no popup with that button is open.
  bool PointAtPopupButton(i32 index);
  // One action on an open popup of the pre-game: a question about resuming the game is
  // answered Yes once the same question has stood for a few actions (drawn by then, and not a
  // box that the other side's answer is about to replace), and again after as many more while
  // it stands; the pointer goes to Yes one action and clicks the next only if the question has
  // not changed meanwhile. Any other popup is closed with its first button. Answers the text of
  // the popup it clicks, empty while it waits; *question tells whether that was a question
  // about resuming.
  std::string AnswerPreGamePopup(bool* question);
  // Called each action in the pre-game: true once its Start button has read Resume for a few
  // actions (and is drawn so).
  bool ResumeOffered();
  // One action of the local player in a running game, as the rules allow it: the first tiles
  // and owed tiles from the main core, on the own turn the first placement the hand allows
  // (picked up, turned and laid), or a core tile into the hand when none fits.
  void PlayGameAction();
  // Called every frame: counts the tiles the script laid once they lie on the board.
  void CountLaidTiles();
  i32 LaidTiles() const { return laid; }

  ScriptReport* report;

 private:
  void Zoom();
  bool OnScreen(i32 screen, const char* what);
  // Where the open popup's button lies (0 the first); false when no popup has it.
  bool PopupButtonRect(i32 index, GameRect* rect) const;

  std::unique_ptr<XTestInput> input;
  i32 frameLimit;
  const char* lateText;
  bool inputOpen = false;
  i32 originX = 0, originY = 0;
  i32 frames = 0, wait = 0;
  bool pendingClick = false;
  i32 zoomSteps = 0;
  i32 menuStep = 0, menuWait = 0, menuShots = 0;
  i32 netStep = 0;
  std::string lastQuestion;  // the resume question on the pre-game, and the actions it stood
  i32 questionActs = 0;
  bool aimedQuestion = false;  // the pointer stands on its Yes, for the next action's click
  i32 resumeActs = 0;  // actions the Start button has read Resume
  // The move the script has chosen: a tile of the hand, its rotation and its cell.
  struct Plan {
    bool valid = false;
    i32 tile = -1;
    i32 rotation = 0;
    i32 x = 0, y = 0;
  };
  Plan plan;
  i32 dropped = -1;
  i32 dropTries = 0;  // drops of the held tile that did not lay it
  i32 laid = 0;
};

}  // namespace tess::test
