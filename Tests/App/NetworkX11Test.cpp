// Two instances of the program as it ships, each in its own process with its own X server
// (Xvfb), per-user folder and port, played as players play them through the X test
// extension: one hosts a manual connection, the other types 127.0.0.1 and the host's port and
// searches; both reach the pre-game, see each other there and are offered Start. Everything
// the programs reach stays on the loopback network.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
#include "Tests/Support/ProgramPair.h"
#include "Tests/Support/WindowScript.h"

namespace {

constexpr unsigned long kReturnKey = 0xff0d;  // the X keysym of Return
// Real time both sides have together; sides still running then are killed.
constexpr i32 kSecondsAllowed = 90;

// What each side saw, in memory shared with the test's process.
struct SideResult {
  char failure[128];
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

TEST(NetworkX11, OneHostsByAddressTheOtherSearchesAndBothReachThePreGame) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  tess::test::ProgramPair pair(sizeof(SideResult));
  if (!pair.StartDisplays()) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  const u16 port = static_cast<u16>(20000 + (getpid() * 131 + 3 * 977) % 40000);
  for (i32 k = 0; k < 2; ++k)
    pair.Start(k, [&pair, k, port] {
      g_result = pair.Record<SideResult>(k);
      g_host = k == 0;
      g_port = port;
    }, NetworkPlayer::Make);
  const bool ended = pair.Wait(kSecondsAllowed);
  if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
  EXPECT_TRUE(ended) << "the sides were killed after " << kSecondsAllowed << " s";
  SideResult* results[2] = {pair.Record<SideResult>(0), pair.Record<SideResult>(1)};
  for (i32 k = 0; k < 2; ++k) {
    const SideResult& r = *results[k];
    SCOPED_TRACE(k == 0 ? "host" : "guest");
    EXPECT_STREQ(r.failure, "") << "at step " << r.step;
    EXPECT_EQ(pair.Outcome(k).exitCode, 0);
    EXPECT_EQ(r.reachedPreGame, 1);
    EXPECT_EQ(r.startOffered, 1);
    EXPECT_EQ(r.localIsServer, k == 0 ? 1 : 0);
  }
  EXPECT_STREQ(results[0]->opponent, "guest");
  EXPECT_STREQ(results[1]->opponent, "host");
  if (::testing::Test::HasFailure()) pair.PrintLogs(6000);
}

}  // namespace
