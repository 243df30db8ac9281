#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Engine/Window/EngScreen.h"
#include "Platform/PlatTime.h"
#include "Screens/Screens.h"
#include "Screens/Players/UserScreens.h"
#include "Services/Country.h"
#include "Services/Users.h"
#include "Tests/Screens/ScreensFixture.h"

namespace {
using tess::test::LogCapture;
using tess::test::ScreensTest;

// The player screens on the settable clock (the timed messages wait on it), in a locale whose
// country is the United States.
class PlayerScreens : public ScreensTest {
 protected:
  void SetUp() override {
    plat::test::SetClock(&clock_);
    for (const char* v : {"LC_ALL", "LC_ADDRESS", "LC_MESSAGES", "LANG"}) {
      if (const char* value = getenv(v)) saved_.emplace_back(v, value);
      unsetenv(v);
    }
    setenv("LANG", "en_US.UTF-8", 1);
    ScreensTest::SetUp();
  }
  void TearDown() override {
    ScreensTest::TearDown();
    unsetenv("LANG");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    plat::test::SetClock(nullptr);
  }
  MWinButton* New(const char* id) { return Button("UserNew", "MainWin", id); }
  MWinButton* Load(const char* id) { return Button("UserLoad", "MainWin", id); }
  MWinButton* Country() { return Button("Country", "MainWin", "Country"); }
  // Types a name into the open name popup, presses OK and lets the check run.
  void EnterName(const std::string& name) {
    TypeIntoPopup(name);
    AnswerPopup("OK");
    for (i32 i = 0; i < 6; ++i) ScreensTick();
  }
  void ToUserNew() {
    ScreensStart();
    ScreensGoto(g_ScreenUserNew);
  }

  plat::test::FakeClock clock_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(PlayerScreens, NewPlayerWithTheLocalesCountry) {
  ToUserNew();
  // The first visit asks for the name at once.
  ASSERT_TRUE(mw->IsPopupOpen());
  EXPECT_EQ(PopupText(), "Enter a player name:");
  EnterName("Ann 2");
  EXPECT_STREQ(New("Name")->GetTextP(), "Ann 2");
  EXPECT_STREQ(New("Country")->GetTextP(), "United States");
  ClickButton(New("Continue"));
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_TRUE(UserIsProfileLoaded());
  EXPECT_STREQ(UserProfile.name, "Ann 2");
  EXPECT_STREQ(UserProfile.country, "United States");
  // On disk at once, so that a program killed before it ends finds the player again, with
  // the id its saved network games are filed under.
  EXPECT_EQ(tess::test::ReadFile(UserFile("Ann 2")).size(), 696u);
  const u32 id = UserProfile.playerId;
  UserProfile = UserProfileRecord{};
  ASSERT_TRUE(UserLoad("Ann 2", 0, nullptr));
  EXPECT_EQ(UserProfile.playerId, id);
}

TEST_F(PlayerScreens, NamesTheScreenRefuses) {
  const struct {
    const char* text;
    bool isName, valid;
  } rows[] = {{"Ann", true, true},
              {" Ann", true, false},
              {"Ann ", true, false},
              {"\tAnn", true, false},
              {"UNSET", true, false},
              {"Not Selected", true, false},
              {"unselected", true, false},
              {"", true, false},
              {"A23456789012345", true, true},
              {"A2345678901234567", true, false},
              {"Wales", false, true},
              {"unset", false, false}};
  for (const auto& r : rows)
    EXPECT_EQ(UserNewControlIsTextValid(r.text, r.isName), r.valid) << '"' << r.text << '"';
  EXPECT_FALSE(UserNewControlIsTextValid(nullptr, true));
  ToUserNew();
  // A leading blank, and a character a file name must not hold, are refused when the popup
  // closes, with the two-second message.
  for (const char* name : {" lead", "a/../b", "Ann.Lee"}) {
    SCOPED_TRACE(name);
    if (!mw->IsPopupOpen()) UserNewControlEnterNameCB();
    EnterName(name);
    EXPECT_FALSE(mw->IsPopupOpen());  // the two-second message has come and gone
    EXPECT_STREQ(UserNewGetNameBuffer(), "");
    EXPECT_FALSE(New("Name")->HasText());
  }
  // Continue without a name asks for one and stays.
  ClickButton(New("Continue"));
  EXPECT_EQ(PopupText(), "Please enter a player name.");
  AnswerPopup("OK");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUserNew);
}

// An existing player's name is refused with the already-exists message and leaves the name
// empty, so no player is made.
TEST_F(PlayerScreens, ExistingPlayerIsNotMadeAgain) {
  SaveUser("Bo", "Wales");
  ToUserNew();
  LogCapture log;
  EnterName("Bo");
  EXPECT_STREQ(UserNewGetNameBuffer(), "");
  ClickButton(New("Continue"));
  EXPECT_EQ(PopupText(), "Please enter a player name.");
}

// The Country screen starts on the locale's row in the middle of the list; its choice goes
// back to UserNew, which kept the name and does not ask for it again.
TEST_F(PlayerScreens, CountryScreenChoosesAndGoesBack) {
  ToUserNew();
  EnterName("Cy");
  ClickButton(New("Country"));
  ASSERT_EQ(ScreensGetCurrent(), g_ScreenCountry);
  MWinButton* list = Country();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->PanelGetNumEntries(), COUNTRY_COUNT);
  EXPECT_EQ(list->PanelGetPos(), 208);
  EXPECT_EQ(list->PanelGetVisibleEntry(0), 208 - 8);
  list->PanelSetPos(173, 1, 1);
  ClickButton(Button("Country", "MainWin", "Continue"));
  ASSERT_EQ(ScreensGetCurrent(), g_ScreenUserNew);
  EXPECT_FALSE(mw->IsPopupOpen());
  EXPECT_STREQ(New("Name")->GetTextP(), "Cy");
  EXPECT_STREQ(New("Country")->GetTextP(), "Scotland");
  // A double click on a row does what Continue does; the first row is a country like any.
  ClickButton(New("Country"));
  Country()->PanelSetPos(0, 2, 2);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUserNew);
  EXPECT_STREQ(New("Country")->GetTextP(), "Afghanistan");
}

TEST_F(PlayerScreens, CountryNeedsAChoiceWithoutALocaleCountry) {
  setenv("LANG", "C", 1);
  ScreensStart();
  ScreensGoto(g_ScreenCountry);
  EXPECT_EQ(Country()->PanelGetPos(), 0);
  ClickButton(Button("Country", "MainWin", "Continue"));
  EXPECT_EQ(PopupText(), "Please select a country first.");
  AnswerPopup("OK");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenCountry);
}

// Where the locale names no country of the table the screen offers "(Unknown Country)";
// Continue asks for a country instead of making a player that no network game would take.
TEST_F(PlayerScreens, NewPlayerNeedsACountryOfTheTable) {
  setenv("LANG", "C", 1);
  ToUserNew();
  EnterName("Flo");
  EXPECT_STREQ(New("Country")->GetTextP(), "(Unknown Country)");
  ClickButton(New("Continue"));
  EXPECT_EQ(PopupText(), "Please select a country.");
  AnswerPopup("OK");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUserNew);
  EXPECT_TRUE(tess::test::ReadFile(UserFile("Flo")).empty());
  ClickButton(New("Country"));
  Country()->PanelSetPos(173, 2, 2);
  ASSERT_EQ(ScreensGetCurrent(), g_ScreenUserNew);
  ClickButton(New("Continue"));
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_STREQ(UserProfile.country, "Scotland");
}

TEST_F(PlayerScreens, LoadAndDeletePlayers) {
  SaveUser("Dee", "Wales");
  SaveUser("Eve", "Scotland");
  ScreensStart();
  ScreensGoto(g_ScreenUserLoad);
  MWinButton* list = Load("Panel");
  ASSERT_EQ(list->PanelGetNumEntries(), 2);
  EXPECT_EQ(list->PanelGetPos(), 0);
  // Delete Eve after the question.
  list->PanelSetPos(1, 1, 1);
  ClickButton(Load("Delete"));
  EXPECT_EQ(PopupText(), "Are you sure you want to delete this player?");
  AnswerPopup("OK");
  EXPECT_TRUE(tess::test::ReadFile(UserFile("Eve")).empty());
  EXPECT_EQ(Load("Panel")->PanelGetNumEntries(), 1);
  // Load Dee.
  ClickButton(Load("Load"));
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_STREQ(UserProfile.name, "Dee");
  EXPECT_STREQ(UsersControlGetLastPlayer(), "Dee");
}

TEST_F(PlayerScreens, DeletingTheOnlyPlayerEmptiesTheList) {
  SaveUser("Fay", "Wales");
  ScreensStart();
  ScreensGoto(g_ScreenUserLoad);
  ClickButton(Load("Delete"));
  AnswerPopup("OK");
  EXPECT_EQ(Load("Panel")->PanelGetNumEntries(), 0);
  EXPECT_FALSE(Load("Panel")->enabled);
  EXPECT_FALSE(Load("Load")->enabled);
  EXPECT_FALSE(Load("Delete")->enabled);
}

// A damaged profile is named in one box with the reason, its file untouched, and the other
// players are still listed and load.
TEST_F(PlayerScreens, AFileThatIsNoProfileIsNamedAndTheOthersStillLoad) {
  const std::string damaged(100, 'x');
  tess::test::WriteFile(UserFile("Gus"), damaged);
  SaveUser("Hal", "Wales");
  ScreensStart();
  ScreensGoto(g_ScreenUserLoad);
  ASSERT_EQ(Load("Panel")->PanelGetNumEntries(), 2);
  ClickButton(Load("Load"));
  EXPECT_EQ(PopupText(),
            "The profile of Gus could not be loaded: its file is damaged. The file is kept as it is.");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUserLoad);
  EXPECT_EQ(tess::test::ReadFile(UserFile("Gus")), damaged);
  AnswerPopup("OK");
  EXPECT_EQ(PopupText(), "");
  Load("Panel")->PanelSetPos(1, 1, 1);
  ClickButton(Load("Load"));
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_STREQ(UserProfile.name, "Hal");
}
}  // namespace
