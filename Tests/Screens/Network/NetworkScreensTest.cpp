/*
 * Drives the real screens and checks the button pointers that the network screens and the lobby
 * panel hold while those screens come and go. The tests share one pattern: start the screens, go
 * to one, fill its button cache through its Get function, then change screen or reset and check
 * what the cache holds. A cached pointer is good only until the next screen start, so the order of
 * these calls is what is being tested.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Screens/Skin/TessaronMWinSkin.h"
#include "Tests/Screens/ScreensFixture.h"
#include "Tests/Support/PanelSettings.h"

namespace {
using tess::test::ScreensTest;

// Each screen's Get finds every button of its own screen and fails on another; the skin's
// reset before a screen start forgets them.
TEST_F(ScreensTest, NetworkScreensCacheTheirButtons) {
  const struct {
    // Held by address, so the id is read inside the loop, after ScreensStart, and not when the
    // table is built.
    const i32* screen;
    bool (*get)();
    MWinButton* (*first)();
    MWinButton* (*last)();
    const char* lastId;
  } screens[] = {
      {&g_ScreenOnline, OnlineGetMainWinWindowButtons, [] { return OnlineGetButton(ONLINE_BG); },
       [] { return OnlineGetButton(ONLINE_LOGIN); }, "Login"},
      {&g_ScreenNetwork, NetworkGetMainWinWindowButtons,
       [] { return NetworkGetButton(NETWORK_PLAYERS_TEXT); },
       [] { return NetworkGetButton(NETWORK_INFO); }, "Info"},
      {&g_ScreenMpPreGame, MpPreGameGetMainWinWindowButtons,
       [] { return MpPreGameGetButton(MPPREGAME_PLAYER1); },
       [] { return MpPreGameGetButton(MPPREGAME_CHAT_INFO); }, "ChatInfo"},
      {&g_ScreenDirectServer, DirectServerGetMainWinWindowButtons,
       [] { return DirectServerGetButton(DIRECTSERVER_TITLE); },
       [] { return DirectServerGetButton(DIRECTSERVER_IP_CHECK_SITE); }, "IpCheckSite"},
      {&g_ScreenDirectClient, DirectClientGetMainWinWindowButtons,
       [] { return DirectClientGetButton(DIRECTCLIENT_TITLE); },
       [] { return DirectClientGetButton(DIRECTCLIENT_PORT_TEXT); }, "PortText"},
  };
  // Called before ScreensStart. With its control active, the Network screen can move to another
  // screen on entry, as it does after a failed log-in, and the lookups would then run on the wrong
  // screen.
  tess::test::NetworkScreenWithoutItsControl();
  ScreensStart();
  for (const auto& s : screens) {
    ScreensGoto(*s.screen);
    SCOPED_TRACE(*s.screen);
    ASSERT_TRUE(s.get());
    ASSERT_NE(s.first(), nullptr);
    ASSERT_NE(s.last(), nullptr);
    // Catches button indexes and looked-up ids that have slipped out of step.
    EXPECT_STREQ(s.last()->id, s.lastId);
    ScreensGoto(g_ScreenMpPaused);
    // Checked before the failing Get, so the null comes from the screen change and not from that
    // call.
    EXPECT_EQ(s.first(), nullptr);
    EXPECT_FALSE(s.get());
  }
  // Fills the cache again, so that the reset alone can explain the null below.
  ScreensGoto(g_ScreenNetwork);
  ASSERT_TRUE(NetworkGetMainWinWindowButtons());
  TessaronMWinResetScreensButtons();
  EXPECT_EQ(NetworkGetButton(NETWORK_PANEL), nullptr);
}

// The Online controls are looked up in another collection's window for the Options screen.
TEST_F(ScreensTest, OnlineButtonsFromAnotherCollection) {
  tess::test::NetworkScreenWithoutItsControl();
  ScreensStart();
  ScreensGoto(g_ScreenOnline);
  EXPECT_TRUE(OnlineGetMainWinWindowButtonsFromIDs("Online", "MainWin"));
  EXPECT_STREQ(OnlineGetButton(ONLINE_PORT)->id, "Port");
  ScreensGoto(g_ScreenOptions);
  EXPECT_FALSE(OnlineGetMainWinWindowButtonsFromIDs("Options", "MainWin"));
  // A failed lookup must not leave the Online screen's Port pointer behind.
  EXPECT_EQ(OnlineGetButton(ONLINE_PORT), nullptr);
}

// The host screen names the IP-lookup site from its setting.
TEST_F(ScreensTest, IpCheckSiteNameIsASetting) {
  setenv("TESSARON_IP_CHECK_SITE_NAME", "lookup.example", 1);
  tess::test::NetworkScreenWithoutItsControl();
  ScreensStart();
  ScreensGoto(g_ScreenDirectServer);
  // The name is read on entry to the screen, so the variable can go before the checks; an
  // assertion that ends the test early then leaves nothing set for later tests.
  unsetenv("TESSARON_IP_CHECK_SITE_NAME");
  MWinButton* site = Button("DirectServer", "MainWin", "IpCheckSite");
  ASSERT_NE(site, nullptr);
  EXPECT_STREQ(site->GetTextP(), "lookup.example");
}

// The lobby panel keeps no pointer into a collection that goes: its Network-screen buttons are
// forgotten before any screen starts.
TEST_F(ScreensTest, LobbyPanelForgetsTheNetworkButtons) {
  mpsystem_control_test::Reset();
  MpSystemControlSettings s = tess::test::PanelSettings();
  ASSERT_TRUE(MpSystemControlSetup(&s));
  GameSetupScreens();
  ASSERT_TRUE(ScreensInit());
  tess::test::NetworkScreenWithoutItsControl();
  ScreensStart();
  ScreensGoto(g_ScreenNetwork);
  ASSERT_TRUE(NetworkGetMainWinWindowButtons());
  // The panel works on this same struct through the address given at setup, so buttons stored here
  // reach it, and its clearing shows here.
  s.playersList = NetworkGetButton(NETWORK_PANEL);
  s.connectButton = NetworkGetButton(NETWORK_CONNECT);
  s.statusButton = NetworkGetButton(NETWORK_STATUS);
  ASSERT_TRUE(MpSystemControlBindButtons());
  // Going to the current screen again still starts it anew, which must null the three pointers;
  // binding then fails.
  ScreensGoto(g_ScreenNetwork);
  EXPECT_EQ(s.playersList, nullptr);
  EXPECT_EQ(s.connectButton, nullptr);
  EXPECT_EQ(s.statusButton, nullptr);
  EXPECT_FALSE(MpSystemControlBindButtons());
  mpsystem_control_test::Reset();
}
}  // namespace
