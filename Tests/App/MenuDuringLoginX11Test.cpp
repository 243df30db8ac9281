// A click on the main menu while the lobby's automatic log-in waits for a server that does not
// answer: the menu cannot take it then (the wait blocks, as the lobby's waits do), but the
// click is not lost: once the wait has ended, Network Game opens its question. The click comes
// through the real window, from a thread of the script while the program's own thread waits;
// so does a request to end (SIGTERM), which ends the wait at once and the program with it,
// whichever of the lobby's waits it comes in. Meanwhile the window is drawn.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <thread>

#include "App/Program.h"
#include "Engine/Core/EngClock.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Tests/Support/Lobby/LobbyServer.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"

namespace {

// The log-in's first step waits twice this for the withheld answer.
constexpr const char* kStepWaitMs = "1500";
constexpr i32 kClickAfterMs = 700;
// A request to end comes this long into the wait for the withheld message.
constexpr i32 kQuitIntoWaitMs = 400;

// The thread asks the program to end, once the lobby has had this message (the wait's
// request), instead of clicking; 0 for the click. Before, it takes the shot g_waitShot of the
// window the wait draws.
u8 g_quitAfter = 0;
const char* g_waitShot = "";
const tess::test::LobbyServer* g_lobby = nullptr;

struct Outcome {
  tess::test::ScriptReport script;
  bool loginWaited = false;  // the click came while the program's thread waited (no frame)
  bool answered = false;     // Network Game's question came after the wait
  i32 framesAfterClick = 0;
  bool scriptEnded = false;  // the script ended the program itself
  i64 quitAt = 0;            // when the request to end was sent
  i32 drawnInWait = 0;       // frames drawn in the wait before it
};
Outcome g_outcome;

i64 NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<i64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

class LoginClicker : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() {
    g_outcome = Outcome{};
    return new (std::nothrow) LoginClicker();
  }
  LoginClicker() : WindowScriptProgram(&g_outcome.script, 60 * 60, "the click was lost") {}
  ~LoginClicker() override {
    if (clicker_.joinable()) clicker_.join();
  }

  void EveryFrame() override {
    const i64 now = NowMs(), clickAt = clickStart_ + kClickAfterMs;
    if (clickStart_ && lastFrame_ < clickAt && now > clickAt && now - lastFrame_ > 1000)
      g_outcome.loginWaited = true;
    lastFrame_ = now;
    if (!atMenu_) return;
    const f64 due = NetworkControlGetAutoLoginTime();
    if (!clicker_.joinable() && due > 0 && g_EngMiscCurrentTime >= due - 0.05) {
      // The program's thread is about to wait in the log-in: the pointer goes to Network Game
      // and clicks while it waits.
      const MWinButton* b = MenuLayoutGetButton(&kMainLayout, "MpGame");
      f32 r[4];
      if (!b || !b->GetRect(r, false)) {
        Fail("no Network Game button");
        return;
      }
      clickStart_ = NowMs();
      clicker_ = std::thread([this, r] {
        if (g_quitAfter) {
          QuitInTheWait();
          return;
        }
        usleep(kClickAfterMs * 1000);
        MoveToVirtual(r[0] + r[2] / 2, r[1] + r[3] / 2);
        usleep(100 * 1000);
        Click();
      });
    }
  }

  void Render() override {
    WindowScriptProgram::Render();
    ++drawn_;
  }

  void Act() override {
    if (!WalkToMainMenu("anna", nullptr)) return;
    if (!atMenu_) {
      UserProfile.bestSoloScore = 10;
      UserProfile.AutoLogin = 1;
      atMenu_ = true;
      return;
    }
    if (!clicker_.joinable() || NowMs() < clickStart_ + kClickAfterMs + 200) return;
    const bool question = ScreensGetToolkit()->IsPopupOpen() &&
                          PopupMessage().find("onnect") != std::string::npos;
    if (question || ScreensGetCurrent() != g_ScreenMain) {
      g_outcome.answered = true;
      End();
      return;
    }
    // A few seconds for the kept click or quit to come through, then the program ends.
    if (++g_outcome.framesAfterClick == 40) End();
  }

 private:
  static void End() {
    g_outcome.scriptEnded = true;
    g_EngProgram->RequestQuit();
  }

  // Once the lobby has the wait's request, the wait goes on a while, then the program is asked
  // to end; the frames drawn meanwhile are counted.
  void QuitInTheWait() {
    const i64 end = NowMs() + 20000;
    while (g_lobby->Count(g_quitAfter) == 0 && NowMs() < end) usleep(10 * 1000);
    const i32 before = drawn_;
    usleep(kQuitIntoWaitMs * 1000);
    g_outcome.drawnInWait = drawn_ - before;
    tess::test::ScreenShot(g_waitShot);
    g_outcome.quitAt = NowMs();
    kill(getpid(), SIGTERM);
  }

  bool atMenu_ = false;
  i64 clickStart_ = 0;
  i64 lastFrame_ = 0;
  std::atomic<i32> drawn_{0};
  std::thread clicker_;
};

// The lobby withholds what options say (by default its answer to the log-in's first step,
// which then fails); its STUN server is the tests'. The log-in's steps wait stepWaitMs, or
// their own length when it is null. ended is when the program's run returned.
tess::test::WindowRun RunWithLobbyWaiting(
    const std::function<void(tess::test::LobbyServerOptions&)>& change, const char* stepWaitMs,
    i64* ended = nullptr) {
  tess::test::StunServer stun;
  if (!stun.Start(tess::test::FreePortPair())) ADD_FAILURE() << "no STUN server";
  tess::test::LobbyServerOptions options;
  options.answerInit = false;
  if (change) change(options);
  tess::test::LobbyServer lobby(options);
  if (!lobby.Start()) ADD_FAILURE() << "no lobby server";
  g_lobby = &lobby;
  const std::string port = std::to_string(lobby.port());
  tess::test::ScopedEnv lobbyAt("TESSARON_LOBBY_PORT", port.c_str());
  tess::test::ScopedEnv lobbyHost("TESSARON_LOBBY_FALLBACK_ADDRESS", "127.0.0.1");
  tess::test::ScopedEnv local("TESSARON_LOCAL_ADDRESS", "127.0.0.1");
  tess::test::ScopedEnv stunAt("TESSARON_STUN_SERVER", stun.name().c_str());
  tess::test::ScopedEnv wait("TESSARON_LOBBY_STEP_WAIT_MS", stepWaitMs);
  tess::test::WindowRun run = tess::test::RunInWindow(LoginClicker::Make);
  if (ended) *ended = NowMs();
  g_lobby = nullptr;
  return run;
}

TEST(MenuDuringLoginX11, AClickOnNetworkGameDuringTheLobbysWaitIsHandledWhenTheWaitEnds) {
  g_quitAfter = 0;
  const tess::test::WindowRun run = RunWithLobbyWaiting(nullptr, kStepWaitMs);
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  EXPECT_EQ(g_outcome.script.failure, "");
  EXPECT_TRUE(g_outcome.loginWaited);
  EXPECT_TRUE(g_outcome.answered) << "the click on Network Game was lost";
}

// The waits are their own lengths here: 6 s for each step of the log-in, 10 s for the list.
TEST(MenuDuringLoginX11, AQuitDuringALobbyWaitEndsTheProgramAtOnce) {
  struct Case {
    const char* what;
    u8 request;  // what the lobby is asked before the wait
    const char* shot;
    std::function<void(tess::test::LobbyServerOptions&)> change;
  };
  const tess::test::LobbyBytes bob = tess::test::LobbyServer::Player(
      MP_LOBBY_LIST_RESPONSE, 5, 50, "Bob", "Norway");
  const Case cases[] = {
      {"the log-in's first answer withheld", MP_LOBBY_INIT_REQUEST, "wait-login", nullptr},
      // A list without its end, and keep-alives in its wait.
      {"the players list's end withheld", MP_LOBBY_LIST, "wait-list",
       [bob](tess::test::LobbyServerOptions& o) {
         o.answerInit = true;
         o.listScript = {bob};
         o.keepAliveSeconds = 0.5;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_quitAfter = c.request;
    g_waitShot = c.shot;
    i64 ended = 0;
    const tess::test::WindowRun run = RunWithLobbyWaiting(c.change, nullptr, &ended);
    if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
    EXPECT_EQ(g_outcome.script.failure, "");
    EXPECT_FALSE(g_outcome.scriptEnded) << "the request to end was lost";
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_NE(g_outcome.quitAt, 0) << "the wait did not come";
    EXPECT_LT(ended - g_outcome.quitAt, 2000) << "the wait held the request to end";
    EXPECT_GE(g_outcome.drawnInWait, 5) << "the window was not drawn in the wait";
    printf("%s: the program ended %lld ms after the signal, %d frames drawn in %d ms of the wait\n",
           c.what, static_cast<long long>(ended - g_outcome.quitAt), g_outcome.drawnInWait,
           kQuitIntoWaitMs);
  }
}

}  // namespace
