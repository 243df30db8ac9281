// Opening web pages and documents: the question and the program's end chosen by the window
// mode, the popup's answer, and the target's length limit.
#include "Services/Various.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatShell.h"
#include "Platform/PlatTime.h"
#include "Tests/Support/TestSupport.h"

namespace {
// The popup hook below captures nothing, so it leaves the question and the function awaiting the
// answer here. While g_answer is null, no popup has been asked for.
std::string g_popup;
void (*g_answer)(i32) = nullptr;

class Various : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both are globals and would otherwise carry the popup of an earlier test into this one.
    g_popup.clear();
    g_answer = nullptr;
    VariousHooks hooks;
    // Only records the question and returns; the answer comes when the test calls g_answer, as if
    // the player took time to decide.
    hooks.popupOkCancel = [](const char* text, void (*result)(i32)) {
      g_popup = text;
      g_answer = result;
      return true;
    };
    VariousSetHooks(&hooks);
    // Addresses go into opened_ instead of to a browser, and the clock is replaced so that the
    // waiting at the end takes no real time.
    plat::test::SetShellRecorder(&opened_);
    plat::test::SetClock(&clock_);
  }
  void TearDown() override {
    // The recorder and the clock are members of the fixture, so the module must let go of them
    // before they are destroyed.
    VariousSetHooks(nullptr);
    plat::test::SetShellRecorder(nullptr);
    plat::test::SetClock(nullptr);
    g_EngScreenWindowed = 0;
  }
  std::vector<std::string> opened_;
  plat::test::FakeClock clock_;
};

TEST_F(Various, TheWindowModeChoosesTheQuestionAndTheEnd) {
  // The windowed flag picks which ask and exit values count. In row 0 the full screen has both
  // set, so the question is asked and a yes ends the program; in row 2 the window has neither, so
  // the page opens at once.
  struct Case {
    u8 windowed;
    u8 askFull, askWindow, exitFull, exitWindow;
    const char* question;
    const char* popup;  // nullptr: no popup
    i32 answer;
    bool opens, ends;
  } cases[] = {
      {0, 1, 0, 1, 0, "Exit game to view rules ?", "Exit game to view rules ?", 1, false, true},
      {0, 1, 0, 1, 0, "Exit game to view rules ?", "Exit game to view rules ?", 0, false, false},
      {1, 1, 0, 1, 0, "Exit game to view rules ?", nullptr, 0, true, false},
      {0, 1, 0, 0, 0, nullptr, "Go Online ?", 1, true, false},
      {0, 1, 0, 0, 0, nullptr, "Go Online ?", 0, false, false},
      {1, 0, 1, 0, 1, nullptr, "Exit Program and Go Online ?", 1, false, true},
      {1, 0, 0, 0, 1, nullptr, nullptr, 0, false, true},
      {0, 0, 0, 0, 0, nullptr, nullptr, 0, true, false},
      {1, 0, 0, 0, 0, nullptr, nullptr, 0, true, false},
  };
  for (const Case& c : cases) {
    // A new program for each row gives a quit flag that no earlier row has set.
    EngProgram program;
    g_EngProgram = &program;
    g_EngScreenWindowed = c.windowed;
    g_popup.clear();
    g_answer = nullptr;
    opened_.clear();
    VariousGoOnline(c.question, "https://rules.test/", c.askFull, c.askWindow, c.exitFull,
                    c.exitWindow);
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(g_popup, c.popup ? c.popup : "") << row;
    // Rows without a popup have nobody to answer, and their result must already be there.
    if (g_answer) g_answer(c.answer);
    EXPECT_EQ(program.quit != 0, c.ends) << row;
    // The page opens as the program ends, not before.
    if (c.ends) {
      EXPECT_TRUE(opened_.empty()) << row;
      // The wait is measured as a difference because the fake clock adds up over all rows.
      const double slept = clock_.sleptSeconds;
      VariousOpenUrlIfExiting();
      EXPECT_GE(clock_.sleptSeconds - slept, 10.0) << row;
    }
    EXPECT_EQ(opened_.size(), c.opens || c.ends ? 1u : 0u) << row;
    // The program is destroyed at the end of this pass, so the global pointer must not outlive it.
    g_EngProgram = nullptr;
  }
}

TEST_F(Various, TheTargetsLengthIsBoundedAndWithoutAProgramTheEndOpensAtOnce) {
  tess::test::LogCapture log;
  const std::string prefix = "https://rules.test/";
  // The longest target that passes has 506 characters, here 19 of prefix and 487 of filling; one
  // more is refused.
  const std::string fits = prefix + std::string(506 - prefix.size(), 'a');
  VariousGoOnline(nullptr, fits.c_str(), 0, 0, 0, 0);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], fits);
  VariousGoOnline(nullptr, (fits + "b").c_str(), 0, 0, 0, 0);
  EXPECT_EQ(opened_.size(), 1u);
  EXPECT_TRUE(log.Contains("( VariousGoOnline )    Path too long"));
  // The caller may build the target in the module's buffer.
  snprintf(VariousGetTarget(), VARIOUS_TARGET_SIZE, "https://own.test/");
  // Asks to exit in both modes, but there is no program to end, so the page opens immediately and
  // the exiting state is set all the same.
  VariousGoOnline(nullptr, VariousGetTarget(), 0, 0, 1, 1);
  EXPECT_EQ(opened_.back(), "https://own.test/");
  EXPECT_TRUE(VariousIsExiting());
  // A target the opener refuses is logged.
  VariousGoOnline(nullptr, "ftp://files.test/", 0, 0, 0, 0);
  EXPECT_TRUE(log.Contains("( VariousOpenUrl )    Could not open <ftp://files.test/>"));
}

}  // namespace
