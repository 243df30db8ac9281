// Every back-call table of the program, filled in one place at start-up. A slot whose module
// does not exist yet (chat) keeps its empty answer; the users' table is set with the screens
// (GameSetupScreens), the toolkit's sounds by the sounds' own loading (SoundInit).
#include "App/Program.h"
#include "Engine/Debug.h"
#include "Engine/Device/EngDeviceWindowHolder.h"
#include "Engine/EngDeviceObjects.h"
#include "Engine/EngInternet.h"
#include "Engine/MWin/MWin.h"
#include "Engine/EngWindow.h"
#include "Game/GameCamera.h"
#include "Game/GameHelpLine.h"
#include "Game/GameHooks.h"
#include "Game/GameView.h"
#include "Game/TessaronClocks.h"
#include "Game/TessaronComputer.h"
#include "Game/TessaronEffects.h"
#include "Game/TessaronNet.h"
#include "Game/TessaronSound.h"
#include "Game/TessaronTurnSound.h"
#include "Game/TessaronTutorial.h"
#include "Menus/Country.h"
#include "Menus/Resolution.h"
#include "Menus/Various.h"
#include "Screens/GameMenus.h"
#include "Screens/Screens.h"
#include "Multiplayer/MpInternetTest.h"
#include "Multiplayer/MpLobbyMessages.h"
#include "Multiplayer/MpMessages.h"
#include "Multiplayer/MpPreGame.h"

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

void SetCursorPos(i32 px, i32 py) {
  if (g_EngMainWindow) g_EngMainWindow->SetCursorPos(px, py);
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
  game.leaveGameScreen = GameLeaveGameScreen;
  ComputerFillGameHooks(&game);
  TutorialFillGameHooks(&game);
  TessaronNetFillGameHooks(&game);
  GameSetHooks(&game);

  EngWindowHooks window;
  window.makeDevice = EngDeviceMakeWindowHolder;
  EngWindowSetHooks(&window);
  EngDeviceSetHooks(EngDeviceObjectsHooks());

  TessaronNetHooks net;
  net.send = MpMessagesSendMessage;
  net.resetPreGameFlags = MpPreGameResetPlayerFlags;
  TessaronNetSetHooks(&net);

  MpLobbyHooks lobby;
  lobby.countryPosFromName = CountryGetPosFromName;
  MpLobbySetHooks(&lobby);

  EngInternetHooks internet;
  internet.isInternetAvailable = ProgramIsInternetAvailable;
  EngInternetSetHooks(&internet);

  ResolutionHooks resolution;
  resolution.internetTestNetwork = MpInternetTestRun;
  ResolutionSetHooks(&resolution);

  VariousHooks various;
  various.popupOkCancel = PopupOkCancel;
  VariousSetHooks(&various);
}
