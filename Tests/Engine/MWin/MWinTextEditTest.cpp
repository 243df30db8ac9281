// The text-edit kind with injected input: filters, the caret and its blink on the settable
// clock, length limits, clear-on-edit and the bound variables.
#include <climits>
#include <cstring>

#include "Engine/Core/EngClock.h"
#include "Tests/Engine/MWin/MWinFixture.h"
#include "Tests/Support/OnFakeClock.h"

namespace tess::test {
namespace {

constexpr i32 kLeft = 37, kRight = 39, kBack = 8, kDelete = 46, kEnter = 13, kEsc = 27;

class MWinTextEditTest : public MWinTest {
 protected:
  void SetUp() override {
    MWinTest::SetUp();
    w = AddScreen("Main", "W");
    field = w->AddButton("F", MWIN_BUTTON_TEXTEDIT, "MWIN_TEXBUT_DEFAULT", "", 100, 100, 200, 20);
    field->TextEditSetLength(20);
    Recording(field);
    field->SetCallback(Ended, 7, 9);
  }
  void ClickField() { Click(150, 110); }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) mw->HandleInput(MWIN_EVENT_CHAR, u8(*c), 0);
  }
  static void Ended(MWinCallbackInfo* info, u32, u32) {
    calls.push_back(info->textEditEndedWithEnter ? "enter" : "other");
  }
  MWinWindow* w = nullptr;
  MWinButton* field = nullptr;
};

TEST_F(MWinTextEditTest, FiltersOfEachInputMode) {
  struct Case {
    i32 mode;
    const char* start;
    i32 lefts;  // caret moves left before typing
    const char* typed;
    const char* result;
  } cases[] = {
      {MWIN_INPUT_ANY, "", 0, "Ab 1-.!", "Ab 1-.!"},
      {MWIN_INPUT_NUMBER, "", 0, "-12.5.3x", "-12.53"},
      {MWIN_INPUT_NUMBER, "", 0, "1-2", "12"},
      // A minus sign only leads: nothing goes in front of it, it goes only in front.
      {MWIN_INPUT_NUMBER, "-3", 2, "5", "-3"},
      {MWIN_INPUT_NUMBER, "3", 1, "-", "-3"},
      {MWIN_INPUT_IP, "", 0, ".1..2", "1.2"},
      {MWIN_INPUT_IP, "", 0, "1234.5", "123.5"},
      {MWIN_INPUT_IP, "", 0, "192.168.0.1", "192.168.0.1"},
      {MWIN_INPUT_IP, "12", 1, "34", "132"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    field->TextEditSetText(c.start);
    field->TextEditSetInputMode(c.mode);
    ClickField();
    ASSERT_TRUE(field->TextEditIsEditing());
    for (i32 i = 0; i < c.lefts; ++i) Key(kLeft);
    Type(c.typed);
    EXPECT_STREQ(field->TextEditGetText(), c.result);
    EXPECT_STREQ(field->GetTextP(), c.result);  // text #0 follows every change
    Key(kEnter);
  }
}

TEST_F(MWinTextEditTest, CaretKeysEditAtTheCaretAndEveryChangeSounds) {
  field->TextEditSetText("abcd");
  ClickField();
  sounds.clear();
  Key(kLeft);
  Key(kBack);  // "abd", caret after b
  Key(kDelete);  // "ab"
  Key(kDelete);  // at the end: nothing
  Type("X");
  Key(kRight);
  Key(kRight);
  Type("Y");
  EXPECT_STREQ(field->TextEditGetText(), "abXY");
  EXPECT_EQ(sounds, (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));  // not the Delete at the end
  // Up and Down are swallowed; other keys are left alone.
  EXPECT_TRUE(Key(38));
  EXPECT_FALSE(Key(112));
}

TEST_F(MWinTextEditTest, EndingByEnterEscOrAClickElsewhere) {
  MWinButton* other = AddButton(w, "O", MWIN_BUTTON_BASIC, 400, 100);
  MWinButton* esc = AddButton(w, "Esc", MWIN_BUTTON_BASIC, 400, 200);
  esc->SetEscapeButtonForParentWindow();
  Recording(other);
  Recording(esc);
  ClickField();
  EXPECT_TRUE(field->TextEditIsEditing());
  EXPECT_TRUE(mw->IsAnyTextEditEditing());
  Key(kEsc);  // ends the editing; the window's Esc button is not pressed
  mw->Tick();
  EXPECT_FALSE(field->TextEditIsEditing());
  EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
  ClickField();
  Key(kEnter);
  EXPECT_EQ(calls.back(), "enter");
  ClickField();
  ClickField();  // a click on the field that edits ends it
  EXPECT_FALSE(field->TextEditIsEditing());
  // A click on another button ends the editing and presses that button, even though the
  // field kept the hover while the pointer moved to it.
  ClickField();
  const size_t before = calls.size();
  Click(410, 105);
  EXPECT_FALSE(field->TextEditIsEditing());
  ASSERT_EQ(calls.size(), before + 2);
  EXPECT_EQ(calls[before], "other");
  EXPECT_EQ(calls.back(), "W:O");
  EXPECT_TRUE(other->mouseOver);
  EXPECT_FALSE(field->mouseOver);
  // Enter over a field that is not editing starts it.
  Move(150, 110);
  EXPECT_TRUE(Key(kEnter));
  EXPECT_TRUE(field->TextEditIsEditing());
}

TEST_F(MWinTextEditTest, LengthLimitsAndAFullFieldKeepsItsTextWhenClicked) {
  field->TextEditSetLength(3);
  field->TextEditSetText("abcdef");
  EXPECT_STREQ(field->GetTextP(), "abc");
  ClickField();
  EXPECT_STREQ(field->TextEditGetText(), "abc");
  Type("d");
  EXPECT_STREQ(field->TextEditGetText(), "abc");
  Key(kBack);
  Type("Z");
  Key(kEnter);
  EXPECT_STREQ(field->GetTextP(), "abZ");
  // A length changed while editing resizes the edit buffer: nothing runs past it.
  ClickField();
  field->TextEditSetLength(40);
  Type("0123456789");
  EXPECT_STREQ(field->TextEditGetText(), "abZ0123456789");
  field->TextEditSetLength(2);
  EXPECT_STREQ(field->TextEditGetText(), "ab");
  Type("x");
  Key(kEnter);
  EXPECT_STREQ(field->GetTextP(), "ab");
  field->TextEditSetLength(600);
  EXPECT_TRUE(log.Contains("Length too long: 600"));
  EXPECT_EQ(field->textEdit.maxLength, 511);
  // A field with no length is not interactive, and one of length 0 cannot edit.
  MWinButton* fresh = w->AddButton("N", MWIN_BUTTON_TEXTEDIT, "MWIN_TEXBUT_DEFAULT", "", 100, 300, 100, 20);
  EXPECT_FALSE(fresh->interactive);
  fresh->TextEditSetLength(0);
  EXPECT_FALSE(fresh->TextEditStartEditing());
  EXPECT_TRUE(log.Contains("Length not set"));
}

TEST_F(MWinTextEditTest, ClearOnEditStartsEmpty) {
  field->TextEditSetText("old");
  field->TextEditSetClearOnEdit();
  ClickField();
  EXPECT_STREQ(field->TextEditGetTextOrEmpty(), "");
  EXPECT_FALSE(field->HasText());
}

TEST_F(MWinTextEditTest, ABoundBufferIsWrittenOnlyWithinItsSize) {
  char buffer[8] = "hi";
  field->TextEditRegisterVariableString(buffer, sizeof(buffer));
  EXPECT_STREQ(field->GetTextP(), "hi");
  EXPECT_EQ(field->textEdit.maxLength, 7);
  ClickField();
  Type("!!");
  EXPECT_STREQ(buffer, "hi");  // written when the editing ends
  Key(kEnter);
  EXPECT_STREQ(buffer, "hi!!");
  // A longer length set afterwards still never writes past the buffer.
  field->TextEditSetLength(30);
  ClickField();
  Type("0123456789");
  Key(kEnter);
  EXPECT_STREQ(field->GetTextP(), "hi!!0123456789");
  EXPECT_STREQ(buffer, "hi!!012");
  // An unterminated buffer is read no further than its size.
  char raw[4] = {'a', 'b', 'c', 'd'};
  field->TextEditRegisterVariableString(raw, sizeof(raw));
  EXPECT_STREQ(field->GetTextP(), "abc");
}

TEST_F(MWinTextEditTest, ABoundNumberIsParsedWithItsRangeChecked) {
  i32 number = 42;
  field->TextEditRegisterVariableNumber(&number, 16);
  EXPECT_STREQ(field->GetTextP(), "42");
  EXPECT_EQ(field->textEdit.inputMode, MWIN_INPUT_NUMBER);
  struct Case {
    const char* text;
    i32 value;
  } cases[] = {{"123", 123},          {"-7", -7},        {"99999999999", INT_MAX},
               {"-99999999999", INT_MIN}, {"-", 0},     {"", 0},
               {"12.9", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    field->TextEditSetText(c.text);
    ClickField();
    Key(kEnter);
    EXPECT_EQ(number, c.value);
  }
  field->TextEditSetText("abc");  // not a number: 0
  EXPECT_EQ(field->TextEditGetNumber(), 0);
}

TEST_F(MWinTextEditTest, TheCaretBlinksEveryThreeTenthsOfTheProgramClock) {
  OnFakeClock clock;
  ClickField();
  std::vector<f64> toggles;
  u8 shown = field->textEdit.caretVisible;
  for (i32 step = 0; step < 40; ++step) {
    mw->Tick();
    if (field->textEdit.caretVisible != shown) toggles.push_back(g_EngMiscCurrentTime);
    shown = field->textEdit.caretVisible;
    clock.Advance(0.05);
  }
  ASSERT_GE(toggles.size(), 5u);
  for (size_t i = 1; i < toggles.size(); ++i) {
    EXPECT_GE(toggles[i] - toggles[i - 1], 0.3 - 1e-9);
    EXPECT_LT(toggles[i] - toggles[i - 1], 0.35 + 1e-9);
  }
  EXPECT_EQ(field->GetState(), MWIN_STATE_PRESSED);  // drawn pressed while editing
  Key(kEnter);
  mw->Tick();
  EXPECT_FALSE(field->textEdit.caretVisible);
}

}  // namespace
}  // namespace tess::test
