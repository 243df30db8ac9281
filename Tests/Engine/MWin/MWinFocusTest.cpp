// Tab moves the pointer of the main window to the next clickable button, which the next
// pointer move makes the hovered one; Shift+Tab goes back. Over the fake windows.
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Window/ComDxWin.h"
#include "Tests/Engine/MWin/MWinFixture.h"
#include "Tests/Support/EngWindowFixture.h"

namespace tess::test {
namespace {

class MWinFocusTest : public EngWindowTest {
 protected:
  void SetUp() override {
    EngWindowTest::SetUp();
    StartWithDevice(true, 640, 480);
    mw = new MWin();
    mw->Startup();
    MWinWindowInfo info = WindowInfo(0, 0, 640, 480);
    MWinWindow* w = mw->GetDesktop()->AddCollection("Main")->AddWindow("W", &info);
    for (const char* id : {"A", "Label", "B", "C"}) {
      MWinButton* b =
          w->AddButton(id, id[1] ? MWIN_BUTTON_TEXT : MWIN_BUTTON_BASIC, "MWIN_TEXBUT_NONE", id, 10,
                       10 + 40 * f32(buttons.size()), 60, 20);
      buttons.push_back(b);
    }
  }
  void TearDown() override {
    delete mw;
    EngKeyStateTable[0x10] = 0;
    EngWindowTest::TearDown();
  }
  // Tab (with Shift or not), then the pointer move that follows it.
  std::string Tab(bool shift) {
    EngKeyStateTable[0x10] = shift ? 2 : 0;
    EXPECT_TRUE(mw->HandleInput(MWIN_EVENT_KEY_DOWN, 9, 0));
    mw->ButtonsChanged();
    for (MWinButton* b : buttons)
      if (b->mouseOver) return b->id;
    return "";
  }
  MWin* mw = nullptr;
  std::vector<MWinButton*> buttons;
};

TEST_F(MWinFocusTest, TabSkipsLabelsAndWrapsBothWays) {
  // With nothing hovered the search starts after the first button.
  EXPECT_EQ(Tab(false), "B");
  EXPECT_EQ(Tab(false), "C");
  EXPECT_EQ(Tab(false), "A");
  EXPECT_EQ(Tab(true), "C");
  EXPECT_EQ(Tab(true), "B");
  EXPECT_EQ(Tab(true), "A");
}

}  // namespace
}  // namespace tess::test
