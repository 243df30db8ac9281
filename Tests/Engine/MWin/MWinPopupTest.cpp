// Popups with injected input: every kind, modality, answers through the result callback,
// the text popup, the timed message, and the popup under a screen change, a second popup
// and a build that fails.
#include <cstring>

#include "Engine/Core/EngClock.h"
#include "Tests/Engine/MWin/MWinFixture.h"
#include "Tests/Support/OnFakeClock.h"

namespace tess::test {
namespace {

constexpr i32 kEnter = 13, kEsc = 27;

// Each test starts with a "Main" screen holding one button, B, so there is something behind the
// popup to block and restore. The recorder and its vector are static because the answer callback
// gets only the result, with no test object.
class MWinPopupTest : public MWinTest {
 protected:
  void SetUp() override {
    MWinTest::SetUp();
    // The vector is static and outlives a test, so answers of the previous test would otherwise be
    // counted in this one.
    results.clear();
    screen = AddScreen("Main", "W");
    AddButton(screen, "B", MWIN_BUTTON_BASIC, 10, 10);
  }
  static void Result(i32 r) { results.push_back(r); }
  // Looks the button up afresh by the popup's fixed IDs, so no pointer is kept from one popup to
  // the next. It finds nothing for a button this kind of popup lacks.
  MWinButton* PopupButton(const char* id) {
    return mw->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", id);
  }
  // Clicks the button's centre, wherever the layout put it. A missing button ends only this
  // helper, and the calling test goes on to its own checks.
  void ClickPopupButton(const char* id) {
    MWinButton* b = PopupButton(id);
    ASSERT_NE(b, nullptr) << id;
    Click(b->absX + b->w / 2, b->absY + b->h / 2);
  }
  // The screen behind is inactive and hover does not activate it while a popup is up.
  void ExpectModal() {
    EXPECT_TRUE(mw->IsPopupOpen());
    EXPECT_FALSE(mw->GetCollectionFromID("Main")->active);
    EXPECT_TRUE(mw->GetCollectionFromID("MWIN_POPUP")->active);
    EXPECT_FALSE(mw->Settings().hoverActivatesCollection);
    EXPECT_TRUE(mw->GetDesktop()->dimOn);
  }
  // Needs "Main" with its window to exist still, and that window to have been the active one
  // before the popup. Tests that remove the screen or activate another window check the parts by
  // hand.
  void ExpectClosed() {
    EXPECT_FALSE(mw->IsPopupOpen());
    EXPECT_FALSE(mw->GetDesktop()->CollectionExists("MWIN_POPUP"));
    EXPECT_TRUE(mw->GetCollectionFromID("Main")->active);
    EXPECT_TRUE(screen->active);
    EXPECT_TRUE(mw->Settings().hoverActivatesCollection);
    EXPECT_FALSE(mw->GetDesktop()->dimOn);
    // With no popup open there is no saved hover setting left, which reads as -1.
    EXPECT_EQ(mw->popupSavedHover, -1);
  }
  static std::vector<int> results;
  MWinWindow* screen = nullptr;
};
std::vector<int> MWinPopupTest::results;

TEST_F(MWinPopupTest, EveryKindsButtonsAnswerThroughTheCallback) {
  // The lambdas give the four member functions one signature, so that a table can drive them. ids,
  // captions and answers run in parallel: for "yes no cancel", index 2 is button NO, captioned
  // "No", answering 2.
  struct Case {
    const char* what;
    bool (*open)(MWin*, const char*, const char*, MWinPopupCallback);
    std::vector<std::string> ids, captions;
    std::vector<int> answers;  // per button
  } cases[] = {
      {"ok", [](MWin* m, const char* t, const char* x, MWinPopupCallback cb) { return m->PopupOK(t, x, cb); },
       {"OK"}, {"Ok"}, {1}},
      {"ok cancel", [](MWin* m, const char* t, const char* x, MWinPopupCallback cb) { return m->PopupOKCancel(t, x, cb); },
       {"OK", "CANCEL"}, {"Ok", "Cancel"}, {1, 0}},
      {"yes no", [](MWin* m, const char* t, const char* x, MWinPopupCallback cb) { return m->PopupYesNo(t, x, cb); },
       {"OK", "CANCEL"}, {"Yes", "No"}, {1, 0}},
      {"yes no cancel", [](MWin* m, const char* t, const char* x, MWinPopupCallback cb) { return m->PopupYesNoCancel(t, x, cb); },
       {"OK", "CANCEL", "NO"},
       {"Yes", "Cancel", "No"}, {1, 0, 2}},
  };
  for (const Case& c : cases) {
    // An answer closes the popup, so each button gets a popup of its own: 1 + 2 + 2 + 3, eight in
    // all.
    for (size_t pick = 0; pick < c.ids.size(); ++pick) {
      SCOPED_TRACE(std::string(c.what) + " " + c.ids[pick]);
      results.clear();
      ASSERT_TRUE(c.open(mw, "Title", "Question?", Result));
      ExpectModal();
      for (size_t i = 0; i < c.ids.size(); ++i)
        EXPECT_STREQ(PopupButton(c.ids[i].c_str())->GetTextP(), c.captions[i].c_str());
      // The screen behind takes no click.
      Click(20, 15);
      EXPECT_TRUE(results.empty());
      ClickPopupButton(c.ids[pick].c_str());
      EXPECT_EQ(results, std::vector<int>{c.answers[pick]});
      ExpectClosed();
    }
  }
}

TEST_F(MWinPopupTest, ThreeButtonsSitLeftMiddleAndRight) {
  mw->PopupYesNoCancel("T", "Q", Result);
  const f32 W = mw->popupWindow->rect[2];
  // NO is centred: half its default width of 60 is 30. OK stands one width plus a gap of 6 to its
  // left, hence 66.
  EXPECT_FLOAT_EQ(PopupButton("NO")->x, W / 2 - 30);
  EXPECT_FLOAT_EQ(PopupButton("OK")->x, W / 2 - 30 - 66);
  // CANCEL is centred on three quarters of the width, but keeps at least the gap of 6 from NO's
  // right edge at W / 2 + 30. At W = 200 the gap decides, max(120, 136) = 136; at W = 400 the
  // quarter does, max(270, 236) = 270.
  EXPECT_FLOAT_EQ(PopupButton("CANCEL")->x, std::max(0.75f * W - 30, W / 2 + 36));
}

TEST_F(MWinPopupTest, EnterAndEscAnswerOnlyWhereTheyAreBound) {
  mw->PopupOKCancel("T", "Q", Result);
  Key(kEnter);
  EXPECT_TRUE(results.empty());  // at the next tick
  mw->Tick();
  EXPECT_EQ(results, std::vector<int>{1});
  mw->PopupOKCancel("T", "Q", Result);
  Key(kEsc);
  mw->Tick();
  EXPECT_EQ(results, (std::vector<int>{1, 0}));
  // Yes/No binds neither key, so after the tick the count is still 2 and the popup still waits for
  // a click.
  mw->PopupYesNo("T", "Q", Result);
  Key(kEnter);
  Key(kEsc);
  mw->Tick();
  EXPECT_EQ(results.size(), 2u);
  EXPECT_TRUE(mw->IsPopupOpen());
  EXPECT_TRUE(mw->PopupCloseIfOpen());  // without an answer
  EXPECT_EQ(results.size(), 2u);
  ExpectClosed();
  EXPECT_FALSE(mw->PopupCloseIfOpen());
}

TEST_F(MWinPopupTest, CaptionsAreUsedOnceAndSizesReset) {
  mw->PopupSetButtonTexts("Go", "Stay");
  mw->PopupOKCancel("T", "Q", Result);
  EXPECT_STREQ(PopupButton("OK")->GetTextP(), "Go");
  EXPECT_STREQ(PopupButton("CANCEL")->GetTextP(), "Stay");
  mw->PopupCloseIfOpen();
  mw->PopupOKCancel("T", "Q", Result);
  EXPECT_STREQ(PopupButton("OK")->GetTextP(), "Ok");
  mw->PopupCloseIfOpen();
  mw->PopupSetSizes(-2, -2, -2, -2);
  // A reference to the live style, so the second comparison sees the sizes set after it was taken.
  const MWinPopupStyle& s = mw->popupStyle;
  EXPECT_EQ((std::vector<f32>{s.minWidth, s.maxWidth, s.buttonWidth, s.buttonHeight}),
            (std::vector<f32>{200, 400, 60, 20}));
  // Only the positive values, 250 and 25, change anything. The 0 and the -1 leave 400 and 60 in
  // place.
  mw->PopupSetSizes(250, 0, -1, 25);
  EXPECT_EQ((std::vector<f32>{s.minWidth, s.maxWidth, s.buttonWidth, s.buttonHeight}),
            (std::vector<f32>{250, 400, 60, 25}));
}

TEST_F(MWinPopupTest, ClosingRestoresTheActiveWindowOfTheScreen) {
  MWinWindowInfo info = WindowInfo(300, 300, 100, 100);
  MWinWindow* second = mw->GetCollectionFromID("Main")->AddWindow("W2", &info);
  // Leaves W2 as the only active window, so that closing has to bring back this choice and not
  // simply the first window.
  screen->active = 0;
  ASSERT_TRUE(second->active);
  mw->PopupOK("T", "Q", Result);
  EXPECT_FALSE(second->active);
  ClickPopupButton("OK");
  EXPECT_TRUE(second->active);
  EXPECT_FALSE(screen->active);
}

TEST_F(MWinPopupTest, TheTextPopupWritesBackOnlyOnOk) {
  char buffer[16] = "old";
  for (const char* how : {"cancel", "esc", "ok", "enter", "ok while editing",
                          "cancel while editing"}) {
    SCOPED_TRACE(how);
    // The passes that end in OK leave "oldX" behind, so the text is put back before each one.
    strcpy(buffer, "old");
    results.clear();
    ASSERT_TRUE(mw->PopupTextEdit("Name", "Your name?", buffer, sizeof(buffer), Result));
    MWinButton* field = PopupButton("TEXTEDIT");
    ASSERT_TRUE(field && field->TextEditIsEditing());
    EXPECT_STREQ(field->TextEditGetText(), "old");
    // The field is already editing when the popup opens, so the character is appended without a
    // click first.
    mw->HandleInput(MWIN_EVENT_CHAR, 'X', 0);
    if (!strcmp(how, "cancel")) {
      Key(kEsc);  // ends the editing only
      EXPECT_TRUE(mw->IsPopupOpen());
      ClickPopupButton("CANCEL");
    } else if (!strcmp(how, "esc")) {
      // The first Esc ends the editing, the second is queued as the cancel answer, and the tick
      // delivers it.
      Key(kEsc);
      Key(kEsc);
      mw->Tick();
    } else if (!strcmp(how, "ok")) {
      // Esc does not undo the typing: the X stays in the field and OK writes "oldX".
      Key(kEsc);
      ClickPopupButton("OK");
    } else if (!strcmp(how, "ok while editing")) {
      // One click answers: the field gives up the hover it kept while the pointer moved.
      ClickPopupButton("OK");
    } else if (!strcmp(how, "cancel while editing")) {
      ClickPopupButton("CANCEL");
    } else {
      // Unlike Esc, a single Enter is enough while editing: the answer comes with the next tick.
      Key(kEnter);
      mw->Tick();
    }
    const bool ok = !strcmp(how, "ok") || !strcmp(how, "enter") || !strcmp(how, "ok while editing");
    EXPECT_EQ(results, std::vector<int>{ok ? 1 : 0});
    EXPECT_STREQ(buffer, ok ? "oldX" : "old");
    ExpectClosed();
  }
  // The caller's size bounds the text; size 1 takes no character.
  char one[1] = {'\0'};
  // The one byte is taken by the terminator, so the typed A has no room and OK writes back an
  // empty text.
  mw->PopupTextEdit("T", "", one, 1, Result);
  mw->HandleInput(MWIN_EVENT_CHAR, 'A', 0);
  EXPECT_STREQ(PopupButton("TEXTEDIT")->TextEditGetTextOrEmpty(), "");
  Key(kEnter);
  mw->Tick();
  EXPECT_EQ(one[0], '\0');
  EXPECT_FALSE(mw->PopupTextEdit("T", "", nullptr, 4, Result));
  EXPECT_FALSE(mw->PopupTextEdit("T", "", one, 0, Result));
}

TEST_F(MWinPopupTest, TheTimedMessageWaitsOnTheClockAndCloses) {
  OnFakeClock clock;
  mw->PopupOK("T", "Q", Result);
  const f64 start = g_EngMiscCurrentTime;
  // The call returns only after the wait, with the message already closed, so the time and the
  // screen can be checked straight away.
  EXPECT_TRUE(mw->PopupMessageForSeconds("Wait", "Saving", 1.5));
  EXPECT_GE(g_EngMiscCurrentTime - start, 1.5);
  EXPECT_TRUE(results.empty());  // the open popup was closed without an answer
  ExpectClosed();
  // A message popup has no buttons and stays until closed.
  mw->PopupMessage("T", "Busy");
  ExpectModal();
  EXPECT_EQ(mw->popupButtons[0], nullptr);
  Key(kEnter);
  mw->Tick();
  EXPECT_TRUE(mw->IsPopupOpen());
}

TEST_F(MWinPopupTest, AScreenChangeUnderAPopupTakesThePopupStateWithIt) {
  mw->PopupYesNo("T", "Q", Result);
  mw->GetDesktop()->RemoveAllCollections();
  // ExpectClosed cannot be used here, since it reads the "Main" screen that was just removed.
  EXPECT_FALSE(mw->IsPopupOpen());
  EXPECT_TRUE(mw->Settings().hoverActivatesCollection);
  EXPECT_FALSE(mw->GetDesktop()->dimOn);
  EXPECT_EQ(mw->popupWindow, nullptr);
  // The next screen works, and so does the next popup.
  screen = AddScreen("Main", "W");
  MWinButton* b = AddButton(screen, "B", MWIN_BUTTON_BASIC, 10, 10);
  Recording(b);
  Click(20, 15);
  EXPECT_EQ(calls.size(), 1u);
  ASSERT_TRUE(mw->PopupOK("T", "Q", Result));
  ClickPopupButton("OK");
  EXPECT_EQ(results, std::vector<int>{1});
  ExpectClosed();
  EXPECT_FALSE(log.Contains("Internal Error"));
}

TEST_F(MWinPopupTest, ASecondPopupIsRefusedAndTheFirstStillClosesSoundly) {
  mw->PopupOK("First", "Q", Result);
  EXPECT_FALSE(mw->PopupYesNo("Second", "Q", Result));
  EXPECT_TRUE(log.Contains("A popup is open already"));
  EXPECT_FALSE(log.Contains("Internal Error"));
  ExpectModal();
  // The title shows that the refused call left the first popup's window as it was.
  EXPECT_STREQ(mw->popupWindow->info.title, "First");
  ClickPopupButton("OK");
  ExpectClosed();
}

TEST_F(MWinPopupTest, AFailedBuildIsRolledBack) {
  // A collection of the popup's name that is not a popup: the popup cannot be added.
  MWinCollection* squatter = mw->GetDesktop()->AddCollection("MWIN_POPUP");
  ASSERT_NE(squatter, nullptr);
  // Makes "Main" and its window active again after the other collection was added, as this is the
  // state the rollback has to return to.
  mw->GetCollectionFromID("Main")->Activate();
  screen->active = 1;
  EXPECT_FALSE(mw->PopupOK("T", "Q", Result));
  EXPECT_TRUE(log.Contains("Could not create new collection"));
  // A collection named MWIN_POPUP exists at this point, so its mere presence does not count as an
  // open popup.
  EXPECT_FALSE(mw->IsPopupOpen());
  EXPECT_TRUE(mw->GetCollectionFromID("Main")->active);
  EXPECT_TRUE(screen->active);
  EXPECT_FALSE(mw->GetDesktop()->dimOn);
  EXPECT_TRUE(mw->Settings().hoverActivatesCollection);
}

}  // namespace
}  // namespace tess::test
