#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Engine/Window/EngScreen.h"
#include "Screens/Screens.h"
#include "Screens/Players/UserScreens.h"
#include "Services/Country.h"
#include "Services/CountryFlags.h"
#include "Services/Users.h"
#include "Tests/Screens/ScreensFixture.h"

namespace {
using tess::test::LogCapture;
using tess::test::ScreensTest;

class UsersScreen : public ScreensTest {
 protected:
  MWinButton* Users(const char* id) { return Button("Users", "MainWin", id); }
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (i32 i = 0; i < UsersControlGetUserCount(); ++i)
      names.push_back(UsersControlGetUser(i)->name);
    return names;
  }
};

TEST_F(UsersScreen, FirstStartOffersOnlyANewPlayer) {
  ScreensStart();
  ASSERT_EQ(ScreensGetCurrent(), g_ScreenUsers);
  EXPECT_FALSE(Users("Continue")->shown);
  EXPECT_FALSE(Users("Load")->shown);
  EXPECT_TRUE(Users("New")->shown);
  EXPECT_TRUE(Users("Exit")->shown);
  EXPECT_FALSE(Users("LoadProgress")->shown);
  ClickButton(Users("New"));
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUserNew);
}

// With exactly one player and no last player, the screen offers to continue with that one;
// Continue loads it and the Main screen shows.
TEST_F(UsersScreen, TheOnlyPlayerIsOfferedAndContinued) {
  SaveUser("Solo One", "Scotland");
  ScreensStart();
  ASSERT_TRUE(Users("Continue")->shown);
  EXPECT_STREQ(Users("Continue")->GetTextP(), "Continue Player: Solo One");
  EXPECT_TRUE(Users("Load")->shown);
  EXPECT_STREQ(UsersControlGetLastPlayer(), "Solo One");
  ClickButton(Users("Continue"));
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_TRUE(UserIsProfileLoaded());
  EXPECT_STREQ(UserProfile.name, "Solo One");
}

// The last player's profile damaged: the screen says which profile could not be read and why,
// once in the run, offers no Continue, and the other players stay listed.
TEST_F(UsersScreen, ADamagedLastPlayerIsNamedOnce) {
  SaveUser("Ivy", "Wales");
  const std::string damaged(100, 'x');
  tess::test::WriteFile(UserFile("Jon"), damaged);
  UsersControlSetLastPlayer("Jon");
  ScreensStart();
  EXPECT_EQ(PopupText(),
            "The profile of Jon could not be loaded: its file is damaged. The file is kept as it is.");
  EXPECT_FALSE(Users("Continue")->shown);
  EXPECT_TRUE(Users("Load")->shown);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Ivy", "Jon"}));
  EXPECT_EQ(tess::test::ReadFile(UserFile("Jon")), damaged);
  AnswerPopup("OK");
  ScreensGoto(g_ScreenUserLoad);
  ScreensGoto(g_ScreenUsers);
  EXPECT_EQ(PopupText(), "") << "told once";
}

// A last player's name from the start-up settings may be longer than a player's name can be:
// told once like any other, and a name alike in its first fifteen letters is another player.
TEST_F(UsersScreen, ALongLastPlayerNameIsToldOnceAndApart) {
  SaveUser("Ivy", "Wales");
  const std::string damaged(100, 'x');
  tess::test::WriteFile(UserFile("Abcdefghijklmnopq"), damaged);
  tess::test::WriteFile(UserFile("Abcdefghijklmno"), damaged);
  UsersControlSetLastPlayer("Abcdefghijklmnopq");
  ScreensStart();
  EXPECT_EQ(PopupText(),
            "The profile of Abcdefghijklmnop could not be loaded: its file is damaged. The file is "
            "kept as it is.");
  AnswerPopup("OK");
  ScreensGoto(g_ScreenUserLoad);
  ScreensGoto(g_ScreenUsers);
  EXPECT_EQ(PopupText(), "") << "told once";
  UsersControlSetLastPlayer("Abcdefghijklmno");
  ScreensGoto(g_ScreenUserLoad);
  ScreensGoto(g_ScreenUsers);
  EXPECT_EQ(PopupText(),
            "The profile of Abcdefghijklmno could not be loaded: its file is damaged. The file is "
            "kept as it is.");
}

// The list is sorted ignoring case, knows each player's country and leaves out what no
// player's name can be; at most fifty are listed.
TEST_F(UsersScreen, ListingIsSortedAndBounded) {
  SaveUser("bob", "Wales");
  SaveUser("Alice", "Scotland");
  SaveUser("Carl", "Nowhere");
  tess::test::WriteFile(UserFile("ThisNameIsFarTooLong"), "x");
  tess::test::WriteFile(UserFile("Broken"), "not a profile");
  tess::test::WriteFile(UserFile("Upper").substr(0, UserFile("Upper").size() - 4) + ".USR", "x");
  UsersControlBuildUserList();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Alice", "bob", "Broken", "Carl"}));
  EXPECT_EQ(UsersControlGetUser(0)->country, CountryGetPosFromName("Scotland"));
  EXPECT_EQ(UsersControlGetUser(1)->country, CountryGetPosFromName("Wales"));
  EXPECT_EQ(UsersControlGetUser(2)->country, -1);
  EXPECT_EQ(UsersControlGetUser(3)->country, -1);
  for (i32 i = 0; i < 51; ++i)
    tess::test::WriteFile(UserFile("P" + std::to_string(100 + i)), "x");
  UsersControlBuildUserList();
  EXPECT_EQ(UsersControlGetUserCount(), USERS_LIST_MAX);
}

TEST_F(UsersScreen, NotSetUpLeavesTheScreenWithoutControl) {
  UsersSetup(nullptr, nullptr);
  LogCapture log;
  ScreensStart();
  EXPECT_TRUE(log.Contains("( UsersControlStartingCB )    Users module is not setup"));
  EXPECT_FALSE(Users("New")->IsClickable());
}

// The locale's territory names the player's country; the table's United Kingdom countries
// are never named by a locale.
TEST(CountryLocale, TerritoryMapsToTheTable) {
  const char* saved[3];
  const char* names[3] = {"LC_ALL", "LC_ADDRESS", "LC_MESSAGES"};
  std::string keep[3];
  for (i32 i = 0; i < 3; ++i) {
    saved[i] = getenv(names[i]);
    if (saved[i]) keep[i] = saved[i];
    unsetenv(names[i]);
  }
  std::string lang = getenv("LANG") ? getenv("LANG") : "";
  const struct {
    const char* lang;
    i32 pos;
    const char* name;
  } rows[] = {{"en_US.UTF-8", 208, "United States"},
              {"de_DE", 71, "Germany"},
              {"fr_CA.UTF-8@euro", 35, "Canada"},
              {"en_GB.UTF-8", -1, "(Unknown Country)"},
              {"C", -1, "(Unknown Country)"},
              {"xx_ZZ", -1, "(Unknown Country)"}};
  for (const auto& r : rows) {
    setenv("LANG", r.lang, 1);
    LogCapture log;
    EXPECT_EQ(CountryGetLocalCountryPos(), r.pos) << r.lang;
    EXPECT_STREQ(CountryGetLocalCountryName(), r.name) << r.lang;
    EXPECT_EQ(log.Contains("( CountryGetLocalCountryPos )    Could not get local country pos"),
              r.pos < 0);
  }
  if (lang.empty())
    unsetenv("LANG");
  else
    setenv("LANG", lang.c_str(), 1);
  for (i32 i = 0; i < 3; ++i)
    if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
}

TEST(CountryFlags, CellsOfTheAtlas) {
  f32 uv[4];
  ASSERT_TRUE(CountryGetFlagTextureRect(221, uv));
  EXPECT_FLOAT_EQ(uv[0], 13 * 0.0625f);
  EXPECT_FLOAT_EQ(uv[1], 13 * 0.0625f);
  EXPECT_FLOAT_EQ(uv[2], 14 * 0.0625f);
  EXPECT_FLOAT_EQ(uv[3], 14 * 0.0625f);
  ASSERT_TRUE(CountryGetFlagTextureRect(17, uv));
  EXPECT_FLOAT_EQ(uv[0], 0.0625f);
  EXPECT_FLOAT_EQ(uv[1], 0.0625f);
  EXPECT_FALSE(CountryGetFlagTextureRect(222, uv));
  // Without the atlas nothing is drawn and nothing fails.
  const f32 rect[4] = {10, 10, 100, 30};
  CountryDrawFlagInsideRight(5, rect);
  CountryDrawFlagRightOf(-1, rect);
  CountryDrawFlag(5, nullptr);
}
}  // namespace
