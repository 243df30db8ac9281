// The five small menu screens' controls with the toolkit on and no display: where each button
// leads, Escape on each, the pause of a running game and its way back, the About screen's
// hidden version, and the Graphics screen's pickers writing into the current profile.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngScreen.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Platform/PlatMsg.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/Menus/SmallMenusControl.h"
#include "Services/UserProfile.h"
#include "Services/Users.h"
#include "Tests/Screens/ScreensFixture.h"

namespace {
using tess::test::LogCapture;
using tess::test::ScreensTest;

class SmallMenus : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    ASSERT_TRUE(UserNew("Ann", "Wales"));
    ScreensSetCurrentAndStart(g_ScreenMain);
  }
  void TearDown() override {
    GraphicsControlReleasePreview();
    ScreensTest::TearDown();
  }
  void Press(const MenuScreenLayout& layout, const char* id) {
    ClickButton(MenuLayoutGetButton(&layout, id));
  }
  // Escape as the toolkit gets it: its window's escape button is pressed on the next tick.
  void Escape() {
    EngKeyStateTable[plat::VK_ESCAPE] = 2;
    mw->HandleInput(MWIN_EVENT_KEY_DOWN, plat::VK_ESCAPE, 0);
    mw->ProcessQueueMessages();
  }
  // A solo game under way, left with Escape from the game view (which asks for the Pause
  // screen, as the turn flow's tests show).
  void PauseASoloGame() {
    gvars.gameType = GAME_SOLO;
    gvars.gameOver = 0;
    ScreensStop();
    GameLeaveGameScreen(GAME_LEAVE_PAUSE);
    ASSERT_EQ(ScreensGetCurrent(), g_ScreenPause);
    ASSERT_TRUE(EngScreenIsStarted());
  }
};

// Controls and Graphics go back to whichever screen led to them; Back and Escape leave.
TEST_F(SmallMenus, EachScreenGoesBackWhereItCameFrom) {
  const struct {
    const char* from;
    const MenuScreenLayout* layout;
    const char* button;
    i32* screen;
  } ways[] = {{"Options", &kOptionsLayout, "Controls", &g_ScreenControls},
              {"Options", &kOptionsLayout, "Graphics", &g_ScreenGraphics},
              {"Pause", &kPauseLayout, "Controls", &g_ScreenControls},
              {"Pause", &kPauseLayout, "Graphics", &g_ScreenGraphics}};
  for (const auto& w : ways) {
    SCOPED_TRACE(std::string(w.from) + " " + w.button);
    const i32 from = w.layout == &kOptionsLayout ? g_ScreenOptions : g_ScreenPause;
    ScreensGoto(from);
    Press(*w.layout, w.button);
    EXPECT_EQ(ScreensGetCurrent(), *w.screen);
    Escape();
    EXPECT_EQ(ScreensGetCurrent(), from);
    Press(*w.layout, w.button);
    Press(*w.screen == g_ScreenControls ? kControlsLayout : kGraphicsLayout, "Back");
    EXPECT_EQ(ScreensGetCurrent(), from);
  }
  ScreensGoto(g_ScreenMain);
  ScreensGoto(g_ScreenOptions);
  Press(kOptionsLayout, "Back");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  ScreensGoto(g_ScreenOptions);
  Escape();
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
}

TEST_F(SmallMenus, AboutHidesItsVersionAndGoesBack) {
  ClickButton(MainGetButton(MAIN_ABOUT));
  ASSERT_EQ(ScreensGetCurrent(), g_ScreenAbout);
  EXPECT_FALSE(MenuLayoutGetButton(&kAboutLayout, "Version")->shown);
  EXPECT_TRUE(MenuLayoutGetButton(&kAboutLayout, "GameTitle")->shown);
  Press(kAboutLayout, "Back");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  ClickButton(MainGetButton(MAIN_ABOUT));
  Escape();
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
}

// Escape in a running local game pauses it; Escape or Resume there goes back to the game and
// the Escape that did it does not pause the game again.
TEST_F(SmallMenus, PauseResumesTheGameWithEscapeOrResume) {
  for (const char* how : {"Escape", "Resume"}) {
    SCOPED_TRACE(how);
    PauseASoloGame();
    if (std::string(how) == "Escape") {
      Escape();
    } else {
      EngKeyStateTable[plat::VK_ESCAPE] = 2;
      Press(kPauseLayout, "Resume");
    }
    EXPECT_FALSE(EngScreenIsStarted()) << "back in the game view";
    EXPECT_FALSE(mw->IsOn());
    EXPECT_EQ(EngKeyStateTable[plat::VK_ESCAPE], 0);
    EXPECT_EQ(gvars.gameType, GAME_SOLO) << "the game goes on";
    ScreensStart();
  }
}

TEST_F(SmallMenus, QuitAbandonsTheGameForTheMainScreen) {
  PauseASoloGame();
  Press(kPauseLayout, "Quit");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_EQ(gvars.gameType, GAME_IDLE);
}

TEST_F(SmallMenus, PauseShowsTheRulesNotice) {
  PauseASoloGame();
  Press(kPauseLayout, "Rules");
  EXPECT_NE(PopupText().find("PDF reader"), std::string::npos);
  AnswerPopup("CANCEL");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenPause);
}

// The Online buttons lead to the network options.
TEST_F(SmallMenus, OnlineLeadsToTheNetworkOptions) {
  for (i32 screen : {g_ScreenOptions, g_ScreenPause}) {
    ScreensGoto(screen);
    Press(screen == g_ScreenOptions ? kOptionsLayout : kPauseLayout, "Online");
    EXPECT_EQ(ScreensGetCurrent(), g_ScreenOnline);
  }
}

// The pickers write straight into the profile, which keeps them in its file.
TEST_F(SmallMenus, GraphicsPickersEditTheProfileColours) {
  ScreensGoto(g_ScreenOptions);
  Press(kOptionsLayout, "Graphics");
  const struct {
    const char* id;
    const f32* colour;
  } pickers[] = {{"BgCol", UserProfile.backgroundColour},
                 {"Chat1Col", UserProfile.ownChatColour},
                 {"Chat2Col", UserProfile.opponentChatColour}};
  f32 value = 0.25f;
  for (const auto& p : pickers) {
    SCOPED_TRACE(p.id);
    MenuLayoutGetButton(&kGraphicsLayout, p.id)->ColourSetFloat(value, 0.5f, 0.75f, true);
    EXPECT_FLOAT_EQ(p.colour[0], value);
    EXPECT_FLOAT_EQ(p.colour[1], 0.5f);
    EXPECT_FLOAT_EQ(p.colour[2], 0.75f);
    value += 0.125f;
  }
  UserSave();
  UserProfile = UserProfileRecord{};
  ASSERT_TRUE(UserLoad("Ann", 0, nullptr));
  EXPECT_FLOAT_EQ(UserProfile.backgroundColour[0], 0.25f);
  EXPECT_FLOAT_EQ(UserProfile.ownChatColour[0], 0.375f);
  EXPECT_FLOAT_EQ(UserProfile.opponentChatColour[2], 0.75f);
}

}  // namespace
