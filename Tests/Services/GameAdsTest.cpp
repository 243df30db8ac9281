// The advertisement panel's table, stepping, settings and web addresses, and how its pages are
// handed to the desktop's opener (recorded, never opened).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatShell.h"
#include "Services/GameAds.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;

class GameAds : public ::testing::Test {
 protected:
  void SetUp() override { game_ads_test::Reset(); }
  void TearDown() override {
    game_ads_test::Reset();
    g_EngScreenWindowed = 1;
  }
  LogCapture log;
};

TEST_F(GameAds, FourteenAdvertisementsTakePartAndEachHasItsWords) {
  for (i32 ad = 0; ad < GAME_ADS_COUNT; ++ad) {
    SCOPED_TRACE(ad);
    EXPECT_EQ(g_GameAds[ad].enabled, ad < 14 ? 1 : 0);
    EXPECT_NE(g_GameAds[ad].title[0], 0);
    EXPECT_STRNE(GameAdsPageKey(ad), "all");
    EXPECT_STRNE(GameAdsRecommendName(ad), "All");
  }
  EXPECT_STREQ(GameAdsPageKey(15), "all");
  EXPECT_STREQ(GameAdsRecommendName(-1), "All");
}

// Stepping skips the row that takes no part and wraps at both ends; every step reaches the
// bound variable.
TEST_F(GameAds, PreviousAndNextWrapPastTheDisabledRow) {
  const struct {
    i32 from;
    void (*step)();
    i32 to;
  } steps[] = {{0, GameAdsNextGameAd, 1},  {13, GameAdsNextGameAd, 0},
               {14, GameAdsNextGameAd, 0}, {0, GameAdsPrevGameAd, 13},
               {5, GameAdsPrevGameAd, 4},  {14, GameAdsPrevGameAd, 13}};
  u32 stored = 0;
  u32* store = &stored;
  GameAdsSetCurGameAdStore(&store);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.from);
    GameAdsSetCurGameAd(s.from);
    s.step();
    EXPECT_EQ(GameAdsGetCurGameAd(), s.to);
    EXPECT_EQ(stored, u32(s.to));
  }
  EXPECT_TRUE(log.Lines().empty());
}

// A stored number outside the table is logged and put back to 0, in the profile too; a null
// pointer unbinds, so later steps leave the old variable alone.
TEST_F(GameAds, TheBoundVariableGivesTheCurrentAdvertisement) {
  u32 stored = 7;
  u32* store = &stored;
  GameAdsSetCurGameAdStore(&store);
  EXPECT_EQ(GameAdsGetCurGameAd(), 7);
  stored = 15;
  GameAdsSetCurGameAdStore(&store);
  EXPECT_TRUE(log.Contains("( GameAdsSetCurGameAd )    Invalid ad num 15"));
  EXPECT_EQ(GameAdsGetCurGameAd(), 0);
  EXPECT_EQ(stored, 0u);
  store = nullptr;
  GameAdsSetCurGameAdStore(&store);
  GameAdsNextGameAd();
  EXPECT_EQ(GameAdsGetCurGameAd(), 1);
  EXPECT_EQ(stored, 0u);
}

TEST_F(GameAds, LinksPathAndProgramNameAreCheckedBeforeAnythingIsStored) {
  GameAdsSetInternetLinksPath("https://good.example/ads/", "Tessaron", "Ann");
  const std::string longPath = "https://" + std::string(391, 'a') + "/";  // 400 characters
  const std::string longName(64, 'x');
  const struct {
    const char* path;
    const char* from;
    const char* line;
  } refused[] = {{nullptr, "Tessaron", "Invalid path"},
                 {"a/b/", "Tessaron", "Invalid path"},
                 {"https://other.example/ads", "Tessaron", "Invalid path"},
                 {longPath.c_str(), "Tessaron", "Invalid path"},
                 {"https://other.example/", nullptr, "Invalid from prog"},
                 {"https://other.example/", "Tess", "Invalid from prog"},
                 {"https://other.example/", longName.c_str(), "Invalid from prog"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.line);
    log.Clear();
    GameAdsSetInternetLinksPath(r.path, r.from, "Bo");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(std::string("( GameAdsSetInternetLinksPath )    ") + r.line));
    GameAdsBuildGameAdURL();
    EXPECT_STREQ(GameAdsGetURL(), "https://good.example/ads/w_starfall.html");
  }
}

// The game's page lies under the links path; the tell-a-friend page carries the program, the
// advertisement and the player, each one value however the name is written.
TEST_F(GameAds, WebAddressesAreBuiltWithTheValuesEncoded) {
  tess::test::ScopedEnv server("TESSARON_WEB_SERVER", "https://www.maker.example");
  const struct {
    const char* user;
    const char* encoded;
  } names[] = {{"Ann", "Ann"},
               {"Ann & Bo=1#x", "Ann%20%26%20Bo%3D1%23x"},
               {"J\xe9r\xf4me-~_.", "J%E9r%F4me-~_."},
               {"", ""},
               {nullptr, ""}};
  GameAdsSetCurGameAd(3);
  for (const auto& n : names) {
    SCOPED_TRACE(n.encoded);
    GameAdsSetInternetLinksPath("https://www.maker.example/tessaron/iga/", "Tessaron", n.user);
    GameAdsBuildGameAdURL();
    EXPECT_STREQ(GameAdsGetURL(), "https://www.maker.example/tessaron/iga/w_tide_shift.html");
    GameAdsBuildTellFriendURL();
    EXPECT_EQ(std::string(GameAdsGetURL()),
              std::string("https://www.maker.example/cgi-bin/common/friend/ShowTellAFriend.cgi"
                          "?from_prog=Tessaron&rec=Tideshift&&user_name=") +
                  n.encoded);
  }
  // 79 characters are a name, 80 are none.
  for (size_t length : {79, 80}) {
    const std::string name(length, 'n');
    GameAdsSetInternetLinksPath("https://www.maker.example/", "Tessaron", name.c_str());
    GameAdsBuildTellFriendURL();
    const std::string url = GameAdsGetURL();
    EXPECT_EQ(url.substr(url.find("user_name=") + 10), length == 79 ? name : "");
  }
  EXPECT_TRUE(log.Lines().empty());
}

// In a window with always-quit off the page opens and the program goes on; in full screen, or
// with always-quit on, the program ends when the frame is over and the page opens.
TEST_F(GameAds, GoingOnlineEndsTheProgramOnlyWhenItMust) {
  const struct {
    u8 windowed, alwaysQuit, quits;
  } cases[] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  GameAdsSetInternetLinksPath("https://www.maker.example/iga/", "Tessaron", "Ann");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.windowed) << int(c.alwaysQuit));
    EngProgram program;
    std::vector<std::string> opened;
    plat::test::SetShellRecorder(&opened);
    g_EngScreenWindowed = c.windowed;
    GameAdsSetAlwaysQuitToOpenLinks(c.alwaysQuit);
    GameAdsHomePageCB();
    GameAdsTellFriendCB();
    plat::test::SetShellRecorder(nullptr);
    EXPECT_EQ(program.quit, c.quits);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://www.maker.example/iga/w_starfall.html");
    EXPECT_EQ(opened[1].rfind("/cgi-bin/common/friend/ShowTellAFriend.cgi?from_prog=Tessaron&"),
              opened[1].find("/cgi-bin"));
    g_EngProgram = nullptr;
  }
}

// Only web addresses reach the opener: a links path that names a folder of files, or a server
// setting that is not a web address, opens nothing, even where the file exists, and so does
// not end a full-screen game.
TEST_F(GameAds, OnlyWebAddressesAreOpened) {
  tess::test::TempDir dir;
  tess::test::WriteFile(dir.file("w_starfall.html"), "<html></html>");
  tess::test::ScopedEnv server("TESSARON_WEB_SERVER", "file://");
  std::vector<std::string> opened;
  plat::test::SetShellRecorder(&opened);
  EngProgram program;
  g_EngScreenWindowed = 0;
  GameAdsSetAlwaysQuitToOpenLinks(0);
  GameAdsSetInternetLinksPath((dir.path() + "/").c_str(), "Tessaron", "Ann");
  GameAdsHomePageCB();
  GameAdsTellFriendCB();
  plat::test::SetShellRecorder(nullptr);
  g_EngProgram = nullptr;
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(program.quit, 0) << "in full screen a page that did not open keeps the game";
  EXPECT_TRUE(log.Contains("( GameAdsOpenURL )    Not a web address <" + dir.path() +
                           "/w_starfall.html>"));
  EXPECT_TRUE(log.Contains(
      "( GameAdsOpenURL )    Not a web address <file:///cgi-bin/common/friend/"
      "ShowTellAFriend.cgi?from_prog=Tessaron&rec=Starfall&&user_name=Ann>"));
}
}  // namespace
