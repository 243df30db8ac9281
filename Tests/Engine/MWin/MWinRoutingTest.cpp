// How input finds its way through the desktop, the collections, the windows and the buttons.
#include "Engine/MWin/MWinSound.h"
#include "Tests/Engine/MWin/MWinFixture.h"

namespace tess::test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(MWinTest, AClickIsAPressAndAReleaseOverTheSameButton) {
  MWinWindow* w = AddScreen("Main", "W");
  Recording(AddButton(w, "A", MWIN_BUTTON_BASIC, 10, 10));
  Recording(AddButton(w, "B", MWIN_BUTTON_BASIC, 100, 10));

  EXPECT_TRUE(Click(20, 15));
  EXPECT_EQ(calls, Calls{"W:A"});

  // Pressed on A, released over B: A lost its press when the pointer left it, B never had one.
  Move(20, 15);
  Press();
  Move(110, 15);
  Release();
  // The recorded calls add up over the whole test, so a list that still holds one entry shows the
  // second gesture called neither button.
  EXPECT_EQ(calls, Calls{"W:A"});
}

TEST_F(MWinTest, TheButtonAddedLaterLiesOnTopAndAHiddenOneIsPassedOver) {
  MWinWindow* w = AddScreen("Main", "W");
  MWinButton* under = AddButton(w, "Under", MWIN_BUTTON_BASIC, 10, 10, 100, 40);
  MWinButton* over = AddButton(w, "Over", MWIN_BUTTON_BASIC, 50, 20, 100, 40);
  Recording(under);
  Recording(over);

  // Under spans x 10 to 110 and y 10 to 50, Over spans x 50 to 150 and y 20 to 60. The point (60,
  // 30) lies in both, so the order of adding decides who gets the hover.
  Move(60, 30);
  EXPECT_TRUE(over->mouseOver);
  EXPECT_FALSE(under->mouseOver);
  Click(60, 30);
  over->Hide();
  // (60, 31) is still inside both rectangles, so Under gets this click because Over is hidden, not
  // because the pointer left it.
  Click(60, 31);
  EXPECT_EQ(calls, (Calls{"W:Over", "W:Under"}));
}

TEST_F(MWinTest, PressesGoToTheTopCollectionAndMovesToTheActiveOne) {
  MWinSettings s;
  mw->GetSettings(&s);
  // With this setting on, the move below would itself activate Top and B would never get the
  // hover.
  s.hoverActivatesCollection = 0;
  mw->SetSettings(&s);
  MWinWindow* bottom = AddScreen("Bottom", "WB");
  MWinWindow* top = AddScreen("Top", "WT", 300, 300, 200, 100);
  MWinButton* b = AddButton(bottom, "B", MWIN_BUTTON_BASIC, 10, 10);
  Recording(b);
  // Activating a collection does not raise it: Top stays uppermost, which is why the press further
  // down still goes there.
  mw->GetCollectionFromID("Bottom")->Activate();

  // The move reaches the active bottom collection.
  Move(20, 15);
  EXPECT_TRUE(b->mouseOver);
  // The press goes to the top one, which becomes active: the bottom's button is not clicked.
  Press();
  // The press at (20, 15) is outside Top's window at (300, 300). The collection is chosen by its
  // place in the order, not by whether one of its windows lies under the pointer.
  Release();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(mw->GetCollectionFromID("Top")->active);
  EXPECT_FALSE(mw->GetCollectionFromID("Bottom")->active);
  // Losing the active state also clears the hover that the earlier move gave B.
  EXPECT_FALSE(b->mouseOver);
  (void)top;
}

TEST_F(MWinTest, HoveringActivatesTheTopCollection) {
  AddScreen("Bottom", "WB");
  AddScreen("Top", "WT", 300, 300, 200, 100);
  mw->GetCollectionFromID("Bottom")->Activate();
  // No window of Top lies at (5, 5); moving the pointer anywhere is enough to activate the
  // uppermost collection.
  Move(5, 5);
  EXPECT_TRUE(mw->GetCollectionFromID("Top")->active);
  EXPECT_EQ(mw->GetDesktop()->GetActiveCollection(), mw->GetCollectionFromID("Top"));
}

TEST_F(MWinTest, WithoutHoverActivationAFirstPressActivatesTheWindowAndASecondClicks) {
  MWinSettings s;
  mw->GetSettings(&s);
  s.hoverActivatesWindow = 0;
  mw->SetSettings(&s);
  MWinCollection* c = mw->GetDesktop()->AddCollection("Main");
  MWinWindowInfo left = WindowInfo(0, 0, 300, 480);
  MWinWindowInfo right = WindowInfo(320, 0, 300, 480);
  MWinWindow* wl = c->AddWindow("L", &left);
  MWinWindow* wr = c->AddWindow("R", &right);
  Recording(AddButton(wl, "A", MWIN_BUTTON_BASIC, 10, 10));
  // The window added last starts active, so L has to win the active state by a press.
  ASSERT_TRUE(wr->active);
  ASSERT_FALSE(wl->active);

  Move(20, 15);
  // The press counts as handled although no button is called: activating L uses it up.
  EXPECT_TRUE(Press());
  Release();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(wl->active);
  EXPECT_FALSE(wr->active);
  Click(20, 15);
  EXPECT_EQ(calls, Calls{"L:A"});
}

TEST_F(MWinTest, HoverMovesTheActiveWindowAndClearsTheFormerOnesPress) {
  MWinCollection* c = mw->GetDesktop()->AddCollection("Main");
  MWinWindowInfo left = WindowInfo(0, 0, 300, 480);
  MWinWindowInfo right = WindowInfo(320, 0, 300, 480);
  MWinWindow* wl = c->AddWindow("L", &left);
  MWinWindow* wr = c->AddWindow("R", &right);
  MWinButton* a = AddButton(wl, "A", MWIN_BUTTON_BASIC, 10, 10);
  // R is active after the setup, so this move must first hand the active state to L before the
  // press can reach A.
  Move(20, 15);
  Press();
  EXPECT_TRUE(a->pressed);
  // x = 400 falls in R, which spans 320 to 620. The change of active window resets both the press
  // and the hover of A, so a later release cannot click it.
  Move(400, 15);
  EXPECT_TRUE(wr->active);
  EXPECT_FALSE(wl->active);
  EXPECT_FALSE(a->pressed);
  EXPECT_FALSE(a->mouseOver);
}

TEST_F(MWinTest, EveryEventIsUnhandledWhileTheToolkitIsOff) {
  AddScreen("Main", "W");
  mw->Shutdown();
  for (i32 event = 0; event <= 8; ++event) EXPECT_FALSE(mw->HandleInput(event, 1, 1)) << event;
  // The move event carried x = 1, yet the stored position is still -1: events are dropped before
  // the pointer is recorded.
  EXPECT_EQ(mw->mouseX, -1);
}

TEST_F(MWinTest, ADoubleClickIsHandledEvenWithNoActiveWindow) {
  // At this point there is no collection at all; below there is one, but its window is inactive.
  EXPECT_TRUE(mw->HandleInput(MWIN_EVENT_DOUBLE_CLICK, 0, 0));
  MWinWindow* w = AddScreen("Main", "W");
  w->active = 0;
  EXPECT_TRUE(mw->HandleInput(MWIN_EVENT_DOUBLE_CLICK, 0, 0));
  // The wheel in the same state is unhandled, so the double click is a special case and not the
  // general answer.
  EXPECT_FALSE(mw->HandleInput(MWIN_EVENT_WHEEL, 1, 0));
}

TEST_F(MWinTest, ReleasingAWindowDragAndTheTitleBarStaysOnTheScreen) {
  MWinCollection* c = mw->GetDesktop()->AddCollection("Main");
  MWinWindowInfo info = WindowInfo(100, 100, 200, 100);
  info.titleBar = 1;
  info.dragMode = MWIN_DRAG_TITLE;
  MWinWindow* w = c->AddWindow("W", &info);
  Move(150, 85);  // in the title bar (30 high, above the body)
  Press();
  EXPECT_TRUE(w->dragging);
  // The pointer grabbed the window 15 above its body's top, so y = 0 asks for a body at 15. That
  // would push the 30 high title bar off the screen, and the body stops at 30.
  Move(150, 0);
  EXPECT_FLOAT_EQ(w->rect[1], 30);  // the title bar's top at the screen's top
  Move(900, 85);
  // The grab was 50 right of the window's left edge, so x = 900 asks for 850; the limit is 640 -
  // 200 = 440.
  EXPECT_FLOAT_EQ(w->rect[0], 440);
  Release();
  EXPECT_FALSE(w->dragging);
}

TEST_F(MWinTest, HoverSoundsOnlyForClickableButtonsAndTheClickSoundOnlyWithACallback) {
  MWinWindow* w = AddScreen("Main", "W");
  AddButton(w, "Label", MWIN_BUTTON_TEXT, 10, 10);  // no callback: not clickable
  MWinButton* withCallback = AddButton(w, "Text", MWIN_BUTTON_TEXT, 100, 10);
  Recording(withCallback);
  MWinButton* basic = AddButton(w, "Basic", MWIN_BUTTON_BASIC, 200, 10);
  basic->enabled = 0;
  Click(20, 15);
  Click(210, 15);
  // Neither the label nor the disabled button makes a sound, for the hover or for the press.
  EXPECT_TRUE(sounds.empty());
  Click(110, 15);
  EXPECT_EQ(sounds, (std::vector<int>{MWIN_SOUND_HIGHLIGHT, MWIN_SOUND_PRESSED}));
  EXPECT_EQ(calls, Calls{"W:Text"});
}

TEST_F(MWinTest, TabIsIgnoredInAWindowOfLabelsOnly) {
  MWinWindow* w = AddScreen("Main", "W");
  AddButton(w, "L1", MWIN_BUTTON_TEXT, 10, 10);
  AddButton(w, "L2", MWIN_BUTTON_TEXT, 10, 40);
  EXPECT_FALSE(Key(9));
  // One clickable button among the labels is enough for Tab to be handled.
  Recording(AddButton(w, "B", MWIN_BUTTON_BASIC, 10, 70));
  EXPECT_TRUE(Key(9));
}

TEST_F(MWinTest, ATextButtonCallsItsCallbackOnEnterOrSpaceAndLeavesTheKeyUnhandled) {
  MWinWindow* w = AddScreen("Main", "W");
  Recording(AddButton(w, "T", MWIN_BUTTON_TEXT, 10, 10));
  // The keys below act on the button under the pointer, so the hover has to come first.
  Move(20, 15);
  EXPECT_FALSE(Key(13));
  EXPECT_FALSE(Key(32));
  EXPECT_FALSE(Key(65));
  // Two entries for three keys: 13 and 32 ran the callback, 65 did not. The return value was false
  // each time, so it does not tell whether a callback ran.
  EXPECT_EQ(calls, (Calls{"W:T", "W:T"}));
}

}  // namespace
}  // namespace tess::test
