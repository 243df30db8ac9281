// The updater's native windows on a real X server: the check, reply and download windows as
// the server shows them (screenshots, written as PPM files when TESSARON_SHOT_DIR names a
// folder), Download pressed with the pointer, Escape with the keyboard, and the window
// manager's close asking the check window to go.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Engine/MWin/SWin.h"
#include "Services/PrefFolder.h"
#include "Services/Updater.h"
#include "Platform/NativeUi/PlatNativeWindow.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/XTestInput.h"

namespace {
using tess::test::LoopbackHttpServer;
using tess::test::ScopedEnv;

struct Shot {
  std::string name;
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

// What each window showed and what the player does once it is on the screen.
struct Walk {
  std::vector<Shot> shots;
  std::vector<std::string> boxes;
  plat::WinId seen = 0;
  std::chrono::steady_clock::time_point since;
  bool acted = false;
  bool closeCheckWindow = false;
};
Walk g_walk;

SDL_Window* Sdl(plat::WinId win) { return plat::SdlWindowOf(win); }

void TakeShot(plat::WinId win, const char* name) {
  Shot s;
  s.name = name;
  plat::GetClientSize(win, &s.width, &s.height);
  std::string file;
  if (const char* dir = getenv("TESSARON_SHOT_DIR")) file = std::string(dir) + "/" + name + ".ppm";
  ScopedEnv path("TESSARON_SCREENSHOT", file.c_str());
  if (file.empty()) unsetenv("TESSARON_SCREENSHOT");
  s.rgb = tess::test::Screenshot(Sdl(win), s.width, s.height);
  g_walk.shots.push_back(s);
}

void ClickAt(plat::WinId win, plat::NwHandle control) {
  tess::test::XTestInput input;
  if (!input.Open(Sdl(win), true)) return;
  int wx = 0, wy = 0, x, y, w, h;
  SDL_GetWindowPosition(Sdl(win), &wx, &wy);
  plat::test::ControlRect(control, &x, &y, &w, &h);
  input.MoveTo(wx + x + w / 2, wy + y + h / 2);
  input.Left(true);
  input.Left(false);
}

void PressEscape(plat::WinId win) {
  tess::test::XTestInput input;
  if (!input.Open(Sdl(win), true)) return;
  SDL_RaiseWindow(Sdl(win));
  input.Key(tess::test::XTestInput::kEscape, true);
  input.Key(tess::test::XTestInput::kEscape, false);
}

void Hook(plat::WinId win) {
  Walk& w = g_walk;
  const auto now = std::chrono::steady_clock::now();
  if (win != w.seen) {
    w.seen = win;
    w.since = now;
    w.acted = false;
  }
  if (w.acted) return;
  // The check window: as soon as it shows its line (it goes as soon as the answer is read).
  if (!plat::test::FindControl(win, "Download") && !plat::test::FindControl(win, "Cancel")) {
    char status[128] = "";
    g_SWin.GetButtonText(0, status, sizeof status);
    const bool current = std::string(status) == "No new version exists at this time.";
    if (w.closeCheckWindow != current) return;
    w.acted = true;
    TakeShot(win, current ? "check-current" : "check");
    if (current) tess::test::AskToClose(Sdl(win));
    return;
  }
  // Give the server a moment to map and show what was painted.
  if (now - w.since < std::chrono::milliseconds(300)) return;
  w.acted = true;
  if (plat::NwHandle download = plat::test::FindControl(win, "Download")) {
    TakeShot(win, "reply");
    ClickAt(win, download);
  } else {
    TakeShot(win, "download");
    PressEscape(win);
  }
}

class UpdaterX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!driver_.Use()) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
    g_walk = Walk{};
    mkdir(home_.file("Desktop").c_str(), 0700);
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_DATA_HOME", home_.file("data").c_str(), 1);
    PrefFolderSetup("Tessaron", 0, nullptr);
    plat::test::SetNativeWindowHook(Hook);
    plat::test::SetMsgBoxResponder([](const plat::test::MsgBoxCall& c) -> int {
      g_walk.boxes.push_back(c.text);
      return plat::IDOK;
    });
  }
  void TearDown() override {
    plat::test::SetNativeWindowHook(nullptr);
    plat::test::SetMsgBoxResponder(nullptr);
  }
  // The window's background, (0.94, 0.94, 0.94), and some dark ink of its texts.
  static void ExpectWindowLook(const Shot& s) {
    ASSERT_EQ(s.rgb.size(), static_cast<size_t>(s.width) * s.height * 3) << s.name;
    EXPECT_EQ(s.rgb[0], 239) << s.name;
    EXPECT_EQ(s.rgb[1], 239) << s.name;
    int dark = 0;
    for (size_t i = 0; i + 2 < s.rgb.size(); i += 3) dark += s.rgb[i] < 80 && s.rgb[i + 2] < 80;
    EXPECT_GT(dark, 30) << s.name << " shows text";
  }
  tess::test::X11VideoDriver driver_;
  tess::test::TempDir home_;
  ScopedEnv allowHttp_{"TESSARON_UPDATE_ALLOW_HTTP", "1"};
};

TEST_F(UpdaterX11, TheCheckReplyAndDownloadWindowsOnScreen) {
  LoopbackHttpServer file(200, std::string(400, 'd'), "", 20);
  std::string reply = "Tessaron 1.60 is out of date.\nVersion 1.70 brings new tiles.";
  for (int i = 0; i < 30; i++) reply += "\nLine " + std::to_string(i) + " of what is new.";
  LoopbackHttpServer script(200, reply + "#DL:<" + file.url("/Tessaron-1.70.bin") + ">");
  ScopedEnv web("TESSARON_WEB_SERVER", script.url("").c_str());
  EXPECT_FALSE(UpdaterCheckForUpdates(UPDATER_PROGRAM_TESSARON, 1.6f, 0));
  ASSERT_EQ(g_walk.shots.size(), 3u);
  EXPECT_EQ(g_walk.shots[0].name, "check");
  EXPECT_EQ(g_walk.shots[1].name, "reply");
  EXPECT_EQ(g_walk.shots[2].name, "download");
  EXPECT_EQ(g_walk.shots[1].width, 640);
  EXPECT_EQ(g_walk.shots[1].height, 420);
  for (const Shot& s : g_walk.shots) ExpectWindowLook(s);
  // Escape in the download window ended its loop: the transfer stopped, nothing was kept.
  EXPECT_EQ(g_walk.boxes, (std::vector<std::string>{"The download was not completed."}));
  struct stat st {};
  EXPECT_NE(stat(home_.file("Desktop/Tessaron-1.70.bin").c_str(), &st), 0);
  EXPECT_NE(stat(home_.file("data/Quorvane/Tessaron/Download.part").c_str(), &st), 0);
}

TEST_F(UpdaterX11, TheCloseBoxEndsTheCheckWindowsWait) {
  g_walk.closeCheckWindow = true;
  LoopbackHttpServer script(200, "Tessaron 1.60 is the latest version.");
  ScopedEnv web("TESSARON_WEB_SERVER", script.url("").c_str());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(UpdaterCheckForUpdates(UPDATER_PROGRAM_TESSARON, 1.6f, 0));
  ASSERT_EQ(g_walk.shots.size(), 1u);
  ExpectWindowLook(g_walk.shots[0]);
  EXPECT_FALSE(g_SWin.IsCreated());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900))
      << "closed before its 2 s were over";
}

}  // namespace
