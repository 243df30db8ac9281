// The game's callbacks for the multiplayer system on the screens as the game sets them up:
// who moves first, what a lost link says where, the players box, the MpPaused screen's Quit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "App/MpInterface.h"
#include "Engine/MWin/MWinButton.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Screens/Network/MpPausedControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/Country.h"
#include "Services/UserProfile.h"
#include "Tests/Screens/ScreensFixture.h"

namespace {

class MpInterface : public tess::test::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    MpPreGameUseState(&pregame);
    const MpPreGameHooks hooks;
    MpPreGameSetHooks(&hooks);
    ScreensStart();
    ScreensGoto(g_ScreenMain);
  }
  void TearDown() override {
    MpPreGameUseState(nullptr);
    gvars.gameType = 1;
    ScreensTest::TearDown();
  }
  static std::string Text(MWinButton* b) { return b && b->HasText() ? b->GetTextP() : ""; }

  MpPreGameState pregame{};
};

// The host's starter decides the first game; from then on the last winner moves first; the
// client's seat is the other one, so both name the same mover.
TEST_F(MpInterface, TheStarterOrTheLastWinnerMovesFirstOnBothSides) {
  const struct {
    u8 starter;
    i8 lastWinner;
    i8 mover;  // the seat that moves first
  } rows[] = {{0, -1, 0}, {1, -1, 1}, {0, 1, 1}, {1, 0, 0}, {1, 2, 1}};
  for (const auto& r : rows) {
    for (u8 isServer : {1, 0}) {
      SCOPED_TRACE(std::to_string(r.starter) + "/" + std::to_string(r.lastWinner) + "/" +
                   std::to_string(isServer));
      ScreensSetCurrentAndStart(g_ScreenMpPreGame);
      pregame.details.starter = r.starter;
      gvars.lastWinner = r.lastWinner;
      MpInterfaceStartGameCB(isServer);
      EXPECT_EQ(gvars.gameType, 5);
      EXPECT_EQ(gvars.localPlayer, isServer ? 0 : 1);
      EXPECT_EQ(gvars.oppPlayer, isServer ? 1 : 0);
      const i8 expected = isServer || r.lastWinner == 0 || r.lastWinner == 1
                              ? r.mover
                              : static_cast<i8>(1 - r.mover);
      EXPECT_EQ(gvars.playerToMove, expected);
      EXPECT_FALSE(mw->IsOn()) << "the game view";
    }
  }
}

TEST_F(MpInterface, TheHostDrawsTheStarterAndTheClientWaitsForIt) {
  i8 players = 0;
  u8 starter = 0;
  MpInterfaceInitSettingsCB(1, 1, &players, &starter);
  EXPECT_EQ(players, 2);
  EXPECT_LE(starter, 1);
  MpInterfaceInitSettingsCB(0, 1, &players, &starter);
  EXPECT_EQ(players, 0);
  EXPECT_EQ(starter, 0xFF);
}

// In the pre-game or after a finished game there is nothing to resume.
TEST_F(MpInterface, ALostLinkSaysWhetherTheGameMayBeResumed) {
  const std::string kShort = "The network connection has been lost.";
  const struct {
    bool inPreGame;
    i8 gameOver;
    bool resumeHint;
  } rows[] = {{true, 0, false}, {false, 1, false}, {false, 0, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.inPreGame * 10 + r.gameOver);
    if (r.inPreGame) {
      ScreensGoto(g_ScreenMpPreGame);
    } else {
      ScreensStop();  // playing
    }
    gvars.gameType = 5;
    gvars.gameOver = r.gameOver;
    MpInterfaceConnectionLostCB();
    EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
    EXPECT_TRUE(mw->IsOn());
    EXPECT_EQ(gvars.gameType, 1);
    const std::string text = PopupText();
    EXPECT_EQ(text.rfind(kShort, 0), 0u);
    EXPECT_EQ(text != kShort, r.resumeHint) << text;
    AnswerPopup("OK");
  }
}

// A seat shows its player once the player's details are known: the host's record of a guest
// that has linked but not yet sent them is still a waiting seat.
TEST_F(MpInterface, ThePlayersBoxNamesTheWaitingSeats) {
  const struct {
    const char* what;
    i8 players;
    u8 guestKnown;
    const char* name2;
    const char* wins2;
  } rows[] = {{"no guest", 1, 0, "Awaiting Player 2", ""},
              {"the guest linked", 2, 0, "Awaiting Player 2", ""},
              {"the guest's details in", 2, 1, "Bob", "1"}};
  const i32 wins[2] = {gvars.wins[0], gvars.wins[1]};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    pregame.details.players = r.players;
    pl_vars& host = pregame.details.player[0];
    snprintf(host.name, sizeof host.name, "Alice");
    host.detailsOk = 1;
    pl_vars& guest = pregame.details.player[1];
    snprintf(guest.name, sizeof guest.name, "%s", r.guestKnown ? "Bob" : "");
    guest.detailsOk = r.guestKnown;
    gvars.wins[0] = 3;
    gvars.wins[1] = 1;
    ScreensGoto(g_ScreenMpPreGame);
    ASSERT_TRUE(MpInterfaceStartingCB());
    MpInterfaceUpdatePlayersBoxCB();
    EXPECT_EQ(Text(MpPreGameGetButton(MPPREGAME_NAME1)), "Alice");
    EXPECT_EQ(Text(MpPreGameGetButton(MPPREGAME_WINS1)), "3");
    EXPECT_EQ(Text(MpPreGameGetButton(MPPREGAME_NAME2)), r.name2);
    EXPECT_EQ(Text(MpPreGameGetButton(MPPREGAME_WINS2)), r.wins2);
  }
  gvars.wins[0] = wins[0];
  gvars.wins[1] = wins[1];
}

// The local player's record as the peer gets it: a country the table does not know stays
// unknown (-1), and such a record is not one the pre-game accepts.
TEST_F(MpInterface, ThePlayersRecordKeepsAnUnknownCountryUnknown) {
  MpPreGameHooks hooks;
  hooks.fillLocalPlayer = MpInterfaceFillPlVarsCB;
  MpPreGameSetHooks(&hooks);
  const i32 norway = CountryGetPosFromName("Norway");
  ASSERT_GT(norway, 0);
  const struct {
    const char* country;
    i32 sent;
  } rows[] = {{"Norway", norway}, {"Atlantis", -1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.country);
    snprintf(UserProfile.name, sizeof UserProfile.name, "Ann");
    snprintf(UserProfile.country, sizeof UserProfile.country, "%s", r.country);
    UserProfile.playerId = 0x10007;
    pl_vars rec{};
    EXPECT_EQ(MpPreGameFillPlayersDetailsForLocalUser(&rec), r.sent >= 0);
    EXPECT_EQ(rec.country, r.sent);
    EXPECT_EQ(rec.userId, 7);
    EXPECT_STREQ(rec.name, "Ann");
    EXPECT_EQ(rec.platform, 'W');
  }
}

// The MpPaused screen's Quit leaves as the pre-game's quit does, which is the game's.
TEST_F(MpInterface, QuittingThePausedGameAsksAndGoesBackToTheMainScreen) {
  MpPreGameHooks hooks;
  hooks.afterQuit = MpInterfaceAfterQuitCB;
  MpPreGameSetHooks(&hooks);
  gvars.gameType = 5;
  ScreensGoto(g_ScreenMpPaused);
  MpPausedControlQuitCB();
  EXPECT_EQ(PopupText(), "Are you sure you wish to terminate the multiplayer connection ?");
  AnswerPopup("CANCEL");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMpPaused);
  MpPausedControlQuitCB();
  AnswerPopup("OK");
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_EQ(gvars.gameType, 1);
}

}  // namespace
