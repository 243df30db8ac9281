// The start-up settings over a temporary per-user folder: the file's layout, the files that are
// refused, what the settings change in the engine, and the dialog driven as a player would.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/EngFile.h"
#include "Engine/EngMisc.h"
#include "Engine/EngProgram.h"
#include "Engine/EngResModes.h"
#include "Engine/EngWindow.h"
#include "Menus/Resolution.h"
#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/PlatFileReplace.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatShell.h"
#include "Platform/PlatWindow.h"
#include "Tests/Menus/UsersFixture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;

// The ids of the dialog's controls, by which the scripts click, select and read them.
enum : int {
  kPlay = 1000, kFullscreen = 1001, kWindowed = 1002, kModes = 1003, kAntiAliasing = 1006,
  kAntiAliasingHelp = 1018, kVersion = 1024, kMouseSync = 1025, kCursor = 1027,
  kForums = 1035, kBoardGame = 1039, kHomePage = 1047,
};

// Handed to ResolutionSetup as the source of page addresses. The home, forum and board game
// buttons ask for codes 1, 2 and 4; another code has no page and gives null.
const char* Link(i32 code) {
  return code == 1 ? "https://home.test/" : code == 2 ? "https://forums.test/"
       : code == 4 ? "https://board.test/" : nullptr;
}

// What the scripted player saw and did; the script runs as the dialog's responder.
struct Seen {
  std::vector<std::string> modes;
  std::vector<std::string> levels;
  i32 modeSelected = -2;
  std::string version;
  bool modesEnabled = false, playEnabled = false;
};
Seen g_seen;
// A plain function pointer, so scripts cannot capture and pass their findings out through g_seen
// or static variables. Null leaves the dialog merely looked at.
void (*g_script)(plat::Dialog*) = nullptr;
std::vector<plat::test::MsgBoxCall> g_boxes;

// Takes a fresh picture of the dialog, dropping the last one. The responder calls it before the
// script, so g_seen shows the dialog as it opened unless the script looks again.
void Look(plat::Dialog* d) {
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

// Builds a row whose first level is 0 and whose others are 2, 4 and so on: three levels give 0, 2
// and 4, which the dialog lists as Off, 2x2 and 4x4. The number of levels must fit the row's
// array.
EngResModeRow Mode(i32 w, i32 h, i32 bits, i32 levels) {
  EngResModeRow r{w, h, bits, 22, levels, {}};
  for (i32 i = 0; i < levels; i++) r.levels[i] = EngResModeLevel{i == 0 ? 0 : 2 * i, 0};
  return r;
}

// Gives each test an empty user folder, fake windows, a small mode table and settings at their
// defaults. Dialogs and message boxes are answered by responders, so nothing waits for a person.
class Resolution : public tess::test::UsersFolder {
 protected:
  // The base class comes first because it makes the folder the settings file lives in. The work
  // area is set before ResolutionSetup because the default screen size is taken from it.
  void SetUp() override {
    UsersFolder::SetUp();
    plat::test::UseFakeWindows(true);
    plat::test::SetWorkArea(plat::Rect{0, 0, 1920, 1040});  // a task bar of 40 pixels below
    g_EngResModeCount = 0;
    // The dialog lists the modes in this order, so the tests' list positions refer to it. None has
    // the work area's height of 1040, which makes the preselection look for the nearest.
    for (const EngResModeRow& m : {Mode(1280, 1024, 16, 1), Mode(1280, 1024, 32, 3),
                                   Mode(1920, 1080, 32, 3), Mode(1920, 1200, 32, 2)})
      g_EngResModes[g_EngResModeCount++] = m;
    // Two levels here against three for the same size in the table, so a test can tell whether the
    // desktop's levels or the mode's are listed.
    g_EngResDesktopMode = Mode(1920, 1080, 32, 2);
    g_EngWindowDefaultSettings = EngWindowSettings{};
    g_script = nullptr;
    g_boxes.clear();
    plat::test::SetDialogResponder([](plat::Dialog* d) {
      Look(d);
      if (g_script) g_script(d);
    });
    plat::test::SetMsgBoxResponder([](const plat::test::MsgBoxCall& c) -> int {
      g_boxes.push_back(c);
      return plat::IDOK;
    });
    // The 0 after the 8 is the program type. 1.6 is the program's version and 1.5 that of the file
    // layout; both are stored in the file, the layout's first.
    ResolutionSetup(8, 0, 1.6f, 1.5f, Link, 0, 0, 0, 0);
  }
  // The responders and the mode count are global and would reach later tests. The base class is
  // taken down last, as it was set up first.
  void TearDown() override {
    plat::test::SetDialogResponder(nullptr);
    plat::test::SetMsgBoxResponder(nullptr);
    plat::test::SetShellRecorder(nullptr);
    plat::test::UseFakeWindows(false);
    g_EngResModeCount = 0;
    UsersFolder::TearDown();
  }
  std::string File() const { return home_.path() + "/Quorvane/Tessaron/Resolution.dat"; }
  std::string ReadBack() const { return tess::test::ReadFile(File()); }
  // Copies the bytes out, since a string's data need not be aligned for T at that offset. Nothing
  // checks the range, so callers make sure of the file's size first.
  template <typename T>
  T At(const std::string& bytes, size_t offset) const {
    T v{};
    memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
  }
  // Gives the file's bytes for the defaults with one change, without validating them and without
  // writing a file, so it can also make contents that loading refuses. It works on the live
  // settings, which stay changed afterwards.
  std::string Saved(void (*change)(ResolutionSettings*)) {
    ResolutionSetDefaults();
    change(ResolutionGet());
    u8 out[RESOLUTION_FILE_SIZE];
    ResolutionWrite(*ResolutionGet(), out);
    // The length is given because the record contains zero bytes, at which a plain string
    // conversion would stop.
    return std::string(reinterpret_cast<char*>(out), sizeof out);
  }
  // Made anew for each test. The settings code reaches it without being handed it, and the tests
  // read the resulting sync method from it.
  EngProgram program_;
};

TEST_F(Resolution, TheFileHoldsTheRecordAtItsOffsetsAndReadsBack) {
  // Refers to the live settings, so the assignments below are what ResolutionSaveSettings writes.
  ResolutionSettings& s = *ResolutionGet();
  s.windowed = 1;
  s.windowX = 33;
  s.windowY = -1;
  s.windowedWidth = 800;
  s.windowedHeight = 600;
  s.fullScreenWidth = 1280;
  s.fullScreenRefreshRate = 75;
  s.windowedMultisampleType = 4;
  s.fullScreenMultisampleQuality = 2;
  s.mouseSync = 1;
  s.cursorType = 0;
  s.internetTest[1] = RESOLUTION_TEST_DONE;
  ResolutionSetLastPlayer("Ann Lee");
  ResolutionSaveSettings();
  const std::string f = ReadBack();
  // Stops the test on a wrong size, because the reads below do not check their offsets.
  ASSERT_EQ(f.size(), RESOLUTION_FILE_SIZE);
  EXPECT_EQ(At<f32>(f, 0), 1.5f);
  EXPECT_EQ(At<f32>(f, 4), 1.6f);
  EXPECT_EQ(At<u8>(f, 8), 1);
  EXPECT_EQ(At<u8>(f, 20), 1);
  EXPECT_EQ(At<i32>(f, 24), 33);
  EXPECT_EQ(At<i32>(f, 28), -1);
  EXPECT_EQ(At<i32>(f, 32), 800);
  EXPECT_EQ(At<i32>(f, 36), 600);
  EXPECT_EQ(At<i32>(f, 40), 32);
  EXPECT_EQ(At<i32>(f, 44), 1280);
  EXPECT_EQ(At<i32>(f, 48), 1040) << "the default full-screen height is the work area's";
  EXPECT_EQ(At<i32>(f, 56), 75);
  EXPECT_EQ(At<i32>(f, 60), 4);
  EXPECT_EQ(At<i32>(f, 72), 2);
  EXPECT_EQ(At<u8>(f, 76), 1);
  EXPECT_EQ(At<u8>(f, 77), 1);
  // The language field is 64 bytes long, from 78 to 141, so the next field starts at 142.
  EXPECT_STREQ(f.c_str() + 78, "English");
  EXPECT_EQ(At<u8>(f, 142), 1);
  EXPECT_EQ(At<i32>(f, 144), 1);
  EXPECT_EQ(At<u8>(f, 148), 0);
  EXPECT_EQ(At<u8>(f, 149), 1);
  // The first internet test state was not touched and keeps its default 0xFF; the second, set to
  // done above, follows in the next byte.
  EXPECT_EQ(At<u8>(f, 312), 0xFF);
  EXPECT_EQ(At<u8>(f, 313), 1);
  EXPECT_STREQ(f.c_str() + 316, "Ann Lee");

  // Puts the defaults back first, so the values checked below can only have come from the file.
  ResolutionSetDefaults();
  EXPECT_TRUE(ResolutionLoadSettings());
  EXPECT_EQ(ResolutionGet()->windowX, 33);
  EXPECT_EQ(ResolutionGet()->fullScreenRefreshRate, 75);
  EXPECT_STREQ(ResolutionGet()->lastPlayer, "Ann Lee");
}

// Every refused file leaves the defaults; a damaged one says so in the log.
TEST_F(Resolution, RefusedFilesGiveTheDefaults) {
  struct Case {
    const char* what;
    std::string content;
    bool logged;
  };
  // This record is valid and differs from the defaults by its windowed flag. If the short or the
  // long file were accepted, the flag would read 1 where 0 is expected.
  const std::string good = Saved([](ResolutionSettings* s) { s->windowed = 1; });
  const std::vector<Case> cases = {
      {"short", good.substr(0, RESOLUTION_FILE_SIZE - 1), false},
      {"long", good + "x", false},
      {"older version", Saved([](ResolutionSettings* s) { s->fileVersion = 1.4f; }), false},
      {"windowed flag 7", Saved([](ResolutionSettings* s) { s->windowed = 7; }), true},
      {"width 0", Saved([](ResolutionSettings* s) { s->windowedWidth = 0; }), true},
      {"huge height", Saved([](ResolutionSettings* s) { s->fullScreenHeight = 1 << 30; }), true},
      {"mouse sync 9", Saved([](ResolutionSettings* s) { s->mouseSync = 9; }), true},
      {"unended language", Saved([](ResolutionSettings* s) { memset(s->language, 'a', 64); }),
       true},
      {"player as a path",
       Saved([](ResolutionSettings* s) { snprintf(s->lastPlayer, 20, "../../x"); }), true},
  };
  // Building the cases left the live settings with the last bad values, so each load has to
  // restore the defaults itself. The log is captured anew each time so that one case's message
  // does not count for the next.
  for (const Case& c : cases) {
    LogCapture log;
    tess::test::WriteFile(File(), c.content);
    EXPECT_FALSE(ResolutionLoadSettings()) << c.what;
    const ResolutionSettings& s = *ResolutionGet();
    EXPECT_EQ(s.windowed, 0) << c.what;
    EXPECT_EQ(s.fullScreenWidth, 1920) << c.what;
    EXPECT_EQ(s.fullScreenHeight, 1040) << c.what;
    EXPECT_EQ(s.mouseSync, 2) << c.what;
    EXPECT_STREQ(s.lastPlayer, "") << c.what;
    EXPECT_EQ(log.Contains("Bad resolution values"), c.logged) << c.what;
  }
  // A file that is not there also gives the defaults and false, like a refused one.
  EngFileDelete(File().c_str());
  EXPECT_FALSE(ResolutionLoadSettings()) << "missing";
  EXPECT_EQ(ResolutionGet()->fullScreenWidth, 1920);
}

TEST_F(Resolution, AppliedSettingsReachTheEngineAndTheWindowSettings) {
  ResolutionSettings& s = *ResolutionGet();
  s.windowed = 1;
  s.windowX = 10;
  s.windowY = 20;
  // 2500 x 1400 does not fit the work area of 1920 x 1040, so each side is cut to it, in the
  // engine's size and in the window settings alike.
  s.windowedWidth = 2500;  // wider and taller than the work area
  s.windowedHeight = 1400;
  s.windowedMultisampleType = 4;
  s.mouseSync = 1;
  ASSERT_TRUE(ResolutionSetSettings());
  EXPECT_EQ(g_EngScreenWindowed, 1);
  EXPECT_EQ(g_EngMiscScreenWidth, 1920);
  EXPECT_EQ(g_EngMiscScreenHeight, 1040);
  // The engine's method is one less than the stored setting: 1 gives 0 here, and 0 gives -1
  // further down.
  EXPECT_EQ(program_.GetGpuSyncMethod(), 0) << "method 1 is the locked surfaces";
  const EngWindowSettings& w = g_EngWindowDefaultSettings;
  EXPECT_EQ(w.windowed, 1);
  EXPECT_EQ(w.x, 10);
  EXPECT_EQ(w.y, 20);
  EXPECT_EQ(w.width, 1920);
  EXPECT_EQ(w.height, 1040);
  EXPECT_EQ(w.multisampleType, 4);
  // Applying also reduced the stored settings themselves, so the file gets the smaller size and
  // not the one asked for.
  ResolutionSaveSettings();
  EXPECT_EQ(At<i32>(ReadBack(), 32), 1920) << "saved reduced to the work area";
  EXPECT_EQ(At<i32>(ReadBack(), 36), 1040);

  s.windowed = 0;
  s.fullScreenWidth = 1280;
  s.fullScreenHeight = 1024;
  s.fullScreenRefreshRate = 75;
  s.mouseSync = 0;
  ASSERT_TRUE(ResolutionSetSettings());
  EXPECT_EQ(w.windowed, 0);
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.refreshRate, 75);
  EXPECT_EQ(program_.GetGpuSyncMethod(), -1) << "off";

  // Zero bits per pixel is outside the permitted values, so applying is refused with the same
  // message as for a damaged file.
  s.fullScreenBitsPerPixel = 0;
  LogCapture log;
  EXPECT_FALSE(ResolutionSetSettings());
  EXPECT_TRUE(log.Contains("Bad resolution values"));
}

// The default is 1920 x 1040 x 32. The mode 1920 x 1080 is 40 lines away, 1920 x 1200 is 160 lines
// away, and the 1280 modes differ by 640 columns. PLAY stores and applies the mode itself, so the
// height becomes 1080.
TEST_F(Resolution, FirstStartPreselectsTheModeNearestTheWorkAreaAndPlaySavesIt) {
  g_script = [](plat::Dialog* d) { plat::test::Click(d, kPlay); };
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_EQ(g_seen.version, "Version 1.60");
  EXPECT_EQ(g_seen.modes, (std::vector<std::string>{"1280 x 1024 x 16", "1280 x 1024 x 32",
                                                     "1920 x 1080 x 32", "1920 x 1200 x 32"}));
  EXPECT_EQ(g_seen.modeSelected, 2) << "1920 x 1080 x 32 is nearest 1920 x 1040 x 32";
  EXPECT_EQ(g_seen.levels, (std::vector<std::string>{"Off", "2x2", "4x4"}));
  const std::string f = ReadBack();
  ASSERT_EQ(f.size(), RESOLUTION_FILE_SIZE);
  EXPECT_EQ(At<u8>(f, 20), 0);
  EXPECT_EQ(At<i32>(f, 44), 1920);
  EXPECT_EQ(At<i32>(f, 48), 1080);
  EXPECT_EQ(g_EngWindowDefaultSettings.height, 1080);
}

// Leaving with Escape returns -1 and drops the choice of windowed mode; no file is made, not even
// one with the defaults.
TEST_F(Resolution, EscapeEndsWithoutWritingAnything) {
  g_script = [](plat::Dialog* d) {
    plat::test::Click(d, kWindowed);
    plat::test::Key(d, plat::VK_ESCAPE);
  };
  EXPECT_EQ(ResolutionDoDialog(), -1);
  EXPECT_FALSE(EngFileExists(File().c_str()));
}

TEST_F(Resolution, WindowedEmptiesTheModeListAndFullscreenFillsItAgain) {
  // Static so that the script, which cannot capture, can keep a picture of each state.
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
  // A window has no mode of its own to take levels from, so the desktop row's two are shown
  // instead of the three of the preselected mode.
  EXPECT_EQ(windowed.levels.size(), 2u) << "the desktop's levels";
  EXPECT_EQ(fullscreen.modes.size(), 4u);
  EXPECT_TRUE(fullscreen.modesEnabled);
  EXPECT_EQ(At<u8>(ReadBack(), 20), 0);
}

TEST_F(Resolution, WithoutDisplayModesOnlyWindowedCanPlay) {
  g_EngResModeCount = 0;
  static bool playBefore, playAfter;
  g_script = [](plat::Dialog* d) {
    playBefore = plat::DialogIsEnabled(d, kPlay);
    // If this click were accepted, the dialog would end here in full-screen mode: playAfter would
    // stay false and the saved flag would be 0.
    plat::test::Click(d, kPlay);  // refused while disabled
    plat::test::Click(d, kWindowed);
    playAfter = plat::DialogIsEnabled(d, kPlay);
    plat::test::Click(d, kPlay);
  };
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_FALSE(playBefore);
  EXPECT_TRUE(playAfter);
  EXPECT_EQ(At<u8>(ReadBack(), 20), 1);
}

TEST_F(Resolution, TheListsChoicesAreStored) {
  g_script = [](plat::Dialog* d) {
    // The mode is chosen first because the list of levels depends on it. List position 2 is stored
    // as the level 4, not as the position.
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
  EXPECT_EQ(At<i32>(f, 68), 4);
  EXPECT_EQ(At<i32>(f, 144), 0);
  EXPECT_EQ(At<u8>(f, 148), 0);
  EXPECT_EQ(program_.GetGpuSyncMethod(), -1);
}

TEST_F(Resolution, LinkAndHelpButtons) {
  std::vector<std::string> opened;
  plat::test::SetShellRecorder(&opened);
  g_script = [](plat::Dialog* d) {
    // Three buttons open pages in the order clicked, while the help button shows one message box
    // instead. The dialog stays open through all four, so Escape is needed to end it.
    for (int id : {kHomePage, kForums, kBoardGame, kAntiAliasingHelp}) plat::test::Click(d, id);
    plat::test::Key(d, plat::VK_ESCAPE);
  };
  EXPECT_EQ(ResolutionDoDialog(), -1);
  EXPECT_EQ(opened, (std::vector<std::string>{"https://home.test/", "https://forums.test/",
                                              "https://board.test/"}));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].icon, plat::kIconNone);
}

// The internet test runs at the first PLAY of a new settings file, not at the next start, and
// again once a file of another program version was loaded. Its boxes come in the given order
// and its network share is reached through the hook with the address and port settings.
TEST_F(Resolution, TheInternetTestRunsOnceAndAgainAfterAnOlderProgramsFile) {
  // Static because the hook is a plain function pointer; cleared so that a repeated run starts
  // empty.
  static std::vector<std::string> network;
  network.clear();
  ResolutionHooks hooks;
  hooks.internetTestNetwork = [](const char* address, u16 port) {
    network.push_back(std::string(address) + ":" + std::to_string(port));
  };
  ResolutionSetHooks(&hooks);
  tess::test::LoopbackHttpServer script(200, "Tessaron 1.60 is the latest version.");
  // The environment variables lead the web request to the local server and give the network hook
  // its address and port, so the test needs no outside connection.
  tess::test::ScopedEnv web("TESSARON_WEB_SERVER", script.url("").c_str());
  tess::test::ScopedEnv address("TESSARON_INTERNET_TEST_ADDRESS", "127.0.0.1");
  tess::test::ScopedEnv port("TESSARON_INTERNET_TEST_PORT", "40123");
  g_script = [](plat::Dialog* d) { plat::test::Click(d, kPlay); };
  LogCapture log;
  EXPECT_EQ(ResolutionDoDialog(), 1);
  std::vector<std::string> texts;
  for (const auto& b : g_boxes) {
    EXPECT_EQ(b.title, "Internet Test");
    texts.push_back(b.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Preforming an internet test in order to enable network games.",
                       "If your firewall system pops up a message, be sure to choose   ALLOW  ",
                       "Internet Test Completed"}));
  EXPECT_EQ(script.requests(), 1);
  EXPECT_NE(script.lastRequest().find("GET /cgi-bin/common/updater/CheckVersionV2.cgi HTTP"),
            std::string::npos);
  EXPECT_TRUE(log.Contains("Internet test: Internet Test Ok"));
  EXPECT_EQ(network, (std::vector<std::string>{"127.0.0.1:40123"}));
  // The finished state is saved in the file, and that is what keeps the next start from testing
  // again.
  EXPECT_EQ(At<u8>(ReadBack(), 312), RESOLUTION_TEST_DONE);

  g_boxes.clear();
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(network.size(), 1u);

  // Changes just the program version at offset 4. The layout version at offset 0 still matches, so
  // the file is accepted, but coming from another program version it causes all three boxes and
  // the network share to run again.
  std::string f = ReadBack();
  const f32 older = 1.5f;
  memcpy(&f[4], &older, sizeof older);
  tess::test::WriteFile(File(), f);
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_EQ(g_boxes.size(), 3u);
  EXPECT_EQ(network.size(), 2u);
  EXPECT_EQ(At<u8>(ReadBack(), 312), RESOLUTION_TEST_DONE);
  // The hooks are a local variable, so they are taken back before it goes away.
  ResolutionSetHooks(nullptr);
}

// The other program types keep their state in the second byte; a failed read is only logged.
TEST_F(Resolution, TheInternetTestOfAnotherProgramTypeAndAFailedRead) {
  // Sets up again as program type 2, so the first state byte must keep its 0xFF.
  ResolutionSetup(8, 2, 1.6f, 1.5f, Link, 0, 0, 0, 0);
  g_script = [](plat::Dialog* d) { plat::test::Click(d, kPlay); };
  LogCapture log;
  EXPECT_EQ(ResolutionDoDialog(), 1);
  EXPECT_TRUE(log.Contains("Internet test: Could not read result from the URL"));
  const std::string f = ReadBack();
  EXPECT_EQ(At<u8>(f, 312), 0xFF);
  // A read that failed still marks the test as done, so it will not be repeated at the next start.
  EXPECT_EQ(At<u8>(f, 313), RESOLUTION_TEST_DONE);
}

TEST_F(Resolution, AFailedSaveSaysSoAndKeepsTheLastFile) {
  ResolutionSaveSettings();
  const std::string before = ReadBack();
  // Makes the live settings differ from the saved file, so a save that got through would change
  // its bytes.
  ResolutionGet()->windowed = 1;
  for (plat::ReplaceResult stage : {plat::ReplaceResult::kCreateFailed,
                                    plat::ReplaceResult::kWriteFailed}) {
    // Fails one replacement at the given stage. A failure to create and a failure to write have
    // boxes of their own, and after both the earlier file must be the same byte for byte.
    plat::test::FailNextReplace(stage);
    ResolutionSaveSettings();
  }
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0].title, "Problem Creating to Resolution File");
  EXPECT_EQ(g_boxes[0].text, "Could not create file  " + File() +
                                 "  . \n\n Ensure the disk is not full and has writing permission.");
  EXPECT_EQ(g_boxes[0].icon, plat::kIconExclamation);
  EXPECT_EQ(g_boxes[1].title, "Problem Writing to Resolution File");
  EXPECT_EQ(g_boxes[1].text, "Could not write to file  " + File() + "  .");
  EXPECT_EQ(ReadBack(), before);
}

TEST_F(Resolution, NotSetUpNothingRuns) {
  // A first argument of 0 leaves the module not set up. The dialog then returns 0, as distinct
  // from 1 for PLAY and -1 for Escape, and loading fails with a log line.
  ResolutionSetup(0, 0, 1.6f, 1.5f, Link, 0, 0, 0, 0);
  LogCapture log;
  EXPECT_EQ(ResolutionDoDialog(), 0);
  EXPECT_FALSE(ResolutionLoadSettings());
  EXPECT_TRUE(log.Contains("Module not setup"));
}

}  // namespace
