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
#include "Engine/EngMisc.h"
#include "Engine/EngScreen.h"
#include "Engine/EngWindow.h"
#include "Game/TessaronGameVars.h"
#include "Platform/PlatMsgBox.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Tests/Support/GlDrivers.h"
#include "Tests/Support/TestSupport.h"

namespace {

std::vector<std::string> g_boxes;

int RecordBox(const plat::test::MsgBoxCall& call) {
  g_boxes.push_back(call.title);
  return 0;
}

class ProgramStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(TESS_PROGRAM_DIR), 0);
    setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
    g_boxes.clear();
    plat::test::SetMsgBoxResponder(RecordBox);
  }
  void TearDown() override {
    plat::test::SetMsgBoxResponder(nullptr);
    unsetenv("TESSARON_PROFILE_PASSWORD");
  }
  std::string Log() const {
    return tess::test::ReadFile(home_.path() + "/Quorvane/Tessaron/LogFile.txt");
  }
  tess::test::TempDir home_;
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
  static Program* Make() { return new CountedProgram(); }
  bool Tick() override {
    const bool result = Program::Tick();
    if (frames++ == 0) startedAtFirstFrame = started;
    if (frames == 40) {
      startedAtLast = started;
      gameTypeAtLast = gvars.gameType;
      screenAtLast = EngScreenIsStarted() ? ScreensGetCurrent() : -1;
      usersButtonAtLast = MenuLayoutGetButton(&kUsersLayout, "New") != nullptr;
      SetQuitFlag();
    }
    return result;
  }
};

TEST_F(ProgramStart, TheFirstFramesAreDarkThenTheUsersScreenShows) {
  if (!tess::test::LoadAndPinGlDrivers()) GTEST_SKIP() << "no video or no GL";
  EXPECT_EQ(ProgramRunMain(CountedProgram::Make, ""), 0);
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_FALSE(CountedProgram::startedAtFirstFrame) << "0.2 s of black frames first";
  EXPECT_TRUE(CountedProgram::startedAtLast);
  EXPECT_NE(CountedProgram::gameTypeAtLast, GAME_COMPUTER) << "no game before a player is chosen";
  EXPECT_EQ(CountedProgram::screenAtLast, g_ScreenUsers);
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

}  // namespace
