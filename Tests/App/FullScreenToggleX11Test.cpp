// Alt+Enter on the real program, in a process of its own on an X server of its own with no
// window manager: from the window to full screen and back, on screens of the usual sizes. In
// full screen the program's window is the whole screen and its menu is drawn on it; after each
// toggle it goes on drawing frames without the display refusing any of its requests or a
// failure in the log, and the window manager's close ends it. A program that hangs is killed at
// the bound and fails the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatWindow.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/ProgramPair.h"
#include "Tests/Support/WindowScript.h"
#include "Tests/Support/X11Screenshot.h"
// Last: the X headers define short macro names.
#include "Tests/Support/XTestInput.h"

namespace {

constexpr i32 kSide = 0;
// Frames each mode must go on drawing before the next step.
constexpr i32 kFramesAfterToggle = 30;
// The walk to the main menu, both toggles and the close take a few seconds.
constexpr i32 kRunSeconds = 45;
// The main menu leaves about 590 per mille of the screen black; a failed present leaves
// nearly all of it so.
constexpr i32 kMenuBlackPerMille = 750;
const char* const kRefusedLine = "The display refused a request";
// Every failure the log records carries it; a toggle has none to record. The sound device may
// be missing where the tests run, and the program then goes on silent.
const char* const kFailureMark = "<ERROR>";

// The log's failure lines other than the sound's.
std::string FailuresBesideSound(const std::string& log) {
  std::istringstream lines(log);
  std::string failures;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(kFailureMark) == std::string::npos) continue;
    if (line.find("Sound") == std::string::npos && line.find("sound") == std::string::npos)
      failures += line + "\n";
  }
  return failures;
}

struct ToggleSide {
  char failure[128];
  i32 fullFrames;  // frames drawn in full screen
  i32 fullWidth, fullHeight;
  i32 screenWidth, screenHeight;
  i32 windowIsScreen;     // in full screen the screen shows the window's picture, whole
  i32 unpaintedPerMille;  // of the screen, black in full screen
  i32 windowedFrames;     // frames drawn back in a window
  i32 closeAsked;
};
ToggleSide* g_record = nullptr;
std::string g_screen;  // the X screen's size, naming the shots

// Per mille of the screen's pixels that are black: the bare screen is all black, the main
// menu over its black backdrop a little more than half.
i32 UnpaintedPerMille(const std::vector<unsigned char>& rgb) {
  if (rgb.empty()) return 1000;
  size_t black = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    black += rgb[i] < 8 && rgb[i + 1] < 8 && rgb[i + 2] < 8;
  return static_cast<i32>(black * 1000 / (rgb.size() / 3));
}

class Toggler : public tess::test::WindowScriptProgram {
 public:
  static Program* Make() { return new (std::nothrow) Toggler(); }
  Toggler() : WindowScriptProgram(&report_, 60 * 60, "the toggles took too long") {}
  ~Toggler() override { snprintf(g_record->failure, 128, "%s", report_.failure.c_str()); }

  void EveryFrame() override {
    if (step_ == 1 && !g_EngScreenWindowed) {
      g_record->fullWidth = g_EngMiscScreenWidth;
      g_record->fullHeight = g_EngMiscScreenHeight;
      g_record->fullFrames++;
    } else if (step_ == 2 && g_EngScreenWindowed) {
      g_record->windowedFrames++;
    }
  }
  void Act() override {
    if (!WalkToMainMenu("toggle", nullptr)) return;
    const std::string shot = "toggle-" + g_screen;
    switch (step_) {
      case 0:
        TypeKeyWithAlt(tess::test::XTestInput::kReturn);
        step_ = 1;
        break;
      case 1:
        if (g_record->fullFrames < kFramesAfterToggle) return;
        {
          const std::vector<unsigned char> screen =
              tess::test::ScreenRgb(&g_record->screenWidth, &g_record->screenHeight);
          g_record->unpaintedPerMille = UnpaintedPerMille(screen);
          // Empty when the window is smaller than the screen.
          const std::vector<unsigned char> own =
              tess::test::Screenshot(plat::SdlWindowOf(window->systemWindow),
                                     g_record->screenWidth, g_record->screenHeight);
          g_record->windowIsScreen = !own.empty() && own == screen;
        }
        tess::test::ScreenShot((shot + "-fullscreen").c_str());
        TypeKeyWithAlt(tess::test::XTestInput::kReturn);
        step_ = 2;
        break;
      case 2:
        if (g_record->windowedFrames < kFramesAfterToggle) return;
        tess::test::ScreenShot((shot + "-windowed").c_str());
        RequestWindowClose();
        g_record->closeAsked = 1;
        step_ = 3;
        break;
      default:
        break;
    }
  }

 private:
  tess::test::ScriptReport report_;
  i32 step_ = 0;
};

TEST(FullScreenToggleX11, AltEnterBothWaysKeepsDrawingOverTheWholeScreenAndAClose) {
  for (const char* screen : {"1280x1024x24", "1024x768x24"}) {
    SCOPED_TRACE(screen);
    tess::test::ProgramPair pair(sizeof(ToggleSide));
    g_record = pair.Record<ToggleSide>(kSide);
    if (!pair.StartDisplays(screen)) TESS_SKIP_WITHOUT_DISPLAY() << "no Xvfb";
    pair.Start(kSide, [screen] { g_screen = screen; }, Toggler::Make);
    const bool ended = pair.Wait(kRunSeconds);
    if (!pair.Skipped().empty()) TESS_SKIP_WITHOUT_DISPLAY() << pair.Skipped();
    const std::string log = pair.LogTail(kSide, 20000);
    EXPECT_TRUE(ended) << "the program hung\n" << log;
    EXPECT_STREQ(g_record->failure, "");
    EXPECT_GE(g_record->fullFrames, kFramesAfterToggle) << log;
    EXPECT_EQ(g_record->fullWidth, g_record->screenWidth);
    EXPECT_EQ(g_record->fullHeight, g_record->screenHeight);
    EXPECT_TRUE(g_record->windowIsScreen) << "the window does not cover the screen";
    EXPECT_LT(g_record->unpaintedPerMille, kMenuBlackPerMille) << "the menu is not drawn";
    EXPECT_GE(g_record->windowedFrames, kFramesAfterToggle);
    EXPECT_TRUE(g_record->closeAsked);
    EXPECT_EQ(pair.Outcome(kSide).exitCode, 0);
    EXPECT_EQ(log.find(kRefusedLine), std::string::npos) << log;
    EXPECT_EQ(FailuresBesideSound(log), "");
  }
}

}  // namespace
