// Two instances of the program as it ships, each in its own process with its own X server
// (Xvfb), per-user folder and port, played as players play them through the X test
// extension: one hosts a manual connection, the other types 127.0.0.1 and the host's port and
// searches; both reach the pre-game, see each other there, chat, press Start and play the
// game to its end with the mouse, each pausing it once on the MpPaused screen; each board
// after every laid tile, the shared record at the end and the result shown the same on both;
// Escape then leads both back to the pre-game, where nothing starts before Start is pressed. Everything the programs reach stays on the
// loopback network.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string>

#include "App/Program.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Tests/Support/LossRelay.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/ProgramPair.h"
#include "Tests/Support/RecordDigest.h"
#include "Tests/Support/WindowScript.h"

namespace {

constexpr unsigned long kReturnKey = 0xff0d;  // the X keysym of Return
constexpr unsigned long kSpaceKey = 0x20;
// Real time both sides have together; sides still running then are killed. The sanitizer's
// build runs the programs a few times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr i32 kSecondsAllowed = 220;
#else
constexpr i32 kSecondsAllowed = 110;
#endif

// What each side saw, in memory shared with the test's process.
struct SideResult {
  char failure[128];
  i32 reachedPreGame;
  i32 step;  // the script's last step
  i32 startOffered;
  i32 localIsServer;
  i32 preGameChatSeen;  // the other's line in the pre-game's chat
  i32 gameStarted;      // the game view shows a network game
  i32 gameChatSeen;     // the other's line in the game's chat
  i32 paused;           // the MpPaused screen stood over the game
  i32 resumed;          // and gave way to the game again
  i32 pausedTiles[2];   // the board's tiles when it came and when it went
  i32 gameOver;
  i32 laid;                        // tiles this side laid with the mouse
  i32 boardTiles;                  // at the end
  u32 boardAfter[kNumPieces + 1];  // the board's digest once it held that many tiles
  u32 endRecord;                   // the digest of what both sides share of the final record
  i32 scores[2];
  i32 backInPreGame;  // Escape after the end led to the pre-game, Start offered anew
  i32 newGameUnasked;  // a game started there before Start was pressed
  i32 winner;  // the seat the end names the winner, -1 a draw
  char result[128];  // the end's text
  char opponent[128];  // the other player's name as the pre-game shows it
};

SideResult* g_result = nullptr;
bool g_host = false;
u16 g_port = 0;        // the port the host listens on
u16 g_searchPort = 0;  // the port the guest searches
const char* g_shots = "net";  // the screenshots' first word

void Note(char* out, const std::string& text) { snprintf(out, 128, "%s", text.c_str()); }

bool On(i32 screen) { return ScreensGetCurrent() == screen && EngScreenIsStarted(); }
bool GameViewShown() {
  return gvars.gameType == GAME_NETWORK && !(ScreensGetToolkit() && ScreensGetToolkit()->IsOn());
}

// A line of the other player's in the chat.
bool ChatShowsOthers(const char* text) {
  const MpMainChatState& chat = MpMainChatGetState();
  for (i32 i = 0; i < chat.count; ++i)
    if (!chat.lines[i].own && strstr(chat.lines[i].text, text)) return true;
  return false;
}

// The side's pictures' names begin with it.
const char* ShotPrefix() {
  static std::string prefix;
  prefix = std::string(g_shots) + (g_host ? "-host-" : "-guest-");
  return prefix.c_str();
}

const char* Shot(const char* what) {
  static std::string name;
  name = std::string(ShotPrefix()) + what;
  return name.c_str();
}

class NetworkPlayer : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() { return new (std::nothrow) NetworkPlayer(); }
  NetworkPlayer() : WindowScriptProgram(&report_, 60 * 240, "the network game took too long") {}
  ~NetworkPlayer() override { Note(g_result->failure, report_.failure); }

  void EveryFrame() override {
    CountLaidTiles();
    g_result->laid = LaidTiles();
    const i32 tiles = tess::test::BoardTiles(gvars);
    if (gvars.gameType == GAME_NETWORK && tiles > 0 && tiles <= kNumPieces &&
        !g_result->boardAfter[tiles])
      g_result->boardAfter[tiles] = tess::test::Fnv1a(gvars.grid, sizeof gvars.grid);
  }

  void Act() override {
    if (!WalkToMainMenu(g_host ? "host" : "guest", nullptr)) return;
    if (typing_.size()) {
      TypeKey(typing_[0] == '\r' ? kReturnKey : static_cast<unsigned char>(typing_[0]));
      typing_.erase(0, 1);
      return;
    }
    if (step_ < 10) {
      if (!WalkToPreGame(g_host, g_host ? g_port : g_searchPort, ShotPrefix())) return;
      g_result->reachedPreGame = 1;
      step_ = 10;
    }
    if (!InPreGame() && !InGame()) return;
    ++step_;
    g_result->step = step_;
  }

 private:
  // Types a chat line: Space opens the input, the text, Return sends it.
  void Say(const char* text) {
    TypeKey(kSpaceKey);
    typing_ = std::string(text) + '\r';
  }
  // A line of each side's in the pre-game and another in the game, so that the game's chat is
  // seen to carry its own.
  const char* OwnLine(bool game) const {
    if (game) return g_host ? "good luck from the host" : "good luck from the guest";
    return g_host ? "hello from the host" : "hello from the guest";
  }
  const char* OthersLine(bool game) const {
    if (game) return g_host ? "good luck from the guest" : "good luck from the host";
    return g_host ? "hello from the guest" : "hello from the host";
  }

  bool InPreGame() {
    switch (step_) {
      case 10: {
        // Both players' details have been exchanged: the Start button is offered.
        MWinButton* start = MpPreGameGetButton(MPPREGAME_START);
        if (!On(g_ScreenMpPreGame) || !start || !start->enabled) return false;
        g_result->startOffered = 1;
        g_result->localIsServer = MpPreGameIsServer() ? 1 : 0;
        const pl_vars* other = MpPreGameGetPlayerVars(g_host ? 1 : 0);
        Note(g_result->opponent, other ? other->name : "");
        Say(OwnLine(false));
        return true;
      }
      case 11:
        if (!ChatShowsOthers(OthersLine(false))) return false;
        g_result->preGameChatSeen = 1;
        tess::test::ScreenShot(Shot("3-pregame-chat"));
        return PointAtMenuButton(kMpPreGameLayout, "Start");
      default:
        return false;
    }
  }

  bool InGame() {
    switch (step_) {
      case 12:
        // Once both have pressed Start the menus give way to the board.
        if (!GameViewShown()) return false;
        g_result->gameStarted = 1;
        Say(OwnLine(true));
        return true;
      case 13:
        if (!ChatShowsOthers(OthersLine(true))) return false;
        g_result->gameChatSeen = 1;
        tess::test::ScreenShot(Shot("4-game-chat"));
        return true;
      case 14:
        if (gvars.gameOver == 0) {
          if (!Pause()) PlayGameAction();
          return false;
        }
        g_result->gameOver = 1;
        g_result->boardTiles = tess::test::BoardTiles(gvars);
        g_result->endRecord = tess::test::SharedRecordDigest(gvars);
        g_result->scores[0] = gvars.scores[0];
        g_result->scores[1] = gvars.scores[1];
        g_result->winner = gvars.lastWinner;
        Note(g_result->result, g_TessaronResultText);
        return true;
      case 15:
        // A second for the end's own display before its picture.
        if (++waited_ < 20) return false;
        waited_ = 0;
        tess::test::ScreenShot(Shot("6-end"));
        PressEscape();
        return true;
      case 16: {
        // Back in the pre-game for another game: nothing starts until both press Start again.
        if (GameViewShown() && gvars.gameOver == 0) g_result->newGameUnasked = 1;
        MWinButton* start = MpPreGameGetButton(MPPREGAME_START);
        if (!On(g_ScreenMpPreGame) || !start || !start->enabled) return false;
        g_result->backInPreGame = 1;
        return true;
      }
      default:
        if (GameViewShown() && gvars.gameOver == 0) g_result->newGameUnasked = 1;
        // A few seconds more, so that the other side gets there too; then the program ends.
        if (++waited_ == 60) g_EngProgram->RequestQuit();
        return false;
    }
  }

  // Once in the game, on the opponent's turn, Escape brings up the MpPaused screen and its
  // Resume the game again; true while it takes the script's actions.
  bool Pause() {
    switch (pause_) {
      case 0:
        if (tess::test::BoardTiles(gvars) < (g_host ? 3 : 6) || gvars.playState != PS_NORMAL ||
            gvars.playerToMove == gvars.localPlayer || !GameViewShown())
          return false;
        PressEscape();
        pause_ = 1;
        return true;
      case 1:
        if (!On(g_ScreenMpPaused)) return true;
        g_result->paused = 1;
        g_result->pausedTiles[0] = tess::test::BoardTiles(gvars);
        tess::test::ScreenShot(Shot("5-paused"));
        PointAtMenuButton(kMpPausedLayout, "Resume");
        pause_ = 2;
        return true;
      case 2:
        if (!GameViewShown()) return true;
        g_result->resumed = 1;
        g_result->pausedTiles[1] = tess::test::BoardTiles(gvars);
        pause_ = 3;
        return false;
      default:
        return false;
    }
  }

  tess::test::ScriptReport report_;
  i32 step_ = 0;
  i32 waited_ = 0;
  i32 pause_ = 0;
  std::string typing_;  // keys still to type, one an action
};

u16 HostPort() { return static_cast<u16>(20000 + (getpid() * 131 + 3 * 977) % 40000); }

// The game of the two sides, the guest searching searchPort, which leads to the host's port.
void PlayAndCompare(u16 port, u16 searchPort, const char* shots) {
  tess::test::ProgramPair pair(sizeof(SideResult));
  if (!pair.StartDisplays()) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  for (i32 k = 0; k < 2; ++k)
    pair.Start(k, [&pair, k, port, searchPort, shots] {
      g_result = pair.Record<SideResult>(k);
      g_shots = shots;
      g_host = k == 0;
      g_port = port;
      g_searchPort = searchPort;
    }, NetworkPlayer::Make);
  const bool ended = pair.Wait(kSecondsAllowed);
  if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
  EXPECT_TRUE(ended) << "the sides were killed after " << kSecondsAllowed << " s";
  const SideResult* results[2] = {pair.Record<SideResult>(0), pair.Record<SideResult>(1)};
  for (i32 k = 0; k < 2; ++k) {
    const SideResult& r = *results[k];
    SCOPED_TRACE(std::string(k == 0 ? "host" : "guest") + " at step " + std::to_string(r.step));
    EXPECT_STREQ(r.failure, "");
    EXPECT_EQ(pair.Outcome(k).exitCode, 0);
    EXPECT_EQ(r.reachedPreGame, 1);
    EXPECT_EQ(r.startOffered, 1);
    EXPECT_EQ(r.localIsServer, k == 0 ? 1 : 0);
    EXPECT_EQ(r.preGameChatSeen, 1);
    EXPECT_EQ(r.gameStarted, 1);
    EXPECT_EQ(r.gameChatSeen, 1);
    EXPECT_EQ(r.paused, 1);
    EXPECT_EQ(r.resumed, 1);
    EXPECT_EQ(r.gameOver, 1);
    EXPECT_GE(r.laid, 1) << "tiles were laid with the mouse";
    EXPECT_EQ(r.backInPreGame, 1);
    EXPECT_EQ(r.newGameUnasked, 0);
    // Nothing of the game view was asked to be drawn without a size.
    const std::string log = pair.LogTail(k, std::string::npos);
    size_t invalid = 0;
    for (size_t at = log.find("Invalid sizes"); at != std::string::npos;
         at = log.find("Invalid sizes", at + 1))
      ++invalid;
    EXPECT_EQ(invalid, 0u) << "\"Invalid sizes\" lines in the log";
  }
  const SideResult& host = *results[0];
  const SideResult& guest = *results[1];
  EXPECT_STREQ(host.opponent, "guest");
  EXPECT_STREQ(guest.opponent, "host");
  // The same game on both: every board as it grew, and what both share of the final record.
  EXPECT_EQ(host.boardTiles, guest.boardTiles);
  EXPECT_GT(host.boardTiles, 1);
  // A side on its MpPaused screen may take two moves in one frame as it comes back, and never
  // hold the board between them: those boards are compared on the side that had them.
  i32 compared = 0;
  for (i32 n = 1; n <= host.boardTiles; ++n) {
    if (!host.boardAfter[n] || !guest.boardAfter[n]) continue;
    EXPECT_EQ(host.boardAfter[n], guest.boardAfter[n]) << "board of " << n << " tiles";
    ++compared;
  }
  EXPECT_GE(compared, host.boardTiles - 4);
  EXPECT_EQ(host.endRecord, guest.endRecord);
  EXPECT_EQ(host.scores[0], guest.scores[0]);
  EXPECT_EQ(host.scores[1], guest.scores[1]);
  EXPECT_EQ(host.winner, guest.winner);
  // The one result, each in its own words: "You beat guest ..." is "host beat you ...".
  EXPECT_STRNE(host.result, "");
  printf("host laid %d, guest laid %d, %d tiles on the board, scores %d : %d\n"
         "the host read \"%s\", the guest \"%s\"\n"
         "paused: the host from %d to %d tiles, the guest from %d to %d; %d boards compared\n",
         host.laid, guest.laid, host.boardTiles, host.scores[0], host.scores[1], host.result,
         guest.result, host.pausedTiles[0], host.pausedTiles[1], guest.pausedTiles[0],
         guest.pausedTiles[1], compared);
  if (::testing::Test::HasFailure()) pair.PrintLogs(6000);
}

TEST(NetworkX11, OneHostsByAddressTheOtherSearchesBothChatPauseAndPlayAGameToItsEnd) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  PlayAndCompare(HostPort(), HostPort(), "net");
}

// The same game through a relay that loses a share of the datagrams each way from the search
// to the end: the guest searches the relay's port, the relay passes on to the host's.
struct LossCase {
  const char* name;
  f64 loss;  // each way
  u32 seed;
  friend void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }
};

class NetworkX11Lossy : public ::testing::TestWithParam<LossCase> {};

TEST_P(NetworkX11Lossy, TheWholeGameThroughALinkThatLosesDatagramsEachWay) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  const LossCase& c = GetParam();
  const u16 port = HostPort();
  tess::test::LossRelay relay(port, c.seed);
  ASSERT_TRUE(relay.ok());
  relay.SetLoss(c.loss, c.loss);
  relay.Start();
  PlayAndCompare(port, relay.port(), c.name);
  if (::testing::Test::IsSkipped()) return;
  const tess::test::LossRelay::Counts counts = relay.counts();
  // A game is a few hundred datagrams each way: the share lost lies within five standard
  // deviations of the relay's.
  for (i32 way = 0; way < 2; ++way) {
    const f64 total = static_cast<f64>(counts.forwarded[way] + counts.dropped[way]);
    EXPECT_GT(total, 100.0);
    const f64 spread = 5.0 * std::sqrt(c.loss * (1.0 - c.loss) / std::max(total, 1.0));
    EXPECT_NEAR(static_cast<f64>(counts.dropped[way]) / std::max(total, 1.0), c.loss, spread);
  }
  printf("relay: %llu of %llu toward the host and %llu of %llu toward the guest lost\n",
         static_cast<unsigned long long>(counts.dropped[0]),
         static_cast<unsigned long long>(counts.forwarded[0] + counts.dropped[0]),
         static_cast<unsigned long long>(counts.dropped[1]),
         static_cast<unsigned long long>(counts.forwarded[1] + counts.dropped[1]));
}

INSTANTIATE_TEST_SUITE_P(Loss, NetworkX11Lossy,
                         ::testing::Values(LossCase{"lossy", 0.1, 37},
                                           LossCase{"lossy30", 0.3, 41}),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
