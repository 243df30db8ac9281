// Two instances of the program as it ships, each in its own process with its own X server
// (Xvfb), per-user folder and port, played as players play them through the X test
// extension: one hosts a manual connection, the other types 127.0.0.1 and the host's port and
// searches; both reach the pre-game, see each other there and are offered Start. Everything
// the programs reach stays on the loopback network.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "App/Program.h"
#include "Engine/Core/EngMisc.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Multiplayer/MpPreGame.h"
#include "Screens/MenuLayout.h"
#include "Screens/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/WindowScript.h"

namespace {

constexpr unsigned long kReturnKey = 0xff0d;  // the X keysym of Return

// What each side saw, in memory shared with the test's process.
struct SideResult {
  char skipped[128];
  char failure[128];
  i32 exitCode;
  i32 reachedPreGame;
  i32 step;  // the script's last step
  i32 startOffered;
  i32 localIsServer;
  char opponent[128];  // the other player's name as the pre-game shows it
};

SideResult* g_result = nullptr;
bool g_host = false;
u16 g_port = 0;

void Note(char* out, const std::string& text) { snprintf(out, 128, "%s", text.c_str()); }

bool On(i32 screen) { return ScreensGetCurrent() == screen && EngScreenIsStarted(); }
bool PopupOpen() { return ScreensGetToolkit() && ScreensGetToolkit()->IsPopupOpen(); }

class NetworkPlayer : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() { return new (std::nothrow) NetworkPlayer(); }
  NetworkPlayer() : WindowScriptProgram(&report_, 60 * 120, "the network game took too long") {}
  ~NetworkPlayer() override { Note(g_result->failure, report_.failure); }

  void Act() override {
    if (!WalkToMainMenu(g_host ? "host" : "guest", nullptr)) return;
    switch (step_) {
      case 0:
        // A player who may play online (a solo score of 10), with no automatic log-in.
        UserProfile.AutoLogin = 0;
        UserProfile.bestSoloScore = 10;
        UserProfile.port = g_port;
        PointAtMenuButton(kMainLayout, "MpGame");
        break;
      case 1:  // the connection type: Manual Connection
        if (!PopupOpen()) return;
        tess::test::ScreenShot(g_host ? "net-host-1-type" : "net-guest-1-type");
        PressEscape();
        break;
      case 2:  // host or search
        if (!PopupOpen()) return;
        if (g_host)
          TypeKey(kReturnKey);
        else
          PressEscape();
        break;
      case 3:
        if (g_host) {
          if (!On(g_ScreenDirectServer) || PopupOpen()) return;
          tess::test::ScreenShot("net-host-2-direct-server");
          PointAtMenuButton(kDirectServerLayout, "Host");
          step_ = 10;
          return;
        }
        if (!On(g_ScreenDirectClient)) return;
        PointAtMenuButton(kDirectClientLayout, "Ip");
        break;
      case 4:
        for (char c : std::string("127.0.0.1")) TypeKey(static_cast<unsigned char>(c));
        break;
      case 5:
      case 8:
        TypeKey(kReturnKey);
        break;
      case 6:
        PointAtMenuButton(kDirectClientLayout, "Port");
        break;
      case 7:
        for (char c : std::to_string(g_port)) TypeKey(static_cast<unsigned char>(c));
        break;
      case 9:
        tess::test::ScreenShot("net-guest-2-direct-client");
        PointAtMenuButton(kDirectClientLayout, "Search");
        break;
      case 10:
        if (!On(g_ScreenMpPreGame)) return;
        g_result->reachedPreGame = 1;
        break;
      case 11: {
        // Both players' details have been exchanged: the Start button is offered.
        MWinButton* start = MpPreGameGetButton(MPPREGAME_START);
        if (!On(g_ScreenMpPreGame) || !start || !start->enabled) return;
        g_result->startOffered = 1;
        g_result->localIsServer = MpPreGameIsServer() ? 1 : 0;
        const pl_vars* other = MpPreGameGetPlayerVars(g_host ? 1 : 0);
        Note(g_result->opponent, other ? other->name : "");
        break;
      }
      default:
        // A few seconds more, so that the other side gets there too; then the program ends.
        if (++waited_ == 60) g_EngProgram->RequestQuit();
        return;
    }
    ++step_;
    g_result->step = step_;
  }

 private:
  tess::test::ScriptReport report_;
  i32 step_ = 0;
  i32 waited_ = 0;
};

// An X server of the process's own; its display number is read from the server itself.
pid_t StartXServer(std::string* display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char number[16] = {};
  const ssize_t n = pid > 0 ? read(fds[0], number, sizeof number - 1) : -1;
  close(fds[0]);
  if (n <= 0) return -1;
  number[strcspn(number, "\n")] = 0;
  *display = std::string(":") + number;
  return pid;
}

pid_t RunSide(bool host, u16 port, const std::string& display, SideResult* result) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  g_result = result;
  g_host = host;
  g_port = port;
  setenv("DISPLAY", display.c_str(), 1);
  setenv("TESSARON_LOCAL_ADDRESS", "127.0.0.1", 1);
  setenv("TESSARON_LOBBY_FALLBACK_ADDRESS", "127.0.0.1", 1);
  const tess::test::WindowRun run = tess::test::RunInWindow(NetworkPlayer::Make);
  Note(result->skipped, run.skipped);
  result->exitCode = run.exitCode;
  _exit(0);
}

TEST(NetworkX11, OneHostsByAddressTheOtherSearchesAndBothReachThePreGame) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  auto* results = static_cast<SideResult*>(mmap(nullptr, 2 * sizeof(SideResult),
                                                PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS,
                                                -1, 0));
  ASSERT_NE(results, MAP_FAILED);
  memset(results, 0, 2 * sizeof(SideResult));
  const u16 port = static_cast<u16>(20000 + (getpid() * 131 + 3 * 977) % 40000);
  // One X server each, started one after the other (each picks a free display).
  std::string displays[2];
  pid_t servers[2];
  for (i32 k = 0; k < 2; ++k) servers[k] = StartXServer(&displays[k]);
  if (servers[0] < 0 || servers[1] < 0) {
    for (pid_t server : servers)
      if (server > 0) kill(server, SIGTERM);
    TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  }
  const pid_t sides[2] = {RunSide(true, port, displays[0], &results[0]),
                          RunSide(false, port, displays[1], &results[1])};
  for (pid_t pid : sides) {
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
  }
  for (pid_t server : servers) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  for (const SideResult& r : {results[0], results[1]})
    if (r.skipped[0]) TESS_SKIP_WITHOUT_DISPLAY() << r.skipped;
  for (i32 k = 0; k < 2; ++k) {
    const SideResult& r = results[k];
    SCOPED_TRACE(k == 0 ? "host" : "guest");
    EXPECT_STREQ(r.failure, "") << "at step " << r.step;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.reachedPreGame, 1);
    EXPECT_EQ(r.startOffered, 1);
    EXPECT_EQ(r.localIsServer, k == 0 ? 1 : 0);
  }
  EXPECT_STREQ(results[0].opponent, "guest");
  EXPECT_STREQ(results[1].opponent, "host");
  munmap(results, 2 * sizeof(SideResult));
}

}  // namespace
