// The one-slot queue of deferred callbacks: Esc and Enter run their buttons' callbacks at
// the start of the next tick.
#include "Tests/Engine/MWin/MWinFixture.h"

namespace tess::test {
namespace {

using Calls = std::vector<std::string>;

// One window with a button bound to Esc and one bound to Enter. Both record themselves as
// "window:button", so the record tells which key's callback ran.
class MWinQueueTest : public MWinTest {
 protected:
  void SetUp() override {
    MWinTest::SetUp();
    w = AddScreen("Main", "W");
    esc = AddButton(w, "Esc", MWIN_BUTTON_BASIC, 10, 10);
    enter = AddButton(w, "Enter", MWIN_BUTTON_BASIC, 100, 10);
    Recording(esc);
    Recording(enter);
    esc->SetEscapeButtonForParentWindow();
    enter->SetDefaultButtonForParentWindow();
  }
  MWinWindow* w = nullptr;
  MWinButton* esc = nullptr;
  MWinButton* enter = nullptr;
};

TEST_F(MWinQueueTest, EscapeRunsAtTheNextTickWhichTicksNothingElse) {
  EXPECT_TRUE(Key(27));
  EXPECT_TRUE(calls.empty());
  // True means that the tick was spent on the queued callback.
  EXPECT_TRUE(mw->Tick());
  EXPECT_EQ(calls, Calls{"W:Esc"});
  EXPECT_FALSE(mw->Tick());  // nothing queued, no button active
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MWinQueueTest, ASecondKeyBeforeTheTickIsRefusedAndOnlyOneCallbackRuns) {
  Key(27);
  Key(13);
  EXPECT_TRUE(log.Contains("MWin::AddMessageToQueue") && log.Contains("Queue not empty"));
  mw->Tick();
  // The second tick would run Enter's callback if the refused message had been kept somewhere.
  mw->Tick();
  EXPECT_EQ(calls, Calls{"W:Esc"});
}

// The slot holds IDs, not a pointer. The button is looked up at the tick, so a removed one is
// logged and skipped, and the message is used up all the same.
TEST_F(MWinQueueTest, AQueuedButtonRemovedBeforeTheTickIsDropped) {
  Key(13);
  w->RemoveAllButtons();
  EXPECT_TRUE(mw->Tick());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log.Contains("mwin.GetButtonFromIDs() failed"));
}

TEST_F(MWinQueueTest, EmptyIdsAreRefused) {
  EXPECT_FALSE(mw->AddMessageToQueue("Main", "", "Esc"));
  EXPECT_FALSE(mw->AddMessageToQueue(nullptr, "W", "Esc"));
  EXPECT_TRUE(log.Contains("ID(s) invalid"));
  // The refused messages left the slot empty, so there is nothing to process.
  EXPECT_FALSE(mw->ProcessQueueMessages());
}

// The slot is empty when the callback runs, so it can queue the next message.
TEST_F(MWinQueueTest, ACallbackCanQueueTheNextMessage) {
  esc->SetSimpleCallback([] {
    calls.push_back("esc");
    EXPECT_TRUE(current->mw->AddMessageToQueue("Main", "W", "Enter"));
  });
  Key(27);
  mw->Tick();
  mw->Tick();
  EXPECT_EQ(calls, (Calls{"esc", "W:Enter"}));
}

TEST_F(MWinQueueTest, EscapeAndEnterWaitWhileATextEditUnderThePointerEdits) {
  MWinButton* edit =
      w->AddButton("Edit", MWIN_BUTTON_TEXTEDIT, "MWIN_TEXBUT_DEFAULT", "", 10, 100, 200, 20);
  edit->editing = 1;
  // Inside the edit field, which spans x 10 to 210 and y 100 to 120. Both keys are then withheld
  // from the queue, not postponed: the tick finds nothing to run.
  Move(20, 105);
  EXPECT_TRUE(mw->IsAnyTextEditEditing());
  Key(27);
  Key(13);
  mw->Tick();
  EXPECT_TRUE(calls.empty());
  // Off the field, Enter reaches its button again.
  Move(300, 300);
  Key(13);
  mw->Tick();
  EXPECT_EQ(calls, Calls{"W:Enter"});
}

TEST_F(MWinQueueTest, ShutdownEmptiesTheSlot) {
  Key(27);
  mw->Shutdown();
  mw->Startup();
  // False shows that the Esc queued before the shutdown did not survive into the restarted
  // toolkit.
  EXPECT_FALSE(mw->ProcessQueueMessages());
}

}  // namespace
}  // namespace tess::test
