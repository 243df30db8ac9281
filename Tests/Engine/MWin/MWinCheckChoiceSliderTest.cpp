// Check boxes, choices and the range slider with injected input.
#include "Engine/Window/ComDxWin.h"
#include "Tests/Engine/MWin/MWinFixture.h"

namespace tess::test {
namespace {

// The callbacks are static and share one list, so it is cleared before each test; otherwise it
// would still hold the entries of the test before.
class MWinSelectTest : public MWinTest {
 protected:
  void SetUp() override {
    MWinTest::SetUp();
    states.clear();
    w = AddScreen("Main", "W");
  }
  static void CheckChanged(MWinCallbackInfo* info, u32, u32) { states.push_back(info->checkBoxState); }
  static void ChoiceChanged(MWinCallbackInfo* info, u32, u32) {
    states.push_back(info->choiceSelection);
  }
  static void SliderChanged(MWinCallbackInfo* info, u32, u32) { states.push_back(info->sliderDragging); }
  static std::vector<int> states;
  MWinWindow* w = nullptr;
};
std::vector<int> MWinSelectTest::states;

TEST_F(MWinSelectTest, ACheckBoxTogglesOnEachPressAndWritesItsVariable) {
  MWinButton* box = AddButton(w, "C", MWIN_BUTTON_CHECKBOX, 100, 100, 100, 20);
  box->SetCallback(CheckChanged, 0, 0);
  i8 flag = 0;
  box->RegisterVariable(MWIN_VAR_I8, &flag);
  Click(150, 110);
  EXPECT_TRUE(box->CheckboxIsChecked());
  EXPECT_EQ(flag, 1);
  Click(150, 110);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(states, (std::vector<int>{1, 0}));
  // The refused value changes neither the check nor the bound variable, and although callbacks are
  // asked for, none is made: the size check below still finds the two clicks.
  box->CheckboxSet(2, true);
  EXPECT_TRUE(log.Contains("Invalid check parameter: 2"));
  EXPECT_EQ(flag, 0);
  box->CheckboxSet(1, false);
  EXPECT_EQ(states.size(), 2u);
  // The box is still checked from CheckboxSet above, so a click that got through would show as
  // unchecked.
  box->enabled = 0;
  Click(150, 110);
  EXPECT_TRUE(box->CheckboxIsChecked());
}

TEST_F(MWinSelectTest, AChoiceSelectsTheBoxUnderThePointer) {
  static const char* names[] = {"Low", "Mid", "High"};
  MWinButton* choice = w->AddButton("Ch", MWIN_BUTTON_CHOICE, "MWIN_TEXBUT_DEFAULT", "", 100, 100, 300, 20);
  EXPECT_FALSE(choice->interactive);
  choice->ChoiceSetStrings(3, names);
  choice->SetCallback(ChoiceChanged, 0, 0);
  i8 bound = 1;
  // Registering reads the variable as well as binding it: the selection becomes the 1 already
  // stored there. Later selections are written back.
  choice->ChoiceRegisterVariable(&bound, false);
  EXPECT_EQ(choice->ChoiceGetSel(), 1);
  // Three boxes share 300 pixels, 100 each, so an offset of 250 falls in box 2. The offset of 1
  // used further down falls in box 0.
  Click(100 + 250, 110);
  EXPECT_EQ(choice->ChoiceGetSel(), 2);
  EXPECT_EQ(bound, 2);
  sounds.clear();
  Click(100 + 250, 110);  // the selected box again: called again, no sound
  EXPECT_EQ(states, (std::vector<int>{2, 2}));
  EXPECT_TRUE(sounds.empty());
  Click(101, 110);
  EXPECT_EQ(choice->ChoiceGetSel(), 0);
  EXPECT_EQ(sounds, std::vector<int>{3});
  mw->HandleInput(MWIN_EVENT_DOUBLE_CLICK, 0, 0);  // ignored by a choice
  EXPECT_EQ(states.size(), 3u);
  // -1 is a valid selection and means none; with three entries the range is -1 to 2, so 3 is
  // refused.
  choice->ChoiceSetSel(-1, false);
  EXPECT_EQ(bound, -1);
  choice->ChoiceSetSel(3, false);
  EXPECT_TRUE(log.Contains("invalid sel : 3 (m_id: Ch, entries = 3)"));
  choice->ChoiceSetStrings(0, names);
  EXPECT_TRUE(log.Contains("invalid num 0 (ID: Ch)"));
}

struct RangeCase {
  f32 low, high, wantLow, wantHigh;
};

TEST_F(MWinSelectTest, TheSliderKeepsItsRangeInsideAndAtLeastTheMinimumWidth) {
  MWinButton* s = AddButton(w, "S", MWIN_BUTTON_SLIDER, 100, 100, 200, 20);
  // The minimum width is 0.1. A narrower range grows around its middle and is then pushed back
  // inside 0..1: 0.95..1 becomes 0.925..1.025, then 0.9..1. A reversed range is swapped, and an
  // end outside is clamped before the widening: -1..0.02 becomes 0..0.02, then 0..0.1.
  const RangeCase cases[] = {
      {0.5f, 0.52f, 0.46f, 0.56f}, {0.95f, 1.0f, 0.9f, 1.0f}, {0.8f, 0.2f, 0.2f, 0.8f},
      {-1, 0.02f, 0, 0.1f},        {0.3f, 0.9f, 0.3f, 0.9f},
  };
  for (const RangeCase& c : cases) {
    s->SliderSetRange(c.low, c.high, 0, true);
    EXPECT_NEAR(s->slider.low, c.wantLow, 1e-5) << c.low << "," << c.high;
    EXPECT_NEAR(s->slider.high, c.wantHigh, 1e-5) << c.low << "," << c.high;
  }
  s->SetCallback(SliderChanged, 0, 0);
  s->SliderSetRange(0.3f, 0.9f, 0, true);  // the same range still reports
  EXPECT_EQ(states, std::vector<int>{0});
  f32 a = 0, b = 0;
  // Only a range at the minimum width stands for a single value, normally its middle: 0.4..0.5
  // gives 0.45. Against the right end, 0.9..1 gives 1.0 instead of 0.95. The wider 0.3..0.9 gives
  // none.
  EXPECT_FALSE(s->SliderGetValues(&a, &b));
  s->SliderSetRange(0.95f, 1.0f, 0, false);
  EXPECT_TRUE(s->SliderGetValues(&a, &b));
  EXPECT_FLOAT_EQ(a, 1.0f);
  s->SliderSetRange(0.4f, 0.5f, 0, false);
  EXPECT_TRUE(s->SliderGetValues(&a, &b));
  EXPECT_FLOAT_EQ(a, 0.45f);
}

TEST_F(MWinSelectTest, TheSliderKeys) {
  MWinButton* s = AddButton(w, "S", MWIN_BUTTON_SLIDER, 100, 100, 200, 20);
  // Each arrow step is 0.01. The range goes from 0.2..0.4 to 0.2..0.41, 0.19..0.41 and 0.2..0.42,
  // is centred as 0.39..0.61, and ends as the minimum range at the left end, 0..0.1.
  s->SliderSetRange(0.2f, 0.4f, 0, false);
  Move(110, 110);
  EngKeyStateTable[0x10] = 2;
  Key(39);  // Shift: only the high thumb
  // The key table is global, so a modifier left down would change what the next key does.
  EngKeyStateTable[0x10] = 0;
  EXPECT_NEAR(s->slider.low, 0.2f, 1e-6);
  EXPECT_NEAR(s->slider.high, 0.41f, 1e-6);
  EngKeyStateTable[0x11] = 2;
  Key(37);  // Ctrl: only the low thumb
  EngKeyStateTable[0x11] = 0;
  EXPECT_NEAR(s->slider.low, 0.19f, 1e-6);
  Key(39);
  EXPECT_NEAR(s->slider.low, 0.2f, 1e-6);
  EXPECT_NEAR(s->slider.high, 0.42f, 1e-6);
  Key(40);  // centred, same width
  EXPECT_NEAR(s->slider.low + s->slider.high, 1.0f, 1e-6);
  Key(38);
  EXPECT_NEAR(s->slider.low, 0, 1e-6);
  EXPECT_NEAR(s->slider.high, 0.1f, 1e-6);
  // A key the slider has no use for is reported as not handled.
  EXPECT_FALSE(Key(65));
}

TEST_F(MWinSelectTest, DraggingAThumbOrTheRangeStartsWhereThePointerTookHold) {
  // Track from 103 to 297; usable length 200 - 6 - 24 = 170; thumbs 8 wide.
  MWinButton* s = AddButton(w, "S", MWIN_BUTTON_SLIDER, 100, 100, 200, 20);
  s->SetCallback(SliderChanged, 0, 0);
  s->SliderSetRange(0.2f, 0.6f, 0, false);
  // A reference, so the checks below read the live range after each move.
  const MWinSliderData& d = s->slider;
  // The low thumb's left edge is at 103 + 0.2 x 170 = 137.
  Move(139, 110);
  Press();
  EXPECT_TRUE(s->capturing);
  EXPECT_NEAR(d.low, 0.2f, 1e-5);  // no jump
  // The pointer took hold 2 pixels inside the thumb and keeps that offset. It moves 17 pixels, and
  // 17 / 170 = 0.1.
  Move(156, 110);
  EXPECT_NEAR(d.low, 0.3f, 1e-5);
  EXPECT_NEAR(d.high, 0.6f, 1e-5);
  Release();
  EXPECT_FALSE(s->capturing);
  EXPECT_EQ(states.back(), 0);  // the end of a drag that moved
  // The range between the thumbs moves whole; pushing the low thumb up to the high one
  // keeps the minimum width.
  Move(180, 110);
  Press();
  // 34 pixels are 0.2 of the usable length, so both ends rise by 0.2 and the width stays 0.3.
  Move(214, 110);
  EXPECT_NEAR(d.low, 0.5f, 1e-5);
  EXPECT_NEAR(d.high, 0.8f, 1e-5);
  Release();
  s->SliderSetRange(0.2f, 0.6f, 0, false);
  Move(139, 110);
  Press();
  // 151 pixels would take the low end past 1, so it pushes the high thumb to the end and stops at
  // 0.9.
  Move(290, 110);
  EXPECT_NEAR(d.high - d.low, 0.1f, 1e-5);
  EXPECT_NEAR(d.high, 1.0f, 1e-5);
  Release();
  // A press off the thumbs and the range (the arrows) starts nothing.
  Move(101, 110);
  // 101 is inside the button but left of the track, which starts at 103.
  Press();
  EXPECT_FALSE(s->capturing);
}

}  // namespace
}  // namespace tess::test
