// The network control on the screens as the game sets them up: the automatic log-in on the
// program clock, when the lobby may be entered, the Online screen's ports and Login button,
// the Network screen's failed log-in, and the entry from the Main screen with its questions
// answered as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/MpInterface.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngWindow.h"
#include "Screens/Network/MpScreens.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Network/OnlineControl.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Tests/Screens/ScreensFixture.h"
#include "Tests/Support/OnFakeClock.h"

namespace {

i32 g_asked = 0;  // how often the log-in asked whether it may go online

class NetworkControl : public tess::test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    clock.Advance(100.0);
    network_control_test::Reset();
    online_control_test::Reset();
    mp_screens_test::Reset();
    g_asked = 0;
    NetworkControlCallbacks cb{};
    MpInterfaceFillNetworkCallbacks(&cb);
    cb.mayGoOnline = [] {
      ++g_asked;
      return false;
    };
    NetworkControlSetup(&cb);
    EngSafeStrcpy(UserProfile.name, "Ann", sizeof UserProfile.name);
    ScreensStart();
    ScreensGoto(g_ScreenMain);
  }
  void TearDown() override {
    g_EngScreenWindowed = 1;
    network_control_test::Reset();
    mp_screens_test::Reset();
    ScreensTest::TearDown();
  }
  void Advance(f64 seconds) {
    clock.Advance(seconds);
    NetworkControlTick();
  }
  static std::string Text(MWinButton* b) { return b && b->HasText() ? b->GetTextP() : ""; }

  // The program's clock started on the settable clock, as the program starts it on its own.
  tess::test::OnFakeClock clock;
};

// The Main screen's start schedules it; it comes a second later, only when the profile asks.
TEST_F(NetworkControl, TheAutomaticLogInComesASecondAfterTheMainScreen) {
  const struct {
    u8 autoLogin;
    i32 asked;
  } rows[] = {{1, 1}, {0, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.autoLogin);
    g_asked = 0;
    UserProfile.AutoLogin = r.autoLogin;
    ScreensGoto(g_ScreenOptions);
    ScreensGoto(g_ScreenMain);
    EXPECT_DOUBLE_EQ(NetworkControlGetAutoLoginTime(), g_EngMiscCurrentTime + 1.0);
    Advance(0.9);
    EXPECT_EQ(g_asked, 0);
    Advance(0.2);
    EXPECT_EQ(g_asked, r.asked);
    Advance(5.0);
    EXPECT_EQ(g_asked, r.asked) << "done once";
  }
}

TEST_F(NetworkControl, TheLobbyMayBeEnteredOutsideTheNetworkScreensOnly) {
  tess::test::NetworkScreenWithoutItsControl();
  const struct {
    const i32* screen;
    bool allowed;
  } rows[] = {
      {&g_ScreenMain, true},          {&g_ScreenOptions, true},       {&g_ScreenOnline, true},
      {&g_ScreenNetwork, true},       {&g_ScreenMpPaused, false},     {&g_ScreenDirectServer, false},
      {&g_ScreenDirectClient, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(*r.screen);
    ScreensGoto(*r.screen);
    EXPECT_EQ(MpScreensIsOnlineAllowed(), r.allowed);
  }
  ScreensStop();  // the game view: the MpPaused id stays current, the toolkit is off
  ScreensGoto(g_ScreenMpPaused);
  EXPECT_TRUE(MpScreensIsOnlineAllowed());
}

// The game's answer: a best solo score of 10, no network game, no network screen.
TEST_F(NetworkControl, GoingOnlineNeedsASoloScoreOfTen) {
  for (i32 score : {9, 10}) {
    SCOPED_TRACE(score);
    UserProfile.bestSoloScore = score;
    EXPECT_EQ(MpInterfaceMayGoOnlineCB(), score >= 10);
  }
  MpScreensStartMpGame();  // its questions are open
  EXPECT_FALSE(MpInterfaceMayGoOnlineCB());
}

TEST_F(NetworkControl, TheOnlineScreenShowsThePortsToOpen) {
  UserProfile.port = 1000;
  UserProfile.bestSoloScore = 9;
  NetworkControlCallbacks cb{};
  MpInterfaceFillNetworkCallbacks(&cb);
  NetworkControlSetup(&cb);
  ScreensGoto(g_ScreenOnline);
  EXPECT_EQ(UserProfile.port, 1024u);
  EXPECT_EQ(Text(OnlineGetButton(ONLINE_PORT)), "1024");
  EXPECT_EQ(Text(OnlineGetButton(ONLINE_PORTS_TEXT2)), "1024, 1025, 2998 and 2999.");
  EXPECT_EQ(Text(OnlineGetButton(ONLINE_LOGIN)), "Login");
  EXPECT_EQ(OnlineGetButton(ONLINE_LOGIN)->enabled, 0) << "a score of 9 may not log in";
  EXPECT_EQ(OnlineGetButton(ONLINE_SHOW_ONLINE)->enabled, 0) << "not logged in";
  UserProfile.bestSoloScore = 10;
  OnlineControlSetupButtons();
  EXPECT_EQ(OnlineGetButton(ONLINE_LOGIN)->enabled, 1);
}

// Without the game's callbacks the log-in cannot start: the screen goes back and says so.
TEST_F(NetworkControl, AFailedLogInLeavesTheNetworkScreenWithItsError) {
  NetworkControlSetup(nullptr);
  tess::test::LogCapture log;
  ScreensGoto(g_ScreenNetwork);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_TRUE(log.Contains("Module not setup"));
  EXPECT_TRUE(mw->IsPopupOpen());
}

// The entry's questions answered in turn; each row's answers end where it says. "OK" is the
// first button (Ok, the lobby, Host), "CANCEL" the second (the warning's Don't Show Again),
// "NO" the warning's Cancel.
TEST_F(NetworkControl, TheEntryAsksItsQuestionsInTurn) {
  tess::test::NetworkScreenWithoutItsControl();
  const char* kWarning = "If the game hangs when trying to access the internet or a network,";
  const char* kType = "\nUse the Quorvane server";
  const char* kHost = "Do you wish to host (create) a game or search for a game";
  const struct {
    bool fullScreen;
    std::vector<std::pair<const char*, const char*>> steps;  // question, answer
    const i32* ends;
  } rows[] = {
      {false, {{kType, "OK"}}, &g_ScreenNetwork},
      {false, {{kType, "CANCEL"}, {kHost, "OK"}}, &g_ScreenDirectServer},
      {false, {{kType, "CANCEL"}, {kHost, "CANCEL"}}, &g_ScreenDirectClient},
      {true, {{kWarning, "OK"}, {kType, "OK"}}, &g_ScreenNetwork},
      {true, {{kWarning, "CANCEL"}}, &g_ScreenMain},
      {true, {{kWarning, "NO"}}, &g_ScreenMain},
  };
  i32 n = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(n++);
    mp_screens_test::Reset();
    ScreensGoto(g_ScreenMain);
    g_EngScreenWindowed = r.fullScreen ? 0 : 1;
    MpScreensStartMpGame();
    for (const auto& [question, answer] : r.steps) {
      ASSERT_EQ(PopupText().rfind(question, 0), 0u) << PopupText();
      EXPECT_FALSE(MpScreensIsOnlineAllowed());
      AnswerPopup(answer);
    }
    EXPECT_EQ(ScreensGetCurrent(), *r.ends);
    // Only the host's screen opens a message of its own (while it finds the addresses).
    EXPECT_EQ(PopupText(), r.ends == &g_ScreenDirectServer ? "Getting IP Addresses..." : "");
    mw->PopupCloseIfOpen();
    ScreensGoto(g_ScreenMain);
    EXPECT_TRUE(MpScreensIsOnlineAllowed());
  }
  // The warning's buttons from left to right.
  mp_screens_test::Reset();
  MpScreensStartMpGame();
  ASSERT_EQ(PopupText().rfind(kWarning, 0), 0u);
  std::vector<std::pair<f32, std::string>> buttons;
  for (MWinButton* b : mw->popupButtons) {
    f32 rect[4];
    if (b && b->GetRect(rect, false)) buttons.push_back({rect[0], Text(b)});
  }
  std::sort(buttons.begin(), buttons.end());
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].second, "Ok");
  EXPECT_EQ(buttons[1].second, "Cancel");
  EXPECT_EQ(buttons[2].second, "Don't Show Again");
  AnswerPopup("NO");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  // Once per run: the next entry in full screen asks the connection type at once.
  g_EngScreenWindowed = 0;
  MpScreensStartMpGame();
  EXPECT_EQ(PopupText().rfind(kType, 0), 0u);
}

}  // namespace
