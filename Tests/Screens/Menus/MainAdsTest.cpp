// The Main screen's advertisement panel on the recording device: which advertisement each visit
// shows, its pictures loaded and released, where its pieces are drawn and its web pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Texture/EngTextureDX9.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Platform/PlatShell.h"
#include "Screens/Menus/GameAdsPanel.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Screens.h"
#include "Services/GameAds.h"
#include "Services/Users.h"
#include "Tests/Screens/ScreensFixture.h"
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/ImageFiles.h"

namespace {
using tess::test::LogCapture;

// A drawn quad's rectangle in the 640 x 480 space, from its top-left and bottom-right corners.
struct Quad {
  f32 x, y, w, h;
};
Quad QuadOf(const plat::gfx::RecordedDraw& d) {
  const auto& tl = d.positions.at(1);
  const auto& br = d.positions.at(2);
  const f32 x0 = (tl.first + 1) * 320, y0 = (1 - tl.second) * 240;
  return {x0, y0, (br.first + 1) * 320 - x0, (1 - br.second) * 240 - y0};
}

class MainAds : public tess::test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    saved_ = std::filesystem::current_path();
    std::filesystem::create_directory(files_.file("Data"));
    // Picture p of advertisement n is (4 + n) x (2 + p) pixels, so a test can tell them apart.
    for (u32 n = 0; n < 14; ++n) {
      for (u32 p = 0; p < 2; ++p)
        WritePicture(1300 + 2 * n + p, tess::test::PatternImage(4 + n, 2 + p, false));
    }
    WritePicture(1330, tess::test::PatternImage(32, 32, true));
    std::filesystem::current_path(files_.path());
    plat::gfx::test::UseRecording(&rec);
    EngDeviceDX9ForgetKeptSettings();
    device_ = new EngDevice(host_);
    ASSERT_TRUE(device_->Create(1, 640, 480, 32, 60));
    ASSERT_TRUE(UserNew("Ann", "Wales"));
  }
  void TearDown() override {
    ScreensTest::TearDown();
    font.Destroy();
    delete device_;
    EXPECT_EQ(rec.liveObjects, 0) << "every texture of the panel released with the device";
    plat::gfx::test::UseRecording(nullptr);
    EngDeviceDX9ForgetKeptSettings();
    std::filesystem::current_path(saved_);
  }
  void WritePicture(i32 number, const tess::test::TestImage& image) {
    tess::test::WriteFile(files_.file("Data/" + std::to_string(number) + ".dat"),
                          tess::test::PngBytes(image, tess::test::PngKind::kRgba));
  }
  void StartMain() {
    ScreensSetCurrentAndStart(g_ScreenMain);
    ASSERT_EQ(ScreensGetCurrent(), g_ScreenMain);
  }
  void Press(MainButton which) { ClickButton(MainGetButton(which)); }
  // The advertisement whose pictures are loaded (-1 for none).
  static i32 PicturesShown() {
    if (!GameAdsGetPicture0()->IsCreated()) return -1;
    const i32 ad = GameAdsGetPicture0()->GetWidth() - 4;
    EXPECT_EQ(GameAdsGetPicture1()->GetWidth(), 4 + ad);
    EXPECT_EQ(GameAdsGetPicture1()->GetHeight(), 3);
    return ad;
  }
  std::vector<plat::gfx::RecordedDraw> DrawPanel() {
    rec.Clear();
    EXPECT_TRUE(EngDeviceBeginRenderingIfNeeded());
    GameAdsRender();
    EngDeviceEndRendering();
    return rec.draws;
  }
  static const plat::gfx::Texture* Tex(EngTexture* t) { return EngTextureGetDeviceTexture(t); }

  tess::test::TempDir files_;
  std::filesystem::path saved_;
  plat::gfx::Recorder rec;
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
};

// The first Main start of a run shows the advertisement after the profile's; every way out of
// the screen releases the pictures and moves on by one, and the profile keeps the number.
TEST_F(MainAds, EachVisitShowsTheNextAdvertisement) {
  UserProfile.currentAdvertisement = 4;
  StartMain();
  EXPECT_EQ(GameAdsGetCurGameAd(), 5);
  EXPECT_EQ(UserProfile.currentAdvertisement, 5u);
  EXPECT_EQ(PicturesShown(), 5);
  EXPECT_TRUE(GameAdsGetPanelTexture()->IsCreated());
  Press(MAIN_OPTIONS);
  EXPECT_EQ(PicturesShown(), -1) << "released when the screen is left";
  EXPECT_TRUE(GameAdsGetPanelTexture()->IsCreated()) << "kept until the device goes";
  EXPECT_EQ(UserProfile.currentAdvertisement, 6u);
  ScreensGoto(g_ScreenMain);
  EXPECT_EQ(PicturesShown(), 6) << "no second step in the same run";
  Press(MAIN_SOLO_GAME);
  EXPECT_EQ(PicturesShown(), -1);
  EXPECT_EQ(UserProfile.currentAdvertisement, 7u);
  ScreensStart();
  EXPECT_EQ(PicturesShown(), 7);
}

TEST_F(MainAds, AProfileNumberOutsideTheTableStartsAgainAtTheFirst) {
  UserProfile.currentAdvertisement = 15;
  LogCapture log;
  StartMain();
  EXPECT_TRUE(log.Contains("( GameAdsSetCurGameAd )    Invalid ad num 15"));
  EXPECT_EQ(GameAdsGetCurGameAd(), 1) << "reset to 0, then the run's step";
  EXPECT_EQ(PicturesShown(), 1);
}

TEST_F(MainAds, PrevAndNextChangeThePicturesAndWrap) {
  UserProfile.currentAdvertisement = 12;
  StartMain();
  Press(MAIN_AD_NEXT);
  EXPECT_EQ(PicturesShown(), 0) << "13 is followed by 0: 14 is not out yet";
  EXPECT_EQ(UserProfile.currentAdvertisement, 0u);
  Press(MAIN_AD_PREV);
  Press(MAIN_AD_PREV);
  EXPECT_EQ(PicturesShown(), 12);
  EXPECT_EQ(UserProfile.currentAdvertisement, 12u);
}

TEST_F(MainAds, PicturesAreNamedByTheirNumber) {
  EXPECT_STREQ(MainControlGetGameAdsPicFilenameCB(0, 0), "Data/1300.dat");
  EXPECT_STREQ(MainControlGetGameAdsPicFilenameCB(13, 1), "Data/1327.dat");
  LogCapture log;
  for (auto [ad, picture] : {std::pair{14, 0}, {-1, 0}, {3, 2}}) {
    EXPECT_EQ(MainControlGetGameAdsPicFilenameCB(ad, picture), nullptr);
    EXPECT_TRUE(log.Contains("( MainControlGetGameAdsPicFilenameCB )    Unsuppored ad/pic [" +
                             std::to_string(ad) + ":" + std::to_string(picture) + "]"));
  }
}

// The pictures side by side in the middle of the Ad button's place, a frame over each, the
// strip over the whole place, the frame at its left; then the title centred in the strip.
TEST_F(MainAds, ThePanelIsDrawnWhereTheAdButtonStands) {
  ASSERT_TRUE(tess::test::CreateUiFont(&font));
  StartMain();
  const Quad expected[] = {{181.18f, 398.909f, 126.2f, 69.992f},
                           {332.62f, 398.909f, 126.2f, 69.992f},
                           {181.18f, 398.909f, 126.2f, 69.992f},
                           {332.62f, 398.909f, 126.2f, 69.992f},
                           {67.6f, 374.91f, 504.8f, 99.99f},
                           {73.6f, 380.91f, 92, 87.99f}};
  const plat::gfx::Texture* textures[] = {Tex(GameAdsGetPicture0()), Tex(GameAdsGetPicture1()),
                                          Tex(GameAdsGetPanelTexture()),
                                          Tex(GameAdsGetPanelTexture()),
                                          Tex(GameAdsGetPanelTexture()),
                                          Tex(GameAdsGetPanelTexture())};
  const std::vector<plat::gfx::RecordedDraw> draws = DrawPanel();
  ASSERT_GT(draws.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].texture, textures[i]);
    const Quad q = QuadOf(draws[i]);
    EXPECT_NEAR(q.x, expected[i].x, 0.01f);
    EXPECT_NEAR(q.y, expected[i].y, 0.01f);
    EXPECT_NEAR(q.w, expected[i].w, 0.01f);
    EXPECT_NEAR(q.h, expected[i].h, 0.01f);
  }
  // The title's glyphs, a draw for each sheet they use, centred on the panel's middle on
  // the strip's band: each draw's first glyph's top-left corner (its second vertex) lies
  // where that glyph was placed.
  const char* title = g_GameAds[GameAdsGetCurGameAd()].title;
  const f32 width = font.GetStringWidth(title);
  u32 triangles = 0;
  f32 leftmost = 640;
  for (size_t i = 6; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    triangles += draws[i].primitiveCount;
    ASSERT_GE(draws[i].positions.size(), 2u);
    const auto [x, y] = draws[i].positions[1];
    leftmost = std::min(leftmost, x);
    EXPECT_LT(x, 320 + width / 2);
    const f32 top = 480 - y;  // text is placed from the bottom
    EXPECT_GT(top, 374.91f);
    EXPECT_LT(top, 374.91f + 20);
  }
  EXPECT_EQ(triangles / 2, u32(std::count_if(title, title + strlen(title), [](char c) {
              return c != ' ';
            })));
  EXPECT_NEAR(leftmost, 320 - width / 2, 8) << "the first glyph";
  // Text drawing and the 2-D set-up are undone; blending is off.
  EXPECT_FALSE(EngDeviceIsPreparedFor2D());
  u8 on = 1;
  u32 source = 0, destination = 0;
  EngDeviceGetBlendingState(&on, &source, &destination);
  EXPECT_EQ(on, 0);
}

// Advertisement 10's pictures carry their own frames; a picture that is missing leaves only
// the frame at its place; without the panel texture nothing is drawn.
TEST_F(MainAds, FramesAndMissingPictures) {
  UserProfile.currentAdvertisement = 9;
  StartMain();
  ASSERT_EQ(GameAdsGetCurGameAd(), 10);
  std::vector<plat::gfx::RecordedDraw> draws = DrawPanel();
  EXPECT_EQ(draws.size(), 4u) << "two pictures, the strip and the left frame";
  std::filesystem::remove(files_.file("Data/1303.dat"));
  LogCapture log;
  GameAdsSetCurGameAd(1);
  GameAdsCreateAllGraphics(0);
  EXPECT_TRUE(GameAdsGetPicture0()->IsCreated());
  EXPECT_FALSE(GameAdsGetPicture1()->IsCreated());
  draws = DrawPanel();
  ASSERT_EQ(draws.size(), 5u);
  EXPECT_EQ(std::count_if(draws.begin(), draws.end(),
                          [](const auto& d) { return d.texture == Tex(GameAdsGetPanelTexture()); }),
            4);
  GameAdsDestroyAllGraphics();
  EXPECT_TRUE(DrawPanel().empty());
}

TEST_F(MainAds, PicturesThatCannotBeNamedAreLogged) {
  StartMain();
  LogCapture log;
  GameAdsSetHooks(nullptr);
  GameAdsCreateGraphics(0);
  EXPECT_TRUE(log.Contains("( GameAdsCreateGraphics )    No pic filename callback specified"));
  EXPECT_FALSE(GameAdsGetPicture0()->IsCreated()) << "released before the failed load";
  GameAdsHooks unnamed;
  unnamed.picFilename = [](i32, i32, const char** name) {
    *name = nullptr;
    return true;
  };
  GameAdsSetHooks(&unnamed);
  GameAdsSetCurGameAd(6);
  GameAdsCreateGraphics(0);
  EXPECT_TRUE(log.Contains("( GameAdsCreateGraphics )    No pic filename for pic 6:0"));
}

TEST_F(MainAds, APanelTextureThatIsNotThereIsRefused) {
  std::filesystem::remove(files_.file("Data/1330.dat"));
  LogCapture log;
  StartMain();
  EXPECT_TRUE(log.Contains("( GameAdsInScreenSetup )    Invalid tex filename"));
  EXPECT_FALSE(GameAdsGetPanelTexture()->IsCreated());
  EXPECT_TRUE(DrawPanel().empty());
}

// The Main screen's pages: the game's under the maker's "/tessaron/iga/" folder and the
// tell-a-friend page with the player's name; in a window the menu goes on.
TEST_F(MainAds, HomePageAndTellAFriendOpenTheMakersPages) {
  tess::test::ScopedEnv server("TESSARON_WEB_SERVER", "https://www.maker.example");
  g_EngScreenWindowed = 1;
  UserProfile.currentAdvertisement = 1;
  StartMain();
  std::vector<std::string> opened;
  plat::test::SetShellRecorder(&opened);
  Press(MAIN_AD_HOME_PAGE);
  Press(MAIN_AD_TELL_FRIEND);
  plat::test::SetShellRecorder(nullptr);
  const std::vector<std::string> pages = {
      "https://www.maker.example/tessaron/iga/w_hexhold.html",
      "https://www.maker.example/cgi-bin/common/friend/ShowTellAFriend.cgi"
      "?from_prog=Tessaron&rec=Hexhold&&user_name=Ann"};
  EXPECT_EQ(opened, pages);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
}
}  // namespace
