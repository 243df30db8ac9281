// Every back-call table of the program, filled in one place at start-up. The users' table is
// set with the screens (GameSetupScreens) and the screens' after-start and after-stop table with
// the screens' share of the frame (ProgramScreensStart), the toolkit's sounds by the sounds' own
// loading (SoundInit), the advertisements' and the splash's by the screens that show them.
#include "App/MpInterface.h"
#include "App/Program.h"
#include "App/ProgramScreens.h"
#include "Engine/Core/Debug.h"
#include "Engine/Core/EngInternet.h"
#include "Engine/Core/EngMisc.h"
#include "Engine/Device/EngDeviceObjects.h"
#include "Engine/Device/EngDeviceWindowHolder.h"
#include "Engine/MWin/MWin.h"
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
#include "Multiplayer/MpLobbyMessages.h"
#include "Multiplayer/MpMainChat.h"
#include "Multiplayer/MpMessages.h"
#include "Multiplayer/MpPreGame.h"
#include "Multiplayer/MpPreGameResume.h"
#include "Multiplayer/MpSaveGame.h"
#include "Multiplayer/MpSystem.h"
#include "Multiplayer/MpSystemControl.h"
#include "Screens/GameMenus.h"
#include "Screens/MpPreGameControl.h"
#include "Screens/NetworkControl.h"
#include "Screens/Screens.h"
#include "Screens/UserScreens.h"
#include "Services/Country.h"
#include "Services/CountryFlags.h"
#include "Services/UserProfile.h"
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

// The join's status texts: a message popup without title, drawn in two frames the join shows
// while it goes on, then closed.
bool ShowJoinMessage(const char* text) {
  MWin* mw = ProgramScreensToolkit();
  if (!mw || !mw->IsOn() || mw->IsPopupOpen()) return false;
  mw->PopupMessage("", text);
  EngMiscDrawFrame(true, false);
  EngMiscDrawFrame(true, false);
  mw->PopupCloseIfOpen();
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
// game slots with its neighbours (the MpPreGame screen, the chat, the saved games), and the envelope's messages to the pre-game, which hands the game's on.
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
  MpMessagesHooks messages = MpMessagesGetHooks();
  messages.incoming = MpPreGameIncomingMessage;
  MpMessagesSetHooks(&messages);
}

// The network game's opponent as the pre-game knows it: the seats are the pre-game's player
// numbers (the host plays seat 0).
const char* NetworkOpponentName() {
  const pl_vars* opponent = MpPreGameGetPlayerVars(gvars.oppPlayer);
  return opponent ? opponent->name : "";
}

}  // namespace

void ProgramSetHooks() {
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

  EngWindowHooks window;
  window.makeDevice = EngDeviceMakeWindowHolder;
  EngWindowSetHooks(&window);
  EngDeviceSetHooks(EngDeviceObjectsHooks());

  TessaronNetHooks net;
  net.send = MpMessagesSendMessage;
  net.resetPreGameFlags = MpPreGameResetPlayerFlags;
  net.showPreGameScreen = MpInterfaceShowPreGameScreen;
  net.popupOk = PopupOk;
  net.saveGame = MpSaveGameSaveCurrentGame;
  TessaronNetSetHooks(&net);

  MpMainChatHooks chat;
  chat.font = ProgramGameFont;
  MpMainChatSetHooks(&chat);

  MpInterfaceSetup();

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

  EngInternetHooks internet;
  internet.isInternetAvailable = ProgramIsInternetAvailable;
  EngInternetSetHooks(&internet);

  VariousHooks various;
  various.popupOkCancel = PopupOkCancel;
  VariousSetHooks(&various);
}
