/*
 * Drives the program's window with messages and checks what they cause: input events, key states,
 * the order of program callbacks and device creations, and what the window system was asked to do.
 * StartWithDevice gives a running program, Send hands a message to its window, and InjectMsg
 * queues one for the pump to find. Calls(), WindowLog() and the log keep growing, so a test clears
 * them just before the step it measures. Some tests start the program several times; they delete
 * program_ and null it before the next start.
 */
#include <gtest/gtest.h>

#include "Engine/Core/EngScreenSize.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/Window/ComDxWin.h"
#include "Tests/Support/EngWindowFixture.h"

namespace tess::test {
namespace {

using plat::MakePointParam;

TEST_F(EngWindowTest, WindowProcedureTurnsMessagesIntoEventsAndKeyStates) {
  // A message may give an event, a key state, both or neither. State 2 is down and 0 is up. Mouse
  // buttons are numbered 0, 1, 2 in the events but use entries 1, 2 and 4 of the key table, which
  // are their virtual key codes.
  struct Case {
    const char* name;
    u32 id;
    u64 w;
    i64 l;
    std::vector<InputEvent> events;
    i32 key;  // table entry to check, -1 none
    u8 state;
  };
  // The order matters, since the key table keeps its state from one row to the next: a release is
  // seen as a change only after its press. The wheel distance sits in the upper 16 bits. One notch
  // of 120 gives 3 and half a notch gives 0, not 1, though the event is still sent. For -120 the
  // value is cut to 16 bits before the shift so that its sign does not fill the bits above.
  const Case cases[] = {
      {"Alt down", plat::WM_SYSKEYDOWN, plat::VK_MENU, 0, {}, 18, 2},
      {"Alt up", plat::WM_SYSKEYUP, plat::VK_MENU, 0, {}, 18, 0},
      {"F10 down", plat::WM_SYSKEYDOWN, plat::VK_F10, 0, {}, 121, 2},
      {"F12 up", plat::WM_SYSKEYUP, plat::VK_F12, 0, {}, 123, 0},
      {"other system key", plat::WM_SYSKEYDOWN, 'X', 0, {}, 'X', 0},
      {"key down", plat::WM_KEYDOWN, 'A', 0, {{EIE_KEY_DOWN, 'A', 0}}, 'A', 2},
      {"key up", plat::WM_KEYUP, 'A', 0, {{EIE_KEY_UP, 'A', 0}}, 'A', 0},
      {"char", plat::WM_CHAR, 0xE9, 0, {{EIE_CHAR, 0xE9, 0}}, -1, 0},
      {"wheel notch up", plat::WM_MOUSEWHEEL, 120u << 16, 0, {{EIE_MOUSE_WHEEL, 3, 2}}, -1, 0},
      {"half a notch", plat::WM_MOUSEWHEEL, 60u << 16, 0, {{EIE_MOUSE_WHEEL, 0, 2}}, -1, 0},
      {"notch down",
       plat::WM_MOUSEWHEEL,
       static_cast<u64>(static_cast<u16>(-120)) << 16,
       0,
       {{EIE_MOUSE_WHEEL, -3, 2}},
       -1,
       0},
      {"left down", plat::WM_LBUTTONDOWN, 0, 0, {{EIE_MOUSE_BUTTON, 0, 1}}, 1, 2},
      {"left up", plat::WM_LBUTTONUP, 0, 0, {{EIE_MOUSE_BUTTON, 0, 0}}, 1, 0},
      {"right down", plat::WM_RBUTTONDOWN, 0, 0, {{EIE_MOUSE_BUTTON, 1, 1}}, 2, 2},
      {"middle down", plat::WM_MBUTTONDOWN, 0, 0, {{EIE_MOUSE_BUTTON, 2, 1}}, 4, 2},
      {"middle up", plat::WM_MBUTTONUP, 0, 0, {{EIE_MOUSE_BUTTON, 2, 0}}, 4, 0},
      {"double click", plat::WM_LBUTTONDBLCLK, 0, 0, {{EIE_MOUSE_DOUBLE_CLICK, 0, 0}}, -1, 0},
      {"move with negative y",
       plat::WM_MOUSEMOVE,
       0,
       MakePointParam(5, -7),
       {{EIE_MOUSE_MOVE, 5, -7}},
       -1,
       0},
  };
  RecordingProgram* p = StartWithDevice(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Events pile up in the program, so each row starts from an empty list.
    p->inputs.clear();
    Send(c.id, c.w, c.l);
    EXPECT_EQ(p->inputs, c.events);
    if (c.key >= 0) {
      EXPECT_EQ(EngKeyStateTable[c.key], c.state);
    }
  }
  // None of these messages, Alt and F10 included, may set off a rebuild of the window or its
  // graphics objects.
  EXPECT_TRUE(CallsStarting("Pre").empty());
}

TEST_F(EngWindowTest, ABurstOfMovesArrivesAsOneEventAndThePumpReportsWhatItFound) {
  RecordingProgram* p = StartWithDevice(true);
  plat::WinId win = p->window->systemWindow;
  for (int i = 1; i <= 5; i++)
    plat::test::InjectMsg(plat::Msg{win, plat::WM_MOUSEMOVE, 0, MakePointParam(i * 10, i)});
  // One pump call takes the whole burst and returns 1 for having found something. Only the last
  // position, (50, 5), reaches the program; the four before it are dropped.
  EXPECT_EQ(ComDxWinPumpMessage(), 1);
  EXPECT_EQ(ComDxWinPumpMessage(), 0);  // nothing waiting is never the quit message
  EXPECT_EQ(p->inputs, (std::vector<InputEvent>{{EIE_MOUSE_MOVE, 50, 5}}));
}

TEST_F(EngWindowTest, AReleaseOutsideTheWindowClearsTheButtonWithoutAnEvent) {
  RecordingProgram* p = StartWithDevice(true);
  EngWindow* w = p->window;
  // SetPointer works in screen coordinates, hence the window's x is added, while the message below
  // carries client coordinates.
  plat::test::SetPointer(w->settings.x + 10, 20, plat::kButtonLeft);
  Send(plat::WM_MOUSEMOVE, 0, MakePointParam(10, 20));  // entering re-reads the buttons
  EXPECT_EQ(EngKeyStateTable[1], 2);
  EXPECT_EQ(w->mouseOutside, 0);
  plat::Rect r;
  ASSERT_TRUE(plat::GetOuterRect(w->systemWindow, &r));
  // The button is still held as the pointer leaves, so the state of 2 goes along with it to the
  // outside.
  plat::test::SetPointer(r.left - 30, r.top + 20, plat::kButtonLeft);
  Send(plat::WM_MOUSELEAVE);
  EXPECT_EQ(w->mouseOutside, 1);
  p->inputs.clear();
  plat::test::SetPointer(r.left - 40, r.top + 20, 0);
  // The window gets no button message for a release outside it, so the tick has to find it by
  // polling the pointer. Otherwise the button would count as held until the mouse came back.
  p->DoTick();
  EXPECT_EQ(EngKeyStateTable[1], 0);
  EXPECT_EQ(w->leftReleasedOutside, 1);
  p->DoTick();  // the pointer stood still: nothing more
  // The position is relative to the window, so 40 to the left of it is -40. Only the first tick
  // reports it, and the release itself adds no event.
  EXPECT_EQ(p->inputs, (std::vector<InputEvent>{{EIE_MOUSE_MOVE, -40, 20}}));
}

TEST_F(EngWindowTest, AltEnterTogglesWithoutTheDeviceInitSlots) {
  RecordingProgram* p = StartWithDevice(true, 1000, 700);
  plat::WinId before = p->window->systemWindow;
  plat::test::WindowLog().clear();
  Send(plat::WM_SYSKEYDOWN, plat::VK_MENU);
  // Return together with Alt is used up by the toggle, and neither key reaches the program as
  // input.
  Send(plat::WM_SYSKEYDOWN, plat::VK_RETURN);
  EXPECT_TRUE(p->inputs.empty());
  // The program lets go of its graphics objects before the device is released, and the device is
  // released before the window goes. Building up runs the other way: window, device, objects, and
  // only then the news of the changed size.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"PreDestroyGraphicsObjectsCB", "DestroyGraphicsObjects",
                                      "device release", "PostDestroyGraphicsObjectsCB",
                                      "PreCreateWindowCB", "device create 1024x768 fullscreen",
                                      "PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
                                      "PostCreateGraphicsObjectsCB", "DisplaySizeChanged"}));
  // The mode change makes a new window and does not restyle the old one, so a handle kept from
  // before is no longer valid.
  EXPECT_NE(p->window->systemWindow, before);
  EXPECT_EQ(plat::test::WindowLog(),
            (std::vector<std::string>{"destroy", "create fullscreen 1024x768"}));
  // Destroying the old window must not count as closing the program, although a real close goes
  // through a destroy as well.
  EXPECT_EQ(p->quit, 0);
  EXPECT_EQ(g_EngScreenWindowed, 0);
  // And back: the desktop's depth, the full-screen size kept as the client size.
  Calls().clear();
  Send(plat::WM_SYSKEYDOWN, plat::VK_RETURN);
  EXPECT_EQ(g_EngScreenWindowed, 1);
  EXPECT_EQ(g_EngMiscScreenWidth, 1024);
  EXPECT_EQ(CallsStarting("device create"),
            (std::vector<std::string>{"device create 1024x768 windowed"}));
}

TEST_F(EngWindowTest, AFullScreenModeTheDisplayRefusesLeavesTheProgramInAWindow) {
  RecordingProgram* p = StartWithDevice(true, 1000, 700);
  plat::test::WindowLog().clear();
  Calls().clear();
  log_.Clear();
  // Only the next creation fails, so the fallback window can be made straight after it.
  plat::test::FailNextCreateWindow();  // the display cannot take the mode
  Send(plat::WM_SYSKEYDOWN, plat::VK_RETURN);
  EXPECT_EQ(g_EngScreenWindowed, 1);
  EXPECT_EQ(p->quit, 0);
  // The old window is already gone when the mode is refused, so the program has to make another
  // one. It is windowed but has the full-screen size of 1024x768, not the 1000x700 it started
  // with.
  EXPECT_EQ(plat::test::WindowLog(),
            (std::vector<std::string>{"destroy", "create windowed 1024x768"}));
  EXPECT_EQ(CallsStarting("device create"),
            (std::vector<std::string>{"device create 1024x768 windowed"}));
  // A refused mode is no fatal error: no message box appears, and the log gets exactly one line
  // about it.
  EXPECT_TRUE(CallsStarting("box").empty());
  std::vector<std::string> refused;
  for (const std::string& line : log_.Lines())
    if (line.find("full screen") != std::string::npos) refused.push_back(line);
  EXPECT_EQ(refused, (std::vector<std::string>{
                         " <ERROR>  ( CreateWindow )    Could not set the full screen mode 1024x768"}));
  // The next Alt+Enter asks for full screen again.
  Send(plat::WM_SYSKEYDOWN, plat::VK_RETURN);
  EXPECT_EQ(g_EngScreenWindowed, 0);
}

TEST_F(EngWindowTest, FocusLossInFullScreenDestroysAndReturnRecreates) {
  struct Case {
    bool windowed;
    std::vector<std::string> lose, regain;
  };
  // In full screen the device is given up before the program hears that it is inactive, and it is
  // back before the program hears that it is active. In a window the device stays and only the
  // notice is sent.
  const Case cases[] = {
      {false,
       {"PreDestroyGraphicsObjectsCB", "DestroyGraphicsObjects", "device release",
        "PostDestroyGraphicsObjectsCB", "ActivationChanged(0)"},
       {"device create 800x600 fullscreen", "PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
        "PostCreateGraphicsObjectsCB", "ActivationChanged(1)"}},
      {true, {"ActivationChanged(0)"}, {"ActivationChanged(1)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowed);
    StartWithDevice(c.windowed);
    plat::test::WindowLog().clear();
    Send(plat::WM_ACTIVATE, plat::WA_INACTIVE);
    EXPECT_EQ(Calls(), c.lose);
    Send(plat::WM_ACTIVATE, plat::WA_INACTIVE);  // the same state again changes nothing
    // Calls() has not been cleared since the first loss, so an equal list means that the repeated
    // message added nothing.
    EXPECT_EQ(Calls(), c.lose);
    Calls().clear();
    Send(plat::WM_ACTIVATE, plat::WA_CLICKACTIVE);
    EXPECT_EQ(Calls(), c.regain);
    const std::vector<std::string> none,
        minimiseAndBack = {"minimise", "restore", "style fullscreen"};
    // The full-screen window is minimised on losing the focus, then restored and given its
    // full-screen style again on return. A windowed one is left alone.
    EXPECT_EQ(plat::test::WindowLog(), c.windowed ? none : minimiseAndBack);
    // The next round starts a program of its own, so this one has to go first, and the pointer
    // must not be left dangling.
    delete program_;
    program_ = nullptr;
  }
}

TEST_F(EngWindowTest, AChangedClientSizeRecreatesTheDevice) {
  RecordingProgram* p = StartWithDevice(true);
  // The end of a drag comes after plain moves too. Only a client size that differs from the
  // current one is worth a new device.
  Send(plat::WM_EXITSIZEMOVE);  // the same size: nothing
  EXPECT_TRUE(Calls().empty());
  plat::test::SetClientSize(p->window->systemWindow, 900, 500);
  // The window itself stays, so the list has no window callback; only the device and what depends
  // on it are remade.
  Send(plat::WM_EXITSIZEMOVE);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "PreDestroyGraphicsObjectsCB", "DestroyGraphicsObjects", "device release",
                         "PostDestroyGraphicsObjectsCB", "device create 900x500 windowed",
                         "PreCreateGraphicsObjectsCB", "CreateGraphicsObjectsCB",
                         "PostCreateGraphicsObjectsCB", "DisplaySizeChanged"}));
  // The ratio is the real width over the 640 virtual units, and it must follow the new size for
  // positions to stay right.
  EXPECT_FLOAT_EQ(g_EngMiscRatioX, 900.0f / 640.0f);
  Calls().clear();
  Send(plat::WM_SIZE, plat::SIZE_MINIMIZED);  // a minimised window has no size to take
  EXPECT_TRUE(CallsStarting("device").empty());
}

TEST_F(EngWindowTest, AFailedToggleEndsThroughTheFatalExit) {
  // The child runs afresh: forked from a process in which earlier tests left the GL driver's
  // threads, its exit through the window's tear-down can crash on what those threads held.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartWithDevice(true);
  StubDevice::failNextCreate = true;
  // The statement runs only in the child, which in this style repeats the test from its start and
  // so makes its own program and sets failNextCreate itself. The pattern is matched against the
  // child's error output, and the exit code must be 255.
  EXPECT_EXIT(Send(plat::WM_SYSKEYDOWN, plat::VK_RETURN), testing::ExitedWithCode(255),
              "box INTERNAL PROGRAM ERROR : Reason:\n\n.*Toggle fullscreen/window mode failed");
}

TEST_F(EngWindowTest, CloseSavesThePositionAndQuitsTheWaits) {
  RecordingProgram* p = StartWithDevice(true);
  EngWindow* w = p->window;
  plat::Rect r;
  // The outer rectangle is read before the close, as there is no window left to ask afterwards.
  ASSERT_TRUE(plat::GetOuterRect(w->systemWindow, &r));
  Send(plat::WM_CLOSE);
  EXPECT_EQ(p->quit, 1);
  EXPECT_EQ(w->systemWindow, 0u);
  i32 x = 0, y = 0;
  // The answer now comes from the position saved during the close; the settings can still be
  // written from it with the window gone.
  EXPECT_TRUE(w->GetWindowPos(&x, &y));
  EXPECT_EQ(x, r.left);
  EXPECT_EQ(y, r.top);
  // Without its window, client coordinates have nothing to refer to: the pointer stays.
  plat::test::SetPointer(700, 500, 0);
  w->SetCursorPos(5, 5);
  // x and y still hold the saved position from above, so their staying equal shows that
  // GetCursorPos wrote nothing to them.
  w->GetCursorPos(&x, &y);
  EXPECT_EQ(std::vector<i32>({x, y}), std::vector<i32>({r.left, r.top}));
  ASSERT_TRUE(plat::CursorPos(0, &x, &y));
  EXPECT_EQ(std::vector<i32>({x, y}), std::vector<i32>({700, 500}));
  // The destroy posted the quit message: a wait that pumps (a log-in, a join) stops at it.
  f64 before = clock_.seconds;
  // False tells the caller that the wait was cut short by the quit message, which is why less than
  // the full second has passed.
  EXPECT_FALSE(EngMiscWaitAndProcessMessages(1.0));
  EXPECT_LT(clock_.seconds - before, 1.0);
  // That wait took the quit message off the queue, so later waits run their full time and return
  // true again.
  EXPECT_TRUE(EngMiscWaitAndProcessMessages(0.0));
  f64 start = clock_.seconds;
  EXPECT_TRUE(EngMiscWaitAndProcessMessages(0.5));
  EXPECT_GE(clock_.seconds - start, 0.5);
}

TEST_F(EngWindowTest, WindowsAreLimitedToTheWorkAreaAndCentredUnlessPlaced) {
  struct Case {
    i32 x, y, width, height;
    plat::Rect expect;
  };
  plat::test::SetWorkArea(plat::Rect{0, 40, 1280, 1024});  // a task bar on top
  // A -1 in either coordinate centres both: in the first row x 10 is ignored. The work area is
  // 1280 x 984 from y 40, which gives (1280 - 800) / 2 = 240 and 40 + (984 - 600) / 2 = 232. A
  // size too large is cut to the work area.
  const Case cases[] = {
      {10, -1, 800, 600, {240, 232, 1040, 832}},
      {10, 20, 800, 600, {10, 20, 810, 620}},
      {-1, -1, 2000, 1200, {0, 40, 1280, 1024}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    program_ = new RecordingProgram;
    EngWindowSettings s;
    s.x = c.x, s.y = c.y, s.width = c.width, s.height = c.height;
    u8 result = 0;
    ASSERT_NE(program_->CreateMainWindow("T", s, &result), nullptr);
    plat::Rect r;
    ASSERT_TRUE(plat::GetOuterRect(program_->window->systemWindow, &r));
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
              std::vector<int>({c.expect.left, c.expect.top, c.expect.right, c.expect.bottom}));
    // There is no frame in this test, so the outer width is the client width as well.
    EXPECT_EQ(g_EngMiscScreenWidth, c.expect.right - c.expect.left);
    delete program_;
    program_ = nullptr;
  }
}

TEST_F(EngWindowTest, WithAFrameTheClientSizeIsKeptAndASavedPositionComesBackUnchanged) {
  plat::test::SetWorkArea(plat::Rect{0, 40, 1280, 1024});
  // The frame is 30 on top and 4 on the other sides, which adds 8 to the width and 34 to the
  // height.
  plat::test::SetFrame(30, 4, 4, 4);
  struct Case {
    i32 x, y, width, height;
    plat::Rect outer;
    i32 clientWidth, clientHeight;
  };
  // A client area of 800 x 600 needs 808 x 634 outside, so from (10, 20) the window ends at (818,
  // 654). Centred, it starts at (1280 - 808) / 2 = 236 and 40 + (984 - 634) / 2 = 215. The
  // oversized one fills the work area, and the frame leaves 1272 x 950 for the client.
  const Case cases[] = {
      {10, 20, 800, 600, {10, 20, 818, 654}, 800, 600},
      {-1, -1, 800, 600, {236, 215, 1044, 849}, 800, 600},  // the outer size is centred
      {-1, -1, 2000, 1200, {0, 40, 1280, 1024}, 1272, 950},  // the frame fits too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EngWindowSettings s;
    s.x = c.x, s.y = c.y, s.width = c.width, s.height = c.height;
    // The game saves the position at the close and asks for it at the next start.
    for (int start = 0; start < 2; start++) {
      program_ = new RecordingProgram;
      u8 result = 0;
      ASSERT_NE(program_->CreateMainWindow("T", s, &result), nullptr);
      EngWindow* w = program_->window;
      plat::Rect r;
      ASSERT_TRUE(plat::GetOuterRect(w->systemWindow, &r));
      EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
                std::vector<int>({c.outer.left, c.outer.top, c.outer.right, c.outer.bottom}));
      EXPECT_EQ(std::vector<i32>({g_EngMiscScreenWidth, g_EngMiscScreenHeight}),
                std::vector<i32>({c.clientWidth, c.clientHeight}));
      Send(plat::WM_CLOSE);
      // The outer corner is saved and used as such at the second start. Saving the client corner
      // instead would move the window by 4 and 30 at every start. It must be read before the
      // program, and the window with it, is deleted.
      ASSERT_TRUE(w->GetWindowPos(&s.x, &s.y));
      // The queue outlives the program, so the next start would otherwise find this message
      // waiting.
      plat::test::ClearQueue();  // the quit message of the close
      delete program_;
      program_ = nullptr;
    }
  }
}

TEST_F(EngWindowTest, CursorFileNamesThatDoNotFitAreRefused) {
  RecordingProgram* p = StartWithDevice(true);
  // The limit is 128 bytes with the terminator: 127 characters just fit and 128 do not. An empty
  // name is refused with the same message.
  for (size_t length : {size_t{127}, size_t{128}, size_t{200}, size_t{0}}) {
    SCOPED_TRACE(length);
    log_.Clear();
    std::string name(length, 'c');
    bool ok = ComDxWinSetupTextureCursor(p->window, name.c_str(), 0, 0, 32, 32, 1, 0, 0);
    EXPECT_EQ(ok, length > 0 && length < 128);
    EXPECT_EQ(log_.Contains("( ComDxWinSetupTextureCursor )    Invalid Filename"), !ok);
    if (ok) {
      EXPECT_EQ(std::string(p->window->cursor.fileName), name);
    }
  }
  // The drawn cursor replaces the system one, which comes back while the mouse is outside.
  EXPECT_LT(plat::test::CursorCount(), 0);
  EXPECT_EQ(p->window->cursorShown, 1);
  // The move puts the mouse inside the window first, so that the following message is a real
  // change from inside to outside.
  Send(plat::WM_MOUSEMOVE, 0, MakePointParam(1, 1));
  Send(plat::WM_MOUSELEAVE);
  EXPECT_GT(plat::test::CursorCount(), 0);
}

}  // namespace
}  // namespace tess::test
