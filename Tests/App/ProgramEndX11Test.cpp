// The program ends as it should when its world ends under it: its X server killed at the main
// menu while it is logged in to the lobby, or while one of its boxes is up; a request to end
// (SIGTERM) sent while a box of the start-up is up, or while a box stands shown on the screen;
// and no window of it stays on the screen however it ends. Each program runs in a process of
// its own on an X server of its own (the pair's first side), played by a script that only
// watches.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatMsgBox.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Tests/Support/Lobby/LobbyForPrograms.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/ProgramPair.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"
#include "Tests/Support/X11Screenshot.h"
#include "Tests/Support/XTestInput.h"

namespace {

constexpr i32 kSide = 0;
constexpr i32 kFramesLimit = 60 * 60;
// A killed display or a request to end must end the program within this.
constexpr i32 kEndSeconds = 5;
// The lobby hears of the log-out within the network's own bound on the end.
constexpr f64 kLogoutSeconds = 2.0;
const char* const kDisplayLostLine = "The display was lost - closing down";
const char* const kInternetTestBox = "Preforming an internet test in order to enable network games.";

// What the side saw, in memory shared with the test.
struct EndSide {
  char failure[128];
  i32 atMainMenu;
  i32 boxUp;
  i32 usersScreen;  // the Users screen stood
};

EndSide* g_record = nullptr;
u16 g_port = 0;
const char* g_boxTitle = nullptr;  // the box the side acts in

i64 NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<i64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Fills the folder's file system: from then on folders can be made in it, but no byte written.
bool FillFolder(const char* path) {
  const std::string filler = std::string(path) + "/filler";
  FILE* f = fopen(filler.c_str(), "w");
  if (!f) return false;
  static const char block[4096] = {};
  while (fwrite(block, 1, sizeof block, f) == sizeof block) {
  }
  fclose(f);
  return true;
}

// With a per-user folder here, the script leaves at the main menu: it fills the folder's file
// system and closes the window, the boxes the program's own, so that the exit's save fails and
// its box stands.
std::string g_leaveFull;

// Walks to the main menu as a new player who may go online and logs in by itself (the
// default), then waits for what the test does to it, or leaves.
class Watcher : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() { return new (std::nothrow) Watcher(); }
  Watcher() : WindowScriptProgram(&report_, kFramesLimit, "the program was not ended") {}
  ~Watcher() override { snprintf(g_record->failure, 128, "%s", report_.failure.c_str()); }

  void EveryFrame() override {
    if (ScreensGetCurrent() == g_ScreenUsers && EngScreenIsStarted()) g_record->usersScreen = 1;
  }
  void Act() override {
    if (!WalkToMainMenu("anna", nullptr) || g_record->atMainMenu) return;
    g_record->atMainMenu = 1;
    if (!g_leaveFull.empty()) {
      plat::test::SetMsgBoxResponder(nullptr);
      if (!FillFolder(g_leaveFull.c_str())) Fail("the per-user folder could not be filled");
      plat::PostMsg(plat::Msg{window->systemWindow, plat::WM_CLOSE, 0, 0});
      return;
    }
    UserProfile.bestSoloScore = 10;
    UserProfile.port = g_port;
    UserProfile.playerId = 100;
    UserProfile.AutoLogin = 1;
  }

 private:
  tess::test::ScriptReport report_;
};

// The request to end comes while the chosen box is up.
void EndInBox(const char* title, const char* text) {
  if (strcmp(title, g_boxTitle) != 0 && strcmp(text, g_boxTitle) != 0) return;
  g_record->boxUp = 1;
  kill(getpid(), SIGTERM);
}

// A per-user folder on a small file system of its own, full at once when asked. Mounted in the
// side's own mount namespace, it goes with the side.
bool MountFolder(const char* path, bool full) {
  if (unshare(CLONE_NEWNS) != 0) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (mount("tmpfs", path, "tmpfs", 0, full ? "size=64k" : "size=4m") != 0) return false;
  return !full || FillFolder(path);
}

// A per-user folder// The pair's first side with a per-user folder of the test's own and its start-up dialog shown
// and clicked through; false when there is no Xvfb.
bool PrepareShownSide(tess::test::ProgramPair* pair, const tess::test::TempDir& home) {
  g_record = pair->Record<EndSide>(kSide);
  if (!pair->StartDisplays()) return false;
  pair->SetHome(kSide, home.path());
  pair->ShowRealDialog(kSide);
  return true;
}

// Polls the side's display until a window titled title is shown (true, and *where it is) or,
// without a title, none is; false when the side ends first or ms pass.
bool WaitForWindows(const tess::test::ProgramPair& pair, const char* title, i64 ms,
                    tess::test::ShownWindow* where = nullptr) {
  const i64 end = NowMs() + ms;
  for (;;) {
    const std::vector<tess::test::ShownWindow> shown =
        tess::test::ShownWindows(pair.DisplayName(kSide));
    auto it = std::find_if(shown.begin(), shown.end(), [title](const tess::test::ShownWindow& w) {
      return title && w.title == title;
    });
    if (where && it != shown.end()) *where = *it;
    const bool there = title ? it != shown.end() : shown.empty();
    if (there) return true;
    if (NowMs() >= end || (title && pair.Outcome(kSide).ended)) return false;
    usleep(50 * 1000);
  }
}

TEST(ProgramEndX11, ALostDisplayEndsTheProgramAtOnceAndClosesItsLinks) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  tess::test::LobbyForPrograms servers;
  ASSERT_TRUE(servers.Start());
  tess::test::LobbyServer& lobby = servers.lobby;
  tess::test::ProgramPair pair(sizeof(EndSide));
  g_record = pair.Record<EndSide>(kSide);
  if (!pair.StartDisplays()) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  const u16 port = tess::test::FreePortPair();
  pair.Start(kSide, [port] { g_port = port; }, Watcher::Make);
  ASSERT_TRUE(lobby.WaitForLoggedIn(1, 60000)) << pair.LogTail(kSide, 4000);
  if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();

  const i64 start = NowMs();
  pair.KillDisplay(kSide);
  EXPECT_TRUE(pair.Wait(kEndSeconds + 5)) << "the program went on without its display";
  const i64 ended = NowMs();
  EXPECT_LT(ended - start, kEndSeconds * 1000);
  // The lobby was told of the log-out and saw the link close (nobody logged in), and the
  // program's port is free.
  const i64 lobbyEnd = NowMs() + 3000;
  while (lobby.LoggedIn() > 0 && NowMs() < lobbyEnd) usleep(50 * 1000);
  EXPECT_EQ(lobby.LoggedIn(), 0);
  f64 logoutAfter = -1;
  for (const tess::test::LobbyReceived& m : lobby.Received())
    if (!m.bytes.empty() && m.bytes[0] == MP_LOBBY_LOGOUT) logoutAfter = m.at - start / 1000.0;
  printf("The display killed: LOGOUT %.3f s after, the program ended within %.3f s\n",
         logoutAfter, static_cast<f64>(ended - start) / 1000.0);
  EXPECT_GE(logoutAfter, 0.0) << "no LOGOUT";
  EXPECT_LT(logoutAfter, kLogoutSeconds);
  const int socket = tess::test::UdpSocket(0x7F000001, port);
  EXPECT_GE(socket, 0) << "port " << port << " is still bound";
  if (socket >= 0) close(socket);
  const std::string log = pair.LogTail(kSide, 100000);
  EXPECT_NE(log.find(kDisplayLostLine), std::string::npos) << log;
}

// A box waits in a loop of its own for its answer. When the display goes under it, the program
// ends at once through its handler for a lost display, once, and without its exit work.
std::string g_exitWorkFile;
void NoteExitWork() {
  FILE* f = fopen(g_exitWorkFile.c_str(), "a");
  if (!f) return;
  fprintf(f, "exit work in %d\n", static_cast<int>(getpid()));
  fclose(f);
}
void NoteDisplayLost() {
  FILE* f = fopen(g_exitWorkFile.c_str(), "a");
  if (!f) return;
  fprintf(f, "display lost in %d\n", static_cast<int>(getpid()));
  fclose(f);
}

TEST(ProgramEndX11, ABoxLeftByItsDisplayEndsTheProgramThroughItsHandler) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  std::string display;
  int serverPipe = -1;
  const pid_t server = tess::test::StartXServer(&display, &serverPipe);
  if (server < 0) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  tess::test::TempDir dir;
  g_exitWorkFile = dir.file("notes.txt");
  // The program tells when its box is about to show; the test then takes the display away.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  fflush(stdout);
  fflush(stderr);
  const pid_t program = fork();
  if (program == 0) {
    close(ready[0]);
    // A program of its own: an earlier run's request to end in the test's process would keep
    // the box from showing.
    tess::test::FreshProgramRun();
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!plat::VideoInit()) _exit(3);
    plat::SetDisplayLostHandler(NoteDisplayLost);
    atexit(NoteExitWork);
    const char up = 1;
    if (write(ready[1], &up, 1) != 1) _exit(5);
    close(ready[1]);
    plat::MessageBox(plat::kIconNone, "Box", "The display goes.", false);
    _exit(4);
  }
  ASSERT_GT(program, 0);
  close(ready[1]);
  char up = 0;
  const bool told = read(ready[0], &up, 1) == 1;
  close(ready[0]);
  usleep(1000 * 1000);  // the box comes up
  kill(server, SIGKILL);
  const i64 end = NowMs() + kEndSeconds * 1000;
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(program, &status, WNOHANG)) == 0 && NowMs() < end) usleep(50 * 1000);
  if (ended == 0) {
    kill(program, SIGKILL);
    waitpid(program, &status, 0);
  }
  waitpid(server, nullptr, 0);
  close(serverPipe);
  const std::string notes = tess::test::ReadFile(g_exitWorkFile);
  EXPECT_TRUE(told) << "the program ended before its box";
  EXPECT_EQ(ended, program) << "the program went on without its display";
  EXPECT_EQ(notes, "display lost in " + std::to_string(program) + "\n");
}

// SIGTERM while a box of the start-up is up: the program ends once it can, and never goes on
// to the Users screen. The start-up dialog is shown and clicked as a player would.
TEST(ProgramEndX11, AQuitDuringAStartUpBoxIsHonoured) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  struct Case {
    const char* box;
    bool fullFolder;
  };
  const Case cases[] = {
      {"Problem Writing to Resolution File", true},  // the dialog's own PLAY saves the settings
      {kInternetTestBox, false},                     // the first PLAY's internet test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    tess::test::ProgramPair pair(sizeof(EndSide));
    tess::test::TempDir home;
    if (!PrepareShownSide(&pair, home)) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
    g_boxTitle = c.box;
    const bool full = c.fullFolder;
    const std::string path = home.path();
    pair.Start(
        kSide,
        [full, path] {
          if (full && !MountFolder(path.c_str(), true)) {
            snprintf(g_record->failure, 128, "no full file system: %s", strerror(errno));
            _exit(1);
          }
          tess::test::SetBoxHook(EndInBox);
        },
        Watcher::Make);
    EXPECT_TRUE(pair.Wait(40)) << "the sides were killed";
    const EndSide& r = *g_record;
    EXPECT_EQ(r.boxUp, 1);
    EXPECT_STREQ(r.failure, "");
    EXPECT_EQ(r.usersScreen, 0) << "the program went on to the Users screen";
    EXPECT_EQ(pair.Outcome(kSide).exitCode, 0);
    if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
  }
}

// A request to end (SIGTERM) while a box stands shown on the screen closes the box and ends
// the program through its own end at once; and however the program ends, SIGKILL included,
// nothing of it stays on the screen.
TEST(ProgramEndX11, ABoxOnTheScreenGivesWayToTheProgramsEnd) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  constexpr int kAntiAliasingHelp = 1018;  // the start-up dialog's "?" beside anti-aliasing
  constexpr i64 kEndMs = 2000;
  struct Case {
    const char* what;
    const char* before;  // the title of a box answered with Enter first, or nullptr
    const char* box;     // the title of the box that stands when the signal comes
    int signal;
    bool atExit;  // the boxes of the exit's failed save, not the start-up dialog's
  };
  const Case cases[] = {
      {"the start-up dialog's help, SIGTERM", nullptr, "Anti-aliasing", SIGTERM, false},
      {"the first run's internet test, SIGTERM", nullptr, "Internet Test", SIGTERM, false},
      // The settings are saved first, then the profile: neither box may hold the end.
      {"the failed exit save's first, SIGTERM", nullptr, "Problem Writing to Resolution File",
       SIGTERM, true},
      {"the failed exit save's second, SIGTERM", "Problem Writing to Resolution File",
       "Problem Writing to User File", SIGTERM, true},
      {"the start-up dialog's help, SIGKILL", nullptr, "Anti-aliasing", SIGKILL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tess::test::ProgramPair pair(sizeof(EndSide));
    tess::test::TempDir home;
    if (!PrepareShownSide(&pair, home)) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
    if (!c.atExit) pair.ShowRealBoxes(kSide);
    const bool atExit = c.atExit, help = strcmp(c.box, "Anti-aliasing") == 0;
    const std::string path = home.path();
    pair.Start(
        kSide,
        [atExit, help, path] {
          if (atExit && !MountFolder(path.c_str(), false)) {
            snprintf(g_record->failure, 128, "no file system of its own: %s", strerror(errno));
            _exit(1);
          }
          g_leaveFull = atExit ? path : "";
          tess::test::SetDialogFirstClick(help ? kAntiAliasingHelp : 0);
        },
        Watcher::Make);
    tess::test::ShownWindow before{};
    if (c.before && WaitForWindows(pair, c.before, 60000, &before)) {
      // The keys go to the window under the pointer (no window manager gives the focus); Enter
      // until the box has taken it.
      tess::test::XTestInput input;
      ASSERT_TRUE(input.OpenDisplay(pair.DisplayName(kSide).c_str()));
      input.MoveTo(before.x + before.width / 2, before.y + before.height / 2);
      for (i32 tries = 0; tries < 20 && !WaitForWindows(pair, c.box, 250); ++tries) {
        input.Key(tess::test::XTestInput::kReturn, true);
        input.Key(tess::test::XTestInput::kReturn, false);
      }
    }
    const bool up = WaitForWindows(pair, c.box, 60000);
    if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
    ASSERT_TRUE(up) << g_record->failure << pair.LogTail(kSide, 4000);
    const i64 start = NowMs();
    pair.Signal(kSide, c.signal);
    EXPECT_TRUE(pair.Wait(kEndMs / 1000 + 5)) << "the box held the program";
    const i64 took = NowMs() - start;
    if (c.signal == SIGTERM) {
      EXPECT_LT(took, kEndMs);
      EXPECT_EQ(pair.Outcome(kSide).exitCode, 0);
      EXPECT_STREQ(g_record->failure, "");
    }
    const bool gone = WaitForWindows(pair, nullptr, 2000);
    std::string left;
    for (const tess::test::ShownWindow& w : tess::test::ShownWindows(pair.DisplayName(kSide)))
      left += "\"" + w.title + "\" ";
    EXPECT_TRUE(gone) << "still shown: " << left;
    printf("%s: the program ended %lld ms after the signal\n", c.what,
           static_cast<long long>(took));
  }
}

}  // namespace
