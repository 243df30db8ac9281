// Every back-call table of the program, each filled by one function here and all set once at
// start-up, before the program object is made: no library sets another's table. Where a module
// knows its own answers it fills them (the ...Fill...Hooks functions), and this file sets them.
#include "App/MpInterface.h"
#include "App/Program.h"
#include "App/ProgramScreens.h"
#include "Engine/Core/Debug.h"
#include "Engine/Core/EngInternet.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/Window/EngDeviceObjects.h"
#include "Engine/Window/EngDeviceWindowHolder.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinSound.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Game/Computer/TessaronComputer.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Game/View/GameCamera.h"
#include "Game/View/GameHelpLine.h"
#include "Game/View/GameView.h"
#include "Game/View/TessaronClocks.h"
#include "Game/View/TessaronEffects.h"
#include "Game/View/TessaronSound.h"
#include "Game/View/TessaronTurnSound.h"
#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/PreGame/MpPreGameResume.h"
#include "Multiplayer/Save/MpSaveGame.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Network/MpPreGameControl.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Screens/Players/UserScreens.h"
#include "Services/Country.h"
#include "Services/CountryFlags.h"
#include "Services/GameAds.h"
#include "Services/UserProfile.h"
#include "Services/Users.h"
#include "Services/Various.h"

namespace {

// The web requests' internet test is the application's answer.
bool ProgramIsInternetAvailable() {
  Program* program = ProgramGet();
  return !program || program->IsInternetAvailable();
}

// The toolkit's OK/Cancel popup without a title, for the web pages' questions.
bool PopupOkCancel(const char* text, void (*result)(i32)) {
  MWin* toolkit = ScreensGetToolkit();
  return toolkit && toolkit->PopupOKCancel(nullptr, text, result);
}

bool MainWindowExists() { return g_EngMainWindow != nullptr; }

// A finished network game goes back to the pre-game as a new game's: the last game's Start
// presses cleared (else the pre-game would start the next game at once) and its saved game,
// which there is nothing left to resume of, deleted.
void LeaveGameScreen(GameLeaveTarget target) {
  if (target == GAME_LEAVE_MP_PREGAME)
    TessaronMpReturnToPreGame();
  else
    GameLeaveGameScreen(target);
}

// The join's status texts: a message popup without title, drawn in two frames at once and
// standing while the join goes on (its waits draw the window again), until the next text or
// the join's end takes it down.
bool ShowJoinMessage(const char* text) {
  static bool standing = false;
  MWin* mw = ProgramScreensToolkit();
  if (standing && mw) mw->PopupCloseIfOpen();
  standing = false;
  if (!text) return true;
  if (!mw || !mw->IsOn() || mw->IsPopupOpen()) return false;
  mw->PopupMessage("", text);
  standing = true;
  EngMiscDrawFrame(true, false);
  EngMiscDrawFrame(true, false);
  return true;
}

// The lobby panel's flags come from the country table's atlas, loaded when first needed and
// released with the player screens' graphics.
void DrawPanelFlag(i32 country, const f32 rect[4], f32 alpha) {
  static bool failed = false;
  if (!CountryIsFlagAtlasLoaded()) {
    if (failed) return;
    failed = !CountryLoadFlagAtlas(GameGetModulesItemFilenameCB(1));  // the flags' atlas
    if (failed) return;
  }
  CountryDrawFlagWithAlpha(static_cast<u32>(country), rect, alpha);
  CountryResetFlagColour();
}

void SetCursorPos(i32 px, i32 py) {
  if (g_EngMainWindow) g_EngMainWindow->SetCursorPos(px, py);
}

// Each new game resets the chat keeping its name; a chat without one takes the player's.
void ResetChatForNewGame() { MpMainResetChat(UserProfile.name, true); }

bool ChatInputOpen(i32) { return MpMainIsChatInputOpen(); }

void PopupOk(const char* text) {
  if (MWin* toolkit = ScreensGetToolkit()) toolkit->PopupOKNoTitle(text);
}

// The game's callbacks for the multiplayer system: the network control's six, the pre-game's
// game slots with its neighbours (the MpPreGame screen, the chat, the saved games).
void MpInterfaceSetup() {
  NetworkControlCallbacks network{};
  MpInterfaceFillNetworkCallbacks(&network);
  NetworkControlSetup(&network);
  MpPreGameHooks pregame;
  MpInterfaceFillPreGameHooks(&pregame);
  MpPreGameFillScreenHooks(&pregame);
  pregame.resetChat = MpMainResetChat;
  MpPreGameFillResumeHooks(&pregame);
  MpPreGameSetHooks(&pregame);
  MpPreGameSetup(MP_INTERFACE_VERSION, UserProfile.name);
}

// The network game's opponent as the pre-game knows it: the seats are the pre-game's player
// numbers (the host plays seat 0).
const char* NetworkOpponentName() {
  const pl_vars* opponent = MpPreGameGetPlayerVars(gvars.oppPlayer);
  return opponent ? opponent->name : "";
}

void SetGameHooks() {
  GameHooks game;
  game.playSound = SoundPlaySound;
  game.scheduleTurnSound = TessaronScheduleTurnSound;
  game.resetTurnSound = TessaronResetTurnSound;
  game.effectsClear = EffectsClear;
  game.effectsAddConnection = EffectsAddConnection;
  game.effectsPlayConnectionSounds = EffectsPlayConnectionSounds;
  game.effectsClearStoneGroupEntries = EffectsClearStoneGroupEntries;
  game.effectsAddStoneGroupEntry = EffectsAddStoneGroupEntry;
  game.resetCamera = GameCameraCentre;
  game.initHelpStrings = TessaronInitHelpStrings;
  game.mainWindowExists = MainWindowExists;
  game.setCursorPos = SetCursorPos;
  game.pointerToBoardPlane = GameViewPointerToBoardPlane;
  game.resetClocks = ClocksReset;
  game.leaveGameScreen = LeaveGameScreen;
  game.resetChat = ResetChatForNewGame;
  game.chatTakesKey = ChatInputOpen;
  ComputerFillGameHooks(&game);
  TutorialFillGameHooks(&game);
  TessaronNetFillGameHooks(&game);
  game.isConnectionHost = MpPreGameIsServer;
  game.joinType = [] { return static_cast<i32>(MpSystemGetJoinType()); };
  game.networkOpponentName = NetworkOpponentName;
  game.deleteSavedGamesWithOpponent = MpSaveGameDeleteAllSavedGamesForCurrentOpponent;
  GameSetHooks(&game);
}

// The engine's: a fatal error exits through the program object, the window makes its device,
// the device's objects follow it, and the toolkit's sounds are the game's.
void SetEngineHooks() {
  DebugHooks debug;
  debug.exitWithError = EngProgramExitWithError;
  DebugSetHooks(&debug);
  EngWindowHooks window;
  window.makeDevice = EngDeviceMakeWindowHolder;
  EngWindowSetHooks(&window);
  EngDeviceSetHooks(EngDeviceObjectsHooks());
  const MWinSoundHooks sounds = {SoundPlayMWinSound};
  MWinSoundSetHooks(&sounds);
}

// The web's: the requests ask the program whether the internet may be used, and the web pages'
// questions are the toolkit's popups.
void SetWebHooks() {
  EngInternetHooks internet;
  internet.isInternetAvailable = ProgramIsInternetAvailable;
  EngInternetSetHooks(&internet);
  VariousHooks various;
  various.popupOkCancel = PopupOkCancel;
  VariousSetHooks(&various);
}

// One network message's way up: the transport hands every packet to the envelope, the envelope
// its ids to the pre-game (which passes the game's on) and message 99 to the chat; the link tells
// the pre-game of a lost link or a data corruption; the game sends through the envelope.
void SetNetworkHooks() {
  MpSystemMainHooks transport;
  MpMessagesHooks messages;
  MpMainHooks link;
  MpPreGameFillFloorHooks(&transport, &messages, &link);
  MpSystemMainSetHooks(&transport);
  MpMessagesSetHooks(&messages);
  MpMainSetHooks(&link);

  TessaronNetHooks net;
  net.send = MpMessagesSendMessage;
  net.sendLatest = MpMessagesSendLatestMessage;
  net.resetPreGameFlags = MpPreGameResetPlayerFlags;
  net.showPreGameScreen = MpInterfaceShowPreGameScreen;
  net.popupOk = PopupOk;
  net.saveGame = MpSaveGameSaveCurrentGame;
  TessaronNetSetHooks(&net);

  MpMainChatHooks chat;
  chat.font = ProgramGameFont;
  MpMainChatSetHooks(&chat);

  MpInterfaceSetup();
}

// The lobby's: its countries, the lobby panel's flags and log-in, the join's messages and its
// end.
void SetLobbyHooks() {
  MpLobbyHooks lobby;
  lobby.countryPosFromName = CountryGetPosFromName;
  MpLobbySetHooks(&lobby);

  MpSystemControlHooks panel;
  panel.drawFlag = DrawPanelFlag;
  panel.setupAndLogin = NetworkControlSetupMpSystemControlAndLogin;
  MpSystemControlSetHooks(&panel);

  MpSystemHooks lobbyJoin;
  lobbyJoin.showMessage = ShowJoinMessage;
  lobbyJoin.logoutAfterJoin = MpSystemControlLogoutAfterJoin;
  lobbyJoin.shutdown = MpSystemControlShutdown;
  MpSystemSetHooks(&lobbyJoin);
}

}  // namespace

void ProgramSetScreensHooks() {
  EngScreenHooks machine;
  ScreensFillMachineHooks(&machine);
  EngScreenSetHooks(&machine);
  GameMenusHooks menus;
  ProgramScreensFillMenusHooks(&menus);
  GameMenusSetHooks(&menus);
  UsersHooks users;
  GameMenusFillUsersHooks(&users);
  UsersSetHooks(&users);
  SplashHooks splash;
  UserScreensFillSplashHooks(&splash);
  SplashSetHooks(&splash);
  GameAdsHooks ads;
  MainControlFillGameAdsHooks(&ads);
  GameAdsSetHooks(&ads);
}

void ProgramSetHooks() {
  SetEngineHooks();
  SetWebHooks();
  SetGameHooks();
  ProgramSetScreensHooks();
  SetNetworkHooks();
  SetLobbyHooks();
}
