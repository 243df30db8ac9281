// The entry point's steps on the offscreen driver: a failing start-up says so in the log and
// in the engine's error box; a good one reaches its first frame dark, then fades the menus in
// at the Users screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "App/Program.h"
#include "Engine/Core/EngMisc.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/PlatMsgBox.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/Splash.h"
#include "Services/Users.h"
#include "Tests/Support/GlDrivers.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TestSupport.h"

namespace {

std::vector<std::string> g_boxes;

int RecordBox(const plat::test::MsgBoxCall& call) {
  g_boxes.push_back(call.title);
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
    g_boxes.clear();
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
  if (!tess::test::LoadAndPinGlDrivers()) GTEST_SKIP() << "no video or no GL";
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

// The program ends with its menus on; one made again in the same process (as the tests do)
// starts its screens afresh rather than finding them started over the old toolkit.
TEST_F(ProgramStart, AProgramMadeAgainBuildsItsScreensAgain) {
  if (!tess::test::LoadAndPinGlDrivers()) GTEST_SKIP() << "no video or no GL";
  for (i32 run = 0; run < 2; run++) {
    CountedProgram::frames = 0;
    CountedProgram::usersButtonAtLast = false;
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
  if (!tess::test::LoadAndPinGlDrivers()) GTEST_SKIP() << "no video or no GL";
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

}  // namespace
