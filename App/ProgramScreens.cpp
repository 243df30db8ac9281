#include "App/ProgramScreens.h"

#include "App/ProgramInput.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/Window/EngScreen.h"
#include "Game/View/GameView.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Screens/Menus/GameAdsPanel.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Network/MpPreGameControl.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Screens.h"
#include "Screens/Menus/SmallMenusControl.h"
#include "Screens/Startup/Splash.h"
#include "Screens/Skin/TessaronMWinSkin.h"
#include "Screens/Players/UserScreens.h"
#include "Services/GameAds.h"

namespace {
MWin* s_mw = nullptr;

// Black behind the menus, the player's background colour behind the game.
// The lobby panel is laid out again after every change.
void AfterScreenStart(i32 screen) {
  GameSetClearColour(screen >= 0);
  NetworkControlUpdateLayout();
}
void AfterStop() {
  GameSetClearColour(false);
  NetworkControlUpdateLayout();
  GameInputTakePointer();
}
}  // namespace

bool ProgramScreensCreate(EngFont* uiFont) {
  // The skin's definitions are made once per toolkit: a program made again starts afresh.
  ProgramScreensRelease();
  s_mw = new MWin();
  TessaronMWinSetupTexturesAndTexButs(s_mw);
  TessaronMWinSetupLayoutMetrics(s_mw);
  TessaronMWinSetupPopupStyle(s_mw);
  s_mw->GetFonts()->AddUserFontPointer("Main", uiFont);
  ScreensSetToolkit(s_mw);
  MpSystemControlSetToolkit(s_mw);
  return true;
}

void ProgramScreensRelease() {
  // The current screen's clean-up runs while its toolkit is still there, and the screen
  // machine stops: a program made again would otherwise find it started and build nothing.
  EngScreenStop(2);
  SplashStop();
  ScreensSetToolkit(nullptr);
  MpSystemControlSetToolkit(nullptr);
  delete s_mw;
  s_mw = nullptr;
}

MWin* ProgramScreensToolkit() { return s_mw; }

bool ProgramScreensCreateGraphics() {
  if (!s_mw || !s_mw->CreateGraphicsObjects()) return false;
  if (UsersControlIsUserScreenCurrent()) UsersControlCreateGraphics();
  GraphicsControlCreateGraphics();
  if (s_mw->IsOn() && ScreensGetCurrent() == g_ScreenMain) GameAdsCreateAllGraphics(0);
  MpSystemControlCreateGraphics(false, nullptr);
  return true;
}

void ProgramScreensDestroyGraphics() {
  if (s_mw) s_mw->DestroyGraphicsObjects();
  UsersControlDestroyGraphics();
  GraphicsControlReleasePreview();
  GameAdsDestroyAllGraphics();
  MpSystemControlDestroyGraphics();
}

void ProgramScreensFillMenusHooks(GameMenusHooks* hooks) {
  hooks->afterScreenStart = AfterScreenStart;
  hooks->afterStop = AfterStop;
}

bool ProgramScreensStart() {
  GameSetupScreens();
  if (!ScreensInit()) return false;
  ScreensStart();
  return true;
}

bool ProgramScreensOn() { return s_mw && s_mw->IsOn(); }

void ProgramScreensTick() {
  s_mw->Tick();
  // The splash's frames are the screen's: it holds until one of the screen's buttons stops it.
  if (SplashTick()) return;
  ScreensTick();
  if (ScreensGetCurrent() == g_ScreenMain) GameAdsTick();
  MpMainTickChat();
}

void ProgramScreensRender() {
  // What the splash draws stands in for the screen's own drawing; the toolkit goes over it.
  const bool splash = SplashRender(0);
  const i32 screen = ScreensGetCurrent();
  // The screen's own pictures go under the toolkit, so a popup and its dimming cover them.
  if (!splash && screen == g_ScreenMain)
    GameAdsRender();
  else if (!splash && screen == g_ScreenGraphics)
    GraphicsControlRenderPreview();
  else if (!splash && screen == g_ScreenCountry)
    CountryControlRenderFlags();
  s_mw->Render();
  // The MpPreGame screen draws the chat under the lobby panel; elsewhere it goes on top, over
  // the lobby panel.
  if (screen == g_ScreenMpPreGame) {
    MpPreGameRender();
    NetworkControlRender();
  } else {
    NetworkControlRender();
    MpMainRenderChat(false);
  }
}

bool ProgramScreensInput(i32 code, i32 a, i32 b) { return s_mw->HandleInput(code, a, b); }
