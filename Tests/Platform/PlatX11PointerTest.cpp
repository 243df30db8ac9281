// The pointer on a real X server (run under xvfb-run), driven by the server's test
// extension as a user's mouse would be; skipped without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/PlatCore.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"
#include "Tests/Support/XTestInput.h"

namespace {

std::vector<plat::Msg> g_received;

int64_t Record(void*, const plat::Msg& msg) {
  g_received.push_back(msg);
  return plat::DefaultProc(msg);
}

using FakeInput = tess::test::XTestInput;

class PlatX11Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!driver_.Use()) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
    ASSERT_TRUE(plat::VideoInit());
    plat::WindowDesc desc;
    desc.title = "pointer";
    desc.x = 100;
    desc.y = 100;
    desc.width = 300;
    desc.height = 200;
    desc.openGl = false;
    win_ = plat::CreateWindow(desc, Record, nullptr);
    ASSERT_NE(win_, 0u);
    if (!input_.Open(plat::SdlWindowOf(win_))) TESS_SKIP_WITHOUT_DISPLAY() << "no X test extension";
    Drain();
  }
  void TearDown() override {
    if (win_) plat::DestroyWindow(win_);
    plat::test::ClearQueue();
  }
  // The ids of the messages waiting now, each handed to the window as the frame loop does.
  std::vector<uint32_t> Drain() {
    std::vector<uint32_t> ids;
    plat::Msg m;
    while (plat::PumpOne(&m) == 2) {
      ids.push_back(m.id);
      plat::Dispatch(m);
    }
    return ids;
  }
  static bool Has(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  tess::test::X11VideoDriver driver_;
  FakeInput input_;
  plat::WinId win_ = 0;
};

TEST_F(PlatX11Pointer, ADragReleasedOutsideTheWindowGivesNoButtonOrMoveMessage) {
  int x = 0, y = 0;
  input_.MoveTo(150, 150);
  ASSERT_TRUE(plat::CursorPos(win_, &x, &y));
  EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({50, 50}));
  EXPECT_TRUE(Has(Drain(), plat::WM_MOUSEMOVE));
  ASSERT_TRUE(plat::TrackMouseLeave(win_));
  input_.Left(true);
  EXPECT_TRUE(Has(Drain(), plat::WM_LBUTTONDOWN));

  input_.MoveTo(600, 150);
  EXPECT_TRUE(Has(Drain(), plat::WM_MOUSELEAVE));
  input_.MoveTo(650, 170);
  input_.Left(false);
  // Without capture, as on Windows: the release outside and what follows it stay unseen;
  // the engine's poll finds the button up and the pointer outside.
  EXPECT_EQ(Drain(), std::vector<uint32_t>{});
  EXPECT_EQ(plat::GlobalButtons() & plat::kButtonLeft, 0u);
  ASSERT_TRUE(plat::CursorPos(win_, &x, &y));
  EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({550, 70}));

  // Coming back in, the window has the pointer again.
  input_.MoveTo(160, 160);
  EXPECT_TRUE(Has(Drain(), plat::WM_MOUSEMOVE));
}

}  // namespace

namespace {

TEST_F(PlatX11Pointer, EachLeaveAskedForArrivesOnceAndTheWheelCountsNotches) {
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    input_.MoveTo(150 + round, 150);
    EXPECT_TRUE(Has(Drain(), plat::WM_MOUSEMOVE));
    ASSERT_TRUE(plat::TrackMouseLeave(win_));
    input_.MoveTo(50, 50);
    input_.MoveTo(40, 60);
    std::vector<uint32_t> ids = Drain();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), plat::WM_MOUSELEAVE), 1);
  }
  input_.MoveTo(150, 150);
  Drain();
  g_received.clear();
  input_.button(input_.display, 4, 1, 0);  // the wheel turned away from the user: up
  input_.button(input_.display, 4, 0, 0);
  input_.sync(input_.display, 0);
  Drain();
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].id, plat::WM_MOUSEWHEEL);
  EXPECT_EQ(plat::WheelDelta(g_received[0].w), plat::kWheelDelta);
}

}  // namespace
