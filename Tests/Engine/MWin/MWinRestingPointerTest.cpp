// What comes to lie under a pointer that does not move takes its hover from the pointer: a
// popup opened there, a question that replaces a question, the screen a popup closes back
// to, a new screen, a button shown or moved there, a window moved there. The first click
// counts, with no move before it.
#include <string>

#include "Tests/Engine/MWin/MWinFixture.h"

namespace tess::test {
namespace {

using Calls = std::vector<std::string>;

class MWinRestingPointerTest : public MWinTest {
 public:
  // The cases of a table arrange the screen through these.
  using MWinTest::AddButton;
  using MWinTest::AddScreen;
  using MWinTest::Key;
  using MWinTest::Move;
  using MWinTest::Recording;

  void SetUp() override {
    MWinTest::SetUp();
    screen = AddScreen("Main", "W", 0, 0, 320, 480);
    button = AddButton(screen, "B", MWIN_BUTTON_BASIC, 10, 10);
    Recording(button);
  }
  // Popup answers go into the same record as the buttons' callbacks.
  static void Answer(i32 result) { calls.push_back("answer " + std::to_string(result)); }
  // The answer to the first question asks the next one, of the same size and place.
  static void AskAgain(i32 result) {
    calls.push_back("first " + std::to_string(result));
    current->mw->PopupYesNo("T", "Again?", Answer);
  }
  MWinButton* PopupButton(const char* id) {
    return mw->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", id);
  }
  void RestOn(const MWinButton* b) { Move(b->absX + b->w / 2, b->absY + b->h / 2); }
  void ClickInPlace() {
    Press();
    Release();
  }
  MWinWindow* screen = nullptr;
  MWinButton* button = nullptr;
};

TEST_F(MWinRestingPointerTest, APopupOpenedUnderTheRestingPointerAnswersTheFirstClick) {
  struct Case {
    const char* what;
    bool (*open)(MWin*);
    const char* id;
    const char* answer;
  } cases[] = {
      {"ok", [](MWin* m) { return m->PopupOK("T", "Done.", Answer); }, "OK", "answer 1"},
      {"ok cancel", [](MWin* m) { return m->PopupOKCancel("T", "Go?", Answer); }, "CANCEL",
       "answer 0"},
      {"yes no", [](MWin* m) { return m->PopupYesNo("T", "Sure?", Answer); }, "OK", "answer 1"},
      {"yes no cancel", [](MWin* m) { return m->PopupYesNoCancel("T", "Save?", Answer); }, "NO",
       "answer 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    calls.clear();
    // Where the button will stand; the pointer comes to rest there before the popup opens.
    ASSERT_TRUE(c.open(mw));
    const MWinButton* aimed = PopupButton(c.id);
    const f32 x = aimed->absX + aimed->w / 2, y = aimed->absY + aimed->h / 2;
    mw->PopupCloseIfOpen();
    Move(x, y);
    ASSERT_TRUE(c.open(mw));
    mw->Tick();
    EXPECT_EQ(PopupButton(c.id)->GetState(), MWIN_STATE_OVER) << "drawn hovered, unmoved";
    ClickInPlace();
    EXPECT_EQ(calls, Calls{c.answer});
    mw->PopupCloseIfOpen();
  }
}

TEST_F(MWinRestingPointerTest, WhatComesUnderTheRestingPointerTakesTheFirstClick) {
  struct Case {
    const char* what;
    void (*arrange)(MWinRestingPointerTest*);  // leaves the pointer where it rests
    Calls expected;
  } cases[] = {
      {"a question answered and the next asked in its place",
       [](MWinRestingPointerTest* t) {
         t->mw->PopupYesNo("T", "Sure?", AskAgain);
         t->RestOn(t->PopupButton("OK"));
         t->ClickInPlace();
       },
       {"first 1", "answer 1"}},
      {"a question replaced in place",
       [](MWinRestingPointerTest* t) {
         t->mw->PopupOK("T", "Waiting for the other player.", nullptr);
         t->RestOn(t->PopupButton("OK"));
         t->mw->PopupYesNoInPlace("T", "Your opponent wants to resume a game. Agreed?", Answer);
       },
       {"answer 1"}},
      {"a popup closing back to the screen below",
       [](MWinRestingPointerTest* t) {
         t->RestOn(t->button);
         // Away from the pointer the popup keeps its window, and with it its Enter.
         t->mw->PopupOK("T", "Saved.", Answer);
         t->mw->Tick();
         t->Key(13);
         t->mw->Tick();
       },
       {"answer 1", "W:B"}},
      {"the next screen built under the pointer",
       [](MWinRestingPointerTest* t) {
         t->Move(40, 20);
         t->mw->GetDesktop()->RemoveAllCollections();
         t->Recording(t->AddButton(t->AddScreen("Next", "N"), "C", MWIN_BUTTON_BASIC, 20, 10));
       },
       {"N:C"}},
      {"a button shown under the pointer",
       [](MWinRestingPointerTest* t) {
         t->button->Hide();
         t->Move(40, 20);
         t->button->Show();
       },
       {"W:B"}},
      {"a button moved under the pointer",
       [](MWinRestingPointerTest* t) {
         t->Move(220, 210);
         t->button->SetPos(200, 200);
       },
       {"W:B"}},
      {"a window moved under the pointer",
       [](MWinRestingPointerTest* t) {
         MWinWindowInfo info = WindowInfo(500, 300, 100, 100);
         MWinWindow* w = t->mw->GetCollectionFromID("Main")->AddWindow("V", &info);
         t->Recording(t->AddButton(w, "C", MWIN_BUTTON_BASIC, 10, 10));
         t->Move(350, 25);
         w->Move(330, 5, 100, 100);
       },
       {"V:C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.arrange(this);
    ClickInPlace();
    EXPECT_EQ(calls, c.expected);
  }
}

}  // namespace
}  // namespace tess::test
