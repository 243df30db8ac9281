// The message box on a real X server (run under xvfb-run), answered through the server's test
// extension as a user would, or ended by a request to end the program: a signal's quit, or the
// close of the program's other window while the box is up. What comes for the other window
// meanwhile waits for it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"
#include "Tests/Support/XTestInput.h"

namespace {

enum Action { kEnter, kEscape, kClickNo, kQuit, kOtherWindowCloses, kOtherWindowClicked };

struct Case {
  const char* what;
  plat::MsgBoxIcon icon;
  bool yesNo;
  Action action;
  int answer;
  bool endRequested;  // the box leaves the request to end standing
};

// The box's actions a few draws after it came up, so that the server shows it by then.
constexpr int kCallsBeforeAction = 5;
constexpr int kCallLimit = 500;

struct Walk {
  tess::test::XTestInput input;
  const Case* c = nullptr;
  plat::WinId other = 0;
  int calls = 0;
  bool again = false;  // the second box of the case
  std::string title;
};
Walk* g_walk = nullptr;

// The screen as the box shows it, when TESSARON_SHOT_DIR names a folder.
void Shot(const char* name) {
  const char* dir = getenv("TESSARON_SHOT_DIR");
  if (!dir || !dir[0]) return;
  EXPECT_TRUE(tess::test::SaveScreenPng(std::string(dir) + "/" + name + ".png"));
}

void Press(unsigned long keysym) {
  g_walk->input.Key(keysym, true);
  g_walk->input.Key(keysym, false);
}

void Act(const plat::test::MsgBoxCall& call, plat::Dialog* box, int x, int y) {
  Walk& w = *g_walk;
  w.title = call.title;
  if (++w.calls > kCallLimit) {
    plat::DialogEnd(box, -1);
    return;
  }
  if (w.calls != kCallsBeforeAction) return;
  // The keys go to the window under the pointer (no window manager gives the focus).
  int bx = 0, by = 0, bw = 0, bh = 0;
  const int button = w.c->action == kClickNo ? plat::IDNO : w.c->yesNo ? plat::IDYES : plat::IDOK;
  ASSERT_TRUE(plat::test::ControlPixels(box, button, &bx, &by, &bw, &bh));
  w.input.MoveTo(x + bx + bw / 2, y + by + bh / 2);
  if (!w.again) {
    Shot(w.c->icon == plat::kIconError         ? "box-error"
         : w.c->icon == plat::kIconExclamation ? "box-exclamation"
         : w.c->yesNo                          ? "box-question"
                                               : "box-plain");
  }
  SDL_Event e{};
  switch (w.c->action) {
    case kEnter:
      Press(tess::test::XTestInput::kReturn);
      break;
    case kEscape:
      Press(tess::test::XTestInput::kEscape);
      break;
    case kClickNo:
      w.input.Left(true);
      w.input.Left(false);
      break;
    case kQuit:
      e.type = SDL_QUIT;
      SDL_PushEvent(&e);
      break;
    case kOtherWindowCloses:
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      e.window.windowID = SDL_GetWindowID(plat::SdlWindowOf(w.other));
      SDL_PushEvent(&e);
      break;
    case kOtherWindowClicked:
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.windowID = SDL_GetWindowID(plat::SdlWindowOf(w.other));
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = e.button.y = 10;
      SDL_PushEvent(&e);
      Press(tess::test::XTestInput::kReturn);
      break;
  }
}

int64_t Quiet(void*, const plat::Msg& msg) { return msg.id == plat::WM_CLOSE ? 0 : 1; }

TEST(PlatMsgBoxX11, TheBoxAnswersItsButtonsAndEndsOnARequestToEnd) {
  tess::test::X11VideoDriver driver;
  if (!driver.Use()) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  ASSERT_TRUE(plat::VideoInit());
  const char* text =
      "Could not save the player's profile to  /home/somebody/.local/share/Quorvane/Tessaron/"
      "Users/anna.usr  . \n\n The changes since it was last saved are kept only while the "
      "program runs. Ensure the disk is not full and has writing permission.";
  const Case cases[] = {
      {"Enter on an error box", plat::kIconError, false, kEnter, plat::IDOK, false},
      {"Enter on a question", plat::kIconNone, true, kEnter, plat::IDYES, false},
      {"a click on No", plat::kIconExclamation, true, kClickNo, plat::IDNO, false},
      {"Escape on a question", plat::kIconNone, true, kEscape, plat::IDNO, false},
      {"a quit on a question", plat::kIconNone, true, kQuit, plat::IDNO, true},
      {"the other window's close", plat::kIconExclamation, false, kOtherWindowCloses, plat::IDOK,
       true},
      {"a click on the other window", plat::kIconNone, false, kOtherWindowClicked, plat::IDOK,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::WindowDesc desc;
    desc.title = "other";
    desc.width = 200;
    desc.height = 100;
    desc.openGl = false;
    Walk walk;
    walk.c = &c;
    walk.other = plat::CreateWindow(desc, Quiet, nullptr);
    ASSERT_NE(walk.other, 0u);
    if (!walk.input.OpenDisplay()) TESS_SKIP_WITHOUT_DISPLAY() << "no X test extension";
    plat::test::ClearQueue();
    g_walk = &walk;
    plat::test::SetMsgBoxShownHook(Act);
    const int answer = plat::MessageBox(c.icon, "Problem Writing to User File", text, c.yesNo);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(walk.title, "Problem Writing to User File");
    EXPECT_EQ(plat::EndRequested(), c.endRequested);
    // Once the program is to end, a box waits for nobody: it is not shown, and answers as the
    // box above did; after an answer of the user's the next is shown.
    walk.calls = 0;
    walk.again = true;
    EXPECT_EQ(plat::MessageBox(c.icon, "Again", "A second box", c.yesNo), c.answer);
    EXPECT_EQ(walk.calls == 0, c.endRequested);
    // The request stands for the program: its window is asked to close.
    plat::Msg m;
    const bool closed = plat::TakeClose(&m);
    EXPECT_EQ(closed && m.win == walk.other, c.endRequested);
    bool clicked = false;
    while (plat::PumpOne(&m) == 2) clicked |= m.win == walk.other && m.id == plat::WM_LBUTTONDOWN;
    EXPECT_EQ(clicked, c.action == kOtherWindowClicked);
    plat::test::SetMsgBoxShownHook(nullptr);
    g_walk = nullptr;
    plat::DestroyWindow(walk.other);
    plat::test::ClearQueue();
  }
}

}  // namespace
