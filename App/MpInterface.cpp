/*
 * Ties the multiplayer library to the game's rules and screens. Two fill functions hand out the
 * callbacks, which the network control and the pre-game exchange then call as a connection goes
 * from its settings to a game and to its end. The callbacks share gvars, whose gameType turns to
 * the network value when a new network game starts and back to the local one when it is quit,
 * ended or lost. They also share the pre-game's player records and buttons, and the lobby panel's
 * graphics, made when the pre-game begins and destroyed once a game starts or the connection is
 * over.
 */
#include "App/MpInterface.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Core/EngText.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/View/TessaronSound.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Save/MpSaveGame.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Network/MpScreens.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Screens/Players/UserScreens.h"
#include "Services/Country.h"
#include "Services/CountryFlags.h"
#include "Services/Resolution.h"
#include "Services/UserProfile.h"

namespace {

constexpr char kGameName[] = "Tessaron";
constexpr char kPanelTexture[] = "Data/1050.dat";
constexpr char kLoginInfo[] =
    "\t\t\t\t\t\t\t\tSelect a player and press the \"Request Connection\" button.\n\t\t\t\t\t\t\t\t"
    "Alternatively, stay logged in and wait for other players to invite you to a game.";
constexpr i32 kLocalGame = 1;
constexpr i32 kNetworkGame = 5;
constexpr i32 kLocalJoinSendRate = 99;
constexpr i32 kInternetSendRate = 50;

// The players box's name and wins buttons, kept from the screen's start.
MWinButton* s_names[2] = {};
// These pointers are refreshed by MpInterfaceStartingCB only, so MpInterfaceUpdatePlayersBoxCB
// first asks the pre-game whether its buttons still exist before it uses them.
MWinButton* s_wins[2] = {};

// May be null, so each use below tests it first.
MWin* Toolkit() { return ScreensGetToolkit(); }
bool PopupOpen() { return Toolkit() && Toolkit()->IsPopupOpen(); }
bool MenusOn() { return Toolkit() && Toolkit()->IsOn(); }
bool InNetworkGame() { return gvars.gameType == kNetworkGame; }

// Into the given screen from wherever the program is: the menus' goto, or their start from
// the game view.
void Show(i32 screen) {
  if (MenusOn()) {
    // A screen that is already current is left alone.
    if (ScreensGetCurrent() != screen) ScreensGoto(screen);
  } else {
    ScreensSetCurrentAndStart(screen);
  }
}

// The unused parameter lets this serve as a popup's result callback, while the default allows a
// plain call.
void ScheduleAutoLoginIfAsked(i32 = 0) {
  if (UserGetProfile()->AutoLogin) NetworkControlScheduleAutoLogin();
}

// Runs when the pause question is answered; with any answer but the first button the paused game
// stays as it is.
void AfterPauseQuestion(i32 answer) {
  if (answer != MWIN_POPUP_FIRST) return;
  ScreensGoto(g_ScreenMain);
  ScreensGoto(g_ScreenNetwork);
}

}  // namespace

void MpInterfaceFillNetworkCallbacks(NetworkControlCallbacks* cb) {
  cb->fillLoginInfo = MpInterfaceFillLoginInfoCB;
  cb->soundEvent = MpInterfaceSoundEventCB;
  cb->versionTooOld = MpInterfaceVersionTooOldCB;
  cb->mayGoOnline = MpInterfaceMayGoOnlineCB;
  cb->gotoScreen = MpInterfaceReturnToMainMenuCB;
  cb->done = UserNewControlBackCB;
}

// Sets the game's own slots only. The screen, chat and resume slots of the same table are filled
// by the caller before the table is set.
void MpInterfaceFillPreGameHooks(MpPreGameHooks* h) {
  h->incomingGameMessage = MessagesIncomingMessage;
  h->initSettings = MpInterfaceInitSettingsCB;
  h->onInit = MpInterfaceOnInitCB;
  h->savedGameQuery = TessaronMpGetSavedGameInfoCB;
  h->convertSavedGame = TessaronMpConvertSavedGameCB;
  h->verifySavedGame = TessaronMpVerifySavedGameOkCB;
  h->startFromSavedGame = MpInterfaceStartSavedGameCB;
  h->draw = MpInterfaceDrawPlayersCB;
  h->fillLocalPlayer = MpInterfaceFillPlVarsCB;
  h->copyGameSetting = MpInterfaceCopyStarterCB;
  h->screenStarting = MpInterfaceStartingCB;
  h->updatePlayersPanel = MpInterfaceUpdatePlayersBoxCB;
  h->startGame = MpInterfaceStartGameCB;
  h->afterQuit = MpInterfaceAfterQuitCB;
  h->playerEnded = MpInterfacePlayerEndedCB;
  h->connectionLost = MpInterfaceConnectionLostCB;
  h->dataCorruption = MpInterfaceDataCorruptionCB;
}

void MpInterfaceFillLoginInfoCB(MWinButton* info, char* game, f32* version) {
  if (info) info->SetTextMultiline(kLoginInfo);
  // Copies the terminator too, 9 bytes in all; no size is passed, so the caller's buffer must hold
  // at least that many.
  memcpy(game, kGameName, sizeof kGameName);
  *version = MP_INTERFACE_VERSION;
}

void MpInterfaceSoundEventCB(i32 event) {
  // The event is the index and the entry the sound to play. The order is not plain from 5 on:
  // event 5 plays 6, event 6 plays 5, event 7 plays 6 again and event 8 plays 7.
  static const i32 kSlots[] = {0, 1, 2, 3, 4, 6, 5, 6, 7};
  // An event outside 0 to 8 is silently ignored.
  if (event < 0 || event >= static_cast<i32>(sizeof kSlots / sizeof kSlots[0])) return;
  SoundPlaySound(kSlots[event]);
}

void MpInterfaceVersionTooOldCB() {
  // The check is noted in the settings before the popup is considered, so it is due even when no
  // message can be shown.
  if (ResolutionSettings* r = ResolutionGet()) {
    r->versionCheckDue = 1;
    r->reserved12 = 0;
    r->reserved16 = 0;
  }
  // A popup that is already open is not replaced.
  if (PopupOpen() || !Toolkit()) return;
  Toolkit()->PopupOKNoCallback(
      "Game version too old",
      "Your version of the game is too old. A version check will be done the next time you "
      "start the game.");
}

// Going online takes a best solo score of at least 10, no network game under way and the screens'
// own permission.
bool MpInterfaceMayGoOnlineCB() {
  return UserGetProfile()->bestSoloScore >= 10 && !InNetworkGame() && MpScreensIsOnlineAllowed();
}

void MpInterfaceReturnToMainMenuCB(bool toNetwork, bool toOnline) {
  if (InNetworkGame()) {
    DebugInfo("Got go to screen request during a MP game (%d,%d)", toNetwork, toOnline);
    // With the menus off the game view is still showing, so it has to be left before any change of
    // screen below.
    if (!MenusOn()) TessaronLeaveGameScreen();
  }
  // Read after the step above, since leaving the game view may have changed the screen.
  const i32 screen = ScreensGetCurrent();
  if (screen == g_ScreenMpPreGame || screen == g_ScreenMpPaused) {
    DebugInfo("Got go to screen request during MP setup (%d,%d)", toNetwork, toOnline);
    ScreensGoto(g_ScreenMain);
  }
  // A paused game is not dropped without asking: the function returns at once, and
  // AfterPauseQuestion makes the change if the player agrees.
  if (toNetwork && ScreensGetCurrent() == g_ScreenPause && Toolkit()) {
    Toolkit()->PopupYesNo(nullptr, "This will end your current game.\n\nContinue?",
                          AfterPauseQuestion);
    return;
  }
  // The screens are entered in steps, main, then network, then online, so with both flags set the
  // online screen is the last one. A request with neither flag leaves the pause screen where it
  // is.
  if (ScreensGetCurrent() != g_ScreenPause) ScreensGoto(g_ScreenMain);
  if (toNetwork) ScreensGoto(g_ScreenNetwork);
  if (toOnline) ScreensGoto(g_ScreenOnline);
}

void OptionsTypeCB(i32, i32, i32) { DebugError("OptionsTypeCB", "Should not be called?"); }

// The host decides the values: one opponent gives 2 players, and the low bit of a random number
// gives starter 0 or 1. A client resets to values that no agreed game has, 0 players and 0xFF, so
// that its box shows everybody as awaited until real details replace them.
void MpInterfaceInitSettingsCB(u8 isHost, i32 opponents, i8* players, u8* starter) {
  if (isHost) {
    *players = static_cast<i8>(opponents + 1);
    *starter = static_cast<u8>(EngMiscRand() & 1);
    DebugInfo("Server set starter to %d", *starter);
  } else {
    *players = 0;
    *starter = 0xFF;
    // The stored 0xFF is -1 when read as a signed byte, which is how MpInterfaceCopyStarterCB logs
    // it as well.
    DebugInfo("Client reset starter to %d", -1);
  }
}

bool MpInterfaceOnInitCB(i32) {
  DebugInfo("MPI> ON INIT");
  // The screen is shown only if it is not already the current one of running menus.
  if (!(MenusOn() && ScreensGetCurrent() == g_ScreenMpPreGame)) {
    DebugInfo("MPI> ON INIT 2");
    Show(g_ScreenMpPreGame);
  }
  TessaronInitForNewGame(true);
  MpMainResetChat(UserGetProfile()->name, false);
  // The rate is kept in the profile and set anew for each connection: 99 for a local join, 50 for
  // any other.
  UserGetProfile()->sendRate =
      MpSystemGetJoinType() == MPSYSTEM_JOIN_LOCAL ? kLocalJoinSendRate : kInternetSendRate;
  // Forced: the lobby panel is offline here (the join's hand-over logged it out, and a manual
  // connection never logs in), and the pre-game draws the platform icons from its atlas.
  return MpSystemControlCreateGraphics(true, kPanelTexture);
}

// The saved data goes through the same function twice, first as a trial and then for real. A
// failed trial returns before anything is torn down, so the menus stay up, and a caller that only
// wants the test gets its answer there.
bool MpInterfaceStartSavedGameCB(u8, u8 expectOwn, const u8* data, u32 size, bool testOnly) {
  if (!TessaronMpStartGameFromSavedGameCB(expectOwn != 0, data, size, true)) return false;
  if (testOnly) return true;
  DebugInfo("***********************************");
  DebugInfo("Starting MP Game from Saved Game...");
  DebugInfo("***********************************");
  // From here on the screen is given up, so this must stay behind the trial and the testOnly
  // return.
  MpPreGameClearMainWinWindowButtons();
  ScreensStop();
  TessaronMpStartGameFromSavedGameCB(expectOwn != 0, data, size, false);
  MpSystemControlDestroyGraphics();
  return true;
}

// Drawn with the screen's buttons, so under a popup and its dimming as the rest of the screen.
void MpInterfaceDrawPlayersCB() {
  if (!g_EngDeviceCurrent || !MpPreGameGetButton(MPPREGAME_FLAG1)) return;
  // Remembers whether the 2D state was set up here, so that the end undoes it only in that case.
  const bool prepared = EngDevicePrepareFor2DIfNeeded(1);
  // The platform icons have transparent corners.
  u8 blending = 0;
  u32 source = 0, destination = 0;
  // The blending state is saved here and put back after the loop, so later drawing finds it
  // unchanged.
  EngDeviceGetBlendingState(&blending, &source, &destination);
  EngDeviceEnableBlendingType(0);
  const MpPreGameButton flags[2] = {MPPREGAME_FLAG1, MPPREGAME_FLAG2};
  const MpPreGameButton icons[2] = {MPPREGAME_PLATFORM1, MPPREGAME_PLATFORM2};
  for (i32 k = 0; k < 2; ++k) {
    // A record whose details have not come holds no country yet.
    const pl_vars* rec = MpPreGameGetPlayerVars(k);
    if (!rec || !rec->detailsOk) continue;
    MWinButton* flag = MpPreGameGetButton(flags[k]);
    MWinButton* icon = MpPreGameGetButton(icons[k]);
    f32 rect[4];
    // Flag and icon are independent: without the flag atlas the platform icon is still drawn.
    if (CountryIsFlagAtlasLoaded() && flag && flag->GetRect(rect, false))
      CountryDrawFlagWithAlpha(static_cast<u32>(rec->country), rect, 1.0f);
    if (icon && icon->GetRect(rect, false))
      MpSystemControlDrawPlatformIcon(static_cast<u8>(rec->platform), rect, 1.0f);
  }
  EngDeviceSetBlendingState(blending, source, destination);
  if (prepared) EngDeviceRestoreAfter2D();
}

// Describes the local player for the other side. Only the low 16 bits of the id fit the record, so
// 70000 would become 4464, and a long name is cut to the field. The country travels as its table
// position, which the flag drawing takes directly.
void MpInterfaceFillPlVarsCB(pl_vars* rec) {
  const UserProfileRecord* p = UserGetProfile();
  rec->userId = static_cast<u16>(p->playerId & 0xFFFF);
  EngSafeStrcpy(rec->name, p->name, sizeof rec->name);
  rec->country = static_cast<i16>(CountryGetPosFromName(p->country));
  rec->platform = 'W';
}

void MpInterfaceCopyStarterCB(u8* dst, const u8* src) {
  *dst = *src;
  DebugInfo("[%d] pl_vars:starter %d", MpPreGameGetLocalPlayerNum(), static_cast<i8>(*dst));
}

bool MpInterfaceStartingCB() {
  if (!MpPreGameGetMainWinWindowButtons()) return false;
  s_names[0] = MpPreGameGetButton(MPPREGAME_NAME1);
  s_names[1] = MpPreGameGetButton(MPPREGAME_NAME2);
  s_wins[0] = MpPreGameGetButton(MPPREGAME_WINS1);
  s_wins[1] = MpPreGameGetButton(MPPREGAME_WINS2);
  // These four buttons only mark places: their own texture is removed because
  // MpInterfaceDrawPlayersCB draws the pictures inside their rectangles.
  for (MpPreGameButton b : {MPPREGAME_FLAG1, MPPREGAME_FLAG2, MPPREGAME_PLATFORM1, MPPREGAME_PLATFORM2})
    MpPreGameGetButton(b)->SetTexButNone();
  return true;
}

void MpInterfaceUpdatePlayersBoxCB() {
  // The wins are copied into the records even when the box is not on screen, so the records stay
  // current.
  for (i32 k = 0; k < 2; ++k)
    if (pl_vars* rec = const_cast<pl_vars*>(MpPreGameGetPlayerVars(k)))
      rec->wins = static_cast<i8>(gvars.wins[k]);
  // The box's buttons go with the screen's collection.
  if (!MpPreGameGetButton(MPPREGAME_NAME1)) return;
  const GameDetails* d = MpPreGameGetGameDetails();
  for (i32 k = 0; k < 2 && s_names[k] && s_wins[k]; ++k) {
    const pl_vars* rec = MpPreGameGetPlayerVars(k);
    // A slot shows a name only if it lies below the player count and its details have come. A
    // client's count starts at 0, so both of its slots begin as awaited.
    if (k < d->players && rec && rec->detailsOk) {
      s_names[k]->SetTextF("%s", rec->name);
      s_wins[k]->SetTextF("%d", rec->wins);
    } else {
      // Slots count from 0 but are shown from 1, so slot 1 reads "Awaiting Player 2".
      s_names[k]->SetTextF("Awaiting Player %d", k + 1);
      s_wins[k]->SetText("");
    }
  }
}

void MpInterfaceStartGameCB(u8 isServer) {
  DebugInfo("*******************");
  DebugInfo("Starting MP Game...");
  DebugInfo("*******************");
  MpPreGameClearMainWinWindowButtons();
  gvars.gameType = kNetworkGame;
  gvars.noInitialSnapshot = 0;
  const GameDetails* d = MpPreGameGetGameDetails();
  if (!d || d->starter > 1) return;
  const i8 starter = static_cast<i8>(d->starter);
  // The host sits at 0 and the client at 1 on both machines, matching the numbers of the
  // pre-game's records.
  gvars.localPlayer = isServer ? 0 : 1;
  gvars.oppPlayer = isServer ? 1 : 0;
  gvars.playerToMove = isServer ? starter : static_cast<i8>(1 - starter);
  gvars.prevMover = -1;
  // A recorded winner of the last game moves first, which overrides the agreed starter; any other
  // value leaves the starter in force.
  if (gvars.lastWinner == 0 || gvars.lastWinner == 1) gvars.playerToMove = gvars.lastWinner;
  DebugInfo("MP:  local: %d  opp: %d  starter: %d (%d)", gvars.localPlayer, gvars.oppPlayer,
            gvars.playerToMove, starter);
  TessaronInitForNewGame(false);
  // Once the menus are stopped, the program's frames go to the game view.
  ScreensStop();
  MpSystemControlDestroyGraphics();
}

// Ends at the main menu, and the automatic log-in is scheduled only after that screen is up.
void MpInterfaceAfterQuitCB(u8) {
  MpPreGameClearMainWinWindowButtons();
  gvars.gameType = kLocalGame;
  MpSystemControlDestroyGraphics();
  Show(g_ScreenMain);
  ScheduleAutoLoginIfAsked();
}

// The opponent left the game but the pre-game goes on, so this returns to its screen, not to the
// main menu, and keeps the lobby graphics.
void MpInterfacePlayerEndedCB(i32 player) {
  gvars.gameType = kLocalGame;
  // Clears the way for the message shown at the end.
  if (MWin* mw = Toolkit()) mw->PopupCloseIfOpen();
  MpPreGameClearMainWinWindowButtons();
  Show(g_ScreenMpPreGame);
  const pl_vars* rec = MpPreGameGetPlayerVars(player);
  char text[128];
  // A name too long for the buffer is cut, and without a record the text has no name.
  snprintf(text, sizeof text, "%s has ended the game", rec ? rec->name : "");
  if (MWin* mw = Toolkit()) mw->PopupOK(nullptr, text, ScheduleAutoLoginIfAsked);
}

void MpInterfaceConnectionLostCB() {
  MpPreGameClearMainWinWindowButtons();
  if (MWin* mw = Toolkit()) mw->PopupCloseIfOpen();
  // This and the current screen are read before the reset and the change of screen below, which
  // would lose what the message depends on.
  const bool gameOver = gvars.gameOver != 0;
  gvars.gameType = kLocalGame;
  TessaronInitForNewGame(true);
  const bool inPreGame = MenusOn() && ScreensGetCurrent() == g_ScreenMpPreGame;
  const i32 opponent = MpPreGameIsServer() ? 1 : 0;  // its number in the pre-game's records
  MpSystemControlDestroyGraphics();
  Show(g_ScreenMain);
  const char* text =
      "The network connection has been lost.\n\nYou may be able to resume the game by "
      "re-connecting to your opponent.";
  // In the pre-game or after a finished game there is nothing to resume, so the text says only
  // that the link is gone. Otherwise a saved game with this opponent earns a definite promise to
  // resume, and without one the text says merely that it may be possible.
  if (inPreGame || gameOver)
    text = "The network connection has been lost.";
  else if (MpSaveGameIsSetup() && MpSaveGameIsSavedGameAvailableForMpOpponent(opponent))
    text = "The network connection has been lost.\n\nConnect to your opponent again to resume "
           "your previous game.";
  if (MWin* mw = Toolkit()) mw->PopupOK(nullptr, text, ScheduleAutoLoginIfAsked);
  // Scheduled at once as well, so the log-in does not depend on the popup being shown or answered.
  ScheduleAutoLoginIfAsked();
}

bool MpInterfaceDataCorruptionCB(int opp) {
  DebugInfo("MP> Got Data Corruption (opp: %d)", opp);
  const i32 opponents = MpMainGetOpponents();
  // Only the host passes the report on, and only for a valid opponent number with somebody else to
  // tell. With 3 opponents and a report from 1, it goes to 0 and 2.
  if (!MpPreGameIsServer() || opp < 0 || opp >= opponents || opponents <= 1) return false;
  for (int k = 0; k < opponents; ++k) {
    if (k == opp) continue;
    DebugInfo("MP> Server sending Data Corruption to opp %d", k);
    MpMainSendDataCorruptionToOpp(k);
  }
  // The answer is false on every path, whether or not the report was passed on.
  return false;
}

void MpInterfaceShowPreGameScreen() { Show(g_ScreenMpPreGame); }
