#include <gtest/gtest.h>

#include "Engine/Core/EngClock.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Platform/PlatTime.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Network/MpScreens.h"
#include "Screens/Screens.h"
#include "Screens/Players/UserScreens.h"
#include "Tests/Screens/ScreensFixture.h"

namespace {
using tess::test::LogCapture;
using tess::test::ScreensTest;

TEST_F(ScreensTest, IdsAndCallbacksInTheirOrder) {
  const struct {
    const i32* id;
    bool create, starting, tick;
  } rows[] = {
      {&g_ScreenUsers, true, true, true},          {&g_ScreenUserLoad, true, true, false},
      {&g_ScreenUserNew, true, true, true},        {&g_ScreenCountry, true, true, true},
      {&g_ScreenOnline, true, true, true},         {&g_ScreenNetwork, true, true, false},
      {&g_ScreenMpPreGame, true, true, true},      {&g_ScreenMpPaused, true, true, true},
      {&g_ScreenDirectServer, true, true, true},   {&g_ScreenDirectClient, true, true, true},
      {&g_ScreenMain, true, true, true},           {&g_ScreenOptions, true, true, false},
      {&g_ScreenGraphics, true, true, true},       {&g_ScreenControls, true, true, true},
      {&g_ScreenAbout, true, true, true},          {&g_ScreenPause, true, true, true},
  };
  for (i32 i = 0; i < SCREENS_COUNT; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(*rows[i].id, i);
    const EngScreenEntry* e = EngScreenGetEntry(i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->create != nullptr, rows[i].create);
    EXPECT_EQ(e->starting != nullptr, rows[i].starting);
    EXPECT_EQ(e->tick != nullptr, rows[i].tick);
  }
  EXPECT_EQ(EngScreenGetEntry(SCREENS_COUNT), nullptr);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUsers);
  EXPECT_FALSE(EngScreenIsStarted());
  // A second set-up starts from an empty table, so the ids stay the same.
  EngScreenAdd();
  ASSERT_TRUE(ScreensInit());
  EXPECT_EQ(g_ScreenPause, 15);
  EXPECT_EQ(EngScreenGetEntry(SCREENS_COUNT), nullptr);
}

TEST(ScreensSetupTest, RefusedBeforeSetupAndWithoutUserScreens) {
  screens_test::Reset();
  LogCapture log;
  EXPECT_FALSE(ScreensInit());
  EXPECT_TRUE(log.Contains("( ScreensInit )    Module not setup"));
  EXPECT_EQ(g_ScreenUsers, -1);
  ScreensSetup(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_FALSE(ScreensSetFirstScreen());
  EXPECT_TRUE(log.Contains("( ScreensInit )    User screens not setup"));
  i32 id = 5;
  EXPECT_FALSE(ScreensAdd(nullptr, DoNothing, nullptr, nullptr));
  EXPECT_TRUE(ScreensAdd(&id, DoNothing, nullptr, nullptr));
  EXPECT_EQ(id, 0);
  eng_screen_test::Reset();
  screens_test::Reset();
}

// Each visit builds the screen's collection anew, alone on the desktop; going back returns to
// the screen that led there, and from there to its own previous screen.
TEST_F(ScreensTest, SwitchingRebuildsAndGoesBack) {
  ScreensStart();
  ASSERT_TRUE(mw->IsOn());
  EXPECT_NE(mw->GetCollectionFromID("Users"), nullptr);
  ScreensGoto(g_ScreenMain);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_EQ(Button("Users", "MainWin", "New"), nullptr);
  MWinButton* first = Button("Main", "Main", "Stats");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MainGetButton(MAIN_STATS), first);
  ScreensGoto(g_ScreenAbout);
  ScreensGoBack();
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_EQ(MainGetButton(MAIN_STATS), Button("Main", "Main", "Stats"));
  ScreensGoBack();
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUsers);
  // The same screen again restarts it, and it becomes its own previous screen.
  ScreensGoto(g_ScreenUsers);
  EXPECT_EQ(EngScreenGetEntry(g_ScreenUsers)->previous, g_ScreenUsers);
  i32 collections = 0;
  for (MWinCollection* c = mw->GetDesktop()->first; c; c = c->next) ++collections;
  EXPECT_EQ(collections, 1);
}

TEST_F(ScreensTest, StopLeavesTheMenusAndStartComesBack) {
  static i32 afterStart[4];
  static i32 stops;
  afterStart[0] = afterStart[1] = afterStart[2] = afterStart[3] = -2;
  stops = 0;
  static i32 n;
  n = 0;
  GameMenusHooks hooks;
  hooks.afterScreenStart = [](i32 id) { afterStart[n++ & 3] = id; };
  hooks.afterStop = [] { ++stops; };
  GameMenusSetHooks(&hooks);
  GameSetupScreens();
  ASSERT_TRUE(ScreensInit());
  ScreensStart();
  EXPECT_EQ(afterStart[0], g_ScreenUsers);
  ScreensGoto(g_ScreenMain);
  ScreensStop();
  EXPECT_FALSE(mw->IsOn());
  EXPECT_FALSE(EngScreenIsStarted());
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  ScreensSetCurrentAndStart(g_ScreenPause);
  EXPECT_TRUE(mw->IsOn());
  EXPECT_EQ(afterStart[2], g_ScreenPause);
  EXPECT_NE(mw->GetCollectionFromID("Pause"), nullptr);
}

// A program whose frames take a fixed time on the settable clock, counting what it draws.
class FadeProgram : public EngProgram {
 public:
  void Render() override {
    ++frames;
    clock->seconds += frameSeconds;
  }
  plat::test::FakeClock* clock = nullptr;
  f64 frameSeconds = 0.02;  // whole milliseconds, as the clock counts
  i32 frames = 0;
};

TEST(ScreensFadeTest, StepsFollowTheMeasuredFrameTime) {
  plat::test::FakeClock clock;
  plat::test::SetClock(&clock);
  ComDxWinStartTimer();  // the program's clock counts from this test's start, not another's
  FadeProgram program;
  program.clock = &clock;
  g_EngFramesPerSecond = 60;
  // 0.5 s at a 20 ms frame: one measuring frame and 25 steps.
  ScreensDoFade(-1, 0.5);
  EXPECT_EQ(program.frames, 26);
  // Slow frames: the count stays as measured by the first frame.
  program.frames = 0;
  program.frameSeconds = 0.1;
  ScreensDoFade(1, 0.5);
  EXPECT_EQ(program.frames, 6);
  // No measured frame rate, no time, or a frame that takes no time: nothing beyond it.
  program.frames = 0;
  ScreensDoFade(1, 0);
  g_EngFramesPerSecond = 1;
  ScreensDoFade(1, 0.5);
  EXPECT_EQ(program.frames, 0);
  g_EngFramesPerSecond = 60;
  program.frameSeconds = 0;
  ScreensDoFade(1, 0.5);
  EXPECT_EQ(program.frames, 1);
  plat::test::SetClock(nullptr);
  g_EngProgram = nullptr;
}

// The game turns fades off: changing screens draws no frame of its own.
TEST_F(ScreensTest, NoFadeFramesWhenFadesAreOff) {
  plat::test::FakeClock clock;
  plat::test::SetClock(&clock);
  ComDxWinStartTimer();  // the program's clock counts from this test's start, not another's
  FadeProgram program;
  program.clock = &clock;
  ScreensStart();
  ScreensGoto(g_ScreenMain);
  ScreensGoBack();
  ScreensStop();
  EXPECT_EQ(program.frames, 0);
  // With fades on, each change fades out and in.
  ScreensSetup(1, [] { GameAddScreens(); }, nullptr, nullptr, nullptr, nullptr,
               ScreensAddMpScreens, 1);
  ASSERT_TRUE(ScreensInit());
  ScreensStart();
  EXPECT_EQ(program.frames, 2 * 8);  // 0.15 s at 20 ms: one measuring frame and 7 steps
  plat::test::SetClock(nullptr);
  g_EngProgram = nullptr;
}
}  // namespace
