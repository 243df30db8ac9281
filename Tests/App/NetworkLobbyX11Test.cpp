// Two instances of the program as it ships meet through the tests' lobby server, as players
// meet there: both choose Network Game and the server, log in and see each other in the
// players list; one selects the other and requests a game, the other accepts in the panel's
// request box; both join, reach the pre-game, press Start and lay a tile each. The lobby
// server program, the STUN server and the web scripts' server are the tests' own, and each
// program has its own address on the loopback network.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "App/Program.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Multiplayer/MpPreGame.h"
#include "Multiplayer/MpSystem.h"
#include "Multiplayer/MpSystemControlInternal.h"
#include "Screens/MenuLayout.h"
#include "Screens/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Tests/Support/Lobby/Processes.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/ProgramPair.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"

namespace {

constexpr unsigned long kReturnKey = 0xff0d;  // the X keysym of Return
constexpr i32 kAsker = 0, kAnswerer = 1;
// Typed key by key without Shift, as the walk to the main menu types them.
const char* const kNames[2] = {"anna", "bert"};
const char* const kAddresses[2] = {"127.0.0.11", "127.0.0.12"};
constexpr i32 kSideSeconds = 150;

// What each side saw, in memory shared with the test and the other side.
struct LobbySide {
  char failure[128];
  i32 step;  // the script's last step
  i32 loggedIn;
  char listed[64];     // the one player the lobby's list showed
  char requester[64];  // who the request box named
  i32 requestSent;
  i32 answered;
  i32 reachedPreGame;
  i32 localIsServer;
  char opponent[64];  // the other player as the pre-game shows it
  i32 opponentPlatform;
  i32 gameStarted;
  i32 laid;  // tiles the side laid on the board
  // The game as the side last saw it, for a failure's message.
  i32 playState, playerToMove, localPlayer, handCount;
};

LobbySide* g_sides[2] = {};
i32 g_side = 0;
u16 g_port = 0;

void Note(char* out, const char* text) { snprintf(out, 64, "%s", text ? text : ""); }
bool On(i32 screen) { return ScreensGetCurrent() == screen && EngScreenIsStarted(); }
bool PopupOpen() { return ScreensGetToolkit() && ScreensGetToolkit()->IsPopupOpen(); }
std::string Shot(const char* what) {
  return std::string("lobby-") + (g_side == kAsker ? "asker-" : "answerer-") + what;
}

class LobbyPlayer : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() { return new (std::nothrow) LobbyPlayer(); }
  LobbyPlayer() : WindowScriptProgram(&report_, 60 * kSideSeconds, "the lobby game took too long") {}
  ~LobbyPlayer() override { snprintf(Me().failure, 128, "%s", report_.failure.c_str()); }

  void EveryFrame() override {
    CountLaidTiles();
    LobbySide& me = Me();
    me.laid = LaidTiles();
    me.playState = gvars.playState;
    me.playerToMove = gvars.playerToMove;
    me.localPlayer = gvars.localPlayer;
    me.handCount = gvars.hands[gvars.localPlayer == 1 ? 1 : 0].count;
  }

  void Act() override {
    if (!WalkToMainMenu(kNames[g_side], nullptr)) return;
    if (!Step()) return;
    ++step_;
    Me().step = step_;
  }

 private:
  static LobbySide& Me() { return *g_sides[g_side]; }
  static LobbySide& Other() { return *g_sides[1 - g_side]; }

  // One step of the script; false while it waits for what the step needs.
  bool Step() {
    switch (step_) {
      case 0:
        // A player who may go online (a solo score of 10), logged in by hand, on its own port.
        UserProfile.AutoLogin = 0;
        UserProfile.bestSoloScore = 10;
        UserProfile.port = g_port;
        UserProfile.playerId = 100 + static_cast<u32>(g_side);
        if (g_side == kAnswerer) step_ = 3;  // straight to Network Game: step 4 next
        return g_side == kAnswerer || PointAtMenuButton(kMainLayout, "Options");
      case 1:
        return On(g_ScreenOptions) && PointAtMenuButton(kOptionsLayout, "Online");
      case 2:
        if (!On(g_ScreenOnline)) return false;
        tess::test::ScreenShot(Shot("1-online-settings").c_str());
        return PointAtMenuButton(kOnlineLayout, "Done");
      case 3:
        if (!On(g_ScreenOptions)) return false;
        return PointAtMenuButton(kOptionsLayout, "Back");
      case 4:
        if (!On(g_ScreenMain)) return false;
        return PointAtMenuButton(kMainLayout, "MpGame");
      case 5:  // the connection type: the lobby's server
        if (!PopupOpen()) return false;
        tess::test::ScreenShot(Shot("2-connection-type").c_str());
        TypeKey(kReturnKey);
        return true;
      case 6: {
        // Logged in on the Network screen, with the other player in the list.
        if (!On(g_ScreenNetwork) || PopupOpen() || !MpSystemControlIsLoggedIn()) return false;
        Me().loggedIn = 1;
        const MpSystemPlayer* other = MpSystemGetPlayer(0);
        if (MpSystemGetPlayerCount() != 1 || !other) return false;
        Note(Me().listed, other->name);
        tess::test::ScreenShot(Shot("3-players").c_str());
        if (g_side == kAnswerer) step_ = 8;  // to the request box: step 9 next
        return true;
      }
      case 7: {
        // Once the other player's list shows this one (a request from a player the list does
        // not show yet is dropped while the list is fetched again), the asker selects the
        // other player's row.
        if (!Other().listed[0]) return false;
        f32 r[4];
        MWinButton* list = NetworkGetButton(NETWORK_PANEL);
        if (!list || !list->PanelGetVisibleEntryRect(0, r)) return false;
        PointAndClick({r[0], r[1], r[2], r[3]});
        return true;
      }
      case 8:
        return PointAtMenuButton(kNetworkLayout, "Connect");
      case 9:
        if (g_side == kAsker) {
          if (MpSystemControlGetState() != MPSC_REQUESTING) return false;
          Me().requestSent = 1;
          tess::test::ScreenShot(Shot("4-request-sent").c_str());
          step_ = 11;  // to the pre-game: step 12 next
          return true;
        }
        // The answerer's request box, shown from the tick after the request came.
        if (MpSystemControlGetState() != MPSC_ASKING || ++waited_ < 4) return false;
        waited_ = 0;
        Note(Me().requester, Mpsc().requesterName);
        tess::test::ScreenShot(Shot("4-request-box").c_str());
        return true;
      case 10: {
        const MpscRect& accept = Mpsc().layout.accept;
        PointAndClick({accept.x, accept.y, accept.w, accept.h});
        return true;
      }
      case 11:
        Me().answered = 1;
        tess::test::ScreenShot(Shot("5-accepted").c_str());
        return true;
      case 12: {
        // Both players' details have been exchanged: the Start button is offered (and drawn
        // so a few frames later).
        MWinButton* start = MpPreGameGetButton(MPPREGAME_START);
        if (!On(g_ScreenMpPreGame) || PopupOpen() || !start || !start->enabled) return false;
        if (++waited_ < 4) return false;
        waited_ = 0;
        Me().reachedPreGame = 1;
        Me().localIsServer = MpPreGameIsServer() ? 1 : 0;
        const pl_vars* other = MpPreGameGetPlayerVars(MpPreGameIsServer() ? 1 : 0);
        Note(Me().opponent, other ? other->name : "");
        Me().opponentPlatform = other ? other->platform : 0;
        tess::test::ScreenShot(Shot("6-pregame").c_str());
        return PointAtMenuButton(kMpPreGameLayout, "Start");
      }
      case 13:
        if (gvars.gameType != 5 || (ScreensGetToolkit() && ScreensGetToolkit()->IsOn()))
          return false;
        Me().gameStarted = 1;
        return true;
      case 14:
        // Half a second of the board before its picture and the first move.
        if (++waited_ < 10) return false;
        waited_ = 0;
        tess::test::ScreenShot(Shot("7-game").c_str());
        return true;
      case 15:
        // Played on (a tile may earn another move) until each side has laid a tile, then a
        // look at the board.
        if (Me().laid < 1 || Other().laid < 1) {
          PlayGameAction();
          return false;
        }
        tess::test::ScreenShot(Shot("8-tile-laid").c_str());
        return true;
      default:
        // A few seconds more, so that the other side gets there too; then the program ends.
        if (++waited_ == 60) g_EngProgram->RequestQuit();
        return false;
    }
  }

  tess::test::ScriptReport report_;
  i32 step_ = 0;
  i32 waited_ = 0;
};

// The tests' lobby server program, on the loopback network, for the test's length.
class LobbyServerProgram {
 public:
  bool Start() {
    pid_ = tess::test::Spawn({TESS_LOBBY_SERVER, "--port", "0", "--keep-alive", "10"}, &out_);
    const std::string line = pid_ > 0 ? tess::test::ReadLine(out_, 5000) : "";
    if (line.rfind("PORT ", 0) != 0) return false;
    port_ = line.substr(5);
    return true;
  }
  ~LobbyServerProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      tess::test::WaitExit(pid_, 5000);
    }
    if (out_ >= 0) close(out_);
  }
  const std::string& port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string port_;
};

TEST(NetworkLobbyX11, TwoPlayersMeetInTheLobbyAgreeOnAGameAndStartIt) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  tess::test::StunServer stun;
  ASSERT_TRUE(stun.Start(tess::test::FreePortPair()));
  LobbyServerProgram lobby;
  ASSERT_TRUE(lobby.Start());
  using tess::test::ScopedEnv;
  ScopedEnv lobbyPort("TESSARON_LOBBY_PORT", lobby.port().c_str());
  ScopedEnv stunServer("TESSARON_STUN_SERVER", stun.name().c_str());
  tess::test::ProgramPair pair(sizeof(LobbySide));
  for (i32 k = 0; k < 2; ++k) g_sides[k] = pair.Record<LobbySide>(k);
  if (!pair.StartDisplays()) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  const u16 port = tess::test::FreePortPair();
  for (i32 k = 0; k < 2; ++k) {
    pair.Start(
        k,
        [k, port] {
          g_side = k;
          g_port = port;
          setenv("TESSARON_LOCAL_ADDRESS", kAddresses[k], 1);
        },
        LobbyPlayer::Make);
  }
  const bool ended = pair.Wait(kSideSeconds + 30);
  if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
  EXPECT_TRUE(ended) << "the sides were killed";
  for (i32 k = 0; k < 2; ++k) {
    const LobbySide& r = *g_sides[k];
    SCOPED_TRACE(kNames[k]);
    EXPECT_STREQ(r.failure, "") << "at step " << r.step << ", play state " << r.playState
                                << ", to move " << r.playerToMove << ", local "
                                << r.localPlayer << ", hand " << r.handCount;
    EXPECT_EQ(pair.Outcome(k).exitCode, 0);
    EXPECT_EQ(r.loggedIn, 1);
    EXPECT_STREQ(r.listed, kNames[1 - k]);
    EXPECT_EQ(r.reachedPreGame, 1);
    EXPECT_STREQ(r.opponent, kNames[1 - k]);
    EXPECT_EQ(r.opponentPlatform, 'W');
    EXPECT_EQ(r.gameStarted, 1);
    EXPECT_GE(r.laid, 1);
  }
  EXPECT_EQ(g_sides[kAsker]->requestSent, 1);
  EXPECT_STREQ(g_sides[kAnswerer]->requester, kNames[kAsker]);
  EXPECT_EQ(g_sides[kAnswerer]->answered, 1);
  EXPECT_NE(g_sides[kAsker]->localIsServer, g_sides[kAnswerer]->localIsServer);
  if (HasFailure()) pair.PrintLogs(8000);
}

}  // namespace
