// The entry point's steps on the offscreen driver: a failing start-up says so in the log and
// in the engine's error box; a good one reaches its first frame dark, then fades the menus in
// at the Users screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Engine/Core/Debug.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Platform/Gfx/GfxPrefetch.h"
#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/PlatKeys.h"
#include "Platform/PlatMsgBox.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Services/Users.h"
#include "Tests/Support/GlDrivers.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"

namespace {

std::vector<std::string> g_boxes;
std::vector<std::string> g_boxTexts;

int RecordBox(const plat::test::MsgBoxCall& call) {
  g_boxes.push_back(call.title);
  g_boxTexts.push_back(call.text);
  return 0;
}

// The start-up dialog answered as a player who wants a window: Windowed, then PLAY.
void PlayWindowed(plat::Dialog* dialog) {
  plat::test::Click(dialog, 1002);
  plat::test::Click(dialog, 1000);
}

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(TESS_PROGRAM_DIR), 0);
    setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
    // A run before this one in the process may have left lines queued for a log to come.
    debug_test::ResetToProgramStart();
    tess::test::FreshProgramRun();
    g_boxes.clear();
    g_boxTexts.clear();
    plat::test::SetMsgBoxResponder(RecordBox);
    plat::test::SetDialogResponder(PlayWindowed);
  }
  void TearDown() override {
    plat::test::SetMsgBoxResponder(nullptr);
    plat::test::SetDialogResponder(nullptr);
    unsetenv("TESSARON_PROFILE_PASSWORD");
  }
  std::string Log() const {
    return tess::test::ReadFile(home_.path() + "/Quorvane/Tessaron/LogFile.txt");
  }
  tess::test::TempDir home_;
  // The first PLAY's internet test reads the version-check script of the tests' own.
  tess::test::LoopbackHttpServer web_{200, "Tessaron 1.60 is the latest version."};
  tess::test::ScopedEnv webServer_{"TESSARON_WEB_SERVER", web_.url("").c_str()};
  tess::test::ScopedEnv scriptsServer_{"TESSARON_WEB_SCRIPTS_SERVER", web_.url("").c_str()};
};

TEST_F(ProgramStart, AFailingInitShowsErrorRunningProgram) {
  setenv("TESSARON_PROFILE_PASSWORD", "", 1);  // the cipher refuses an empty password
  EXPECT_EQ(ProgramRunMain(nullptr, ""), 1);
  EXPECT_EQ(g_boxes, (std::vector<std::string>{"Error Running Program"}));
}

// Stops its own frame loop after a number of frames, remembering what they showed.
class CountedProgram : public Program {
 public:
  static inline i32 frames = 0;
  static inline bool startedAtFirstFrame = true;
  static inline bool startedAtLast = false;
  static inline i32 gameTypeAtLast = 0;
  static inline i32 screenAtLast = -1;
  static inline bool usersButtonAtLast = false;
  static inline bool splashAtLast = false;
  // Each program counts its own frames: nothing is read of an earlier run in the process.
  CountedProgram() {
    frames = 0;
    startedAtFirstFrame = true;
    startedAtLast = false;
    gameTypeAtLast = 0;
    screenAtLast = -1;
    usersButtonAtLast = false;
    splashAtLast = false;
  }
  static Program* Make() { return new CountedProgram(); }
  bool Tick() override {
    const bool result = Program::Tick();
    if (frames++ == 0) startedAtFirstFrame = started;
    if (frames == 40) {
      startedAtLast = started;
      gameTypeAtLast = gvars.gameType;
      screenAtLast = EngScreenIsStarted() ? ScreensGetCurrent() : -1;
      usersButtonAtLast = MenuLayoutGetButton(&kUsersLayout, "New") != nullptr;
      splashAtLast = SplashIsOn();
      SetQuitFlag();
    }
    return result;
  }
};

TEST_F(ProgramStart, TheFirstFramesAreDarkThenTheUsersScreenShows) {
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  EXPECT_EQ(ProgramRunMain(CountedProgram::Make, ""), 0);
  // The first start's internet test, its three boxes answered by the test.
  EXPECT_EQ(g_boxes, (std::vector<std::string>(3, "Internet Test")));
  EXPECT_EQ(web_.requests(), 2) << "the version script and the public address";
  EXPECT_FALSE(CountedProgram::startedAtFirstFrame) << "0.2 s of black frames first";
  EXPECT_TRUE(CountedProgram::startedAtLast);
  EXPECT_NE(CountedProgram::gameTypeAtLast, GAME_COMPUTER) << "no game before a player is chosen";
  EXPECT_EQ(CountedProgram::screenAtLast, g_ScreenUsers);
  EXPECT_TRUE(CountedProgram::splashAtLast) << "the splash behind the Users screen";
  EXPECT_FALSE(SplashIsOn()) << "stopped with the program";
  const std::string log = Log();
  EXPECT_NE(log.find("Game Version 1.60"), std::string::npos);
  EXPECT_NE(log.find("Architecture: PC"), std::string::npos);
  // The sound device may be missing where the tests run; the program then goes on silent.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("( ") == std::string::npos) continue;
    const bool sound = line.find("Sound") != std::string::npos || line.find("sound") != std::string::npos;
    EXPECT_TRUE(sound) << "a failure logged: " << line;
  }
}

// The pictures decoded ahead of the start-up are the ones it loads up to its first frame:
// none is loaded that the program's list lacks, and the list names none that is not loaded.
TEST_F(ProgramStart, ThePicturesDecodedAheadAreThoseTheFirstFrameNeeds) {
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  ASSERT_EQ(ProgramRunMain(CountedProgram::Make, ""), 0);
  const plat::gfx::ImagePrefetchReport report = plat::gfx::ImagePrefetchLastReport();
  EXPECT_EQ(report.missed, std::vector<std::string>{}) << "loaded, not in the list";
  EXPECT_EQ(report.unused, std::vector<std::string>{}) << "in the list, not loaded";
  EXPECT_GT(report.listed, 0u);
  EXPECT_EQ(report.taken, report.listed);
}

// The program ends with its menus on; one made again in the same process (as the tests do)
// starts its screens afresh rather than finding them started over the old toolkit.
TEST_F(ProgramStart, AProgramMadeAgainBuildsItsScreensAgain) {
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  for (i32 run = 0; run < 2; run++) {
    EXPECT_EQ(ProgramRunMain(CountedProgram::Make, ""), 0);
    EXPECT_EQ(CountedProgram::screenAtLast, g_ScreenUsers) << "run " << run;
    EXPECT_TRUE(CountedProgram::usersButtonAtLast) << "run " << run;
    EXPECT_FALSE(EngScreenIsStarted()) << "the screens stopped with the program, run " << run;
  }
}

// A player made in one run is the one the next run's Users screen offers to continue with:
// the start-up settings file in the per-user folder remembers the name between the runs.
class RememberingProgram : public Program {
 public:
  static inline bool makePlayer = false;
  static inline std::string continueText;
  static inline bool continueShown = false;
  static Program* Make() { return new RememberingProgram(); }
  bool Tick() override {
    const bool result = Program::Tick();
    if (++frames_ < 40) return result;
    if (makePlayer) {
      // What the new-player screen's Continue does, twice: with two players on disk only the
      // remembered name can pick one.
      for (const char* name : {"Cleo Dane", "Abe Rowe", "Cleo Dane"}) {
        UserNew(name, "Canada");
        UserSave();
      }
    } else if (MWinButton* b = MenuLayoutGetButton(&kUsersLayout, "Continue")) {
      continueText = b->GetTextP();
      continueShown = b->shown != 0;
    }
    SetQuitFlag();
    return result;
  }

 private:
  i32 frames_ = 0;
};

TEST_F(ProgramStart, TheNextRunOffersToContinueWithTheLastPlayer) {
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  RememberingProgram::makePlayer = true;
  ASSERT_EQ(ProgramRunMain(RememberingProgram::Make, ""), 0);
  RememberingProgram::makePlayer = false;
  ASSERT_EQ(ProgramRunMain(RememberingProgram::Make, ""), 0);
  EXPECT_EQ(RememberingProgram::continueText, "Continue Player: Cleo Dane");
  EXPECT_TRUE(RememberingProgram::continueShown);
  const std::string settings =
      tess::test::ReadFile(home_.path() + "/Quorvane/Tessaron/Resolution.dat");
  ASSERT_EQ(settings.size(), 344u);
  EXPECT_STREQ(settings.c_str() + 316, "Cleo Dane");
  EXPECT_EQ(settings[20], 1) << "the dialog's Windowed choice";
}

// Settings that cannot be saved (a folder stands where their file goes) are told once, with
// the file's path, and the program goes on: the players made are saved, and neither a player
// change nor the device's tear-down at the end comes back into the save through its box.
TEST_F(ProgramStart, SettingsThatCannotBeSavedAreToldOnceAndTheProgramGoesOn) {
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  const std::string folder = home_.path() + "/Quorvane/Tessaron";
  std::filesystem::create_directories(folder + "/Resolution.dat/in the way");
  RememberingProgram::makePlayer = true;
  EXPECT_EQ(ProgramRunMain(RememberingProgram::Make, ""), 0);
  RememberingProgram::makePlayer = false;
  // Other boxes may come (the first-run internet test is due again while nothing is saved).
  std::vector<std::string> saveBoxes;
  for (size_t i = 0; i < g_boxes.size(); ++i)
    if (g_boxes[i].find("Resolution File") != std::string::npos) saveBoxes.push_back(g_boxTexts[i]);
  ASSERT_EQ(saveBoxes.size(), 1u);
  EXPECT_EQ(saveBoxes[0], "Could not write to file  " + folder + "/Resolution.dat  .");
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Users/Cleo Dane.usr"));
}

// The language file's faults reach the per-user log (the log is set up before the file is
// read): a copy of the program's folder whose language file has a bad line, the start-up
// dialog closed at once.
TEST_F(ProgramStart, TheLanguageFilesFaultsReachTheLog) {
  // The display modes' probe opens a GL context: its driver stays loaded, so what it keeps at
  // exit is named and suppressed as the other program tests' is.
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  tess::test::TempDir program;
  namespace fs = std::filesystem;
  const fs::path data = fs::path(TESS_PROGRAM_DIR) / "Data";
  fs::create_directories(program.path() + "/Data/Languages");
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.path().filename() != "Languages")
      fs::create_symlink(entry.path(), program.path() + "/Data/" + entry.path().filename().string());
  const std::string english =
      tess::test::ReadFile((data / "Languages" / "English.txt").string()) + "no separator here\n";
  tess::test::WriteFile(program.path() + "/Data/Languages/English.txt", english);
  ASSERT_EQ(chdir(program.path().c_str()), 0);
  plat::test::SetDialogResponder([](plat::Dialog* d) { plat::test::Key(d, plat::VK_ESCAPE); });
  EXPECT_EQ(ProgramRunMain(nullptr, ""), 0);
  ASSERT_EQ(chdir(TESS_PROGRAM_DIR), 0);
  EXPECT_NE(Log().find("ParseLang: Invalid token in line <no separator here>"), std::string::npos)
      << Log();
}

}  // namespace
