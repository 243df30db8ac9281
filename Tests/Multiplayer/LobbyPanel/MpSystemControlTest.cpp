// The lobby panel over the real lobby client, logged in at the tests' lobby server, with other
// players from the tests' headless clients, on the settable program clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Window/EngWindow.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinWindow.h"
#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/PreGame/MpPreGameResume.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Tests/Support/OnFakeClock.h"
#include "Tests/Multiplayer/Lobby/MpSystemFixture.h"
#include "Tests/Support/Lobby/Processes.h"

namespace tess::test {
namespace {

std::vector<i32> g_sounds;
std::vector<bool> g_loginStates;
std::vector<std::pair<u8, i32>> g_connected;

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
    // The join's reach above the lobby, as the program wires it.
    MpSystemHooks join;
    join.logoutAfterJoin = MpSystemControlLogoutAfterJoin;
    join.shutdown = MpSystemControlShutdown;
    MpSystemSetHooks(&join);
    strcpy(settings_.game, kGame);
    settings_.version = 1.6f;
    settings_.serverAddress = serverAddress_;
    settings_.userId = kUser;
    strcpy(settings_.name, kName);
    strcpy(settings_.country, kCountry);
    settings_.port = clientPort_;
    settings_.minOpponents = settings_.maxOpponents = 1;
    settings_.showJoined = settings_.showLeft = 1;
    g_connected.clear();
    settings_.connected = [](u8 isServer, i32 opponents) {
      g_connected.push_back({isServer, opponents});
    };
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
    MpSystemSetHooks(nullptr);
    mpsystem_control_test::Reset();
    delete mw_;
    MpSystemFixture::TearDown();
  }
  // Panel ticks, the program clock moved on by a frame each, for about ms of real time.
  void Ticks(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (clock_)
        clock_->Advance(1.0 / 60);
      else
        EngMiscUpdateTime();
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
  // The players from headless clients, logged in and listed by the panel; with a mode, each
  // asks this player for a game or accepts its request.
  void AddPlayers(const std::vector<std::string>& names, double seconds = 30,
                  const char* mode = nullptr) {
    for (size_t i = 0; i < names.size(); ++i)
      ASSERT_TRUE(players_.Add(TESS_LOBBY_CLIENT, u16(100 + i), names[i], seconds, mode,
                               mode ? kName : "(nobody)"));
    ASSERT_TRUE(server_->WaitForLoggedIn(int(names.size()) + 1, 15000));
  }

  std::unique_ptr<OnFakeClock> clock_ = std::make_unique<OnFakeClock>();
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

// A lost game link leaves the whole network: the lobby's log-in goes with the link.
TEST_F(LobbyPanel, ALostLinkLogsOutOfTheLobbyToo) {
  StartServer();
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  ASSERT_TRUE(MpSystemIsLoggedIn());
  MpPreGameHooks hooks;
  MpPreGameFillResumeHooks(&hooks);
  MpPreGameSetHooks(&hooks);
  MpPreGameConnectionLostCB();
  MpPreGameSetHooks(nullptr);
  EXPECT_FALSE(MpSystemControlIsLoggedIn());
  EXPECT_FALSE(MpSystemIsLoggedIn());
  EXPECT_EQ(mpsystem_test::Host(), nullptr);
}

// At the program's end the panel logs out and takes the network down with no sound and no
// call to the screens (none may start then); a lobby server that no longer answers holds it no
// longer than the end's bound, not the time-out of a silent peer.
TEST_F(LobbyPanel, TheProgramsEndLogsOutQuietlyWithinItsBound) {
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "the server answers" : "the server is gone");
    StartServer();
    u8 tooOld = 0;
    ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
    g_sounds.clear();
    g_loginStates.clear();
    if (!answers) server_->Stop();
    const auto start = std::chrono::steady_clock::now();
    MpSystemMainCloseWithin(300);
    MpSystemControlShutdownQuietly();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_FALSE(MpSystemIsLoggedIn());
    EXPECT_EQ(mpsystem_test::Host(), nullptr);
    EXPECT_EQ(MpSystemControlGetState(), MPSC_OFFLINE);
    EXPECT_TRUE(g_sounds.empty());
    EXPECT_TRUE(g_loginStates.empty());
    if (!answers) continue;
    EXPECT_EQ(server_->Count(MP_LOBBY_LOGOUT), 1u);
    EXPECT_EQ(server_->Departures().size(), 1u);
  }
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

// The answers this player sent to play requests, by their status.
std::vector<u8> AnswersSent(const LobbyServer& server) {
  std::vector<u8> statuses;
  for (const LobbyReceived& r : server.Received())
    if (r.bytes.size() > 208 && r.bytes[0] == MP_LOBBY_CONNECTION_RESPONSE && r.client == 0)
      statuses.push_back(r.bytes[208]);
  return statuses;
}

// A request that arrives shows from the next tick on and, unanswered, is refused with "no
// answer" 30 s later.
TEST_F(LobbyPanel, RequestShowsAtTheNextTickAndTimesOut) {
  StartServer();
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  MpscState& m = Mpsc();
  // The list is fetched first, so the requester is known when its request comes.
  MpSystemControlTick();
  ASSERT_TRUE(m.listFetched);
  AddPlayers({"Bjorn"}, 30, "--request");
  for (int i = 0; i < 5000 && m.state != MPSC_REQUEST_ARRIVED; ++i) {
    MpSystemControlTick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(m.state, MPSC_REQUEST_ARRIVED);
  EXPECT_EQ(g_sounds.back(), MPSC_SOUND_REQUEST);
  const f64 shown = g_EngMiscCurrentTime;
  MpSystemControlTick();
  ASSERT_EQ(m.state, MPSC_ASKING);
  EXPECT_STREQ(m.requesterName, "Bjorn");
  EXPECT_EQ(m.requesterPlatform, 'W');
  EXPECT_DOUBLE_EQ(m.answerDeadline, shown + 30.0);
  clock_->Advance(29.9);
  MpSystemControlTick();
  EXPECT_EQ(m.state, MPSC_ASKING);
  clock_->Advance(0.2);
  MpSystemControlTick();
  EXPECT_EQ(m.state, MPSC_IDLE);
  ASSERT_TRUE(server_->WaitFor(MP_LOBBY_CONNECTION_RESPONSE, 1, 5000));
  EXPECT_EQ(AnswersSent(*server_), std::vector<u8>{4});
}

// Connect asks the only player when none is marked; its acceptance starts the join at the
// next tick, and the joined panel tells the network control that a game can start.
TEST_F(LobbyPanel, ConnectAskAcceptAndJoin) {
  clock_.reset();  // the join's own waits run on the real clock
  StartServer();
  settings_.maxOpponents = 2;  // the marked rows decide
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  ASSERT_TRUE(MpSystemControlBindButtons());
  AddPlayers({"Bjorn"}, 30, "--accept");
  ASSERT_TRUE(TicksUntilPlayers(1, 10000));
  MpSystemControlConnectCB();
  MpscState& m = Mpsc();
  ASSERT_EQ(m.state, MPSC_REQUESTING);
  EXPECT_FALSE(connect_->enabled);
  for (int waited = 0; waited < 20000 && g_connected.empty(); waited += 50) Ticks(50);
  ASSERT_EQ(g_connected.size(), 1u);
  EXPECT_EQ(g_connected[0], (std::pair<u8, i32>{1, 1}));
  EXPECT_EQ(m.state, MPSC_OFFLINE);
  EXPECT_EQ(g_sounds.back(), MPSC_SOUND_JOIN_OK);
  EXPECT_TRUE(MpSystemMainIsInit());
}

// When the requester asked about leaves the lobby, the box closes with its message.
TEST_F(LobbyPanel, RequesterWhoLeavesClosesTheBox) {
  StartServer();
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  MpscState& m = Mpsc();
  MpSystemControlTick();
  ASSERT_TRUE(m.listFetched);
  AddPlayers({"Bjorn"}, 30, "--request");
  auto tickUntil = [&m](i32 state, int ms) {
    for (int waited = 0; waited < ms && m.state != state; waited += 2) {
      MpSystemControlTick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  tickUntil(MPSC_ASKING, 10000);
  ASSERT_EQ(m.state, MPSC_ASKING);
  players_.Kill(0);
  tickUntil(MPSC_IDLE, 15000);
  EXPECT_EQ(m.state, MPSC_IDLE);
  ASSERT_TRUE(m.messageShown);
  EXPECT_STREQ(m.messageLines[0], "The opponent is not");
  EXPECT_STREQ(m.messageLines[1], "online anymore");
}

// Accept and Reject in the request box answer the request with their status.
TEST_F(LobbyPanel, AcceptAndRejectAnswerTheRequest) {
  const struct {
    bool accept;
    i32 state;
    u8 answer;
  } cases[] = {{true, MPSC_ACCEPTED, 1}, {false, MPSC_IDLE, 2}};
  StartServer();
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  MpscState& m = Mpsc();
  MpSystemControlTick();
  g_EngMainWindow = reinterpret_cast<EngWindow*>(1);
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].accept ? "Accept" : "Reject");
    ASSERT_TRUE(players_.Add(TESS_LOBBY_CLIENT, u16(300 + i), "Bjorn" + std::to_string(i), 30,
                             "--request", kName));
    for (int waited = 0; waited < 10000 && m.state != MPSC_ASKING; waited += 2) {
      MpSystemControlTick();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(m.state, MPSC_ASKING);
    m.messageShown = false;
    const MpscRect r = cases[i].accept ? m.layout.accept : m.layout.reject;
    MpSystemControlInput(MWIN_EVENT_MOUSE_MOVE, i32(r.x + 5), i32(r.y + 5));
    EXPECT_TRUE(m.hover[cases[i].accept ? MPSC_HOVER_ACCEPT : MPSC_HOVER_REJECT]);
    EXPECT_TRUE(MpSystemControlInput(MWIN_EVENT_MOUSE_BUTTON, 1, 1));
    EXPECT_EQ(m.state, MPSC_ASKING);  // the action comes with the release
    EXPECT_TRUE(MpSystemControlInput(MWIN_EVENT_MOUSE_BUTTON, 1, 0));
    EXPECT_EQ(m.state, cases[i].state);
    for (int waited = 0; waited < 5000 && AnswersSent(*server_).size() < i + 1; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(AnswersSent(*server_).size(), i + 1);
    EXPECT_EQ(AnswersSent(*server_).back(), cases[i].answer);
    players_.Kill(i);
    MpSystemControlReset(false, false);
    m.state = MPSC_IDLE;
    MpSystemClearIncomingRequest();
  }
  g_EngMainWindow = nullptr;
}

// An answer that comes when no request of this side waits is logged and ignored.
TEST_F(LobbyPanel, UnexpectedAnswerIsIgnored) {
  LogCapture log;
  MpSystemControlConnectionResponseCB(0, 1, "Connection Accepted");
  EXPECT_TRUE(log.Contains("Got a connection response when not expecting one"));
  EXPECT_EQ(MpSystemControlGetState(), MPSC_OFFLINE);
  EXPECT_FALSE(Mpsc().joinDue);
}

}  // namespace
}  // namespace tess::test
