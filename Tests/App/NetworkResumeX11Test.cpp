// A network game that survives one of its programs dying: two instances of the program as it
// ships meet by address and play a few moves, each saving the game after every move; the test
// kills one side's process outright (SIGKILL) mid-game, the host in one case and the guest in
// the other; the survivor hears the link go silent, says so and goes back to the main menu.
// Both are started again on the same per-user folders, meet again, are asked whether to
// resume, agree, and go on from the saved position, which is the position both had when the
// side died, to the end of the game, both records the same.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Net/TessaronNetForm.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Multiplayer/Save/MpSaveGameHeader.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/ProgramPair.h"
#include "Tests/Support/RecordDigest.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"

namespace {

using tess::test::BoardTiles;
using tess::test::ProgramPair;
using tess::test::SharedRecordDigest;

constexpr i32 kHost = 0, kGuest = 1;
// The board the players lay before the host is killed: the first tiles and a few moves.
constexpr i32 kTilesBeforeKill = 5;
constexpr i32 kFramesPerSecond = 60;

// What a side saw, in the memory it shares with the test.
struct SideRecord {
  char failure[128];
  i32 step;     // the script's last step
  i32 started;  // the first meeting's game
  tess::test::KilledGameRecord kill;
  char question[2][128];  // the first two resume questions answered
  i32 gameOver;
  i32 boardTiles;
  u32 boardAfter[kNumPieces + 1];  // the board's digest once it held that many tiles
  u32 endRecord;
  i32 scores[2];
};

SideRecord* g_record = nullptr;
bool g_host = false;
i32 g_meeting = 1;
u16 g_port = 0;

void Note(char* out, size_t size, const std::string& text) {
  snprintf(out, size, "%s", text.c_str());
}

bool On(i32 screen) { return ScreensGetCurrent() == screen && EngScreenIsStarted(); }
bool MenusShown() { return ScreensGetToolkit() && ScreensGetToolkit()->IsOn(); }
bool PopupOpen() { return ScreensGetToolkit() && ScreensGetToolkit()->IsPopupOpen(); }
const char* Side() { return g_host ? "host" : "guest"; }
std::string Shot(const char* what) { return std::string("resume-") + Side() + "-" + what; }

class ResumePlayer : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() { return new (std::nothrow) ResumePlayer(); }
  ResumePlayer()
      : WindowScriptProgram(&report_, kFramesPerSecond * 100, "the network game took too long") {}
  ~ResumePlayer() override { Note(g_record->failure, sizeof g_record->failure, report_.failure); }

  void EveryFrame() override {
    Note(g_record->failure, sizeof g_record->failure, report_.failure);
    // The pre-game as it stands a few frames after the link, before the details are through.
    if (g_meeting == 2 && linkedFrames_ < kLinkedShotFrame && On(g_ScreenMpPreGame) &&
        ++linkedFrames_ == kLinkedShotFrame)
      tess::test::ScreenShot(Shot("2-linked").c_str());
    if (gvars.gameType != GAME_NETWORK) return;
    if (g_meeting == 1 && g_record->kill.paused) {
      g_record->kill.pausedTiles = BoardTiles(gvars);
      g_record->kill.pausedDigest = SharedRecordDigest(gvars);
    }
    const i32 tiles = BoardTiles(gvars);
    if (g_meeting == 2 && g_record->kill.resumed && tiles <= kNumPieces &&
        !g_record->boardAfter[tiles])
      g_record->boardAfter[tiles] = tess::test::Fnv1a(gvars.grid, sizeof gvars.grid);
  }

  void Act() override {
    if (g_meeting == 1 ? !WalkToMainMenu(Side(), nullptr) : !ContinueToMainMenu()) return;
    if (!WalkToPreGame(g_host, g_port, nullptr)) return;
    if (g_meeting == 1 ? FirstMeeting() : SecondMeeting()) {
      ++step_;
      g_record->step = step_;
    }
  }

 private:
  bool GameViewShown() const { return gvars.gameType == GAME_NETWORK && !MenusShown(); }

  // Start, a few moves, then nobody acts until the host is killed; the guest sees the link lost.
  bool FirstMeeting() {
    switch (step_) {
      case 0: {
        MWinButton* start = MpPreGameGetButton(MPPREGAME_START);
        if (!On(g_ScreenMpPreGame) || !start || !start->enabled) return false;
        PointAtMenuButton(kMpPreGameLayout, "Start");
        return true;
      }
      case 1:
        if (!GameViewShown()) return false;
        g_record->started = 1;
        return true;
      case 2:
        if (gvars.gameOver != 0) {
          Fail("the game ended before the kill");
          return false;
        }
        // A turn that has ended: the game is saved on both sides and nothing is held.
        if (BoardTiles(gvars) < kTilesBeforeKill || gvars.playState != PS_NORMAL) {
          PlayGameAction();
          return false;
        }
        g_record->kill.paused = 1;
        return true;
      case 3:
        // The side to be killed waits here for its end; the survivor for the lost link.
        if (!On(g_ScreenMain) || !PopupOpen()) return false;
        g_record->kill.lostSeen = 1;
        Note(g_record->kill.lostText, sizeof g_record->kill.lostText, PopupMessage());
        return true;
      case 4:
        // Drawn a few frames before its picture.
        if (++waited_ < 10) return false;
        waited_ = 0;
        tess::test::ScreenShot(Shot("1-connection-lost").c_str());
        PointAtPopupButton(0);
        return true;
      default:
        return Leave();
    }
  }

  // Both asked to resume and agreeing, Resume, and the game played on to its end.
  bool SecondMeeting() {
    switch (step_) {
      case 0:
        if (!On(g_ScreenMpPreGame)) return false;
        if (PopupOpen()) {
          AnswerPopup();
          return false;
        }
        if (!ResumeOffered()) return false;
        g_record->kill.resumeOffered = 1;
        tess::test::ScreenShot(Shot("3-pregame-resume").c_str());
        PointAtMenuButton(kMpPreGameLayout, "Start");
        return true;
      case 1:
        if (!GameViewShown()) return false;
        g_record->kill.resumed = 1;
        g_record->kill.resumedTiles = BoardTiles(gvars);
        g_record->kill.resumedDigest = SharedRecordDigest(gvars);
        return true;
      case 2:
        if (gvars.gameOver == 0) {
          PlayGameAction();
          return false;
        }
        g_record->gameOver = gvars.gameOver;
        g_record->boardTiles = BoardTiles(gvars);
        g_record->endRecord = SharedRecordDigest(gvars);
        g_record->scores[0] = gvars.scores[0];
        g_record->scores[1] = gvars.scores[1];
        return true;
      default:
        return Leave();
    }
  }

  // A question about resuming is answered Yes (the first two noted and pictured); any other
  // popup is noted and closed.
  void AnswerPopup() {
    bool question = false;
    const std::string text = AnswerPreGamePopup(&question);
    if (!question) {
      Note(g_record->kill.otherPopup, sizeof g_record->kill.otherPopup, text);
      return;
    }
    if (text.empty()) return;
    const i32 n = g_record->kill.questions++;
    if (n < 2) {
      Note(g_record->question[n], sizeof g_record->question[n], text);
      tess::test::ScreenShot(Shot(("2-question-" + std::to_string(n + 1)).c_str()).c_str());
    }
  }

  // A few seconds more, so that the other side gets there too; then the program ends.
  bool Leave() {
    if (++waited_ == 60) g_EngProgram->RequestQuit();
    return false;
  }

  static constexpr i32 kLinkedShotFrame = 3;
  tess::test::ScriptReport report_;
  i32 step_ = 0;
  i32 waited_ = 0;
  i32 linkedFrames_ = 0;
};

void StartMeeting(ProgramPair* pair, i32 meeting, u16 port) {
  for (i32 k = 0; k < 2; ++k) {
    pair->Start(
        k,
        [pair, k, meeting, port] {
          g_record = pair->Record<SideRecord>(k);
          g_host = k == kHost;
          g_meeting = meeting;
          g_port = port;
          // The link counts a silent opponent as lost after three seconds.
          setenv("TESSARON_PEER_TIMEOUT_MS", "3000", 1);
        },
        ResumePlayer::Make);
  }
}

// The record of the one saved network game in the per-user folder, and its save count.
bool ReadSavedGame(const std::string& home, GameVars* record, u32* saves) {
  const std::string folder = home + "/Quorvane/Tessaron/MpSavedGames/";
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir))
      if (strstr(e->d_name, ".game")) names.push_back(e->d_name);
    closedir(dir);
  }
  if (names.size() != 1) return false;
  const std::string file = tess::test::ReadFile(folder + names[0]);
  if (file.size() != MP_SAVED_GAME_HEADER_SIZE + kSavedGameBytes) return false;
  MpSavedGameHeader header{};
  if (!MpSaveGameHeaderFromBytes(reinterpret_cast<const u8*>(file.data()), &header)) return false;
  *saves = header.saveCount;
  TessaronSavedGameRecord(reinterpret_cast<const u8*>(file.data()) + MP_SAVED_GAME_HEADER_SIZE,
                          record);
  return true;
}

// Where each side stood, and the ends of their logs.
std::string Report(ProgramPair& pair) {
  std::string text;
  for (i32 k = 0; k < 2; ++k) {
    const SideRecord& r = *pair.Record<SideRecord>(k);
    const tess::test::SideOutcome& out = pair.Outcome(k);
    text += std::string(k == kHost ? "host" : "guest") + ": step " + std::to_string(r.step) +
            ", failure <" + r.failure + ">, ended " + std::to_string(out.ended) + ", exit " +
            std::to_string(out.exitCode) + "\n" + pair.LogTail(k, 3000) + "\n";
  }
  return text;
}

// The side killed, and what the survivor tells its player.
struct KillCase {
  const char* name;
  i32 killed;
  const char* lostText;
  friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

class NetworkResumeX11 : public ::testing::TestWithParam<KillCase> {};

TEST_P(NetworkResumeX11, TheKilledSideStartedAgainAndTheSurvivorResumeTheSavedGameToTheEnd) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  const KillCase& c = GetParam();
  const i32 survivor = 1 - c.killed;
  // The same per-user folders for both meetings: the players and their saved games.
  tess::test::TempDir homes[2];
  ProgramPair pair(sizeof(SideRecord));
  if (!pair.StartDisplays()) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  for (i32 k = 0; k < 2; ++k) pair.SetHome(k, homes[k].path());
  const u16 port = static_cast<u16>(20000 + (getpid() * 131 + (5 + c.killed) * 977) % 40000);
  SideRecord* host = pair.Record<SideRecord>(kHost);
  SideRecord* guest = pair.Record<SideRecord>(kGuest);

  StartMeeting(&pair, 1, port);
  // Both at the same board, for long enough that the last move is saved on both.
  const bool paused = pair.WaitSettled(
      [&] { return tess::test::PausedAtOneBoard(host->kill, guest->kill); }, 1500, 90);
  if (!pair.Skipped().empty()) {
    pair.Wait(0);
    TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
  }
  ASSERT_TRUE(paused) << Report(pair);
  // Each side's file holds the board both show.
  for (i32 k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == kHost ? "host's file" : "guest's file");
    static GameVars saved;
    u32 saves = 0;
    ASSERT_TRUE(ReadSavedGame(homes[k].path(), &saved, &saves));
    EXPECT_GT(saves, 0u);
    EXPECT_EQ(SharedRecordDigest(saved), host->kill.pausedDigest);
  }
  pair.Kill(c.killed);
  // The survivor hears the other go silent, tells its player and returns to the main menu.
  ASSERT_TRUE(pair.Wait(30)) << "the survivor did not notice the lost link\n" << Report(pair);
  const SideRecord& left = *pair.Record<SideRecord>(survivor);
  EXPECT_STREQ(left.failure, "");
  EXPECT_EQ(left.kill.lostSeen, 1);
  EXPECT_STREQ(left.kill.lostText, c.lostText);

  StartMeeting(&pair, 2, port);
  ASSERT_TRUE(pair.Wait(100)) << "the resumed game did not end\n" << Report(pair);
  for (i32 k = 0; k < 2; ++k) {
    const SideRecord& r = *pair.Record<SideRecord>(k);
    SCOPED_TRACE(k == kHost ? "host" : "guest");
    EXPECT_STREQ(r.failure, "") << "at step " << r.step;
    EXPECT_EQ(pair.Outcome(k).exitCode, 0);
    EXPECT_GE(r.kill.questions, 1);
    EXPECT_STREQ(r.kill.otherPopup, "");
    EXPECT_EQ(r.kill.resumeOffered, 1);
    EXPECT_EQ(r.kill.resumed, 1);
    // Resumed where both stood when the host died.
    EXPECT_EQ(r.kill.resumedTiles, host->kill.pausedTiles);
    EXPECT_EQ(r.kill.resumedDigest, host->kill.pausedDigest);
    EXPECT_EQ(r.gameOver, 1);
  }
  // Each side asked its player about its own saved game or about the other's request, and
  // the request reached one of them.
  auto asked = [&](const char* question) {
    for (const SideRecord* r : {host, guest})
      for (i32 n = 0; n < r->kill.questions && n < 2; ++n)
        if (strcmp(r->question[n], question) == 0) return true;
    return false;
  };
  EXPECT_TRUE(asked("Do you wish to resume a previously played game ?"));
  EXPECT_TRUE(asked("Your opponent wants to resume a previous played game.\n\nDo you want to "
                    "resume this game?"));
  // Same game on both from there: every board as it grew, and the final record.
  EXPECT_EQ(host->boardTiles, guest->boardTiles);
  EXPECT_GT(host->boardTiles, host->kill.pausedTiles);
  for (i32 n = host->kill.pausedTiles; n <= host->boardTiles; ++n)
    EXPECT_EQ(host->boardAfter[n], guest->boardAfter[n]) << "board of " << n << " tiles";
  EXPECT_EQ(host->endRecord, guest->endRecord);
  EXPECT_EQ(host->scores[0], guest->scores[0]);
  EXPECT_EQ(host->scores[1], guest->scores[1]);
  printf("%s killed at %d tiles; questions: host <%s>, guest <%s>; ended at %d tiles, %d : %d\n",
         c.name, host->kill.pausedTiles, host->question[0], guest->question[0], host->boardTiles,
         host->scores[0], host->scores[1]);
}

constexpr const char* kLostResumable =
    "The network connection has been lost.\n\nYou may be able to resume the game by "
    "re-connecting to your opponent.";

INSTANTIATE_TEST_SUITE_P(
    Killed, NetworkResumeX11,
    ::testing::Values(KillCase{"host", kHost, kLostResumable},
                      KillCase{"guest", kGuest, kLostResumable}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
