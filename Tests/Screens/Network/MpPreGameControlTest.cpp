// The MpPreGame screen's control on the screens as the game sets them up: the status line's
// rules, Start pressed too early, the exchange paused under a popup, the quit question, the
// lost link; and two linked programs through the screen's control and the chat to the start.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/EngClock.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Screens/Network/MpPreGameControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Tests/Screens/ScreensFixture.h"
#include "Tests/Support/MpLinkFixture.h"

namespace {

using mptest::Current;

using Link = mptest::HandLink;

struct Recorded {
  int afterQuit = 0;
  int left = 0;
  int lost = 0;
  std::vector<std::vector<u8>> startRecords;
};
Recorded* g_rec = nullptr;

// The record of the network game as each side starts it.
void StartGame(u8 isServer) {
  ++Current()->started;
  Current()->startedAs = isServer;
  Current()->screenShown = false;
  std::vector<u8> image(MP_GAME_DETAILS_SIZE);
  MpPreGameGameDetailsToNetOrder(MpPreGameGetGameDetails(), image.data());
  g_rec->startRecords.push_back(image);
}

MpPreGameHooks Hooks() {
  MpPreGameHooks h;
  MpPreGameFillScreenHooks(&h);
  h.isScreenCurrent = [] {
    return Current()->screenShown && ScreensGetCurrent() == g_ScreenMpPreGame;
  };
  h.resetChat = MpMainResetChat;
  h.initSettings = [](u8 isServer, i32 opponents, i8* players, u8* starter) {
    *players = static_cast<i8>(isServer ? opponents + 1 : 0);
    *starter = isServer ? 1 : 255;
  };
  h.fillLocalPlayer = mptest::FillLocalFromSide;
  h.copyGameSetting = [](u8* playerStarter, const u8* gameStarter) { *playerStarter = *gameStarter; };
  h.startGame = StartGame;
  h.afterQuit = [](u8 one) { g_rec->afterQuit += one; };
  h.leaveNetworkGame = [] {
    ++g_rec->left;
    MpSystemMainShutdown();
  };
  h.connectionLost = [] { ++g_rec->lost; };
  h.dataCorruption = mptest::RecordDataCorruption;
  return h;
}

class PreGameScreen : public tess::test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    link.SetUp();
    g_rec = &rec;
    link.server.userId = 101;
    link.server.name = "Alice";
    link.server.country = 12;
    link.client.userId = 202;
    link.client.name = "Bob";
    link.client.country = 34;
    ScreensStart();
  }
  void TearDown() override {
    link.TearDown();
    g_rec = nullptr;
    ScreensTest::TearDown();
  }

  void Prepare(mptest::Side& side) {
    side.Use();
    const MpPreGameHooks hooks = Hooks();
    MpPreGameSetHooks(&hooks);
    MpPreGameSetup(1.6f, side.name.c_str());
  }

  // The server's pre-game alone (no transport: what it sends is refused and logged), in the
  // screen.
  void ServerAlone() {
    Prepare(link.server);
    MpPreGameStartAsServer(1, false);
    ScreensGoto(g_ScreenMpPreGame);
  }

  std::string StatusText() {
    MWinButton* status = MpPreGameGetButton(MPPREGAME_STATUS);
    return status->HasText() ? status->GetTextP() : "";
  }
  MWinButton* StartButton() { return MpPreGameGetButton(MPPREGAME_START); }

  Link link;
  Recorded rec;
};

}  // namespace

// One row per rule, in the rules' order: each row's state also holds every later row's
// condition, so the first rule that applies is the one shown.
TEST_F(PreGameScreen, TheStatusLineShowsTheFirstRuleThatApplies) {
  ServerAlone();
  MpPreGameState& s = link.server.pregame;
  struct Rule {
    const char* text;
    bool startEnabled;
    std::function<void()> apply;
  };
  const Rule rules[] = {
      {"Version incompatability with one of the opponents", false, [&] { s.versionMismatch = 1; }},
      {"Waiting for server...", false, [&] {
         s.isServer = 0;
         s.localPlayer = -1;
       }},
      {"", false, [&] { s.resumeState = 2; }},
      {"", false, [&] { s.resumeState = 4; }},
      {"Waiting for opponent...", false, [&] { s.resumeState = 3; }},
      {"Sending saved game...", false, [&] { s.resumeState = 5; }},
      {"Waiting for saved game...", false, [&] { s.resumeState = 6; }},
      {"Waiting for opponents...", false, [&] { s.details.player[1].inMenu = 0; }},
      {"Waiting for opponents details...", false, [&] { s.details.player[1].detailsOk = 0; }},
      {"Please agree on game settings", false, [&] { s.details.player[1].starter = 2; }},
      {"Press the resume button to begin the game.", true, [&] { s.resumeState = 7; }},
      {"Press the start button to begin the game.", true, [] {}},
      {"Waiting for others to press the start button...", false,
       [&] { s.details.player[0].startPressed = 1; }},
  };
  const i32 n = static_cast<i32>(std::size(rules));
  for (i32 row = 0; row < n; ++row) {
    SCOPED_TRACE(rules[row].text);
    // Everything agreed, nothing pressed.
    s.isServer = 1;
    s.localPlayer = 0;
    s.versionMismatch = 0;
    s.resumeState = 1;
    for (i32 k = 0; k < 2; ++k) {
      s.details.player[k].inMenu = 1;
      s.details.player[k].detailsOk = 1;
      s.details.player[k].starter = s.details.starter;
      s.details.player[k].startPressed = 0;
    }
    // The later rules' conditions first (but the last, which is "otherwise"), then this one
    // over them (the resume states overwrite each other).
    for (i32 later = n - 2; later > row; --later) rules[later].apply();
    rules[row].apply();
    MpPreGameUpdateStatusBar();
    EXPECT_EQ(StatusText(), rules[row].text);
    EXPECT_EQ(StartButton()->enabled != 0, rules[row].startEnabled);
    EXPECT_EQ(MpPreGameIsStartShown(), rules[row].startEnabled);
  }
  // The last rule with a resume ready.
  s.resumeState = 7;
  MpPreGameUpdateStatusBar();
  EXPECT_EQ(StatusText(), "Waiting for others to press the resume button...");
}

// The pointer rests on a pressable Start while the opponent's messages redraw the status line:
// the next click, with no move between, still presses it.
TEST_F(PreGameScreen, AStatusLineChangeKeepsTheRestingPointerOnStart) {
  ServerAlone();
  MpPreGameState& s = link.server.pregame;
  for (i32 k = 0; k < 2; ++k) {
    s.details.player[k].inMenu = 1;
    s.details.player[k].detailsOk = 1;
    s.details.player[k].starter = s.details.starter;
  }
  MpPreGameUpdateStatusBar();
  MWinButton* start = StartButton();
  ASSERT_EQ(start->enabled, 1);
  mw->HandleInput(MWIN_EVENT_MOUSE_MOVE, i32(start->absX + start->w / 2),
                  i32(start->absY + start->h / 2));
  ASSERT_TRUE(start->mouseOver);
  MpPreGameUpdateStatusBar();
  mw->HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 1);
  mw->HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 0);
  mw->Tick();
  EXPECT_EQ(s.details.player[0].startPressed, 1);
  EXPECT_EQ(StatusText(), "Waiting for others to press the start button...");
}

TEST_F(PreGameScreen, StartPressedTooEarlyIsLoggedAndChangesNothing) {
  link.server.userId = 0;  // no player: the own details are not accepted
  ServerAlone();
  link.log.Clear();
  MpPreGameStartCB();
  EXPECT_TRUE(link.log.Contains("Opp not ready: 0 [1,0]"));
  EXPECT_EQ(link.server.pregame.details.player[0].startPressed, 0);
  EXPECT_FALSE(link.log.Contains("Message 93"));  // nothing sent
  EXPECT_EQ(StartButton()->enabled, 0);
}

TEST_F(PreGameScreen, APopupPausesTheExchangeAndCancelInQuitChangesNothing) {
  ServerAlone();
  MpMainOpenChatInput();
  auto resends = [&] {
    link.log.Clear();
    for (int i = 0; i < 10; ++i) {
      link.clock.seconds += 0.5;
      EngMiscUpdateTime();
      ScreensTick();
    }
    return link.log.Contains("Message 97 not send to opp 0");  // the client is asked again
  };
  EXPECT_TRUE(resends());
  MpPreGameQuitCB();
  ASSERT_TRUE(mw->IsPopupOpen());
  EXPECT_EQ(PopupText(), "Are you sure you wish to quit ? \n\nThe multiplayer connection will be lost.");
  EXPECT_FALSE(resends()) << "nothing is resent while the question is open";
  AnswerPopup("CANCEL");
  EXPECT_FALSE(mw->IsPopupOpen());
  EXPECT_EQ(rec.afterQuit, 0);
  EXPECT_EQ(MpMainGetRole(), MP_ROLE_SERVER);
  EXPECT_TRUE(MpMainHasChatName());
  EXPECT_TRUE(MpMainIsChatInputOpen());
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMpPreGame);
  EXPECT_TRUE(resends());

  MpPreGameQuitCB();
  AnswerPopup("OK");
  EXPECT_EQ(rec.afterQuit, 1);
  EXPECT_FALSE(MpMainHasChatName());
  EXPECT_FALSE(MpSystemMainIsInit());
}

TEST_F(PreGameScreen, AfterAVersionMismatchNothingIsResent) {
  ServerAlone();
  link.server.pregame.versionMismatch = 1;
  MpPreGameUpdateStatusBar();
  link.log.Clear();
  for (int i = 0; i < 10; ++i) {
    link.clock.seconds += 0.5;
    EngMiscUpdateTime();
    ScreensTick();
  }
  EXPECT_FALSE(link.log.Contains("not send"));
  EXPECT_EQ(StatusText(), "Version incompatability with one of the opponents");
}

TEST_F(PreGameScreen, WithoutALinkTheScreenGivesUp) {
  Prepare(link.server);
  ScreensGoto(g_ScreenMpPreGame);
  EXPECT_TRUE(link.log.Contains("Internal Error 001"));
  EXPECT_EQ(rec.afterQuit, 1);
  EXPECT_FALSE(MpMainHasChatName());
}

TEST_F(PreGameScreen, TwoLinkedProgramsChatAndStartWithTheSameRecord) {
  Prepare(link.server);
  Prepare(link.client);
  link.ConnectPreGames();
  link.server.Use();
  MpPreGameStartAsServer(1, false);
  link.client.Use();
  MpPreGameStartAsClient(false);
  ScreensGoto(g_ScreenMpPreGame);  // the one screen both sides' controls drive
  for (mptest::Side* side : {&link.server, &link.client}) {
    side->Use();
    MpPreGameStartingCB();
  }
  // Each frame: the side's screen tick; Start clicked as soon as it pulses.
  bool press = false;
  link.perRound = [&press] {
    if (!Current()->screenShown) return;
    MpPreGameControlTickCB();
    if (press && MpPreGameIsStartShown()) MpPreGameStartCB();
  };
  ASSERT_TRUE(link.Pump(
      [&] { return mptest::OnBoth(link.server, link.client, MpPreGameIsStartShown); }, 2000, 0.05));
  // The chat both ways, typed as a player types it.
  auto say = [](mptest::Side& side, const std::string& text) {
    side.Use();
    MpMainOpenChatInput();
    for (char c : text) MpMainChatCharInput(static_cast<u8>(c));
    MpMainChatKeyInput(13);
  };
  auto lineCount = [](mptest::Side& side) {
    side.Use();
    return MpMainChatGetState().count;
  };
  say(link.server, "ready?");
  ASSERT_TRUE(link.Pump([&] { return lineCount(link.client) == 1; }, 400, 0.05));
  say(link.client, "ready");
  ASSERT_TRUE(link.Pump([&] { return lineCount(link.server) == 2; }, 400, 0.05));
  EXPECT_STREQ(link.client.chat.lines[0].text, "Alice: ready?");
  EXPECT_STREQ(link.client.chat.lines[1].text, "Bob: ready");
  EXPECT_STREQ(link.server.chat.lines[1].text, "Bob: ready");

  press = true;
  ASSERT_TRUE(link.Pump([&] { return link.server.started && link.client.started; }, 2000, 0.05));
  link.Settle(20, 0.05);
  EXPECT_EQ(link.server.started, 1);
  EXPECT_EQ(link.client.started, 1);
  EXPECT_EQ(link.server.startedAs, 1);
  EXPECT_EQ(link.client.startedAs, 0);
  ASSERT_EQ(rec.startRecords.size(), 2u);
  EXPECT_EQ(rec.startRecords[0], rec.startRecords[1]);
  EXPECT_TRUE(link.server.dataCorruption.empty());
  EXPECT_TRUE(link.client.dataCorruption.empty());
}

TEST_F(PreGameScreen, ALostLinkLeavesTheNetworkGame) {
  Prepare(link.server);
  Prepare(link.client);
  link.ConnectPreGames();
  link.server.Use();
  MpPreGameStartAsServer(1, false);
  ScreensGoto(g_ScreenMpPreGame);
  link.client.Use();
  MpSystemMainShutdown();  // the other player's program goes
  ASSERT_TRUE(link.Pump([&] { return rec.lost == 1; }, 400, 0.05));
  link.server.Use();
  EXPECT_EQ(rec.left, 1);
  EXPECT_FALSE(MpMainHasChatName());
  EXPECT_FALSE(MpSystemMainIsInit());
}

// The opponent's corruption notice arrives inside the host's own event handling; the game
// asks to close, and the host goes with the handling of that event.
TEST_F(PreGameScreen, ACorruptionTheGameClosesOnLeavesTheNetworkGame) {
  Prepare(link.server);
  Prepare(link.client);
  link.server.Use();
  MpPreGameHooks hooks = Hooks();
  hooks.dataCorruption = [](int opp) {
    mptest::RecordDataCorruption(opp);
    return true;
  };
  MpPreGameSetHooks(&hooks);
  link.ConnectPreGames();
  link.server.Use();
  MpPreGameStartAsServer(1, false);
  link.client.Use();
  MpPreGameStartAsClient(false);
  MpMainSendDataCorruption();
  ASSERT_TRUE(link.Pump([&] { return rec.left >= 1; }, 400, 0.05));
  link.server.Use();
  EXPECT_EQ(link.server.dataCorruption, (std::vector<int>{0}));
  EXPECT_FALSE(MpMainHasChatName());
  EXPECT_FALSE(MpSystemMainIsInit());
}

namespace {
int g_answers = 0;
}  // namespace

// The resume exchange asks and tells through the toolkit's popups; closing a question gives no
// answer.
TEST_F(PreGameScreen, TheResumeQuestionsArePopupsOfTheToolkit) {
  ServerAlone();
  const MpPreGameHooks& hooks = link.server.pregame.hooks;
  MWin* mw = ScreensGetToolkit();
  ASSERT_NE(mw, nullptr);
  g_answers = 0;
  hooks.popupYesNo("Do you wish to resume a previously played game ?", [](int) { ++g_answers; });
  EXPECT_TRUE(mw->IsPopupOpen());
  hooks.closePopup();
  EXPECT_FALSE(mw->IsPopupOpen());
  hooks.popupOk("There was a problem with the incoming game details.");
  EXPECT_TRUE(mw->IsPopupOpen());
  hooks.closePopup();
  EXPECT_EQ(g_answers, 0);
  i32 on = 0, screen = -1;
  hooks.screenInfo(&on, &screen);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(screen, g_ScreenMpPreGame);
}
