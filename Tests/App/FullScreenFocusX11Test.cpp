// A task switch away from the game in full screen and back, on an X server of the test's own
// whose screen is 1024 x 768 (run under xvfb-run, which only tells that X may be used): the
// start-up dialog is answered Fullscreen and PLAY, a scripted player starts a game against the
// computer, and the window is unmapped, then mapped and given the focus, as a window manager
// does when another program comes to the front and the player comes back. The program destroys
// its device when the focus goes and makes it again when it returns; the game's picture after
// that is the one before. Both are taken while nothing moves: the computer has taken its first
// tiles, the game waits for the player's, and no clock runs yet. With TESSARON_SHOT_DIR set,
// both are saved.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Platform/PlatWindow.h"
#include "Screens/MenuLayout.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/ProgramPair.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"
#include "Tests/Support/X11Screenshot.h"

// Last: the X headers define short macro names.
#include <SDL_syswm.h>

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// A window manager's part of a task switch, on a connection of its own: the window is
// unmapped while another program is in front, then mapped again and given the focus.
struct TaskSwitch {
  using OpenFn = Display* (*)(const char*);
  using CloseFn = int (*)(Display*);
  using WindowFn = int (*)(Display*, Window);
  using FocusFn = int (*)(Display*, Window, int, Time);
  using SyncFn = int (*)(Display*, int);

  Display* display = nullptr;
  Window window = 0;
  CloseFn close = nullptr;
  WindowFn unmap = nullptr, map = nullptr;
  FocusFn focus = nullptr;
  SyncFn sync = nullptr;

  TaskSwitch() = default;
  TaskSwitch(const TaskSwitch&) = delete;
  TaskSwitch& operator=(const TaskSwitch&) = delete;
  ~TaskSwitch() {
    if (display) close(display);
  }

  bool Open(SDL_Window* sdl) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return false;
    auto open = reinterpret_cast<OpenFn>(dlsym(x11, "XOpenDisplay"));
    close = reinterpret_cast<CloseFn>(dlsym(x11, "XCloseDisplay"));
    unmap = reinterpret_cast<WindowFn>(dlsym(x11, "XUnmapWindow"));
    map = reinterpret_cast<WindowFn>(dlsym(x11, "XMapWindow"));
    focus = reinterpret_cast<FocusFn>(dlsym(x11, "XSetInputFocus"));
    sync = reinterpret_cast<SyncFn>(dlsym(x11, "XSync"));
    if (!open || !close || !unmap || !map || !focus || !sync) return false;
    display = open(nullptr);
    window = info.info.x11.window;
    return display != nullptr;
  }
  void Focus() {
    focus(display, window, RevertToParent, CurrentTime);
    sync(display, 0);
  }
  void Away() {
    unmap(display, window);
    sync(display, 0);
  }
  // Without a window manager the window is viewable as soon as the server has mapped it.
  void Back() {
    map(display, window);
    sync(display, 0);
    Focus();
  }
};

struct Outcome {
  tess::test::ScriptReport script;
  std::vector<unsigned char> before, after;  // the client area, rows of RGB from the top
  bool windowFullScreen = false;             // the window covered the screen in full screen
  bool lostDevice = false;                   // the device went with the focus
  bool madeAgain = false;                    // and came back with it
  bool made = false;
};
Outcome g_outcome;

class TaskSwitchProgram : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() {
    g_outcome = Outcome{};
    g_outcome.made = true;
    return new (std::nothrow) TaskSwitchProgram();
  }
  // The same deal on every run (the engine seeds the generator from the clock).
  TaskSwitchProgram()
      : WindowScriptProgram(&g_outcome.script, 60 * 60, "the switch took too long") {
    EngMiscSeedRandom(8);
  }

  // The game waits for the player's first tiles, the computer's taken: nothing moves, and the
  // clocks stand until the first turn.
  static bool StandingStill() {
    const i32 computer = gvars.localPlayer == 1 ? 0 : 1;
    return gvars.gameType == GAME_COMPUTER && !EngScreenIsStarted() &&
           gvars.playState == PS_FIRST_TILES && gvars.hands[computer].count == kHandSlots;
  }

  std::vector<unsigned char> Shot(const char* name) {
    tess::test::ScreenShot(name);
    return tess::test::Screenshot(plat::SdlWindowOf(window->systemWindow), kScreenWidth,
                                  kScreenHeight);
  }

  void Act() override {
    if (!WalkToMainMenu("tester", nullptr)) return;
    switch (step) {
      case 0:
        g_outcome.windowFullScreen = !g_EngScreenWindowed && g_EngMiscScreenWidth == kScreenWidth &&
                                     g_EngMiscScreenHeight == kScreenHeight;
        if (!switcher.Open(plat::SdlWindowOf(window->systemWindow))) {
          Fail("no Xlib for the task switch");
          return;
        }
        switcher.Focus();  // no window manager gave it the focus at the start
        PointAtMenuButton(kMainLayout, "SingleGame");
        step++;
        return;
      case 1:
        if (!StandingStill() || ++acts < kSettleActions) return;
        g_outcome.before = Shot("focus-1-before");
        switcher.Away();
        acts = 0;
        step++;
        return;
      case 2:  // another program in front for a while
        if (window->HasDevice() || ++acts < kSettleActions) return;
        g_outcome.lostDevice = true;
        switcher.Back();
        acts = 0;
        step++;
        return;
      case 3:
        if (!window->HasDevice() || ++acts < kSettleActions) return;
        g_outcome.madeAgain = true;
        g_outcome.after = Shot("focus-2-after");
        SetQuitFlag();
        step++;
        return;
      default:
        return;
    }
  }

  static constexpr i32 kSettleActions = 6;
  TaskSwitch switcher;
  i32 step = 0, acts = 0;
};

void FullScreenAndPlay(plat::Dialog* dialog) {
  plat::test::Click(dialog, 1001);
  plat::test::Click(dialog, 1000);
}

// Where two pictures of the screen differ by more than a step in some channel: how many
// pixels, and the rectangle around them.
struct Difference {
  size_t pixels = 0;
  int left = kScreenWidth, top = kScreenHeight, right = 0, bottom = 0;
};
Difference Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  Difference d;
  for (int y = 0; y < kScreenHeight; y++) {
    for (int x = 0; x < kScreenWidth; x++) {
      const size_t i = (size_t(y) * kScreenWidth + size_t(x)) * 3;
      if (abs(a[i] - b[i]) <= 1 && abs(a[i + 1] - b[i + 1]) <= 1 && abs(a[i + 2] - b[i + 2]) <= 1)
        continue;
      d.pixels++;
      d.left = std::min(d.left, x);
      d.top = std::min(d.top, y);
      d.right = std::max(d.right, x + 1);
      d.bottom = std::max(d.bottom, y + 1);
    }
  }
  return d;
}

TEST(FullScreenFocusX11, TheGameLooksTheSameAfterTheFocusGoesAndComesBack) {
  if (!getenv("DISPLAY")) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
  std::string display;
  int serverPipe = -1;
  const std::string screen =
      std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
  const pid_t server = tess::test::StartXServer(&display, &serverPipe, screen.c_str());
  if (server < 0) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
  tess::test::WindowRun run;
  {
    tess::test::ScopedEnv onServer("DISPLAY", display.c_str());
    tess::test::SetDialogAnswer(FullScreenAndPlay);
    run = tess::test::RunInWindow(TaskSwitchProgram::Make);
    tess::test::SetDialogAnswer(nullptr);
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  close(serverPipe);
  if (!run.skipped.empty()) TESS_SKIP_WITHOUT_DISPLAY() << run.skipped;
  ASSERT_TRUE(g_outcome.made);
  EXPECT_EQ(g_outcome.script.failure, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(g_outcome.windowFullScreen);
  EXPECT_NE(run.log.find("EngWindow::GotActiveMsg - Destroying as full screen not active"),
            std::string::npos);
  EXPECT_NE(run.log.find("EngWindow::GotActiveMsg - Creating as full screen active"),
            std::string::npos);
  ASSERT_TRUE(g_outcome.lostDevice && g_outcome.madeAgain);
  const size_t size = size_t(kScreenWidth) * kScreenHeight * 3;
  ASSERT_EQ(g_outcome.before.size(), size);
  ASSERT_EQ(g_outcome.after.size(), size);
  const Difference d = Compare(g_outcome.before, g_outcome.after);
  EXPECT_EQ(d.pixels, 0u) << "the pictures differ within " << d.left << ", " << d.top << " - "
                          << d.right << ", " << d.bottom;
}

}  // namespace
