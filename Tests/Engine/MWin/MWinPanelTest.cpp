// The scrolling panel with injected input: layout and the thumb, scrolling by track, wheel
// and drag, selection by click, keys and type-ahead, multi-selection and the visible rows.
#include "Tests/Engine/MWin/MWinFixture.h"

namespace tess::test {
namespace {

constexpr i32 kEnter = 13, kPageUp = 33, kPageDown = 34, kUp = 38, kDown = 40;

const char* Names(i32 i) {
  static const char* names[] = {"Anna", "Bert", "Bob",  "Carl", "Dora", "Emil", "Finn",
                                "Gus",  "Hans", "Ida",  "Jan",  "Kai",  "Lena", "Max",
                                "Nils", "Olga", "Paul", "Quin", "Rita", "Sven", "Tom",
                                "Ute",  "Vera", "Will", "Xena"};
  return names[i];
}

class MWinPanelTest : public MWinTest {
 protected:
  void SetUp() override {
    MWinTest::SetUp();
    events.clear();
    w = AddScreen("Main", "W", 20, 40, 600, 400);
    // 25 entries, 10 rows of 20 in a panel 200 high at (100, 100) of the window.
    panel = w->AddButton("P", MWIN_BUTTON_PANEL, "MWIN_TEXBUT_DEFAULT", "", 100, 100, 200, 200);
    panel->PanelSetStringsCallback(25, 10, Names);
    panel->SetCallback(Changed, 0, 0);
  }
  static void Changed(MWinCallbackInfo* info, u32, u32) {
    events.push_back(std::to_string(info->panelEvent) + ":" + std::to_string(info->panelSelection) +
                     ":" + std::to_string(info->panelHow));
  }
  // A point of the panel, relative to its top-left corner.
  void At(f32 x, f32 y) { Move(panel->absX + x, panel->absY + y); }
  static std::vector<std::string> events;
  MWinWindow* w = nullptr;
  MWinButton* panel = nullptr;
};
std::vector<std::string> MWinPanelTest::events;

TEST_F(MWinPanelTest, LayoutOfRowsBarAndThumb) {
  const MWinPanelData& p = panel->panel;
  EXPECT_FLOAT_EQ(p.rowHeight, 20);
  EXPECT_TRUE(p.barShown);
  EXPECT_FLOAT_EQ(p.entryWidth, 200 - 15);
  EXPECT_FLOAT_EQ(p.trackLength, 200 - 6);
  EXPECT_FLOAT_EQ(p.thumbLength, 194 * 10 / 25.0f);
  EXPECT_FLOAT_EQ(p.thumbTop, 103);
  // Scrolled to the end the thumb ends at the track's bottom.
  panel->PanelSetPos(24, 0, 0);
  EXPECT_FLOAT_EQ(p.scroll, 15);
  EXPECT_FLOAT_EQ(p.thumbBottom, p.trackBottom);
  // A thumb shorter than the minimum is drawn at the minimum.
  MWinSettings s;
  mw->GetSettings(&s);
  s.metrics[0].value[MWIN_METRIC_MIN_THUMB] = 17;
  mw->SetSettings(&s);
  panel->PanelSetStringsCallback(25, 1, Names);
  EXPECT_FLOAT_EQ(p.thumbLength, 17);
  // Entries that fit show no bar.
  panel->PanelSetStringsCallback(5, 10, Names);
  EXPECT_FALSE(p.barShown);
  EXPECT_FLOAT_EQ(p.entryWidth, 200);
}

TEST_F(MWinPanelTest, PagingTheTrackAndTheWheelStayInRange) {
  const MWinPanelData& p = panel->panel;
  At(10, 10);
  Key(kPageDown);
  EXPECT_EQ(panel->PanelGetPos(), 10);
  EXPECT_FLOAT_EQ(p.scroll, 1);  // entry 10 is the last row
  Key(kPageUp);
  EXPECT_EQ(panel->PanelGetPos(), 0);
  EXPECT_FLOAT_EQ(p.scroll, 0);
  // Presses on the track below the thumb page down, never past count - rows.
  for (i32 i = 0; i < 3; ++i) {
    At(195, 195);
    Press();
    Release();
  }
  EXPECT_FLOAT_EQ(p.scroll, 15);
  At(195, 5);
  Press();
  Release();
  EXPECT_FLOAT_EQ(p.scroll, 5);
  At(50, 50);
  mw->HandleInput(MWIN_EVENT_WHEEL, 3, 0);
  EXPECT_FLOAT_EQ(p.scroll, 2);
  mw->HandleInput(MWIN_EVENT_WHEEL, 30, 0);
  EXPECT_FLOAT_EQ(p.scroll, 0);
  mw->HandleInput(MWIN_EVENT_WHEEL, -30, 0);
  EXPECT_FLOAT_EQ(p.scroll, 15);
  EXPECT_TRUE(events.size() == 2u);  // the page keys only
}

TEST_F(MWinPanelTest, TheThumbDoesNotJumpWhenADragStartsAndFollowsThePointer) {
  const MWinPanelData& p = panel->panel;
  panel->PanelSetPos(12, 0, 0);  // scroll 3
  const f32 top = p.thumbTop;
  const f32 thumbY = w->rect[1] + top + 5;  // grabbed 5 below the thumb's top
  Move(panel->absX + 195, thumbY);
  Press();
  ASSERT_TRUE(panel->capturing);
  Move(panel->absX + 195, thumbY);
  EXPECT_FLOAT_EQ(p.scroll, 3);
  EXPECT_FLOAT_EQ(p.thumbTop, top);
  // The pointer moved by the whole free track scrolls to the end, whatever x does.
  Move(panel->absX + 20, thumbY + (p.trackLength - p.thumbLength));
  EXPECT_FLOAT_EQ(p.scroll, 15);
  Move(panel->absX + 20, w->rect[1] + 1);  // far above, still in the window
  EXPECT_FLOAT_EQ(p.scroll, 0);
  Move(panel->absX + 20, thumbY + (p.trackLength - p.thumbLength) / 2);
  EXPECT_GT(p.scroll, 10);  // 3 + half of 15, less the pointer's whole pixels
  EXPECT_LT(p.scroll, 11);  // fractional while dragged
  i32 first = 0, end = 0;
  panel->PanelGetVisibleRange(&first, &end);
  EXPECT_EQ(first, 10);
  EXPECT_EQ(end, 21);
  Release();
  EXPECT_FALSE(panel->capturing);
}

TEST_F(MWinPanelTest, ClicksDoubleClicksAndKeysReportTheirEvents) {
  i8 bound = -1;
  panel->RegisterVariable(MWIN_VAR_I8, &bound);
  At(10, 45);  // row 2
  Press();
  EXPECT_TRUE(events.empty());  // a row is chosen by the release
  Release();
  EXPECT_EQ(panel->PanelGetPos(), 2);
  EXPECT_EQ(bound, 2);
  mw->HandleInput(MWIN_EVENT_DOUBLE_CLICK, 0, 0);
  Key(kEnter);
  Key(kDown);
  Key(kUp);
  Key(kUp);
  EXPECT_EQ(events, (std::vector<std::string>{"0:2:1", "1:2:2", "1:2:0", "0:3:0", "0:2:0", "0:1:0"}));
}

TEST_F(MWinPanelTest, TypeAheadFindsTheFirstEntryAndThenTheNext) {
  At(10, 10);
  Key('B');
  EXPECT_EQ(panel->PanelGetPos(), 1);
  Key('B');
  EXPECT_EQ(panel->PanelGetPos(), 2);  // "Bob" follows "Bert"
  Key('B');
  EXPECT_EQ(panel->PanelGetPos(), 1);  // back to the first
  Key('V');
  EXPECT_EQ(panel->PanelGetPos(), 22);
  EXPECT_FLOAT_EQ(panel->panel.scroll, 15);  // scrolled to the middle, within range
  Key('M');
  EXPECT_FLOAT_EQ(panel->panel.scroll, 8);  // entry 13 in the middle of the page
  EXPECT_FALSE(Key('Z'));
}

TEST_F(MWinPanelTest, MultiSelectionFlagsAndVisibleRows) {
  panel->PanelEnableMultiPos(true);
  At(10, 45);
  Press();
  Release();
  At(10, 105);
  Press();
  Release();
  EXPECT_EQ(panel->PanelGetNumMultiPos(), 2);
  EXPECT_EQ(panel->PanelGetMultiPos(0), 2);
  EXPECT_EQ(panel->PanelGetMultiPos(1), 5);
  EXPECT_EQ(panel->PanelGetMultiPos(2), -1);
  At(10, 45);
  Press();
  Release();
  EXPECT_EQ(panel->PanelGetNumMultiPos(), 1);
  EXPECT_FALSE(Key('B'));  // no type-ahead with multi-selection
  panel->PanelClearMultiPos();
  EXPECT_EQ(panel->PanelGetNumMultiPos(), 0);

  panel->panel.scroll = 2.5f;
  f32 rect[4];
  ASSERT_TRUE(panel->PanelGetVisibleEntryRect(0, rect));
  EXPECT_FLOAT_EQ(rect[1], panel->absY - 10);  // half a row above the top
  EXPECT_EQ(panel->PanelGetVisibleEntry(0), 2);
  EXPECT_EQ(panel->PanelGetNumVisible(), 11);
  EXPECT_FALSE(panel->PanelGetVisibleEntryRect(11, rect));
}

TEST_F(MWinPanelTest, ArgumentsAreChecked) {
  panel->PanelSetStringsCallback(-1, 10, Names);
  EXPECT_TRUE(log.Contains("invalid num entries -1 (ID: P)"));
  panel->PanelSetStringsCallback(25, 0, Names);
  EXPECT_TRUE(log.Contains("invalid num_per_page 0 (ID: Pd)"));
  EXPECT_EQ(panel->panel.perPage, 1);
  MWinButton* other = AddButton(w, "T", MWIN_BUTTON_TEXT, 400, 10);
  other->PanelSetPos(1, 0, 0);
  EXPECT_TRUE(log.Contains("Button is not a panel"));
}

}  // namespace
}  // namespace tess::test
