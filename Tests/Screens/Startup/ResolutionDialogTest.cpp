// The start-up dialog driven as a player would, over the start-up settings of a temporary
// per-user folder: what it lists and preselects, what its choices store, its web pages and help.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/EngFile.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngResModes.h"
#include "Engine/MWin/SWin.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/NativeUi/PlatNativeWindow.h"
#include "Platform/PlatTime.h"
#include "Platform/PlatShell.h"
#include "Screens/Startup/ResolutionDialog.h"
#include "Services/Resolution.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/ResolutionFixture.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;

// The dialog's controls are addressed by these numbers. They have to equal the ids the dialog
// itself uses, and nothing at compile time ties the two together.
enum : int {
  kPlay = 1000, kFullscreen = 1001, kWindowed = 1002, kModes = 1003, kAntiAliasing = 1006,
  kAntiAliasingHelp = 1018, kVersion = 1024, kMouseSync = 1025, kCursor = 1027,
  kCheckVersion = 1034, kForums = 1035, kBoardGame = 1039, kHomePage = 1047,
};

// What the scripted player saw and did; the script runs as the dialog's responder.
struct Seen {
  std::vector<std::string> modes;
  std::vector<std::string> levels;
  // Neither a list index nor the usual -1 for no selection, so a record that was never filled can
  // be told apart.
  i32 modeSelected = -2;
  std::string version;
  bool modesEnabled = false, playEnabled = false;
};
// Globals, because the scripts are lambdas without captures, passed as plain function pointers:
// they cannot reach a test's local variables.
Seen g_seen;
void (*g_script)(plat::Dialog*) = nullptr;

void Look(plat::Dialog* d) {
  // Starts from an empty record because the lists below are appended to; a second look at four
  // modes would otherwise hold eight.
  g_seen = Seen{};
  for (i32 i = 0; i < plat::DialogListCount(d, kModes); i++)
    g_seen.modes.push_back(plat::DialogListText(d, kModes, i));
  for (i32 i = 0; i < plat::DialogListCount(d, kAntiAliasing); i++)
    g_seen.levels.push_back(plat::DialogListText(d, kAntiAliasing, i));
  g_seen.modeSelected = plat::DialogListSelection(d, kModes);
  g_seen.version = plat::DialogGetText(d, kVersion);
  g_seen.modesEnabled = plat::DialogIsEnabled(d, kModes);
  g_seen.playEnabled = plat::DialogIsEnabled(d, kPlay);
}

class ResolutionDialog : public tess::test::ResolutionFolder {
 protected:
  void SetUp() override {
    ResolutionFolder::SetUp();
    // PLAY on a new settings file runs the internet test: its game server stays on loopback.
    MpSystemMainGetState()->bindHost = htonl(INADDR_LOOPBACK);
    // Cleared before the responder is installed, so the script of an earlier test cannot run in
    // this one.
    g_script = nullptr;
    plat::test::SetDialogResponder([](plat::Dialog* d) {
      // The look comes before the script, so g_seen holds the dialog as it opened unless the
      // script looks again itself.
      Look(d);
      if (g_script) g_script(d);
    });
  }
  void TearDown() override {
    plat::test::SetDialogResponder(nullptr);
    // The bind address is state of the multiplayer module and outlives the test, so it is put back
    // to any address here.
    MpSystemMainGetState()->bindHost = ENET_HOST_ANY;
    ResolutionFolder::TearDown();
  }
};

TEST_F(ResolutionDialog, FirstStartPreselectsTheModeNearestTheWorkAreaAndPlaySavesIt) {
  g_script = [](plat::Dialog* d) { plat::test::Click(d, kPlay); };
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_EQ(g_seen.version, "Version 1.60");
  EXPECT_EQ(g_seen.modes, (std::vector<std::string>{"1280 x 1024 x 16", "1280 x 1024 x 32",
                                                     "1920 x 1080 x 32", "1920 x 1200 x 32"}));
  // Both 1920 modes match the work area's width, so the height decides: 1080 is 40 away from 1040,
  // 1200 is 160 away. The selection is the index in the list above, counted from 0.
  EXPECT_EQ(g_seen.modeSelected, 2) << "1920 x 1080 x 32 is nearest 1920 x 1040 x 32";
  EXPECT_EQ(g_seen.levels, (std::vector<std::string>{"Off", "2x2", "4x4"}));
  const std::string f = ReadBack();
  ASSERT_EQ(f.size(), RESOLUTION_FILE_SIZE);
  // The file is checked at fixed byte offsets: byte 20 is 0 for full screen and 1 for windowed,
  // and the width and height are 32-bit integers at 44 and 48.
  EXPECT_EQ(At<u8>(f, 20), 0);
  EXPECT_EQ(At<i32>(f, 44), 1920);
  EXPECT_EQ(At<i32>(f, 48), 1080);
  // PLAY also has to update the window settings in memory, which this run uses, not just the file.
  EXPECT_EQ(g_EngWindowDefaultSettings.height, 1080);
}

// The windowed choice is made first so that there is a change to discard. The result -1 tells
// leaving apart from PLAY, which gives 1.
TEST_F(ResolutionDialog, EscapeEndsWithoutWritingAnything) {
  g_script = [](plat::Dialog* d) {
    plat::test::Click(d, kWindowed);
    plat::test::Key(d, plat::VK_ESCAPE);
  };
  EXPECT_EQ(ResolutionDoDialog(), -1);
  EXPECT_FALSE(EngFileExists(File().c_str()));
}

TEST_F(ResolutionDialog, WindowedEmptiesTheModeListAndFullscreenFillsItAgain) {
  // Static so that the script, which cannot capture, can write to them. Each keeps its own copy
  // because the next look overwrites g_seen.
  static Seen windowed, fullscreen;
  g_script = [](plat::Dialog* d) {
    plat::test::Click(d, kWindowed);
    Look(d);
    windowed = g_seen;
    plat::test::Click(d, kFullscreen);
    Look(d);
    fullscreen = g_seen;
    plat::test::Key(d, plat::VK_RETURN);  // Enter presses PLAY
  };
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_TRUE(windowed.modes.empty());
  EXPECT_FALSE(windowed.modesEnabled);
  // The levels depend on the display mode in use: the desktop offers two, while the full-screen
  // mode preselected at the first start offers three.
  EXPECT_EQ(windowed.levels.size(), 2u) << "the desktop's levels";
  EXPECT_EQ(fullscreen.modes.size(), 4u);
  EXPECT_TRUE(fullscreen.modesEnabled);
  // The choice standing when PLAY is pressed counts, so after switching back the file says full
  // screen.
  EXPECT_EQ(At<u8>(ReadBack(), 20), 0);
}

TEST_F(ResolutionDialog, WithoutDisplayModesOnlyWindowedCanPlay) {
  // The dialog fills its list from the global modes, so a count of zero leaves full screen with
  // nothing to choose.
  g_EngResModeCount = 0;
  static bool playBefore, playAfter;
  g_script = [](plat::Dialog* d) {
    playBefore = plat::DialogIsEnabled(d, kPlay);
    plat::test::Click(d, kPlay);  // refused while disabled
    plat::test::Click(d, kWindowed);
    playAfter = plat::DialogIsEnabled(d, kPlay);
    plat::test::Click(d, kPlay);
  };
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_FALSE(playBefore);
  EXPECT_TRUE(playAfter);
  // Also shows that the first PLAY had no effect: the windowed choice made after it is the one in
  // the file.
  EXPECT_EQ(At<u8>(ReadBack(), 20), 1);
}

TEST_F(ResolutionDialog, TheListsChoicesAreStored) {
  g_script = [](plat::Dialog* d) {
    plat::test::Select(d, kModes, 1);         // 1280 x 1024 x 32
    plat::test::Select(d, kAntiAliasing, 2);  // 4x4
    plat::test::Select(d, kMouseSync, 0);
    plat::test::Select(d, kCursor, 0);
    plat::test::Click(d, kPlay);
  };
  EXPECT_EQ(ResolutionDoDialog(), 1);
  const std::string f = ReadBack();
  EXPECT_EQ(At<i32>(f, 44), 1280);
  EXPECT_EQ(At<i32>(f, 48), 1024);
  // The level itself is stored, 4 for 4x4, and not its position in the list, which is 2.
  EXPECT_EQ(At<i32>(f, 68), 4);
  EXPECT_EQ(At<i32>(f, 144), 0);
  EXPECT_EQ(At<u8>(f, 148), 0);
  EXPECT_EQ(program_.GetGpuSyncMethod(), -1);
}

TEST_F(ResolutionDialog, LinkAndHelpButtons) {
  std::vector<std::string> opened;
  plat::test::SetShellRecorder(&opened);
  g_script = [](plat::Dialog* d) {
    for (int id : {kHomePage, kForums, kBoardGame, kAntiAliasingHelp}) plat::test::Click(d, id);
    plat::test::Key(d, plat::VK_ESCAPE);
  };
  EXPECT_EQ(ResolutionDoDialog(), -1);
  // Three of the four clicks open a page, in the order clicked. The fourth is the help button,
  // which shows a message box instead.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://home.test/", "https://forums.test/",
                                              "https://board.test/"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].icon, plat::kIconNone);
}

// The internet test runs at the first PLAY of a new settings file, not at the next start, and
// again once a file of another program version was loaded. Its boxes come in their order, it
// reads the version-check script once, binds the game port and searches for the test address
// (all on the loopback network here).
TEST_F(ResolutionDialog, TheInternetTestRunsOnceAndAgainAfterAnOlderProgramsFile) {
  tess::test::LoopbackHttpServer script(200, "Tessaron 1.60 is the latest version.");
  tess::test::ScopedEnv web("TESSARON_WEB_SERVER", script.url("").c_str());
  tess::test::ScopedEnv address("TESSARON_INTERNET_TEST_ADDRESS", "127.0.0.1");
  // The process id spreads test runs over ports 22000 to 41999, so that two at the same time
  // seldom meet: id 45123 gives 22000 + 5123 = 27123.
  const std::string port = std::to_string(22000 + getpid() % 20000);
  tess::test::ScopedEnv portEnv("TESSARON_INTERNET_TEST_PORT", port.c_str());
  g_script = [](plat::Dialog* d) { plat::test::Click(d, kPlay); };
  LogCapture log;
  EXPECT_EQ(ResolutionDoDialog(), 1);
  std::vector<std::string> texts;
  for (const auto& b : boxes) {
    EXPECT_EQ(b.title, "Internet Test");
    texts.push_back(b.text);
  }
  // The texts are compared character for character, spelling and spaces included, so changing a
  // box's text means changing it here too.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Preforming an internet test in order to enable network games.",
                       "If your firewall system pops up a message, be sure to choose   ALLOW  ",
                       "Internet Test Completed"}));
  EXPECT_EQ(script.requests(), 1);
  EXPECT_NE(script.lastRequest().find("GET /cgi-bin/common/updater/CheckVersionV2.cgi HTTP"),
            std::string::npos);
  EXPECT_TRUE(log.Contains("Internet test: Internet Test Ok"));
  EXPECT_TRUE(log.Contains("MPSM> Created server"));
  EXPECT_TRUE(log.Contains("MPSM> Client disconnecting client search peer"));
  // The game server and the search were started just for the test and must be shut down again
  // before the dialog returns.
  EXPECT_FALSE(MpSystemMainIsInit());
  EXPECT_EQ(At<u8>(ReadBack(), 312), RESOLUTION_TEST_DONE);

  boxes.clear();
  // The second start finds the finished state in the file: no box appears and the script's request
  // count stays at 1.
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(script.requests(), 1);

  std::string f = ReadBack();
  const f32 older = 1.5f;
  // The program version is a 32-bit float at byte 4 of the file. Putting 1.5 there, below the 1.6
  // of the module, makes the file look like one from an older program; the finished state at byte
  // 312 is left as it was.
  memcpy(&f[4], &older, sizeof older);
  tess::test::WriteFile(File(), f);
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_EQ(boxes.size(), 3u);
  // The count runs on from the first test, so 2 means exactly one more request.
  EXPECT_EQ(script.requests(), 2);
  EXPECT_EQ(At<u8>(ReadBack(), 312), RESOLUTION_TEST_DONE);
}

// The other program types keep their state in the second byte; a failed read is only logged,
// and without a test address the client's search is left out.
TEST_F(ResolutionDialog, TheInternetTestOfAnotherProgramTypeAndAFailedRead) {
  // Replaces the settings made by the fixture, so it has to run before the dialog opens.
  ResolutionSetup(8, 2, 1.6f, 1.5f, tess::test::ResolutionLink, 0, 0, 0, 0);
  g_script = [](plat::Dialog* d) { plat::test::Click(d, kPlay); };
  LogCapture log;
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_TRUE(log.Contains("Internet test: Could not read result from the URL"));
  EXPECT_FALSE(log.Contains("search"));
  const std::string f = ReadBack();
  EXPECT_EQ(At<u8>(f, 312), 0xFF);
  // The failed read still counts as done, so the test is not repeated at each start. The first
  // state byte stays at 0xFF, untouched by this program type.
  EXPECT_EQ(At<u8>(f, 313), RESOLUTION_TEST_DONE);
}

// Check New Version asks the version script with the module's program, version and type, and
// shows its answer in the updater's window while the dialog waits.
TEST_F(ResolutionDialog, CheckNewVersionAsksTheScript) {
  tess::test::LoopbackHttpServer script(200, "Tessaron 1.60 is the latest version.");
  tess::test::ScopedEnv web("TESSARON_WEB_SERVER", script.url("").c_str());
  plat::test::FakeClock clock;
  plat::test::SetClock(&clock);
  static std::vector<std::string> shown;
  // A static keeps its content when the test is repeated in one process, so it is emptied first.
  shown.clear();
  plat::test::SetNativeWindowHook([](plat::WinId) {
    char text[64];
    // The hook may meet the same text many times; noting only a change gives one entry for each
    // message, however often it is called.
    if (g_SWin.GetButtonText(0, text, sizeof text) && (shown.empty() || shown.back() != text))
      shown.push_back(text);
  });
  g_script = [](plat::Dialog* d) {
    plat::test::Click(d, kCheckVersion);
    // The dialog is still open after the check, so the script has to end it; without this key the
    // dialog would keep waiting.
    plat::test::Key(d, plat::VK_ESCAPE);
  };
  EXPECT_EQ(ResolutionDoDialog(), -1);
  plat::test::SetNativeWindowHook(nullptr);
  // The clock is a local of this test, so the platform layer must let go of it before it goes out
  // of scope.
  plat::test::SetClock(nullptr);
  EXPECT_NE(script.lastRequest().find("GET /cgi-bin/common/updater/CheckVersionV2.cgi?platform=PC"
                                      "&program=Tessaron&program_type=full&version=1.600 HTTP"),
            std::string::npos);
  // The script's sentence is not shown word for word: an answer that 1.60 is the latest becomes
  // the updater's own message.
  EXPECT_EQ(shown, (std::vector<std::string>{"Checking for updates ...",
                                             "No new version exists at this time."}));
  EXPECT_FALSE(g_SWin.IsCreated());
}

TEST_F(ResolutionDialog, NotSetUpNothingRuns) {
  // With zeros in the first two arguments the module counts as not set up, even though the
  // versions and the link function are given.
  ResolutionSetup(0, 0, 1.6f, 1.5f, tess::test::ResolutionLink, 0, 0, 0, 0);
  LogCapture log;
  // 0 is a third result beside 1 for PLAY and -1 for leaving, so a caller can tell that no dialog
  // was run.
  EXPECT_EQ(ResolutionDoDialog(), 0);
  EXPECT_FALSE(ResolutionLoadSettings());
  EXPECT_TRUE(log.Contains("Module not setup"));
}

}  // namespace
