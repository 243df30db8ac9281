// The manual connection's two screens on the screens as the game sets them up: the search
// side's list, fields and buttons over the saved address list, the host side's addresses and
// port; and two programs in one process, one hosting and the other searching 127.0.0.1, into
// the pre-game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Direct/DirectClientIpList.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Platform/PlatClipboard.h"
#include "Screens/Network/DirectClientControl.h"
#include "Screens/Network/DirectServerControl.h"
#include "Screens/Network/MpPreGameControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Tests/Support/MpLinkFixture.h"
#include "Tests/Screens/ScreensFixture.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace {

using mptest::Current;

using Link = mptest::HandLink;

class DirectScreens : public tess::test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    link.SetUp();
    direct_client_test::Reset();
    direct_server_test::Reset();
    EngSafeStrcpy(UserProfile.name, "Bob", sizeof UserProfile.name);
    UserProfile.port = 4088;
    ScreensStart();
  }
  void TearDown() override {
    for (mptest::Side* side : {&link.server, &link.client}) {
      side->Use();
      MpSystemMainShutdown();
    }
    link.TearDown();
    ScreensTest::TearDown();
  }

  std::string ListFile() {
    char path[1024];
    EXPECT_TRUE(DirectClientGetIpListFilename("Bob", path, sizeof path));
    return path;
  }
  void WriteList(const std::string& text) { std::ofstream(ListFile()) << text; }
  void Tick() {
    link.clock.seconds += 0.05;
    EngMiscUpdateTime();
    ScreensTick();
  }
  static std::string Text(MWinButton* b) { return b && b->HasText() ? b->GetTextP() : ""; }
  // Text typed into an edit field as the player types it, ended with Enter.
  void Type(MWinButton* field, const std::string& text) {
    ClickButton(field);
    for (char c : text) mw->HandleInput(MWIN_EVENT_CHAR, static_cast<unsigned char>(c), 0);
    mw->HandleInput(MWIN_EVENT_KEY_DOWN, 13, 0);
    mw->Tick();
  }

  Link link;
};

MWinButton* C(DirectClientButton b) { return DirectClientGetButton(b); }
MWinButton* S(DirectServerButton b) { return DirectServerGetButton(b); }

TEST_F(DirectScreens, TheSearchScreenShowsTheSavedListWithPortsInRange) {
  WriteList("10.0.0.9\n80\n_10.0.0.1_ _home_ 5000\n_10.0.0.2_ __ 99999\nbroken line\n");
  ScreensGoto(g_ScreenDirectClient);
  ASSERT_NE(C(DIRECTCLIENT_IP_LIST), nullptr);
  EXPECT_EQ(DirectClientGetIpList()->count, 2);
  EXPECT_EQ(DirectClientGetIpList()->currentPort, 1024);
  EXPECT_EQ(Text(C(DIRECTCLIENT_PORT)), "1024");
  EXPECT_EQ(Text(C(DIRECTCLIENT_IP)), "10.0.0.9");
  EXPECT_EQ(Text(C(DIRECTCLIENT_IP_LIST)), "home   [ 10.0.0.1 : 5000 ]");
  EXPECT_TRUE(link.log.Contains("Error in file at line <broken line>"));
  EXPECT_EQ(C(DIRECTCLIENT_IP_DEL)->enabled, 1);
  EXPECT_EQ(C(DIRECTCLIENT_SEARCH)->enabled, 1);
  EXPECT_EQ(Text(C(DIRECTCLIENT_STATUS)),
            "Enter or select and IP address and a port number and then press \"Search for game\".");

  // Choosing the second row takes its address and its port (kept in range).
  MWinCallbackInfo info{};
  info.listEvent = 1;
  info.listSelection = 1;
  DirectClientIpListSelectedCB(&info, 0, 0);
  EXPECT_STREQ(DirectClientGetIpList()->currentIp, "10.0.0.2");
  EXPECT_EQ(Text(C(DIRECTCLIENT_PORT)), "65534");

  // Deleting both leaves the empty list's row, with delete disabled; the file follows.
  for (int i = 0; i < 2; ++i) DirectClientDelIpCB();
  EXPECT_EQ(Text(C(DIRECTCLIENT_IP_LIST)), "No entries in list");
  EXPECT_EQ(C(DIRECTCLIENT_IP_LIST)->enabled, 0);
  EXPECT_EQ(C(DIRECTCLIENT_IP_DEL)->enabled, 0);
  DirectClientClearIpList();
  ASSERT_TRUE(DirectClientLoadIpList(ListFile().c_str()));
  EXPECT_EQ(DirectClientGetIpList()->count, 0);
  EXPECT_STREQ(DirectClientGetIpList()->currentIp, "10.0.0.2");
}

TEST_F(DirectScreens, ATypedAddressIsCheckedWhenTheEditEnds) {
  ScreensGoto(g_ScreenDirectClient);
  EXPECT_EQ(DirectClientGetIpList()->currentPort, 4088);  // the profile's, with no file
  EXPECT_EQ(Text(C(DIRECTCLIENT_IP_LIST)), "No entries in list");
  EXPECT_EQ(C(DIRECTCLIENT_SEARCH)->enabled, 0);
  EXPECT_EQ(C(DIRECTCLIENT_IP_ADD)->enabled, 0);

  Type(C(DIRECTCLIENT_IP), "192.168.1.20");
  EXPECT_STREQ(DirectClientGetIpList()->currentIp, "192.168.1.20");
  EXPECT_EQ(Text(C(DIRECTCLIENT_IP)), "192.168.1.20");
  EXPECT_EQ(C(DIRECTCLIENT_SEARCH)->enabled, 1);
  EXPECT_EQ(C(DIRECTCLIENT_IP_ADD)->enabled, 1);

  Type(C(DIRECTCLIENT_IP), "300.1.1.1");
  EXPECT_STREQ(DirectClientGetIpList()->currentIp, "");
  EXPECT_FALSE(mw->IsPopupOpen());
  Tick();  // the next frame explains
  EXPECT_EQ(PopupText(), "The IP you entered was not valid.\n\nPlease try again.");
  AnswerPopup("OK");
  EXPECT_EQ(C(DIRECTCLIENT_SEARCH)->enabled, 0);

  Type(C(DIRECTCLIENT_PORT), "80");
  EXPECT_EQ(DirectClientGetIpList()->currentPort, 1024);
  EXPECT_EQ(Text(C(DIRECTCLIENT_PORT)), "1024");
}

TEST_F(DirectScreens, AddingAnAddressAsksForItsNameAndRefusesDuplicates) {
  ScreensGoto(g_ScreenDirectClient);
  Type(C(DIRECTCLIENT_IP), "10.1.2.3");
  DirectClientAddIpCB();
  EXPECT_EQ(PopupText(), "Enter a name for this IP");
  TypeIntoPopup("office");
  AnswerPopup("OK");
  ASSERT_EQ(DirectClientGetIpList()->count, 1);
  EXPECT_EQ(Text(C(DIRECTCLIENT_IP_LIST)), "office   [ 10.1.2.3 : 4088 ]");

  DirectClientAddIpCB();
  EXPECT_EQ(PopupText(), "This IP is already in the IP list.");
  AnswerPopup("OK");

  // The same address on another port is another entry; a name with '_' is refused.
  Type(C(DIRECTCLIENT_PORT), "5000");
  DirectClientAddIpCB();
  TypeIntoPopup("a_b");
  AnswerPopup("OK");
  EXPECT_EQ(PopupText(), "A name in the IP list may not contain '_'.");
  AnswerPopup("OK");
  EXPECT_EQ(DirectClientGetIpList()->count, 1);
  DirectClientAddIpCB();
  AnswerPopup("CANCEL");  // either button adds it, here without a name
  ASSERT_EQ(DirectClientGetIpList()->count, 2);
  EXPECT_EQ(Text(C(DIRECTCLIENT_IP_LIST)), "[ 10.1.2.3 : 5000 ]");

  DirectClientClearIpList();
  ASSERT_TRUE(DirectClientLoadIpList(ListFile().c_str()));
  EXPECT_EQ(DirectClientGetIpList()->count, 2);
}

TEST_F(DirectScreens, PastedTextKeepsOnlyTheAddress) {
  ScreensGoto(g_ScreenDirectClient);
  if (!plat::ClipboardSetText("ip: 10.20.30.40; port 4088 and more text after it")) GTEST_SKIP();
  DirectClientPasteCB();
  // Digits and points only, cut to the field: not an address, so emptied and explained.
  EXPECT_STREQ(DirectClientGetIpList()->currentIp, "");
  ASSERT_TRUE(plat::ClipboardSetText(" 10.20.30.40\n"));
  DirectClientPasteCB();
  EXPECT_STREQ(DirectClientGetIpList()->currentIp, "10.20.30.40");
  EXPECT_EQ(C(DIRECTCLIENT_SEARCH)->enabled, 1);
}

// The internet address, then the local ones from the first slot down: the private address,
// and the machine's own when it is another. A machine whose one address is not private shows
// it as the internet address and in the first local slot, whether or not the web script
// answers.
TEST_F(DirectScreens, TheHostScreenShowsTheAddressesAndKeepsThePortInRange) {
  const struct {
    const char* script;  // the web script's answer, nullptr none
    const char* own;     // the machine's own address
    const char* internet;
    const char* local1;
    const char* local2;
  } rows[] = {
      {"127.0.0.9", "127.0.0.7", "127.0.0.9", "127.0.0.7", ""},
      {nullptr, "127.0.0.7", "127.0.0.7", "127.0.0.7", ""},
      {"127.0.0.7", "127.0.0.7", "127.0.0.7", "127.0.0.7", ""},
      {"127.0.0.9", "192.168.1.5", "127.0.0.9", "192.168.1.5", ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.script ? r.script : "no answer") + " / " + r.own);
    tess::test::LoopbackHttpServer scripts(r.script ? 200 : 404,
                                           std::string(r.script ? r.script : "") + "\n");
    const std::string base = "http://127.0.0.1:" + std::to_string(scripts.port());
    tess::test::ScopedEnv web("TESSARON_WEB_SCRIPTS_SERVER", base.c_str());
    tess::test::ScopedEnv local("TESSARON_LOCAL_ADDRESS", r.own);
    UserProfile.port = 1000;
    ScreensGoto(g_ScreenDirectServer);
    EXPECT_EQ(PopupText(), "Getting IP Addresses...");
    EXPECT_EQ(S(DIRECTSERVER_COPY_IIP)->enabled, 0);
    Tick();
    Tick();
    EXPECT_FALSE(mw->IsPopupOpen());
    const std::pair<DirectServerButton, const char*> shown[] = {
        {DIRECTSERVER_IIP, r.internet}, {DIRECTSERVER_LIP1, r.local1}, {DIRECTSERVER_LIP2, r.local2}};
    const DirectServerButton copies[] = {DIRECTSERVER_COPY_IIP, DIRECTSERVER_COPY_LIP1,
                                         DIRECTSERVER_COPY_LIP2};
    for (i32 i = 0; i < 3; ++i) {
      EXPECT_EQ(Text(S(shown[i].first)), shown[i].second) << i;
      EXPECT_EQ(S(copies[i])->enabled, shown[i].second[0] ? 1 : 0) << i;
    }
    EXPECT_EQ(UserProfile.port, 1024u);
    EXPECT_EQ(Text(S(DIRECTSERVER_PORT)), "1024");
    EXPECT_EQ(Text(S(DIRECTSERVER_STATUS)), "Press \"Host Game\" to start hosting a game.");
    Type(S(DIRECTSERVER_PORT), "99999");
    EXPECT_EQ(UserProfile.port, 65534u);
    ScreensGoto(g_ScreenMain);
  }
}

// A port the process already holds cannot be hosted on: the player is told, nothing hosts.
TEST_F(DirectScreens, HostingOnATakenPortIsRefused) {
  link.server.Use();
  ASSERT_TRUE(MpSystemMainInit());
  u16 taken = 0;
  for (int k = 0; k < 50 && !taken; ++k) {
    const u16 candidate = static_cast<u16>(20000 + (getpid() * 131 + k * 977) % 40000);
    if (MpSystemMainCreateServer(1, candidate)) taken = candidate;
  }
  ASSERT_NE(taken, 0);
  link.client.Use();
  UserProfile.port = taken;
  ScreensGoto(g_ScreenDirectServer);
  Tick();
  Tick();
  DirectServerHostButtonCB();
  EXPECT_TRUE(link.log.Contains("Could not create server"));
  EXPECT_EQ(PopupText(), "Could not host a game.\n\nTry changing the port number.");
  EXPECT_FALSE(DirectServerIsHosting());
  EXPECT_EQ(Text(S(DIRECTSERVER_HOST)), "Host Game");
}

MpPreGameHooks PreGameHooks() {
  MpPreGameHooks h;
  MpPreGameFillScreenHooks(&h);
  h.resetChat = MpMainResetChat;
  h.initSettings = [](u8 isServer, i32 opponents, i8* players, u8* starter) {
    *players = static_cast<i8>(isServer ? opponents + 1 : 0);
    *starter = isServer ? 1 : 255;
  };
  h.fillLocalPlayer = mptest::FillLocalFromSide;
  h.copyGameSetting = [](u8* playerStarter, const u8* gameStarter) { *playerStarter = *gameStarter; };
  return h;
}

// One program hosts on its port; the other types 127.0.0.1 and that port and searches. Both
// screens hand over to the pre-game, whose exchange then brings both to the Start button.
TEST_F(DirectScreens, OneHostsTheOtherSearchesAndBothReachThePreGame) {
  link.server.userId = 101;
  link.server.name = "Alice";
  link.client.userId = 202;
  link.client.name = "Bob";
  for (mptest::Side* side : {&link.server, &link.client}) {
    side->Use();
    const MpPreGameHooks hooks = PreGameHooks();
    MpPreGameSetHooks(&hooks);
    MpPreGameSetup(1.6f, side->name.c_str());
    mptest::SetGameHandler(MpPreGameIncomingMessage);
  }
  const u16 port = static_cast<u16>(20000 + (getpid() * 131 + 7 * 977) % 40000);

  link.server.Use();
  UserProfile.port = port;
  ScreensGoto(g_ScreenDirectServer);
  Tick();
  Tick();
  ClickButton(S(DIRECTSERVER_HOST));
  mw->Tick();
  ASSERT_TRUE(DirectServerIsHosting());
  EXPECT_EQ(Text(S(DIRECTSERVER_HOST)), "Stop Hosting");

  link.client.Use();
  ScreensGoto(g_ScreenDirectClient);
  Type(C(DIRECTCLIENT_IP), "127.0.0.1");
  Type(C(DIRECTCLIENT_PORT), std::to_string(port));
  ClickButton(C(DIRECTCLIENT_SEARCH));
  mw->Tick();
  ASSERT_TRUE(DirectClientIsSearching());
  EXPECT_EQ(Text(C(DIRECTCLIENT_SEARCH)), "Stop Searching");
  for (int i = 0; i < 6; ++i) Tick();
  EXPECT_NE(Text(C(DIRECTCLIENT_STATUS)).find("Trying to connect to  [ 127.0.0.1 : " +
                                               std::to_string(port) + " ]"),
            std::string::npos);

  // Each side's frame: its screen's tick (the screen shown is the last one to change).
  link.perRound = [] {
    const bool host = Current()->name == "Alice";
    if (host ? DirectServerIsClientConnected() : DirectClientHasFoundHost())
      MpPreGameControlTickCB();
    else if (host)
      DirectServerControlTickCB();
    else
      DirectClientControlTickCB();
  };
  ASSERT_TRUE(link.Pump([&] { return DirectServerIsClientConnected() && DirectClientHasFoundHost(); },
                        2000, 0.05));
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMpPreGame);
  for (mptest::Side* side : {&link.server, &link.client}) {
    side->Use();
    MpPreGameStartingCB();
  }
  ASSERT_TRUE(link.Pump(
      [&] { return mptest::OnBoth(link.server, link.client, MpPreGameIsStartShown); }, 2000, 0.05));
  link.server.Use();
  EXPECT_EQ(MpMainGetRole(), MP_ROLE_SERVER);
  EXPECT_STREQ(MpPreGameGetPlayerVars(1)->name, "Bob");
  link.client.Use();
  EXPECT_EQ(MpMainGetRole(), MP_ROLE_CLIENT);
  EXPECT_STREQ(MpPreGameGetPlayerVars(0)->name, "Alice");
  // The address that found the host was saved.
  DirectClientClearIpList();
  ASSERT_TRUE(DirectClientLoadIpList(ListFile().c_str()));
  EXPECT_STREQ(DirectClientGetIpList()->currentIp, "127.0.0.1");
  EXPECT_EQ(DirectClientGetIpList()->currentPort, port);
}

}  // namespace
