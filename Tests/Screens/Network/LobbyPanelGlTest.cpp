// The lobby panel drawn on the GL device over the Network screen's layout with the game's skin,
// UI font, the panel's atlas and the flags. TESSARON_SCREENSHOT_FILE names a PNG file for the
// picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "App/MpInterface.h"
#include "App/Program.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinFonts.h"
#include "Services/Country.h"
#include "Services/CountryFlags.h"
#include "Services/UserProfile.h"
#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"
#include "Screens/Menus/GameAdsPanel.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Screens/Skin/TessaronMWinSkin.h"
#include "Tests/Support/GlDeviceFixture.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Screens/Network/LobbyPanelGl.h"
#include "Tests/Screens/ScreensFixture.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/Lobby/LobbyServer.h"
#include "Tests/Support/Lobby/Processes.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/PanelSettings.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {

void LobbyPanelGl::SetUp() {
  GlDeviceTest::SetUp();
  if (IsSkipped()) return;
  ASSERT_EQ(chdir(TESS_DATA_DIR "/.."), 0);
  ASSERT_TRUE(device_->Create(1, 640, 480, 32, 60));
  EngFontSetLogMissingChars(0);
  EngFontEffects effects = UiFontEffects();
  font_.SetEffects(&effects);
  ASSERT_TRUE(CreateUiFont(&font_));
  mw_ = new MWin();
  TessaronMWinSetupTexturesAndTexButs(mw_);
  TessaronMWinSetupLayoutMetrics(mw_);
  mw_->GetFonts()->AddUserFontPointer("Main", &font_);
  ASSERT_TRUE(mw_->CreateGraphicsObjects());
  ScreensSetToolkit(mw_);
  ProgramSetScreensHooks();
  GameMenusSetHooks(nullptr);
  GameSetupScreens();
  ASSERT_TRUE(ScreensInit());
  tess::test::NetworkScreenWithoutItsControl();
  ScreensSetCurrentAndStart(g_ScreenNetwork);
  ASSERT_TRUE(NetworkGetMainWinWindowButtons());
  ASSERT_TRUE(CountryLoadFlagAtlas("Data/1051.dat"));
  mpsystem_control_test::Reset();
  MpSystemControlHooks hooks;
  hooks.drawFlag = [](i32 country, const f32 rect[4], f32 alpha) {
    CountryDrawFlagWithAlpha(static_cast<u32>(country), rect, alpha);
    CountryResetFlagColour();
  };
  MpSystemControlSetHooks(&hooks);
  MpSystemControlSetToolkit(mw_);
  settings_ = PanelSettings();
  settings_.userId = 11;
  strcpy(settings_.textureFile, "Data/1050.dat");
  settings_.showJoined = settings_.showLeft = settings_.showCount = 1;
  settings_.font = &font_;
  settings_.scaleX = settings_.scaleY = 1;
  settings_.playersList = NetworkGetButton(NETWORK_PANEL);
  settings_.connectButton = NetworkGetButton(NETWORK_CONNECT);
  settings_.statusButton = NetworkGetButton(NETWORK_STATUS);
  ASSERT_TRUE(MpSystemControlSetup(&settings_));
  ASSERT_TRUE(MpSystemControlCreateGraphics(true, settings_.textureFile));
}

void LobbyPanelGl::TearDown() {
  if (!IsSkipped()) {
    mpsystem_control_test::Reset();
    CountryReleaseFlagAtlas();
    EngScreenStop(2);
    ScreensSetToolkit(nullptr);
    delete mw_;
    font_.Destroy();
  }
  GlDeviceTest::TearDown();
}

std::string LobbyPanelGl::Frame(void (*panel)()) {
  EngDeviceBeginRenderingIfNeeded();
  EngDeviceClearScreenAndZBuffer();
  mw_->Tick();
  mw_->Render();
  panel();
  EngDeviceEndRendering();
  std::string pixels = ReadPixels();
  if (const char* file = getenv("TESSARON_SCREENSHOT_FILE")) {
    TestImage image;
    image.width = 640;
    image.height = 480;
    image.bgra.resize(pixels.size());
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
      image.bgra[i] = static_cast<u8>(pixels[i + 2]);
      image.bgra[i + 1] = static_cast<u8>(pixels[i + 1]);
      image.bgra[i + 2] = static_cast<u8>(pixels[i]);
      image.bgra[i + 3] = 255;
    }
    std::ofstream(file, std::ios::binary) << PngBytes(image, PngKind::kRgb);
  }
  return pixels;
}

i32 LobbyPanelGl::Distinct(const std::string& pixels, const MpscRect& r) {
  std::vector<u32> seen;
  for (i32 y = i32(r.y); y < i32(r.y + r.h); y += 2)
    for (i32 x = i32(r.x); x < i32(r.x + r.w); x += 2) {
      const u8* p = reinterpret_cast<const u8*>(&pixels[(size_t(y) * 640 + size_t(x)) * 4]);
      const u32 c = (u32(p[0]) << 16) | (u32(p[1]) << 8) | p[2];
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  return i32(seen.size());
}

}  // namespace tess::test

namespace {
using tess::test::LobbyPanelGl;

// The request box, the lines with their flags and icons, and the bar are drawn where the
// layout puts them.
TEST_F(LobbyPanelGl, PiecesAreDrawnWhereTheLayoutPutsThem) {
  MpscState& m = Mpsc();
  m.state = MPSC_ASKING;
  strcpy(m.requesterName, "Bjorn");
  m.requesterCountry = CountryGetPosFromName("Norway");
  m.requesterPlatform = 'M';
  MpSystemControlAddListText("Chiara", CountryGetPosFromName("Italy"), 'W', true);
  MpSystemControlAddListText("Unknown Land", -1, 'I', false);
  m.lines[0].alpha = m.lines[1].alpha = 1;
  const std::string pixels = Frame([] {
    EngDevicePrepareFor2D(1);
    EngDeviceEnableBlendingType(0);
    MpscDrawPanel(true);
    EngDeviceDisableBlending();
    EngDeviceRestoreAfter2D();
  });
  const MpscLayout& l = m.layout;
  EXPECT_GT(Distinct(pixels, l.bar), 8);
  EXPECT_GT(Distinct(pixels, l.accept), 8);
  EXPECT_GT(Distinct(pixels, l.requestFlag), 4);
  EXPECT_GT(Distinct(pixels, MpscLineFlag(l, 0)), 4);
  EXPECT_EQ(Distinct(pixels, {620, 10, 15, 15}), 1);  // the black corner stays
}

// The requester's flag lies on the request box itself, clear of its rounded corners: where the
// flag goes, the box without it has drawn every pixel.
TEST_F(LobbyPanelGl, TheRequestersFlagStaysWithinTheRequestBox) {
  MpscState& m = Mpsc();
  m.state = MPSC_ASKING;
  strcpy(m.requesterName, "Bjorn");
  m.requesterCountry = -1;  // the box alone
  const std::string box = Frame([] {
    EngDevicePrepareFor2D(1);
    EngDeviceEnableBlendingType(0);
    MpscDrawPanel(true);
    EngDeviceDisableBlending();
    EngDeviceRestoreAfter2D();
  });
  const MpscRect& f = m.layout.requestFlag;
  i32 uncovered = 0;
  for (i32 y = i32(f.y); y < i32(f.y + f.h); ++y)
    for (i32 x = i32(f.x); x < i32(f.x + f.w); ++x) {
      const u8* p = reinterpret_cast<const u8*>(&box[(size_t(y) * 640 + size_t(x)) * 4]);
      if (p[0] + p[1] + p[2] < 24) ++uncovered;
    }
  EXPECT_EQ(uncovered, 0) << "pixels of the flag beyond the box";
}

// The log-in's "Logging in ..." over the Main screen, laid out by the network control with the
// game's font: the advertisement panel's buttons come out as they do without the panel, and
// no empty bar shows under the box while logged out.
TEST_F(LobbyPanelGl, LoggingInOnTheMainScreenLeavesTheAdvertisementButtonsUncovered) {
  ScreensGoto(g_ScreenMain);
  ASSERT_NE(MainGetButton(MAIN_AD), nullptr);
  EngSafeStrcpy(UserProfile.name, "Ada", sizeof UserProfile.name);
  EngSafeStrcpy(UserProfile.country, "Norway", sizeof UserProfile.country);
  UserProfile.playerId = 11;
  UserProfile.port = 4088;
  MpSystemControlSettings* settings = NetworkControlGetSettings();
  NetworkControlFillSettings();
  EngSafeStrcpy(settings->game, "Tessaron", sizeof settings->game);
  settings->version = 1.6f;
  settings->connected = [](u8, i32) {};
  ASSERT_TRUE(MpSystemControlSetup(settings));
  ASSERT_NE(settings->font, nullptr);
  NetworkControlUpdateLayout();
  MpSystemControlShowMessage("Logging in ...", nullptr);
  const std::string without = Frame([] {});
  const std::string with = Frame(MpSystemControlRender);
  for (MainButton b : {MAIN_AD_PREV, MAIN_AD_NEXT, MAIN_AD_HOME_PAGE, MAIN_AD_TELL_FRIEND}) {
    f32 r[4];
    ASSERT_TRUE(MainGetButton(b)->GetRect(r, false));
    i32 changed = 0;
    for (i32 y = i32(r[1]); y < i32(r[1] + r[3]) && y < 480; ++y)
      for (i32 x = i32(r[0]); x < i32(r[0] + r[2]) && x < 640; ++x) {
        const size_t at = (size_t(y) * 640 + size_t(x)) * 4;
        changed += without.compare(at, 4, with, at, 4) != 0;
      }
    EXPECT_EQ(changed, 0) << MainGetButton(b)->GetTextP();
  }
  const MpscRect& b = Mpsc().layout.bar;
  const MpscRect bar = {b.x, b.y + 2, b.w, b.h - 2};  // clear of the box's lowest row
  EXPECT_EQ(Distinct(with, bar), Distinct(without, bar)) << "a bar drawn";
  // The visit's advertisement and the profile are the later tests' own.
  main_control_test::Reset();
  game_ads_panel_test::Reset();
  UserProfile = UserProfileRecord{};
}

constexpr MpPreGameButton kPreGameBoxes[] = {MPPREGAME_FLAG1, MPPREGAME_PLATFORM1,
                                             MPPREGAME_FLAG2, MPPREGAME_PLATFORM2};

// Each of the pre-game's flag and icon boxes' pixels, row by row.
std::vector<std::string> PreGameBoxes(const std::string& pixels) {
  std::vector<std::string> out;
  for (MpPreGameButton b : kPreGameBoxes) {
    f32 r[4] = {};
    MpPreGameGetButton(b)->GetRect(r, false);
    std::string box;
    for (i32 y = i32(r[1]); y < i32(r[1] + r[3]); ++y)
      box += pixels.substr((size_t(y) * 640 + size_t(r[0])) * 4, size_t(r[2]) * 4);
    out.push_back(box);
  }
  return out;
}

// The pre-game shows each player's flag and platform icon in its two boxes; a platform the
// atlas has no icon for leaves its box as the screen draws it, and so does a player whose
// details have not come yet (its record holds no country). The pre-game starts with the panel
// offline and its atlas released, as the lobby's hand-over of the link leaves them.
TEST_F(LobbyPanelGl, ThePreGameShowsEachPlayersFlagAndPlatformIcon) {
  MpPreGameState pregame{};
  MpPreGameUseState(&pregame);
  EngScreenAddStartingCallback(g_ScreenMpPreGame, [] {});
  ASSERT_EQ(MpSystemControlGetState(), MPSC_OFFLINE);
  MpSystemControlDestroyGraphics();
  MpInterfaceOnInitCB(0);
  ASSERT_TRUE(MpPreGameGetMainWinWindowButtons());
  for (MpPreGameButton b : kPreGameBoxes) MpPreGameGetButton(b)->SetTexButNone();
  const std::vector<std::string> empty = PreGameBoxes(Frame(MpInterfaceDrawPlayersCB));
  const struct {
    char platform1, platform2;
    bool known2;
    bool icon2;
  } rows[] = {{'W', 'M', true, true}, {'I', 'W', true, true}, {'W', 'X', true, false},
              {'W', 0, false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(1, row.platform1) + row.platform2);
    pregame.details.players = 2;
    pregame.details.player[0].country = static_cast<i16>(CountryGetPosFromName("Norway"));
    pregame.details.player[0].platform = row.platform1;
    pregame.details.player[0].detailsOk = 1;
    pregame.details.player[1].country =
        static_cast<i16>(row.known2 ? CountryGetPosFromName("Italy") : 0);
    pregame.details.player[1].platform = row.platform2;
    pregame.details.player[1].detailsOk = row.known2;
    const std::vector<std::string> drawn = PreGameBoxes(Frame(MpInterfaceDrawPlayersCB));
    EXPECT_NE(drawn[0], empty[0]) << "the first flag";
    EXPECT_NE(drawn[1], empty[1]) << "the first platform icon";
    EXPECT_EQ(drawn[2] != empty[2], row.known2) << "the second flag";
    EXPECT_EQ(drawn[3] != empty[3], row.icon2) << "the second platform icon";
  }
  MpPreGameUseState(nullptr);
}

// While a question is up the players' flags and icons stay, under the popup's dimming as the
// rest of the screen: the screen as the program starts it, the frame the toolkit's alone.
TEST_F(LobbyPanelGl, ThePreGameKeepsThePlayersPicturesUnderAQuestion) {
  MpPreGameState pregame{};
  MpMainState link{};
  MpPreGameUseState(&pregame);
  MpMainUseState(&link);
  MpPreGameHooks hooks;
  hooks.screenStarting = MpInterfaceStartingCB;
  hooks.draw = MpInterfaceDrawPlayersCB;
  MpPreGameSetHooks(&hooks);
  MpMainSetConnection(1, 1);
  ASSERT_TRUE(MpSystemControlCreateGraphics(true, settings_.textureFile));
  pregame.details.players = 2;
  const char* countries[2] = {"Norway", "Italy"};
  for (i32 k = 0; k < 2; ++k) {
    pl_vars& rec = pregame.details.player[k];
    rec.country = static_cast<i16>(CountryGetPosFromName(countries[k]));
    rec.platform = 'W';
    rec.detailsOk = 1;
  }
  ScreensGoto(g_ScreenMpPreGame);
  ASSERT_EQ(ScreensGetCurrent(), g_ScreenMpPreGame);
  ASSERT_TRUE(mw_->PopupYesNo(nullptr, "Do you wish to resume a previously played game ?",
                              [](i32) {}));
  const std::vector<std::string> asked = PreGameBoxes(Frame([] {}));
  pregame.details.players = 0;
  const std::vector<std::string> empty = PreGameBoxes(Frame([] {}));
  for (size_t k = 0; k < asked.size(); ++k) EXPECT_TRUE(asked[k] != empty[k]) << "box " << k;
  mw_->PopupCloseIfOpen();
  MpPreGameSetHooks(nullptr);
  MpMainUseState(nullptr);
  MpPreGameUseState(nullptr);
}
}  // namespace

namespace {
using tess::test::FreePortPair;
using tess::test::HeadlessPlayers;
using tess::test::LobbyServer;
using tess::test::LoopbackHttpServer;
using tess::test::ScopedEnv;
using tess::test::StunServer;

// The real lobby client logged in at the tests' lobby server with three players of the
// headless clients: the list with their flags and platform icons, the status bar with the
// count, and the request box of the one who asks for a game.
TEST_F(LobbyPanelGl, LoggedInWithThreePlayers) {
  StunServer stun;
  ASSERT_TRUE(stun.Start(FreePortPair()));
  LobbyServer server;
  ASSERT_TRUE(server.Start());
  ScopedEnv stunName("TESSARON_STUN_SERVER", stun.name().c_str());
  const std::string scripts = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort());
  ScopedEnv web("TESSARON_WEB_SCRIPTS_SERVER", scripts.c_str());
  ScopedEnv fallback("TESSARON_LOBBY_FALLBACK_ADDRESS", "127.0.0.1");
  ScopedEnv local("TESSARON_LOCAL_ADDRESS", "127.0.0.7");
  ScopedEnv lobbyPort("TESSARON_LOBBY_PORT", std::to_string(server.port()).c_str());
  // The players' countries as the program reads them: by the country table.
  MpLobbyHooks lobby;
  lobby.countryPosFromName = CountryGetPosFromName;
  MpLobbySetHooks(&lobby);
  char address[16] = "127.0.0.1";
  settings_.serverAddress = address;
  settings_.port = FreePortPair();
  ASSERT_TRUE(MpSystemControlBindButtons());
  u8 tooOld = 0;
  ASSERT_TRUE(MpSystemControlLoginUser(&tooOld));
  HeadlessPlayers players;
  MpscState& m = Mpsc();
  auto tickUntil = [&m](bool (*done)(const MpscState&)) {
    for (int i = 0; i < 3000 && !done(m); ++i) {
      EngMiscUpdateTime();
      MpSystemControlTick();
      SDL_Delay(5);
    }
  };
  ASSERT_TRUE(players.Add(TESS_LOBBY_CLIENT, 200, "Chiara", 30));
  ASSERT_TRUE(players.Add(TESS_LOBBY_CLIENT, 201, "Dmitri", 30));
  ASSERT_TRUE(server.WaitForLoggedIn(3, 15000));
  tickUntil([](const MpscState& s) { return MpSystemGetPlayerCount() == 2 && s.listFetched; });
  ASSERT_EQ(MpSystemGetPlayerCount(), 2);
  // The third player asks this one for a game: the request box shows it from the next tick.
  ASSERT_TRUE(players.Add(TESS_LOBBY_CLIENT, 202, "Bjorn", 30, "--request", "Ada"));
  tickUntil([](const MpscState& s) { return s.state == MPSC_ASKING; });
  ASSERT_EQ(m.state, MPSC_ASKING);
  ASSERT_EQ(MpSystemGetPlayerCount(), 3);
  ASSERT_TRUE(MpSystemControlIsLoggedIn());
  EXPECT_STREQ(m.requesterName, "Bjorn");
  m.messageShown = false;
  const std::string pixels = Frame(MpSystemControlRender);
  f32 row[4];
  ASSERT_TRUE(settings_.playersList->PanelGetVisibleEntryRect(0, row));
  EXPECT_GT(Distinct(pixels, {row[0] + row[2] - 30, row[1] + 2.5f, 25, row[3] - 4}), 4);
  EXPECT_GT(Distinct(pixels, m.layout.requestFlag), 4);
  EXPECT_STREQ(m.countText, "3");
  EXPECT_STREQ(settings_.statusButton->GetTextP(), "3 Other Players Online");
  EXPECT_EQ(m.requesterCountry, CountryGetPosFromName("Norway"));
  MpSystemControlShutdown();
  MpLobbySetHooks(nullptr);
}
}  // namespace
