// Callbacks that remove or rebuild what called them: the removed objects stay readable until
// the outermost toolkit call returns, and the routing of that event stops there.
#include "Engine/Window/EngScreen.h"
#include "Tests/Engine/MWin/MWinFixture.h"

namespace tess::test {
namespace {

using Calls = std::vector<std::string>;

// Builds the "Main" screen: one window with a button that runs the given callback, and a
// second collection's worth of keys that must not be reached after it.
MWinButton* BuildMain(MWin* mw, void (*fn)()) {
  MWinCollection* c = mw->GetDesktop()->AddCollection("Main");
  MWinWindowInfo info = WindowInfo(0, 0, 640, 480);
  MWinWindow* w = c->AddWindow("W", &info);
  MWinButton* b = w->AddButton("Go", MWIN_BUTTON_TEXT, "MWIN_TEXBUT_DEFAULT", "Go", 10, 10, 60, 20);
  b->SetSimpleCallback(fn);
  return b;
}

TEST_F(MWinTest, ACollectionThatRemovesItselfFromAClick) {
  BuildMain(mw, [] {
    calls.push_back("go");
    current->mw->GetDesktop()->RemoveCollection("Main");
  });
  EXPECT_TRUE(Click(20, 15));
  EXPECT_EQ(calls, Calls{"go"});
  EXPECT_EQ(mw->GetDesktop()->first, nullptr);
  EXPECT_EQ(g_MWinButtonCount, 0);  // freed once the event was handled
}

TEST_F(MWinTest, ACollectionThatRebuildsItselfFromAKeyStopsTheKeysRouting) {
  // Two active windows get every key; the first one's button rebuilds the screen, so the
  // second window of the old screen must not see the key.
  MWinCollection* c = mw->GetDesktop()->AddCollection("Main");
  MWinWindowInfo left = WindowInfo(0, 0, 300, 480);
  MWinWindowInfo right = WindowInfo(320, 0, 300, 480);
  MWinWindow* wl = c->AddWindow("L", &left);
  MWinWindow* wr = c->AddWindow("R", &right);
  wl->active = wr->active = 1;
  MWinButton* a = wl->AddButton("A", MWIN_BUTTON_TEXT, "MWIN_TEXBUT_DEFAULT", "", 10, 10, 60, 20);
  MWinButton* b = wr->AddButton("B", MWIN_BUTTON_TEXT, "MWIN_TEXBUT_DEFAULT", "", 10, 10, 60, 20);
  a->mouseOver = b->mouseOver = 1;
  a->SetSimpleCallback([] {
    calls.push_back("a");
    current->mw->GetDesktop()->RemoveAllCollections();
    BuildMain(current->mw, [] { calls.push_back("new"); });
  });
  b->SetSimpleCallback([] { calls.push_back("b"); });
  EXPECT_TRUE(Key(13));
  EXPECT_EQ(calls, Calls{"a"});
  EXPECT_EQ(g_MWinButtonCount, 1);
  Click(20, 15);
  EXPECT_EQ(calls, (Calls{"a", "new"}));
}

TEST_F(MWinTest, AQueuedCallbackThatRemovesItsScreen) {
  MWinButton* b = BuildMain(mw, [] { current->mw->GetDesktop()->RemoveAllCollections(); });
  b->SetEscapeButtonForParentWindow();
  Key(27);
  EXPECT_TRUE(mw->Tick());
  EXPECT_EQ(g_MWinButtonCount, 0);
}

TEST_F(MWinTest, AButtonThatClearsItsOwnWindowAndSetsItsOwnText) {
  MWinButton* b = BuildMain(mw, [] {
    MWinButton* self = current->mw->GetButtonFromIDs("Main", "W", "Go");
    self->SetText(self->GetTextP());
    calls.push_back(self->GetTextP());
    self->window->RemoveAllButtons();
  });
  EXPECT_TRUE(Click(20, 15));
  EXPECT_EQ(calls, Calls{"Go"});
  EXPECT_EQ(g_MWinButtonCount, 0);
  (void)b;
}

// The screen machine started with the real toolkit; a click on A's button goes to screen B,
// whose start removes every collection and builds its own.
struct Screens {
  static inline MWin* mw = nullptr;
  static inline i32 a = -1, b = -1;
  static void Build(const char* name, void (*fn)()) {
    mw->GetDesktop()->RemoveAllCollections();
    MWinCollection* c = mw->GetDesktop()->AddCollection(name);
    MWinWindowInfo info = WindowInfo(0, 0, 640, 480);
    MWinButton* go =
        c->AddWindow("W", &info)
            ->AddButton("Go", MWIN_BUTTON_BASIC, "MWIN_TEXBUT_DEFAULT", name, 10, 10, 60, 20);
    go->SetSimpleCallback(fn);
  }
  static EngScreenHooks Hooks() {
    EngScreenHooks h;
    h.toolkitIsOn = [] { return mw->IsOn(); };
    h.toolkitStartup = [] { return mw->Startup(); };
    h.toolkitShutdown = [] { mw->Shutdown(); };
    h.toolkitTick = [] { mw->Tick(); };
    h.toolkitButtonsChanged = [] { mw->ButtonsChanged(); };
    return h;
  }
};

TEST_F(MWinTest, AScreenChangeFromInsideAButtonCallback) {
  eng_screen_test::Reset();
  Screens::mw = mw;
  EngScreenHooks hooks = Screens::Hooks();
  EngScreenSetHooks(&hooks);
  Screens::a = EngScreenAdd();
  Screens::b = EngScreenAdd();
  EngScreenAddCreateCallback(Screens::a, [] {
    Screens::Build("A", [] {
      calls.push_back("to B");
      EngScreenGoto(Screens::b);
    });
  });
  EngScreenAddCreateCallback(Screens::b,
                             [] { Screens::Build("B", [] { calls.push_back("in B"); }); });
  EngScreenStart(false);
  ASSERT_TRUE(mw->GetCollectionFromID("A"));

  EXPECT_TRUE(Click(20, 15));
  EXPECT_EQ(EngScreenGetCurrent(), Screens::b);
  EXPECT_TRUE(mw->GetCollectionFromID("B"));
  EXPECT_EQ(g_MWinButtonCount, 1);
  Click(20, 15);
  EXPECT_EQ(calls, (Calls{"to B", "in B"}));
  eng_screen_test::Reset();
}

}  // namespace
}  // namespace tess::test
