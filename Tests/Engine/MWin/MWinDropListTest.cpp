// The drop-down list with injected input: opening over the screen, choosing, closing, the
// keys, and the automatic scrolling on the settable clock.
#include <cmath>
#include <cstdio>

#include "Engine/Core/EngClock.h"
#include "Tests/Engine/MWin/MWinFixture.h"
#include "Tests/Support/OnFakeClock.h"

namespace tess::test {
namespace {

constexpr i32 kEnter = 13, kEsc = 27, kUp = 38, kDown = 40;

const char* Entry(i32 i) {
  static char text[16];
  snprintf(text, sizeof(text), "Entry %d", i);
  return text;
}

class MWinDropListTest : public MWinTest {
 protected:
  void SetUp() override {
    MWinTest::SetUp();
    events.clear();
    w = AddScreen("Main", "W");
  }
  MWinButton* AddList(f32 y, i32 count) {
    MWinButton* b = w->AddButton("L", MWIN_BUTTON_LIST, "MWIN_TEXBUT_DEFAULT", "", 100, y, 200, 20);
    b->ListSetStringsCallback(count, Entry);
    b->SetCallback(Changed, 0, 0);
    return b;
  }
  static void Changed(MWinCallbackInfo* info, u32, u32) {
    events.push_back(std::to_string(info->listEvent) + ":" + std::to_string(info->listSelection));
  }
  static std::vector<std::string> events;
  MWinWindow* w = nullptr;
};
std::vector<std::string> MWinDropListTest::events;

TEST_F(MWinDropListTest, NearTheBottomItOpensUpwardsWithTheSelectedRowOverTheButton) {
  MWinButton* list = AddList(440, 30);
  list->ListSetPos(5, false);
  EXPECT_STREQ(list->GetTextP(), "Entry 5");
  Click(150, 450);
  ASSERT_TRUE(list->ListIsOpen());
  const MWinListData& l = list->list;
  EXPECT_EQ(l.first, 0);
  EXPECT_FALSE(l.moreAbove);
  EXPECT_TRUE(l.moreBelow);  // the last row is the down arrow
  EXPECT_EQ(l.end, 6);
  EXPECT_FLOAT_EQ(l.top + (5 - l.first) * 20, 440);
  EXPECT_FLOAT_EQ(l.highlightY, 440);
  EXPECT_FLOAT_EQ(l.downY, 460);
  EXPECT_FLOAT_EQ(l.topCapY, l.top - 5);
  // The pointer picks the row under it; a press inside the column chooses it.
  Move(150, 345);
  EXPECT_EQ(l.highlight, 0);
  i32 bound = -1;
  list->RegisterVariable(MWIN_VAR_I32, &bound);
  Press();
  EXPECT_FALSE(list->ListIsOpen());
  EXPECT_EQ(list->ListGetPos(), 0);
  EXPECT_EQ(bound, 0);
  EXPECT_EQ(events.back(), "1:0");
}

TEST_F(MWinDropListTest, WhileOpenItTakesEveryEventAndEscClosesWithoutChoosing) {
  MWinButton* list = AddList(200, 10);
  MWinButton* esc = AddButton(w, "Esc", MWIN_BUTTON_BASIC, 400, 400);
  esc->SetEscapeButtonForParentWindow();
  Recording(esc);
  Move(150, 210);
  Key(kEnter);
  ASSERT_TRUE(list->ListIsOpen());
  Key(kEsc);  // an unmoved highlight: no callback
  mw->Tick();
  EXPECT_FALSE(list->ListIsOpen());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(calls.empty());  // the window's Esc button saw nothing
  Key(kEnter);
  Key(kDown);
  Key(kDown);
  EXPECT_EQ(events, (std::vector<std::string>{"0:0", "0:0"}));
  Key(kEsc);
  EXPECT_EQ(events.back(), "2:0");
  EXPECT_EQ(list->ListGetPos(), 0);
  // Sideways off the column: closed without choosing.
  Click(150, 210);
  Move(150, 250);
  Move(350, 250);
  EXPECT_FALSE(list->ListIsOpen());
  EXPECT_EQ(list->ListGetPos(), 0);
}

TEST_F(MWinDropListTest, ArrowsOnAClosedListChangeTheSelectionDirectly) {
  MWinButton* list = AddList(200, 10);
  Move(150, 210);
  Key(kDown);
  EXPECT_FALSE(list->ListIsOpen());
  EXPECT_EQ(list->ListGetPos(), 1);
  EXPECT_EQ(events.back(), "1:1");
  Key(kUp);
  Key(kUp);
  EXPECT_EQ(list->ListGetPos(), 0);
  Key(34);  // Page Down
  EXPECT_EQ(list->ListGetPos(), 9);
  list->ListSetPos(10, false);
  EXPECT_TRUE(log.Contains("invalid pos : 10 (id: L, entries = 10)"));
  EXPECT_FALSE(Key(65));
}

TEST_F(MWinDropListTest, TheArrowRowScrollsFasterAndFasterOnTheClock) {
  OnFakeClock clock;
  MWinButton* list = AddList(200, 100);
  Move(150, 210);
  Key(kEnter);
  const MWinListData& l = list->list;
  ASSERT_TRUE(l.moreBelow);
  while (l.highlight < l.end) Key(kDown);  // onto the down-arrow row
  std::vector<f64> steps;
  i32 offset = l.scrollOffset;
  for (i32 ms = 0; ms < 2000; ++ms) {
    mw->Tick();
    if (l.scrollOffset != offset) steps.push_back(g_EngMiscCurrentTime);
    offset = l.scrollOffset;
    clock.Advance(0.001);
  }
  ASSERT_GE(steps.size(), 10u);
  const f64 gaps[] = {0.430, 0.360, 0.290, 0.220, 0.150, 0.080, 0.010, 0.005, 0.005};
  for (size_t i = 0; i < std::size(gaps); ++i)
    EXPECT_NEAR(steps[i + 1] - steps[i], gaps[i], 0.0015) << i;
  // It scrolls down to the last entry, where the arrow row goes.
  EXPECT_EQ(l.highlight, 99);
  EXPECT_FALSE(l.moreBelow);
  EXPECT_EQ(list->ListGetPos(), 0);  // nothing chosen yet
  // Off the arrow row the delay goes back to half a second.
  mw->Tick();
  EXPECT_EQ(l.scrollDelayMs, 500);
}

TEST_F(MWinDropListTest, ArgumentsAreChecked) {
  MWinButton* plain = AddButton(w, "P", MWIN_BUTTON_TEXT, 10, 10);
  plain->ListSetStringsCallback(3, Entry);
  EXPECT_TRUE(log.Contains("button P not a list"));
  MWinButton* list = w->AddButton("L", MWIN_BUTTON_LIST, "MWIN_TEXBUT_DEFAULT", "", 100, 100, 100, 20);
  EXPECT_FALSE(list->interactive);
  list->ListSetStringsCallback(0, Entry);
  EXPECT_TRUE(log.Contains("invalid num entries 0 (ID: L)"));
  list->ListSetStringsCallback(2, nullptr);
  EXPECT_TRUE(log.Contains("Null callback entry (ID: L)"));
  EXPECT_FALSE(list->interactive);
}

}  // namespace
}  // namespace tess::test
