// A click on the main menu while the lobby's automatic log-in waits for a server that does not
// answer: the window cannot take it then (the wait blocks, as the lobby's waits do), but the
// click is not lost: once the wait has ended, Network Game opens its question. The click comes
// through the real window, from a thread of the script while the program's own thread waits;
// so does a request to end (SIGTERM), which ends the program once the wait is over.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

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

bool g_quitInstead = false;  // the thread asks the program to end instead of clicking

struct Outcome {
  tess::test::ScriptReport script;
  bool loginWaited = false;  // the click came while the program's thread waited (no frame)
  bool answered = false;     // Network Game's question came after the wait
  i32 framesAfterClick = 0;
  bool scriptEnded = false;  // the script ended the program itself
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
        usleep(kClickAfterMs * 1000);
        if (g_quitInstead) {
          kill(getpid(), SIGTERM);
          return;
        }
        MoveToVirtual(r[0] + r[2] / 2, r[1] + r[3] / 2);
        usleep(100 * 1000);
        Click();
      });
    }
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

  bool atMenu_ = false;
  i64 clickStart_ = 0;
  i64 lastFrame_ = 0;
  std::thread clicker_;
};

// The lobby withholds its answer to the log-in's first step, which then fails; its STUN server
// is the tests'.
tess::test::WindowRun RunWithLobbyWaiting() {
  tess::test::StunServer stun;
  if (!stun.Start(tess::test::FreePortPair())) ADD_FAILURE() << "no STUN server";
  tess::test::LobbyServerOptions options;
  options.answerInit = false;
  tess::test::LobbyServer lobby(options);
  if (!lobby.Start()) ADD_FAILURE() << "no lobby server";
  const std::string port = std::to_string(lobby.port());
  tess::test::ScopedEnv lobbyAt("TESSARON_LOBBY_PORT", port.c_str());
  tess::test::ScopedEnv lobbyHost("TESSARON_LOBBY_FALLBACK_ADDRESS", "127.0.0.1");
  tess::test::ScopedEnv local("TESSARON_LOCAL_ADDRESS", "127.0.0.1");
  tess::test::ScopedEnv stunAt("TESSARON_STUN_SERVER", stun.name().c_str());
  tess::test::ScopedEnv wait("TESSARON_LOBBY_STEP_WAIT_MS", kStepWaitMs);
  return tess::test::RunInWindow(LoginClicker::Make);
}

TEST(MenuDuringLoginX11, AClickOnNetworkGameDuringTheLobbysWaitIsHandledWhenTheWaitEnds) {
  g_quitInstead = false;
  const tess::test::WindowRun run = RunWithLobbyWaiting();
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  EXPECT_EQ(g_outcome.script.failure, "");
  EXPECT_TRUE(g_outcome.loginWaited);
  EXPECT_TRUE(g_outcome.answered) << "the click on Network Game was lost";
}

TEST(MenuDuringLoginX11, AQuitDuringTheLobbysWaitEndsTheProgramWhenTheWaitEnds) {
  g_quitInstead = true;
  const tess::test::WindowRun run = RunWithLobbyWaiting();
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  EXPECT_EQ(g_outcome.script.failure, "");
  EXPECT_FALSE(g_outcome.scriptEnded) << "the request to end was lost";
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
