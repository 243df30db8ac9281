// Two instances of the program as it ships meet through the tests' lobby server, as players
// meet there: both choose Network Game and the server, log in and see each other in the
// players list; one selects the other and requests a game, the other accepts in the panel's
// request box; both join, reach the pre-game, press Start and play the game to its end with
// the mouse, each board after every laid tile, the final record, the scores and the result
// shown the same on both. Escape leads both back to the pre-game, Main Menu out of the
// network game, and Network Game into the lobby again, where both are logged in and list each
// other. In a second test one side's process is killed outright mid-game; the survivor hears
// the link go silent; both are started again on their per-user folders, meet in the lobby
// again, agree to resume the saved game and play it from where both stood to its end. The
// lobby server program, the STUN server and the web scripts' server are the tests' own, and
// each program has its own address on the loopback network.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "App/Program.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Tests/Support/Lobby/Processes.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/ProgramPair.h"
#include "Tests/Support/RecordDigest.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"

namespace {

constexpr unsigned long kReturnKey = 0xff0d;  // the X keysym of Return
constexpr i32 kAsker = 0, kAnswerer = 1;
// Typed key by key without Shift, as the walk to the main menu types them.
const char* const kNames[2] = {"anna", "bert"};
const char* const kAddresses[2] = {"127.0.0.11", "127.0.0.12"};
// A whole game of scripted turns; the sanitizer's build runs the programs a few times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr i32 kSideSeconds = 240;
#else
constexpr i32 kSideSeconds = 150;
#endif

// What a side's script plays: a whole game and back to the lobby; or a few moves, after which
// one side is killed; or, started again, the saved game resumed and played to its end.
enum Plan : i32 { kWholeGame, kUntilKilled, kResumed };
constexpr i32 kTilesBeforeKill = 5;

// What each side saw in a run, in memory shared with the test and the other side.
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
  i32 gameOver;
  i32 boardTiles;                  // at the end
  u32 boardAfter[kNumPieces + 1];  // the board's digest once it held that many tiles
  u32 endRecord;                   // the digest of what both sides share of the final record
  i32 scores[2];
  i32 winner;          // the seat the end names the winner, -1 a draw
  char result[128];    // the end's text
  i32 backInPreGame;   // Escape after the end led to the pre-game, Start offered anew
  i32 leftGame;        // Main Menu led out of the network game to the main menu
  i32 loggedInAgain;   // in the lobby again after the game
  char listedAgain[64];  // the one player the lobby's list showed then
  tess::test::KilledGameRecord kill;  // in the runs of the test that kills a side
  // The game as the side last saw it, for a failure's message.
  i32 playState, playerToMove, localPlayer, handCount;
};

LobbySide* g_sides[2] = {};  // this run's records of both sides
i32 g_side = 0;
u16 g_port = 0;
Plan g_plan = kWholeGame;
const char* g_shots = "lobby";  // the screenshots' first word

void Note(char* out, const char* text, size_t size = 64) {
  snprintf(out, size, "%s", text ? text : "");
}
bool On(i32 screen) { return ScreensGetCurrent() == screen && EngScreenIsStarted(); }
bool PopupOpen() { return ScreensGetToolkit() && ScreensGetToolkit()->IsPopupOpen(); }
std::string Shot(const char* what) {
  return std::string(g_shots) + (g_side == kAsker ? "-asker-" : "-answerer-") + what;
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
    if (gvars.gameType != GAME_NETWORK) return;
    const i32 tiles = tess::test::BoardTiles(gvars);
    if (g_plan == kUntilKilled && me.kill.paused) {
      me.kill.pausedTiles = tiles;
      me.kill.pausedDigest = tess::test::SharedRecordDigest(gvars);
    }
    const bool compared = g_plan == kWholeGame || (g_plan == kResumed && me.kill.resumed);
    if (compared && tiles > 0 && tiles <= kNumPieces && !me.boardAfter[tiles])
      me.boardAfter[tiles] = tess::test::Fnv1a(gvars.grid, sizeof gvars.grid);
  }

  void Act() override {
    if (g_plan == kResumed ? !ContinueToMainMenu() : !WalkToMainMenu(kNames[g_side], nullptr))
      return;
    if (!Step()) return;
    ++step_;
    Me().step = step_;
  }

 private:
  // The step from which the script waits a few seconds and ends the program.
  static constexpr i32 kLeaving = 23;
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
        // Only the asker's first run looks at the online settings; the others go straight to
        // Network Game: step 4 next.
        if (g_side == kAnswerer || g_plan == kResumed) {
          step_ = 3;
          return true;
        }
        return PointAtMenuButton(kMainLayout, "Options");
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
        if (g_plan == kResumed) return ResumeInPreGame();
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
        if (g_plan == kResumed) {
          Me().kill.resumed = 1;
          Me().kill.resumedTiles = tess::test::BoardTiles(gvars);
          Me().kill.resumedDigest = tess::test::SharedRecordDigest(gvars);
        }
        return true;
      case 14:
        // Half a second of the board before its picture and the first move.
        if (++waited_ < 10) return false;
        waited_ = 0;
        tess::test::ScreenShot(Shot("7-game").c_str());
        return true;
      case 15:
        if (g_plan == kUntilKilled) return PlayUntilKilled();
        // Played on (a tile may earn another move) to the end of the game.
        if (gvars.gameOver == 0) {
          PlayGameAction();
          return false;
        }
        Me().gameOver = 1;
        Me().boardTiles = tess::test::BoardTiles(gvars);
        Me().endRecord = tess::test::SharedRecordDigest(gvars);
        Me().scores[0] = gvars.scores[0];
        Me().scores[1] = gvars.scores[1];
        Me().winner = gvars.lastWinner;
        Note(Me().result, g_TessaronResultText, sizeof Me().result);
        if (g_plan == kResumed) step_ = kLeaving - 1;
        return true;
      case 16:
        // A second for the end's own display before its picture.
        if (++waited_ < 20) return false;
        waited_ = 0;
        tess::test::ScreenShot(Shot("8-end").c_str());
        PressEscape();
        return true;
      case 17: {
        MWinButton* start = MpPreGameGetButton(MPPREGAME_START);
        if (!On(g_ScreenMpPreGame) || PopupOpen() || !start || !start->enabled) return false;
        Me().backInPreGame = 1;
        return true;
      }
      case 18:
        // The asker leaves first, once both stand in the pre-game again; the answerer once the
        // asker has gone (its own link ends with the asker's, which it may hear first).
        if (g_side == kAsker ? !Other().backInPreGame : !Other().leftGame) return false;
        return LeaveToMainMenu();
      case 19:
        Me().leftGame = 1;
        return PointAtMenuButton(kMainLayout, "MpGame");
      case 20:
        if (!PopupOpen()) return false;
        TypeKey(kReturnKey);
        return true;
      case 21: {
        // Logged in again, with the other player in the list once it has come back too (and
        // drawn so a few frames later).
        const MpSystemPlayer* other = MpSystemGetPlayer(0);
        if (!On(g_ScreenNetwork) || PopupOpen() || !MpSystemControlIsLoggedIn() ||
            MpSystemGetPlayerCount() != 1 || !other) {
          waited_ = 0;
          return false;
        }
        if (++waited_ < 4) return false;
        waited_ = 0;
        Me().loggedInAgain = 1;
        Note(Me().listedAgain, other->name);
        tess::test::ScreenShot(Shot("9-lobby-again").c_str());
        return true;
      }
      case 22:
        // Until the other side has seen this one in the list too; then the program ends.
        return Other().listedAgain[0] != 0;
      default:
        // A few seconds more, so that the other side gets there too; then the program ends.
        if (++waited_ == 60) g_EngProgram->RequestQuit();
        return false;
    }
  }

  // A few moves, then nobody acts until this side is killed, or the survivor sees the lost
  // link on the main menu and closes its popup.
  bool PlayUntilKilled() {
    switch (killStep_) {
      case 0:
        if (gvars.gameOver != 0) {
          Fail("the game ended before the kill");
          return false;
        }
        // A turn that has ended: the game is saved on both sides and nothing is held.
        if (tess::test::BoardTiles(gvars) < kTilesBeforeKill || gvars.playState != PS_NORMAL) {
          PlayGameAction();
          return false;
        }
        Me().kill.paused = 1;
        ++killStep_;
        return false;
      case 1:
        if (!On(g_ScreenMain) || !PopupOpen()) return false;
        Me().kill.lostSeen = 1;
        Note(Me().kill.lostText, PopupMessage().c_str(), sizeof Me().kill.lostText);
        ++killStep_;
        return false;
      default:
        // Drawn a few frames before its picture.
        if (++waited_ < 10) return false;
        waited_ = 0;
        tess::test::ScreenShot(Shot("8-connection-lost").c_str());
        PointAtPopupButton(0);
        step_ = kLeaving - 1;
        return true;
    }
  }

  // In the pre-game of the run after the kill: the questions about resuming answered Yes,
  // then Start once it reads Resume.
  bool ResumeInPreGame() {
    if (!On(g_ScreenMpPreGame)) return false;
    if (PopupOpen()) {
      bool question = false;
      const std::string text = AnswerPreGamePopup(&question);
      if (!question) Note(Me().kill.otherPopup, text.c_str(), sizeof Me().kill.otherPopup);
      if (question && !text.empty() && Me().kill.questions++ == 0)
        tess::test::ScreenShot(Shot("6-question").c_str());
      return false;
    }
    if (!ResumeOffered()) return false;
    Me().kill.resumeOffered = 1;
    tess::test::ScreenShot(Shot("6-pregame-resume").c_str());
    return PointAtMenuButton(kMpPreGameLayout, "Start");
  }

  // One action of the way from the pre-game to the main menu: Main Menu and its OK, or the OK
  // of the popup that tells of the other side's leaving; true once the main menu stands.
  bool LeaveToMainMenu() {
    if (menuWait_-- > 0) return false;
    menuWait_ = kActionsPerMenuStep;
    if (PopupOpen()) {
      PointAtPopupButton(0);
      return false;
    }
    if (On(g_ScreenMain)) return true;
    if (On(g_ScreenMpPreGame)) PointAtMenuButton(kMpPreGameLayout, "Quit");
    return false;
  }

  tess::test::ScriptReport report_;
  i32 step_ = 0;
  i32 waited_ = 0;
  i32 menuWait_ = 0;
  i32 killStep_ = 0;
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

// The lobby's servers for a test, their addresses in the environment the sides inherit.
struct LobbyServers {
  tess::test::StunServer stun;
  LobbyServerProgram lobby;
  std::optional<tess::test::ScopedEnv> env[2];
  bool Start() {
    if (!stun.Start(tess::test::FreePortPair()) || !lobby.Start()) return false;
    env[0].emplace("TESSARON_LOBBY_PORT", lobby.port().c_str());
    env[1].emplace("TESSARON_STUN_SERVER", stun.name().c_str());
    return true;
  }
};

// A side's records of its runs: the whole game's, or the killed game's and the resumed one's.
struct LobbyRecord {
  LobbySide runs[2];
};

// Starts both sides of a run; g_sides points at its records.
void StartRun(tess::test::ProgramPair* pair, i32 run, Plan plan, u16 port, const char* shots) {
  for (i32 k = 0; k < 2; ++k) g_sides[k] = &pair->Record<LobbyRecord>(k)->runs[run];
  for (i32 k = 0; k < 2; ++k) {
    pair->Start(
        k,
        [k, port, plan, shots] {
          g_side = k;
          g_port = port;
          g_plan = plan;
          g_shots = shots;
          setenv("TESSARON_LOCAL_ADDRESS", kAddresses[k], 1);
          // The link counts a silent opponent as lost after three seconds.
          if (plan != kWholeGame) setenv("TESSARON_PEER_TIMEOUT_MS", "3000", 1);
        },
        LobbyPlayer::Make);
  }
}

// What both sides of a run saw of the meeting in the lobby, and the run's end.
void ExpectMeeting(const tess::test::ProgramPair& pair, i32 side) {
  const LobbySide& r = *g_sides[side];
  EXPECT_STREQ(r.failure, "") << "at step " << r.step << ", play state " << r.playState
                              << ", to move " << r.playerToMove << ", local " << r.localPlayer
                              << ", hand " << r.handCount;
  EXPECT_EQ(pair.Outcome(side).exitCode, 0);
  EXPECT_EQ(r.loggedIn, 1);
  EXPECT_STREQ(r.listed, kNames[1 - side]);
  EXPECT_TRUE(r.reachedPreGame || r.kill.resumeOffered);
  EXPECT_EQ(r.gameStarted, 1);
}

// The same game on both from the first compared board: every board as it grew, and what both
// share of the final record.
void ExpectSameGame(i32 fromTiles) {
  const LobbySide& asker = *g_sides[kAsker];
  const LobbySide& answerer = *g_sides[kAnswerer];
  for (const LobbySide* r : {&asker, &answerer}) {
    EXPECT_EQ(r->gameOver, 1);
    EXPECT_STRNE(r->result, "");
  }
  EXPECT_EQ(asker.boardTiles, answerer.boardTiles);
  EXPECT_GT(asker.boardTiles, fromTiles);
  for (i32 n = std::max(fromTiles, 1); n <= asker.boardTiles; ++n)
    EXPECT_EQ(asker.boardAfter[n], answerer.boardAfter[n]) << "board of " << n << " tiles";
  EXPECT_EQ(asker.endRecord, answerer.endRecord);
  EXPECT_EQ(asker.scores[0], answerer.scores[0]);
  EXPECT_EQ(asker.scores[1], answerer.scores[1]);
  EXPECT_EQ(asker.winner, answerer.winner);
  printf("%d tiles on the board, scores %d : %d; %s read \"%s\", %s \"%s\"\n",
         asker.boardTiles, asker.scores[0], asker.scores[1], kNames[kAsker], asker.result,
         kNames[kAnswerer], answerer.result);
}

TEST(NetworkLobbyX11, TwoPlayersMeetInTheLobbyPlayAGameToItsEndAndMeetThereAgain) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  LobbyServers servers;
  ASSERT_TRUE(servers.Start());
  tess::test::ProgramPair pair(sizeof(LobbyRecord));
  if (!pair.StartDisplays()) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  StartRun(&pair, 0, kWholeGame, tess::test::FreePortPair(), "lobby");
  const bool ended = pair.Wait(kSideSeconds + 30);
  if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
  EXPECT_TRUE(ended) << "the sides were killed";
  for (i32 k = 0; k < 2; ++k) {
    const LobbySide& r = *g_sides[k];
    SCOPED_TRACE(kNames[k]);
    ExpectMeeting(pair, k);
    EXPECT_EQ(r.reachedPreGame, 1);
    EXPECT_STREQ(r.opponent, kNames[1 - k]);
    EXPECT_EQ(r.opponentPlatform, 'W');
    EXPECT_GE(r.laid, 1);
    EXPECT_EQ(r.backInPreGame, 1);
    EXPECT_EQ(r.leftGame, 1);
    EXPECT_EQ(r.loggedInAgain, 1);
    EXPECT_STREQ(r.listedAgain, kNames[1 - k]);
  }
  ExpectSameGame(0);
  EXPECT_EQ(g_sides[kAsker]->requestSent, 1);
  EXPECT_STREQ(g_sides[kAnswerer]->requester, kNames[kAsker]);
  EXPECT_EQ(g_sides[kAnswerer]->answered, 1);
  EXPECT_NE(g_sides[kAsker]->localIsServer, g_sides[kAnswerer]->localIsServer);
  if (HasFailure()) pair.PrintLogs(8000);
}

// The side killed: the asker is the game's host, the answerer its guest.
class NetworkLobbyResumeX11 : public ::testing::TestWithParam<i32> {};

TEST_P(NetworkLobbyResumeX11, TheKilledSideAndTheSurvivorMeetInTheLobbyAgainAndResumeTheGame) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  const i32 killed = GetParam();
  const i32 survivor = 1 - killed;
  LobbyServers servers;
  ASSERT_TRUE(servers.Start());
  // The same per-user folders for both runs: the players and their saved games.
  tess::test::TempDir homes[2];
  tess::test::ProgramPair pair(sizeof(LobbyRecord));
  if (!pair.StartDisplays()) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  for (i32 k = 0; k < 2; ++k) pair.SetHome(k, homes[k].path());
  const u16 port = tess::test::FreePortPair();
  const std::string shots = std::string("lobbykill-") + kNames[killed];
  StartRun(&pair, 0, kUntilKilled, port, shots.c_str());
  LobbySide* first[2] = {g_sides[0], g_sides[1]};
  // Both at the same board, for long enough that the last move is saved on both.
  const bool paused = pair.WaitSettled(
      [&] { return tess::test::PausedAtOneBoard(first[0]->kill, first[1]->kill); }, 1500,
      kSideSeconds);
  if (!pair.Skipped().empty()) {
    pair.Wait(0);
    TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
  }
  if (!paused) pair.PrintLogs(6000);
  ASSERT_TRUE(paused) << "steps " << first[0]->step << ", " << first[1]->step << "; failures <"
                      << first[0]->failure << "> <" << first[1]->failure << ">";
  pair.Kill(killed);
  // The survivor hears the other go silent, tells its player and returns to the main menu.
  const bool noticed = pair.Wait(30);
  if (!noticed) pair.PrintLogs(6000);
  ASSERT_TRUE(noticed) << "the survivor did not notice the lost link";
  EXPECT_STREQ(first[survivor]->failure, "");
  EXPECT_EQ(first[survivor]->kill.lostSeen, 1);
  EXPECT_STREQ(first[survivor]->kill.lostText,
               "The network connection has been lost.\n\nYou may be able to resume the game by "
               "re-connecting to your opponent.");

  StartRun(&pair, 1, kResumed, port, (shots + "-again").c_str());
  const bool ended = pair.Wait(kSideSeconds + 30);
  EXPECT_TRUE(ended) << "the resumed game did not end";
  for (i32 k = 0; k < 2; ++k) {
    const LobbySide& r = *g_sides[k];
    SCOPED_TRACE(kNames[k]);
    ExpectMeeting(pair, k);
    EXPECT_GE(r.kill.questions, 1);
    EXPECT_STREQ(r.kill.otherPopup, "");
    EXPECT_EQ(r.kill.resumeOffered, 1);
    EXPECT_EQ(r.kill.resumed, 1);
    // Resumed where both stood when the side died.
    EXPECT_EQ(r.kill.resumedTiles, first[0]->kill.pausedTiles);
    EXPECT_EQ(r.kill.resumedDigest, first[0]->kill.pausedDigest);
  }
  ExpectSameGame(first[0]->kill.pausedTiles);
  if (HasFailure()) pair.PrintLogs(8000);
}

INSTANTIATE_TEST_SUITE_P(Killed, NetworkLobbyResumeX11, ::testing::Values(kAsker, kAnswerer),
                         [](const ::testing::TestParamInfo<i32>& info) {
                           return std::string(kNames[info.param]);
                         });

}  // namespace
