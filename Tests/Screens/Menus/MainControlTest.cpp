#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Platform/PlatShell.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Services/Users.h"
#include "Tests/Screens/ScreensFixture.h"

namespace {
using tess::test::LogCapture;
using tess::test::ScreensTest;

class MainScreen : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ASSERT_TRUE(UserNew("Ann", "Wales"));
    ScreensSetCurrentAndStart(g_ScreenMain);
    ASSERT_EQ(ScreensGetCurrent(), g_ScreenMain);
  }
  void Press(MainButton which) { ClickButton(MainGetButton(which)); }
};

TEST_F(MainScreen, WelcomesThePlayerAndShowsTheVersion) {
  EXPECT_STREQ(MainGetButton(MAIN_WELCOME)->GetTextP(), "Welcome, Ann.");
  EXPECT_STREQ(MainGetButton(MAIN_VERSION)->GetTextP(), "Version 1.60");
  EXPECT_EQ(gvars.gameType, GAME_IDLE);
  for (i32 b = 0; b < MAIN_BUTTON_COUNT; ++b) EXPECT_TRUE(MainGetButton(MainButton(b))->shown);
  EXPECT_STREQ(MainGetButton(MAIN_STATS)->GetTextP(), "Highest Solo Game Score: 0");
}

// The game buttons start the game they name and leave the menus for the game view.
TEST_F(MainScreen, GameButtonsStartTheirGames) {
  const struct {
    MainButton button;
    i32 gameType;
  } games[] = {{MAIN_TUTORIAL, GAME_TUTORIAL},
               {MAIN_SOLO_GAME, GAME_SOLO},
               {MAIN_SINGLE_GAME, GAME_COMPUTER}};
  for (const auto& g : games) {
    SCOPED_TRACE(g.gameType);
    if (!EngScreenIsStarted()) ScreensSetCurrentAndStart(g_ScreenMain);
    Press(g.button);
    EXPECT_EQ(gvars.gameType, g.gameType);
    EXPECT_FALSE(EngScreenIsStarted());
    EXPECT_FALSE(mw->IsOn());
    EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  }
  // Back from the game, the menu is the menu again.
  ScreensStart();
  EXPECT_EQ(gvars.gameType, GAME_IDLE);
}

TEST_F(MainScreen, ButtonsLeadToTheirScreens) {
  Press(MAIN_OPTIONS);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenOptions);
  ScreensGoto(g_ScreenMain);
  Press(MAIN_ABOUT);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenAbout);
  ScreensGoto(g_ScreenMain);
  // The Player button saves the profile and goes back to the player screens.
  Press(MAIN_PLAYER);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUsers);
  EXPECT_EQ(tess::test::ReadFile(UserFile("Ann")).size(), 696u);
}

TEST_F(MainScreen, NetworkPlayNeedsASoloScoreOfTen) {
  UserProfile.bestSoloScore = 9;
  Press(MAIN_MP_GAME);
  EXPECT_EQ(
      PopupText().rfind("You must score at least 10 points in a solo game to play online.", 0), 0u);
  AnswerPopup("OK");
  EXPECT_FALSE(mw->IsPopupOpen());
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  UserProfile.bestSoloScore = 10;
  Press(MAIN_MP_GAME);  // the entry into network play asks its first question
  EXPECT_EQ(PopupText().rfind("\nUse the Quorvane server", 0), 0u);
  EXPECT_TRUE(EngScreenIsStarted());
}

// A stored player whose country the table does not know (made before a country was required)
// chooses one on the Country screen before a network game, which would refuse the player.
TEST_F(MainScreen, NetworkPlayAsksAPlayerWithoutACountryOfTheTableForOne) {
  ASSERT_TRUE(UserNew("Gus", "(Unknown Country)"));
  UserProfile.bestSoloScore = 10;
  Press(MAIN_MP_GAME);
  ASSERT_EQ(ScreensGetCurrent(), g_ScreenCountry);
  EXPECT_FALSE(mw->IsPopupOpen());
  Button("Country", "MainWin", "Country")->PanelSetPos(173, 2, 2);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_STREQ(UserProfile.country, "Scotland");
  EXPECT_FALSE(tess::test::ReadFile(UserFile("Gus")).empty());
  Press(MAIN_MP_GAME);
  EXPECT_EQ(PopupText().rfind("\nUse the Quorvane server", 0), 0u);
}

// Exit ends the program when the frame is over, not inside the click: the toolkit that runs
// the click must outlive it.
TEST_F(MainScreen, ExitEndsTheProgramAfterTheFrame) {
  EngProgram program;
  g_EngFramesPerSecond = 0;  // no fade frames
  Press(MAIN_EXIT);
  EXPECT_EQ(program.quit, 1);
  EXPECT_EQ(g_EngProgram, &program);
  EXPECT_TRUE(mw->IsOn());
  g_EngProgram = nullptr;
}

// After the notice, the rules document is opened from the program's data folder, joined
// with '/'.
TEST_F(MainScreen, RulesOpenTheDocument) {
  tess::test::TempDir dir;
  std::filesystem::create_directory(dir.file("Data"));
  tess::test::WriteFile(dir.file("Data/1040.pdf"), "%PDF-1.4");
  std::string saved = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  std::vector<std::string> opened;
  plat::test::SetShellRecorder(&opened);
  Press(MAIN_RULES);
  EXPECT_NE(PopupText().find("PDF reader"), std::string::npos);
  EXPECT_TRUE(opened.empty());
  AnswerPopup("OK");
  plat::test::SetShellRecorder(nullptr);
  std::filesystem::current_path(saved);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], std::filesystem::canonical(dir.file("Data/1040.pdf")).string());
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
}

// The ticker's lines over the fading cycle (5 s a line), on the frame clock.
std::vector<std::string> TickerLines(f64 seconds) {
  std::vector<std::string> lines;
  g_EngFrameTime = 1.0f / 60;
  for (f64 t = 0; t < seconds; t += 1.0 / 60) {
    g_EngMiscCurrentTime += 1.0 / 60;
    MainControlTickCB();
    std::string line = MainGetButton(MAIN_STATS)->GetTextP();
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  }
  return lines;
}

TEST_F(MainScreen, TickerOfANewPlayerSkipsWhatIsNotThere) {
  std::vector<std::string> lines = TickerLines(21);
  const std::vector<std::string> expected = {
      "Highest Solo Game Score: 0", "Number of Solo Games Completed: 0", "Internet Games Played: 0",
      "LAN Games Played: 0", "Highest Solo Game Score: 0"};
  EXPECT_EQ(lines, expected);
}

TEST_F(MainScreen, TickerLinesOfResults) {
  const struct {
    i32 step;
    const char* line;
  } rows[] = {{2, "Internet Games Won: 3 out of 5"},
              {3, "Best Internet Win: 40 - 12 against Bo "},
              {5, "LAN Games Won: 0 out of 2"},
              {7, "Worst LAN Loss: 3 - 30 against Cy "}};
  UserProfile.internetGamesPlayed = 5;
  UserProfile.internetGamesWon = 3;
  UserProfile.bestInternetWin = {40, 12, "Bo"};
  UserProfile.lanGamesPlayed = 2;
  UserProfile.worstLanLoss = {3, 30, "Cy"};
  char line[128];
  for (const auto& r : rows) {
    MainControlTickerLine(r.step, line, sizeof line);
    EXPECT_STREQ(line, r.line);
  }
  // With internet games but no worst loss named, line 4 is skipped; so is the best LAN win.
  EXPECT_EQ(MainControlTickerStep(3), 3);
  EXPECT_EQ(MainControlTickerStep(4), 5);
  EXPECT_EQ(MainControlTickerStep(6), 7);
  EXPECT_EQ(MainControlTickerStep(7), 7);
  UserProfile.internetGamesPlayed = 0;
  EXPECT_EQ(MainControlTickerStep(3), 5);
}
}  // namespace
