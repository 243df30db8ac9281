// The native window object on the platform's fake windows: placement, the control limit,
// the controls' callbacks through clicks in the message queue, and the ends of the loop.
#include "Engine/MWin/SWin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/NativeUi/PlatNativeWindow.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;

// The callbacks in these tests capture nothing, so they record into vectors at namespace scope,
// which SetUp empties before each test.
std::vector<int> g_pushed;
// Shared by the drop-down, which adds the row index, and the radio group, which adds 10 plus the
// button index, so one vector shows both who called and in what order.
std::vector<int> g_selections;

class SWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::test::UseFakeWindows(true);
    // The expected placements are worked out from this area: a window 400 wide is centred at (1280
    // - 400) / 2 = 440.
    plat::test::SetWorkArea(plat::Rect{0, 0, 1280, 1000});
    plat::test::ClearQueue();
    g_pushed.clear();
    g_selections.clear();
  }
  void TearDown() override {
    // A test may have closed its window already. One still open is destroyed while the fake
    // windows are in force, and the queue is emptied after that so no message reaches the next
    // test.
    if (win_.IsCreated()) win_.DestroyMainWindow();
    plat::test::ClearQueue();
    plat::test::UseFakeWindows(false);
  }
  // Passes on the result of CreateMainWindow, so it also fails while win_ still has a window. A
  // position of -1 asks for centring on that axis.
  bool Open(i32 x, i32 y, i32 w, i32 h) {
    SWinInfo info{};
    snprintf(info.title, sizeof info.title, "Test");
    info.x = x;
    info.y = y;
    info.width = w;
    info.height = h;
    // The grey comes back as 0xEF in the colour test: 0.94 * 255 = 239.7, cut down to 239.
    info.red = info.green = info.blue = 0.94f;
    return win_.CreateMainWindow(&info);
  }
  // A click at the middle of a control, through the window's message queue.
  void Click(u32 handle, int dx = 0, int dy = 0) {
    // An offset of 0 stands for the middle, so the control's own left or top edge can't be asked
    // for. The messages are just queued here; nothing reacts until Drain runs. A failed ASSERT
    // leaves this helper but not the calling test.
    int x, y, w, h;
    ASSERT_TRUE(plat::test::ControlRect(handle, &x, &y, &w, &h));
    const int64_t at = plat::MakePointParam(x + (dx ? dx : w / 2), y + (dy ? dy : h / 2));
    plat::test::InjectMsg(plat::Msg{win_.GetWindowHandle(), plat::WM_LBUTTONDOWN, 0, at});
    plat::test::InjectMsg(plat::Msg{win_.GetWindowHandle(), plat::WM_LBUTTONUP, 0, at});
  }
  void Drain() {
    // The result is 2 when a message was handled, 1 when the queue was empty and 0 when there is
    // no window or its loop has ended. Stopping at anything but 2 therefore also ends the wait
    // when a message closes the window.
    while (win_.ProcessAnyWindowsMessages() == 2) {
    }
  }
  SWin win_;
};

TEST_F(SWinTest, AWindowIsKeptInTheWorkAreaAndControlsInTheClientArea) {
  ASSERT_TRUE(Open(-1, -1, 2000, 2000));
  EXPECT_EQ(win_.GetX(), 0);
  EXPECT_EQ(win_.GetY(), 0);
  EXPECT_EQ(win_.GetWidth(), 1280);
  EXPECT_EQ(win_.GetHeight(), 1000);
  // The same object is used for the next window, and CreateMainWindow refuses while one is open.
  win_.DestroyMainWindow();

  ASSERT_TRUE(Open(-1, 900, 400, 200));
  EXPECT_EQ(win_.GetX(), (1280 - 400) / 2);
  EXPECT_EQ(win_.GetY(), 800);  // moved up to end at the work area's bottom
  // The whole 400 x 200 asked for is client area. The second row would end at 190 + 20 = 210, so
  // it moves to 200 - 20 = 180; the third is centred at (400 - 100) / 2 = 150 and (200 - 20) / 2 =
  // 90.
  struct Case {
    i32 x, y, w, h;
    i32 wantX, wantY, wantW, wantH;
  } cases[] = {
      {10, 10, 900, 20, 0, 10, 400, 20},    // wider than the client: cut and moved in
      {10, 190, 100, 20, 10, 180, 100, 20},  // past the bottom: moved up to end there
      {-1, -1, 100, 20, 150, 90, 100, 20},   // centred both ways
  };
  for (const Case& c : cases) {
    const i32 index = win_.AddButtonToWindow(SWIN_STATIC_TEXT, c.x, c.y, c.w, c.h, "t");
    ASSERT_GE(index, 0);
    const SWinControl* ctl = win_.GetControl(index);
    EXPECT_EQ(ctl->x, c.wantX);
    EXPECT_EQ(ctl->y, c.wantY);
    EXPECT_EQ(ctl->width, c.wantW);
    EXPECT_EQ(ctl->height, c.wantH);
  }
}

TEST_F(SWinTest, RefusalsAreLogged) {
  LogCapture log;
  // Has no window throughout, so its calls show the refusals before creation, while win_ shows
  // those of an open window.
  SWin none;
  EXPECT_FALSE(none.CreateMainWindow(nullptr));
  EXPECT_EQ(none.AddButtonToWindow(SWIN_STATIC_TEXT, 0, 0, 10, 10, "x"), -1);
  EXPECT_FALSE(none.QuitWindowLoop());
  EXPECT_EQ(none.ProcessAnyWindowsMessages(), 0);
  ASSERT_TRUE(Open(-1, -1, 300, 200));
  EXPECT_FALSE(win_.CreateMainWindow(nullptr));
  SWinInfo again{};
  EXPECT_FALSE(win_.CreateMainWindow(&again));
  EXPECT_EQ(win_.AddButtonToWindow(5, 0, 0, 10, 10, "x"), -1);
  const i32 group = win_.AddButtonToWindow(SWIN_RADIO_GROUP, 0, 0, 10, 10, "x");
  // A radio group has no native window of its own, just those of its buttons, so setting its text
  // is refused with "No window".
  EXPECT_FALSE(win_.SetButtonText(group, "y"));
  EXPECT_FALSE(win_.PushButtonSetCallback(group, nullptr));
  EXPECT_FALSE(win_.SetButtonTextAlign(group, 3));
  // Starts at the present count because the radio group already holds a place. The loop fills the
  // rest, and the next control must get -1.
  for (i32 i = win_.GetControlCount(); i < SWIN_MAX_CONTROLS; i++)
    EXPECT_GE(win_.AddButtonToWindow(SWIN_GROUP_BOX, 0, 0, 10, 10, "g"), 0);
  EXPECT_EQ(win_.AddButtonToWindow(SWIN_GROUP_BOX, 0, 0, 10, 10, "g"), -1);
  for (const char* line :
       {"( SWin::CreateMainWindow )    No info specified",
        "( SWin::CreateMainWindow )    Window already created",
        "( SWin::AddButtonToWindow )    No window", "( SWin::QuitWindowLoop )    No window",
        "( SWin::AddButtonToWindow )    Unknown button type 5",
        "( SWin::SetButtonText )    No window",
        "( SWin::PushButtonSetCallback )    Not a push button",
        "( SWin::AddButtonToWindow )    Too many buttons"})
    EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(SWinTest, TextsAlignmentAndTheStaticsColour) {
  ASSERT_TRUE(Open(-1, -1, 200, 60));
  const i32 status = win_.AddButtonToWindow(SWIN_STATIC_TEXT, 0, 20, 200, 20, "Updating");
  char text[64];
  ASSERT_TRUE(win_.GetButtonText(status, text, sizeof text));
  EXPECT_STREQ(text, "Updating");
  // The size includes the terminator: 4 bytes hold three characters and the zero.
  ASSERT_TRUE(win_.GetButtonText(status, text, 4));
  EXPECT_STREQ(text, "Upd");
  const u32 handle = win_.GetControl(status)->handle;
  EXPECT_EQ(plat::NativeControlStyle(handle), 0u);
  EXPECT_TRUE(win_.SetButtonTextAlign(status, SWIN_ALIGN_CENTRE));
  EXPECT_EQ(plat::NativeControlStyle(handle), u32{plat::kNwAlignCentre});
  // KEEP must leave the centring set just before; a style of 0 here would mean it had been taken
  // for left alignment.
  EXPECT_TRUE(win_.SetButtonTextAlign(status, SWIN_ALIGN_KEEP));
  EXPECT_EQ(plat::NativeControlStyle(handle), u32{plat::kNwAlignCentre});
  EXPECT_TRUE(win_.SetButtonText(status, "Checking"));
  ASSERT_TRUE(win_.GetButtonText(status, text, sizeof text));
  EXPECT_STREQ(text, "Checking");
  EXPECT_FALSE(win_.GetButtonText(7, text, sizeof text));
  // The static asks the window for its background, and gets the window's own colour.
  std::vector<uint32_t> px(200 * 60);
  ASSERT_TRUE(plat::test::PaintWindow(win_.GetWindowHandle(), px.data(), 200, 60));
  // Column 1, row 21 lies just inside the static, whose corner is at (0, 20), and left of its
  // centred text, so background is read there.
  EXPECT_EQ(px[21 * 200 + 1], 0xFFEFEFEFu);
  EXPECT_EQ(win_.WindowProc(plat::WM_CTLCOLORSTATIC, handle, 0), 0xEFEFEF);
}

TEST_F(SWinTest, ButtonsListsAndRadiosCallBackThroughTheQueue) {
  ASSERT_TRUE(Open(-1, -1, 300, 200));
  const i32 push = win_.AddPushButtonToWindow(10, 10, 80, 20, "Go", [](SWin*) {
    g_pushed.push_back(1);
  });
  const i32 list = win_.AddButtonToWindow(SWIN_DROP_DOWN, 100, 10, 100, 20, "");
  EXPECT_EQ(win_.GetControl(list)->height, 20);
  for (const char* row : {"Low", "Medium", "High"}) ASSERT_TRUE(win_.DropDownAddString(list, row));
  // The starting values of picked, pickedByte and radio differ from the expected ones, so the
  // checks show that the controls wrote to them.
  i32 picked = -1;
  u8 pickedByte = 0;
  // One choice is reported three ways: to the callback, to the i32 and to the byte.
  ASSERT_TRUE(win_.DropDownSetCallback(
      list, [](SWin*, i32 s) { g_selections.push_back(s); }, &picked, &pickedByte));
  const i32 group = win_.AddButtonToWindow(SWIN_RADIO_GROUP, 0, 0, 10, 10, nullptr);
  ASSERT_TRUE(win_.RadioGroupAddButton(group, 10, 100, 60, 20, "A"));
  ASSERT_TRUE(win_.RadioGroupAddButton(group, 80, 100, 60, 20, "B"));
  u8 radio = 9;
  ASSERT_TRUE(win_.RadioGroupSetCallback(group, [](SWin*, i32 k) { g_selections.push_back(10 + k); },
                                         &radio));
  Click(win_.GetControl(push)->handle);
  Drain();
  EXPECT_EQ(g_pushed, (std::vector<int>{1}));
  // Open the list, then pick its third row below the field.
  const u32 listHandle = win_.GetControl(list)->handle;
  Click(listHandle);
  Drain();
  int x, y, w, h;
  plat::test::ControlRect(listHandle, &x, &y, &w, &h);
  // The list opens right below the field with rows 17 pixels high. Skipping two rows and going 5
  // pixels further lands in the third, index 2.
  const int64_t row = plat::MakePointParam(x + 5, y + h + 2 * 17 + 5);
  // The press alone picks the row, so no button-up is sent.
  plat::test::InjectMsg(plat::Msg{win_.GetWindowHandle(), plat::WM_LBUTTONDOWN, 0, row});
  Drain();
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(pickedByte, 2);
  const u32 b = win_.GetControl(group)->radioHandles[1];
  Click(b);
  Drain();
  Click(b);  // already the selected one: no second call
  Drain();
  EXPECT_EQ(radio, 1);
  EXPECT_TRUE(plat::NativeControlChecked(b));
  EXPECT_FALSE(plat::NativeControlChecked(win_.GetControl(group)->radioHandles[0]));
  // The row gives 2 and the second radio button 10 + 1 = 11. A callback for the repeated click
  // would add another 11.
  EXPECT_EQ(g_selections, (std::vector<int>{2, 11}));
}

TEST_F(SWinTest, EscapeAndTheCloseBoxEndTheLoop) {
  for (u32 message : {plat::WM_KEYUP, plat::WM_CLOSE}) {
    ASSERT_TRUE(Open(-1, -1, 300, 200));
    EXPECT_EQ(win_.ProcessAnyWindowsMessages(), 1);
    const u64 w = message == plat::WM_KEYUP ? u64{plat::VK_ESCAPE} : u64{0};
    plat::test::InjectMsg(plat::Msg{win_.GetWindowHandle(), message, w, 0});
    // The message that ends the window still counts as handled, so this call returns 2 and the
    // next one 0.
    EXPECT_EQ(win_.ProcessAnyWindowsMessages(), 2);
    EXPECT_FALSE(win_.IsCreated());
    EXPECT_EQ(win_.ProcessAnyWindowsMessages(), 0);
    EXPECT_FALSE(plat::WindowExists(win_.GetWindowHandle()));
  }
  // A key other than Escape changes nothing; the loop's end by its own call.
  ASSERT_TRUE(Open(-1, -1, 300, 200));
  plat::test::InjectMsg(plat::Msg{win_.GetWindowHandle(), plat::WM_KEYUP, 'A', 0});
  EXPECT_EQ(win_.ProcessAnyWindowsMessages(), 2);
  EXPECT_TRUE(win_.IsCreated());
  EXPECT_TRUE(win_.QuitWindowLoop());
  // Quitting ends the loop but leaves the window standing, unlike Escape and the close box, which
  // destroy it as well.
  EXPECT_EQ(win_.ProcessAnyWindowsMessages(), 0);
  EXPECT_TRUE(win_.IsCreated());  // the caller destroys it
  win_.DestroyMainWindow();
  // A window made after the last one was destroyed works as the first did.
  ASSERT_TRUE(Open(-1, -1, 300, 200));
  // A result of 1 shows that the earlier quit does not carry over to the new window.
  EXPECT_EQ(win_.ProcessAnyWindowsMessages(), 1);
}

TEST_F(SWinTest, TheMultiLineTextScrolls) {
  ASSERT_TRUE(Open(-1, -1, 300, 200));
  std::string text;
  for (int i = 0; i < 40; i++) text += "line " + std::to_string(i) + "\r\n";
  const i32 edit = win_.AddButtonToWindow(SWIN_EDIT, 10, 10, 200, 120, text.c_str());
  const u32 handle = win_.GetControl(edit)->handle;
  std::vector<uint32_t> px(300 * 200);
  ASSERT_TRUE(plat::test::PaintWindow(win_.GetWindowHandle(), px.data(), 300, 200));
  EXPECT_EQ(plat::test::EditFirstLine(handle), 0);
  // The offsets count from the edit's corner. The bars are 16 pixels thick, so this is 8 in from
  // the right edge and, above the horizontal bar's 16, another 8 up: the middle of the arrow.
  Click(handle, 200 - 8, 120 - 16 - 8);  // the vertical bar's down arrow
  Drain();
  EXPECT_EQ(plat::test::EditFirstLine(handle), 1);
  // Keys and wheel messages are addressed to the main window, as the clicks are, yet it is the
  // edit that scrolls.
  plat::test::InjectMsg(plat::Msg{win_.GetWindowHandle(), plat::WM_KEYDOWN, plat::VK_END, 0});
  Drain();
  const int last = plat::test::EditFirstLine(handle);
  // The exact line depends on how many fit in the edit, so just a lower bound is checked and the
  // value is kept for the steps below.
  EXPECT_GT(last, 30);
  plat::test::InjectMsg(plat::Msg{win_.GetWindowHandle(), plat::WM_KEYDOWN, plat::VK_NEXT, 0});
  Drain();
  EXPECT_EQ(plat::test::EditFirstLine(handle), last);  // never past the end
  // The wheel's turn sits in the upper 16 bits of the parameter. One notch of +120 scrolls up
  // three lines.
  plat::test::InjectMsg(plat::Msg{win_.GetWindowHandle(), plat::WM_MOUSEWHEEL,
                                  static_cast<u64>(static_cast<uint16_t>(120)) << 16, 0});
  Drain();
  EXPECT_EQ(plat::test::EditFirstLine(handle), last - 3);
  char back[15];
  EXPECT_TRUE(win_.GetButtonText(edit, back, sizeof back));
  EXPECT_STREQ(back, "line 0\r\nline 1");
}

}  // namespace
