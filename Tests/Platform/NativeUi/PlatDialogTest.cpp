// The native dialog's keys and controls as a user meets them, on a small template; and what a
// dialog does where no window can be shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/PlatMsg.h"
#include "Tests/Support/TestSupport.h"

namespace {
using plat::Dialog;

enum : int { kGo = 10, kOther = 11, kList = 12, kRadioA = 13, kRadioB = 14 };
const plat::DlgItem kItems[] = {
    {1, plat::kDlgText, "A label", 5, 5, 60, 8},
    {kOther, plat::kDlgButton, "&Other", 5, 20, 40, 14},
    {kList, plat::kDlgList, nullptr, 50, 20, 60, 60},
    {kRadioA, plat::kDlgRadio, "A", 5, 40, 30, 14},
    {kRadioB, plat::kDlgRadio, "B", 40, 40, 30, 14},
    {kGo, plat::kDlgDefaultButton, "&Go", 5, 80, 100, 16},
};
const plat::DlgTemplate kTemplate{"t", 120, 100, kItems, 6};

std::vector<int> g_commands;
void (*g_script)(Dialog*) = nullptr;

void Proc(Dialog* d, uint32_t msg, int id, void*) {
  if (msg == plat::WM_INITDIALOG) {
    for (const char* row : {"one", "two", "three"}) plat::DialogListAdd(d, kList, row);
    plat::DialogListSelect(d, kList, 0);
    return;
  }
  g_commands.push_back(id);
  if (id == kGo) plat::DialogEnd(d, 7);
  if (id == plat::kDlgIdCancel) plat::DialogEnd(d, -1);
}

class PlatDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    g_commands.clear();
    plat::test::SetDialogResponder([](Dialog* d) { g_script(d); });
  }
  void TearDown() override { plat::test::SetDialogResponder(nullptr); }
};

TEST_F(PlatDialog, KeysMoveTheFocusPressButtonsAndStepLists) {
  static int selection = -1;
  static std::string otherText;
  g_script = [](Dialog* d) {
    otherText = plat::DialogGetText(d, kOther);
    plat::test::Key(d, plat::VK_TAB);    // Other
    plat::test::Key(d, plat::VK_SPACE);  // pressed
    plat::test::Key(d, plat::VK_TAB);    // the list
    plat::test::Key(d, plat::VK_DOWN);
    plat::test::Key(d, plat::VK_DOWN);
    plat::test::Key(d, plat::VK_DOWN);  // no row past the last
    selection = plat::DialogListSelection(d, kList);
    plat::test::Key(d, plat::VK_RETURN);  // a list has the focus: the default button answers
  };
  EXPECT_EQ(plat::DialogRun(kTemplate, Proc, nullptr), 7);
  EXPECT_EQ(otherText, "Other") << "the key mark is not shown as text";
  EXPECT_EQ(selection, 2);
  EXPECT_EQ(g_commands, (std::vector<int>{kOther, kList, kList, kGo}));
}

TEST_F(PlatDialog, EscapeClosesAnOpenListBeforeItCancels) {
  static int selection = -1;
  g_script = [](Dialog* d) {
    plat::test::Click(d, kList);  // dropped
    plat::test::Key(d, plat::VK_DOWN);
    plat::test::Key(d, plat::VK_ESCAPE);  // closes the list, nothing chosen
    selection = plat::DialogListSelection(d, kList);
    plat::test::Key(d, plat::VK_ESCAPE);
  };
  EXPECT_EQ(plat::DialogRun(kTemplate, Proc, nullptr), -1);
  EXPECT_EQ(selection, 0);
  EXPECT_EQ(g_commands, (std::vector<int>{plat::kDlgIdCancel}));
}

TEST_F(PlatDialog, RadiosCheckOneAtATimeAndDisabledControlsTakeNothing) {
  static bool a = false, b = false;
  g_script = [](Dialog* d) {
    plat::test::Click(d, kRadioA);
    plat::test::Click(d, kRadioB);
    a = plat::DialogIsChecked(d, kRadioA);
    b = plat::DialogIsChecked(d, kRadioB);
    plat::DialogEnable(d, kGo, false);
    plat::test::Click(d, kGo);
    plat::test::Key(d, plat::VK_RETURN);
    plat::test::Select(d, kList, 1);
  };  // left open: ends as Escape does
  EXPECT_EQ(plat::DialogRun(kTemplate, Proc, nullptr), -1);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(g_commands, (std::vector<int>{kRadioA, kRadioB, kList, plat::kDlgIdCancel}));
}

// SDL's offscreen driver has no screen to show the dialog on: it answers as Enter does (the
// driver is set here, so that run under a real display the dialog does not wait on it).
TEST_F(PlatDialog, WithoutAScreenTheDefaultButtonAnswers) {
  tess::test::ScopedEnv screenless("SDL_VIDEODRIVER", "offscreen");
  plat::test::SetDialogResponder(nullptr);
  EXPECT_EQ(plat::DialogRun(kTemplate, Proc, nullptr), 7);
  EXPECT_EQ(g_commands, (std::vector<int>{kGo}));
}

}  // namespace
