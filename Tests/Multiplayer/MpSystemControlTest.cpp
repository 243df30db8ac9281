// The lobby panel over the real lobby client, logged in at the tests' lobby server, with other
// players from the tests' headless clients, on the settable program clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Core/EngMisc.h"
#include "Engine/Window/EngWindow.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinWindow.h"
#include "Multiplayer/MpSystemControlInternal.h"
#include "Tests/Support/OnFakeClock.h"
#include "Tests/Multiplayer/MpSystemFixture.h"
#include "Tests/Support/Lobby/Processes.h"

namespace tess::test {
namespace {

std::vector<i32> g_sounds;
std::vector<bool> g_loginStates;

class LobbyPanel : public MpSystemFixture {
 protected:
  void SetUp() override {
    MpSystemFixture::SetUp();
    if (IsSkipped()) return;
    // The program clock runs ahead of the real one here: the server's silence is not counted.
    env_.push_back(std::make_unique<ScopedEnv>("TESSARON_LOBBY_KEEP_ALIVE_MS", "600000"));
    g_sounds.clear();
    g_loginStates.clear();
    mpsystem_control_test::Reset();
    mw_ = new MWin();
    MWinCollection* c = mw_->GetDesktop()->AddCollection("Network");
    MWinWindowInfo info{};
    info.w = 640;
    info.h = 480;
    MWinWindow* w = c->AddWindow("MainWin", &info);
    list_ = w->AddButton("Panel", 8, "MWIN_TEXBUT_NONE", "unset", 120.5f, 119.05f, 399, 201.46f);
    connect_ = w->AddButton("Connect", 1, "MWIN_TEXBUT_NONE", "Request Connection", 207, 361,
                            224, 36);
    status_ = w->AddButton("Status", 1, "MWIN_TEXBUT_NONE", "Status: OK", 66, 400, 508, 26);
    MpSystemControlSetToolkit(mw_);
    strcpy(settings_.game, kGame);
    settings_.version = 1.6f;
    settings_.serverAddress = serverAddress_;
    settings_.userId = kUser;
    strcpy(settings_.name, kName);
    strcpy(settings_.country, kCountry);
    settings_.port = clientPort_;
    settings_.minOpponents = settings_.maxOpponents = 1;
    settings_.showJoined = settings_.showLeft = 1;
    settings_.connected = [](u8, i32) {};
    settings_.loginState = [](bool loggedOut) { g_loginStates.push_back(loggedOut); };
    settings_.sound = [](i32 event) { g_sounds.push_back(event); };
    settings_.playersList = list_;
    settings_.connectButton = connect_;
    settings_.statusButton = status_;
    settings_.screenWidth = 640;
    settings_.screenHeight = 480;
    settings_.alpha = 0.8f;
    settings_.fade = 1;
    ASSERT_TRUE(MpSystemControlSetup(&settings_));
  }
  void TearDown() override {
    MpSystemControlShutdown();
    mpsystem_control_test::Reset();
    delete mw_;
    MpSystemFixture::TearDown();
  }
  // Panel ticks, the program clock moved on by a frame each, for about ms of real time.
  void Ticks(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      clock_.Advance(1.0 / 60);
      MpSystemControlTick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Ticks until the players list holds count players, at most ms.
  bool TicksUntilPlayers(i32 count, int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
      Ticks(50);
      if (MpSystemGetPlayerCount() == count && Mpsc().listFetched) return true;
    }
    return false;
  }
  // The players from headless clients, logged in and listed by the panel.
  void AddPlayers(const std::vector<std::string>& names, double seconds = 30) {
    for (size_t i = 0; i < names.size(); ++i)
      ASSERT_TRUE(players_.Add(TESS_LOBBY_CLIENT, u16(100 + i), names[i], seconds));
    ASSERT_TRUE(server_->WaitForLoggedIn(int(names.size()) + 1, 15000));
  }

  OnFakeClock clock_;
  MWin* mw_ = nullptr;
  MWinButton* list_ = nullptr;
  MWinButton* connect_ = nullptr;
  MWinButton* status_ = nullptr;
  MpSystemControlSettings settings_{};
  HeadlessPlayers players_;
};

// Logged in, the panel lists the players online with their names and counts them in the
// status line; the list and Connect are enabled in state 2.
TEST_F(LobbyPanel, LogsInAndListsThePlayers) {
  StartServer();
  EXPECT_STREQ(MpSystemControlGetPlayerRowText(0), "(you are offline)");
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  EXPECT_EQ(MpSystemControlGetState(), MPSC_IDLE);
  EXPECT_TRUE(MpSystemControlIsLoggedIn());
  EXPECT_EQ(g_sounds, std::vector<i32>{MPSC_SOUND_LOGGED_IN});
  EXPECT_EQ(g_loginStates, std::vector<bool>{false});
  EXPECT_STREQ(status_->GetTextP(), "No Other Players Online");
  EXPECT_STREQ(MpSystemControlGetPlayerRowText(0), "No Players Found");
  EXPECT_FALSE(connect_->enabled);
  AddPlayers({"Bjorn", "Chiara", "Dmitri"});
  ASSERT_TRUE(TicksUntilPlayers(3, 10000));
  EXPECT_STREQ(status_->GetTextP(), "3 Other Players Online");
  EXPECT_EQ(list_->PanelGetNumEntries(), 3);
  EXPECT_TRUE(connect_->enabled);
  EXPECT_TRUE(list_->enabled);
  std::vector<std::string> rows;
  for (i32 i = 0; i < 3; ++i) rows.push_back(MpSystemControlGetPlayerRowText(i));
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"Bjorn", "Chiara", "Dmitri"}));
  EXPECT_STREQ(MpSystemControlGetPlayerRowText(3), "[ internal error ]");
}

// Players joining and leaving make their lines and sounds, and the list follows.
TEST_F(LobbyPanel, JoinedAndLeftLines) {
  StartServer();
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  Ticks(100);
  AddPlayers({"Bjorn"});
  ASSERT_TRUE(TicksUntilPlayers(1, 10000));
  MpscState& m = Mpsc();
  ASSERT_GE(m.lineCount, 1);
  EXPECT_STREQ(m.lines[m.lineCount - 1].name, "Bjorn");
  EXPECT_TRUE(m.lines[m.lineCount - 1].joined);
  EXPECT_NE(std::find(g_sounds.begin(), g_sounds.end(), MPSC_SOUND_JOINED), g_sounds.end());
  players_.Kill(0);
  ASSERT_TRUE(TicksUntilPlayers(0, 10000));
  EXPECT_FALSE(m.lines[m.lineCount - 1].joined);
  EXPECT_NE(std::find(g_sounds.begin(), g_sounds.end(), MPSC_SOUND_LEFT), g_sounds.end());
  EXPECT_STREQ(status_->GetTextP(), "No Other Players Online");
}

// When the requester asked about leaves the lobby, the box closes with its message.
TEST_F(LobbyPanel, RequesterWhoLeavesClosesTheBox) {
  StartServer();
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  AddPlayers({"Bjorn"});
  ASSERT_TRUE(TicksUntilPlayers(1, 10000));
  MpscState& m = Mpsc();
  const MpSystemPlayer* bjorn = MpSystemGetPlayer(0);
  m.state = MPSC_ASKING;
  m.requesterTableId = bjorn->tableId;
  m.requesterUserId = bjorn->userId;
  m.answerDeadline = g_EngMiscCurrentTime + MPSC_ANSWER_SECONDS;
  m.messageShown = false;
  players_.Kill(0);
  for (int waited = 0; waited < 10000 && m.state == MPSC_ASKING; waited += 50) Ticks(50);
  EXPECT_EQ(m.state, MPSC_IDLE);
  ASSERT_TRUE(m.messageShown);
  EXPECT_STREQ(m.messageLines[0], "The opponent is not");
  EXPECT_STREQ(m.messageLines[1], "online anymore");
}

// A failed log-in shows why; a refusal of the version says so too.
TEST_F(LobbyPanel, LoginFailureIsShown) {
  StartServer([](LobbyServerOptions& o) { o.rejectReason = 2; });
  u8 tooOld = 0;
  EXPECT_FALSE(MpSystemControlLoginUser(&tooOld));
  EXPECT_EQ(tooOld, 1);
  EXPECT_EQ(MpSystemControlGetState(), MPSC_OFFLINE);
  EXPECT_TRUE(Mpsc().messageShown);
  EXPECT_STREQ(Mpsc().messageLines[0], "Login Failed");
  EXPECT_STREQ(Mpsc().messageLines[1], "Your version of the game is to");
  EXPECT_STREQ(status_->GetTextP(), "Login Failed.");
}

// A server that stops answering the list is asked again after 3 s, then after longer pauses,
// so the menus are not held up by a fetch every 3 s.
TEST_F(LobbyPanel, FailingListFetchesBackOff) {
  StartServer([](LobbyServerOptions& o) { o.answerList = false; });
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  MpscState& m = Mpsc();
  std::vector<f64> pauses;
  for (int i = 0; i < 3; ++i) {
    m.nextFetch = 0;
    MpSystemControlTick();
    EXPECT_FALSE(m.listFetched);
    pauses.push_back(m.nextFetch - g_EngMiscCurrentTime);
  }
  ASSERT_EQ(pauses.size(), 3u);
  EXPECT_NEAR(pauses[0], 3, 0.01);
  EXPECT_NEAR(pauses[1], 6, 0.01);
  EXPECT_NEAR(pauses[2], 12, 0.01);
}

// Logged out by the server, the panel says it reconnects, and the next tick logs in again.
TEST_F(LobbyPanel, LostServerLogsInAgainAtTheNextTick) {
  StartServer();
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  server_->Disconnect(0);
  MpscState& m = Mpsc();
  for (int waited = 0; waited < 5000 && !m.loginDue; waited += 10) {
    MpSystemControlTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(m.loginDue);
  EXPECT_EQ(m.state, MPSC_OFFLINE);
  EXPECT_STREQ(m.messageLines[0], "Reconnecting");
  MpSystemControlTick();
  EXPECT_EQ(m.state, MPSC_IDLE);
  EXPECT_TRUE(MpSystemIsLoggedIn());
}

// The status menu: a click on the bar opens it, its rows go to the list and log out.
TEST_F(LobbyPanel, StatusMenu) {
  StartServer();
  static int lists;
  lists = 0;
  settings_.gotoList = [] { ++lists; };
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  Mpsc().messageShown = false;
  EngWindow* fakeWindow = reinterpret_cast<EngWindow*>(1);
  g_EngMainWindow = fakeWindow;
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  auto click = [](i32 x, i32 y) {
    MpSystemControlInput(MWIN_EVENT_MOUSE_MOVE, x, y);
    const bool pressed = MpSystemControlInput(MWIN_EVENT_MOUSE_BUTTON, 1, 1);
    return MpSystemControlInput(MWIN_EVENT_MOUSE_BUTTON, 1, 0) && pressed;
  };
  EXPECT_TRUE(click(620, 470));
  EXPECT_TRUE(Mpsc().menuOpen);
  const MpscRect row0 = Mpsc().layout.menuRows[0];
  EXPECT_TRUE(click(i32(row0.x + 5), i32(row0.y + 5)));
  EXPECT_EQ(lists, 1);
  EXPECT_FALSE(Mpsc().menuOpen);
  EXPECT_FALSE(click(100, 100));
  EXPECT_TRUE(click(620, 470));
  const MpscRect row2 = Mpsc().layout.menuRows[2];
  EXPECT_TRUE(click(i32(row2.x + 5), i32(row2.y + 5)));
  EXPECT_EQ(MpSystemControlGetState(), MPSC_OFFLINE);
  EXPECT_FALSE(MpSystemIsLoggedIn());
  EXPECT_EQ(g_loginStates, (std::vector<bool>{false, true}));
  EXPECT_EQ(g_sounds.back(), MPSC_SOUND_LOGGED_OUT);
  g_EngMainWindow = nullptr;
}

// While the message box shows, the request box takes no click: Accept does nothing.
TEST_F(LobbyPanel, AcceptDoesNothingWhileAMessageShows) {
  StartServer();
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  MpscState& m = Mpsc();
  m.state = MPSC_ASKING;
  MpSystemControlShowMessage("Some news", nullptr);
  g_EngMainWindow = reinterpret_cast<EngWindow*>(1);
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  LogCapture log;
  const MpscRect accept = m.layout.accept;
  EXPECT_FALSE(MpSystemControlInput(MWIN_EVENT_MOUSE_MOVE, i32(accept.x + 5), i32(accept.y + 5)));
  EXPECT_FALSE(MpSystemControlInput(MWIN_EVENT_MOUSE_BUTTON, 1, 1));
  EXPECT_FALSE(MpSystemControlInput(MWIN_EVENT_MOUSE_BUTTON, 1, 0));
  EXPECT_EQ(m.state, MPSC_ASKING);
  EXPECT_FALSE(log.Contains("MpscAcceptRequest"));
  g_EngMainWindow = nullptr;
}

}  // namespace
}  // namespace tess::test
