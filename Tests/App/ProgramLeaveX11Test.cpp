// A program that ends, however it is ended, tells those it is linked to that it goes. Logged in
// at the tests' lobby server and ended by Exit on the main menu, by its window's close, by
// SIGTERM or by SIGINT, it logs out and closes its connection, which the server sees at once;
// ended in the middle of a network game, its opponent hears at once that it left (not from the
// link's silence), and the leaver's saved game stays as it was last saved. Each program runs in
// a process of its own on an X server of its own, played through the X test extension.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Tests/Support/Lobby/LobbyForPrograms.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/ProgramPair.h"
#include "Tests/Support/RecordDigest.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"

namespace {

// The bounds the end is held to: the lobby server sees the log-out and the closed connection,
// and the opponent the leave, this long after the end was asked for.
constexpr f64 kLobbySeesItSeconds = 2.0;
constexpr f64 kOpponentSeesItSeconds = 3.0;
constexpr i32 kSideSeconds = 90;
const char* const kAddresses[2] = {"127.0.0.11", "127.0.0.12"};
const char* const kLostText =
    "The network connection has been lost.\n\nYou may be able to resume the game by "
    "re-connecting to your opponent.";

enum Leave : i32 { kByExit, kByClose, kBySigterm, kBySigint };

f64 Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<f64>(t.tv_sec) + static_cast<f64>(t.tv_nsec) / 1e9;
}
bool On(i32 screen) { return ScreensGetCurrent() == screen && EngScreenIsStarted(); }
bool PopupOpen() { return ScreensGetToolkit() && ScreensGetToolkit()->IsPopupOpen(); }
bool GameViewShown() {
  return gvars.gameType == GAME_NETWORK && !(ScreensGetToolkit() && ScreensGetToolkit()->IsOn());
}

// What a side saw and did, in memory shared with the test and the other side.
struct LeaveSide {
  char failure[128];
  i32 step;
  f64 leftAt;   // when the script asked for the end
  f64 endedAt;  // when the program object went, its end done
  // In a network game: the board both stood at when one left.
  i32 stopped;
  u32 board;
  // The leaver's saved network game as it stood before it left.
  i32 savedFiles;
  char savedName[128];
  u32 savedDigest;
  // The side that stayed: when and how it told its player that the other had gone.
  f64 lostSeenAt;
  char lostText[256];
};

LeaveSide* g_sides[2] = {};
i32 g_side = 0;
Leave g_leave = kByExit;
bool g_leaves = true;  // this side is the one that leaves
u16 g_port = 0;
u16 g_userId = 0;

// Each case of the lobby's test logs in with a user id of its own.
u16 UserIdOfCase(size_t index) { return static_cast<u16>(100 + index); }

LeaveSide& Me() { return *g_sides[g_side]; }
LeaveSide& Other() { return *g_sides[1 - g_side]; }

// The side's saved network games: how many files, and the name and digest of the last listed.
i32 SavedGames(const std::string& home, std::string* name, u32* digest) {
  const std::filesystem::path folder =
      std::filesystem::path(home) / "Quorvane/Tessaron/MpSavedGames";
  std::error_code error;
  i32 files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string bytes = tess::test::ReadFile(entry.path().string());
    *name = entry.path().filename().string();
    *digest = tess::test::Fnv1a(bytes.data(), bytes.size());
    ++files;
  }
  return files;
}

class Leaver : public tess::test::WindowScriptProgram {
 public:
  Leaver() : WindowScriptProgram(&report_, 60 * kSideSeconds, "the side did not end") {}
  ~Leaver() override {
    Me().endedAt = Now();
    snprintf(Me().failure, sizeof Me().failure, "%s", report_.failure.c_str());
  }

 protected:
  // Asks for the end the side was given; the click on Exit comes with the next action.
  bool LeaveNow() {
    Me().leftAt = Now();
    switch (g_leave) {
      case kByExit: return PointAtMenuButton(kMainLayout, "Exit");
      case kByClose: RequestWindowClose(); return true;
      case kBySigterm: kill(getpid(), SIGTERM); return true;
      case kBySigint: kill(getpid(), SIGINT); return true;
    }
    return false;
  }
  i32 step_ = 0;
  i32 waited_ = 0;

 private:
  tess::test::ScriptReport report_;
};

// Walks to the main menu as a new player who may go online and logs in by itself (the
// default), then leaves the program once it is logged in.
class LobbyLeaver : public Leaver {
 public:
  static Program* Make() { return new (std::nothrow) LobbyLeaver(); }
  void Act() override {
    if (!WalkToMainMenu(g_side == 0 ? "anna" : "bert", nullptr)) return;
    switch (step_) {
      case 0:
        UserProfile.bestSoloScore = 10;
        UserProfile.port = g_port;
        UserProfile.playerId = g_userId;
        UserProfile.AutoLogin = 1;
        ++step_;
        return;
      case 1:
        // Logged in on the main menu, drawn so a few frames later.
        if (!On(g_ScreenMain) || PopupOpen() || !MpSystemControlIsLoggedIn() || ++waited_ < 4)
          return;
        if (LeaveNow()) ++step_;
        return;
      default:
        return;
    }
  }
};

TEST(ProgramLeaveX11, HoweverTheProgramEndsTheLobbySeesItLogOutAndGoAtOnce) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  struct Case {
    const char* name;
    Leave leave;
  };
  const Case cases[] = {
      {"Exit", kByExit}, {"the window's close", kByClose}, {"SIGTERM", kBySigterm},
      {"SIGINT", kBySigint}};
  tess::test::LobbyForPrograms servers;
  ASSERT_TRUE(servers.Start());
  const tess::test::LobbyServer& lobby = servers.lobby;
  const u16 port = tess::test::FreePortPair();
  // Two cases at a time, one on each side of a pair; the server's records are told apart by
  // the cases' user ids.
  for (size_t first = 0; first < std::size(cases); first += 2) {
    tess::test::ProgramPair pair(sizeof(LeaveSide));
    if (!pair.StartDisplays()) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
    for (i32 k = 0; k < 2; ++k) g_sides[k] = pair.Record<LeaveSide>(k);
    for (i32 k = 0; k < 2; ++k) {
      const Case& c = cases[first + static_cast<size_t>(k)];
      const u16 userId = UserIdOfCase(first + static_cast<size_t>(k));
      pair.Start(
          k,
          [k, &c, userId, port] {
            g_side = k;
            g_leave = c.leave;
            g_port = port;
            g_userId = userId;
            setenv("TESSARON_LOCAL_ADDRESS", kAddresses[k], 1);
          },
          LobbyLeaver::Make);
    }
    const bool ended = pair.Wait(kSideSeconds);
    if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
    EXPECT_TRUE(ended) << "the sides were killed";
    const std::vector<tess::test::LobbyReceived> received = lobby.Received();
    const std::vector<tess::test::LobbyDeparture> departures = lobby.Departures();
    for (i32 k = 0; k < 2; ++k) {
      const Case& c = cases[first + static_cast<size_t>(k)];
      SCOPED_TRACE(c.name);
      const LeaveSide& r = *g_sides[k];
      EXPECT_STREQ(r.failure, "");
      EXPECT_EQ(pair.Outcome(k).exitCode, 0);
      ASSERT_GT(r.leftAt, 0.0) << "the side never logged in";
      // The server's client of the case, by the user id it logged in with.
      const u16 userId = UserIdOfCase(first + static_cast<size_t>(k));
      int client = -1;
      f64 logoutAt = -1, goneAt = -1;
      for (const tess::test::LobbyReceived& m : received) {
        MpLobbyMessage read;
        if (!MpLobbyMessageRead(m.bytes.data(), static_cast<u32>(m.bytes.size()), &read)) continue;
        if (read.id == MP_LOBBY_LOGIN && read.login.userId == userId) client = m.client;
        if (read.id == MP_LOBBY_LOGOUT && m.client == client && logoutAt < 0) logoutAt = m.at;
      }
      ASSERT_GE(client, 0) << "the side never logged in";
      for (const tess::test::LobbyDeparture& d : departures)
        if (d.client == client) goneAt = d.at;
      printf("%s: LOGOUT %.3f s, disconnect %.3f s, the program ended %.3f s after the end was "
             "asked for\n",
             c.name, logoutAt - r.leftAt, goneAt - r.leftAt, r.endedAt - r.leftAt);
      EXPECT_GE(logoutAt, r.leftAt) << "no LOGOUT after the end was asked for";
      EXPECT_LT(logoutAt - r.leftAt, kLobbySeesItSeconds);
      EXPECT_GE(goneAt, r.leftAt) << "the connection did not close";
      EXPECT_LT(goneAt - r.leftAt, kLobbySeesItSeconds);
    }
    if (HasFailure()) pair.PrintLogs(6000);
  }
}

// Two players in a network game by address; once both stand at the same board after a few
// moves, one side leaves the program and the other waits to hear of it.
class GameLeaver : public Leaver {
 public:
  static Program* Make() { return new (std::nothrow) GameLeaver(); }
  void EveryFrame() override {
    if (g_leaves || !Me().stopped || Me().lostSeenAt > 0 || !On(g_ScreenMain) || !PopupOpen())
      return;
    Me().lostSeenAt = Now();
    snprintf(Me().lostText, sizeof Me().lostText, "%s", PopupMessage().c_str());
  }
  void Act() override {
    const bool host = g_side == 0;
    if (!WalkToMainMenu(host ? "host" : "guest", nullptr)) return;
    if (!WalkToPreGame(host, g_port, nullptr)) return;
    Me().step = step_;
    switch (step_) {
      case 0: {
        MWinButton* start = MpPreGameGetButton(MPPREGAME_START);
        if (!On(g_ScreenMpPreGame) || PopupOpen() || !start || !start->enabled) return;
        if (PointAtMenuButton(kMpPreGameLayout, "Start")) ++step_;
        return;
      }
      case 1:
        if (GameViewShown()) ++step_;
        return;
      case 2:
        // A few moves, until a turn has ended: the game is saved on both sides, nothing held.
        if (tess::test::BoardTiles(gvars) < kTilesBeforeLeaving || gvars.playState != PS_NORMAL) {
          PlayGameAction();
          return;
        }
        Me().board = tess::test::Fnv1a(gvars.grid, sizeof gvars.grid);
        Me().stopped = 1;
        ++step_;
        return;
      case 3:
        if (!g_leaves) return Stay();
        // Both at the same board for a while, so that its last save is on both disks.
        if (!Other().stopped || Other().board != Me().board || ++waited_ < kSettleActions) return;
        {
          std::string name;
          Me().savedFiles = SavedGames(getenv("XDG_DATA_HOME"), &name, &Me().savedDigest);
          snprintf(Me().savedName, sizeof Me().savedName, "%s", name.c_str());
        }
        if (LeaveNow()) ++step_;
        return;
      default:
        return;
    }
  }

 private:
  static constexpr i32 kTilesBeforeLeaving = 2;
  static constexpr i32 kSettleActions = 10;

  // The side that stays: once told of the leave, it closes the box and ends.
  void Stay() {
    if (Me().lostSeenAt <= 0) return;
    if (++waited_ == 10) {
      tess::test::ScreenShot(g_side == 0 ? "leave-host-told" : "leave-guest-told");
      PointAtPopupButton(0);
    }
    if (waited_ == 20) RequestQuit();
  }
};

TEST(ProgramLeaveX11, ThePlayerLeftInANetworkGameHearsAtOnceThatTheOtherWent) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  struct Case {
    const char* name;
    i32 leaver;  // 0 the host, 1 the guest
    Leave leave;
  };
  const Case cases[] = {{"the host's window closed", 0, kByClose},
                        {"the guest ended by SIGTERM", 1, kBySigterm}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tess::test::TempDir homes[2];
    tess::test::ProgramPair pair(sizeof(LeaveSide));
    if (!pair.StartDisplays()) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
    for (i32 k = 0; k < 2; ++k) {
      g_sides[k] = pair.Record<LeaveSide>(k);
      pair.SetHome(k, homes[k].path());
    }
    const u16 port = tess::test::FreePortPair();
    for (i32 k = 0; k < 2; ++k)
      pair.Start(
          k,
          [k, &c, port] {
            g_side = k;
            g_leaves = k == c.leaver;
            g_leave = c.leave;
            g_port = port;
          },
          GameLeaver::Make);
    const bool ended = pair.Wait(kSideSeconds);
    if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
    EXPECT_TRUE(ended) << "the sides were killed";
    const LeaveSide& leaver = *g_sides[c.leaver];
    const LeaveSide& stayer = *g_sides[1 - c.leaver];
    for (i32 k = 0; k < 2; ++k) {
      EXPECT_STREQ(g_sides[k]->failure, "") << "side " << k << " at step " << g_sides[k]->step;
      EXPECT_EQ(pair.Outcome(k).exitCode, 0);
    }
    ASSERT_GT(leaver.leftAt, 0.0) << "the game never reached the leave";
    printf("%s: the other side told its player %.3f s, the leaver ended %.3f s after the end "
           "was asked for\n",
           c.name, stayer.lostSeenAt - leaver.leftAt, leaver.endedAt - leaver.leftAt);
    EXPECT_STREQ(stayer.lostText, kLostText);
    EXPECT_GT(stayer.lostSeenAt, leaver.leftAt);
    EXPECT_LT(stayer.lostSeenAt - leaver.leftAt, kOpponentSeesItSeconds);
    // The leaver's saved game is the one file it was before the end, byte for byte.
    std::string name;
    u32 digest = 0;
    EXPECT_EQ(leaver.savedFiles, 1);
    EXPECT_EQ(SavedGames(homes[c.leaver].path(), &name, &digest), 1);
    EXPECT_EQ(name, leaver.savedName);
    EXPECT_EQ(digest, leaver.savedDigest);
    if (HasFailure()) pair.PrintLogs(6000);
  }
}

}  // namespace
