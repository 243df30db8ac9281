// The game-menu screens' registration and Create callbacks, and the way from the game view
// back into them.
#include "Screens/Menus/GameMenus.h"

#include "Engine/Core/Debug.h"
#include "Engine/MWin/MWin.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/MpScreens.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Screens.h"
#include "Screens/Menus/SmallMenusControl.h"
#include "Screens/Skin/TessaronMWinSkin.h"
#include "Screens/Players/UserScreens.h"
#include "Services/Resolution.h"
#include "Services/Users.h"

// In these callbacks the null desktop makes MenuLayoutAddCollection take the toolkit's. The result
// is dropped, so a failed build shows only in the log.
void OptionsCreateCB() { MenuLayoutAddCollection(nullptr, &kOptionsLayout); }
void GraphicsCreateCB() { MenuLayoutAddCollection(nullptr, &kGraphicsLayout); }
void ControlsCreateCB() { MenuLayoutAddCollection(nullptr, &kControlsLayout); }
void AboutCreateCB() { MenuLayoutAddCollection(nullptr, &kAboutLayout); }
void PauseCreateCB() { MenuLayoutAddCollection(nullptr, &kPauseLayout); }

bool GameAddScreens() {
  ScreensAdd(&g_ScreenMain, MainCreateCB, MainControlStartingCB, MainControlTickCB);
  ScreensAdd(&g_ScreenOptions, OptionsCreateCB, OptionsControlStartingCB, nullptr);
  ScreensAdd(&g_ScreenGraphics, GraphicsCreateCB, GraphicsControlStartingCB, DoNothing);
  ScreensAdd(&g_ScreenControls, ControlsCreateCB, ControlsControlStartingCB, DoNothing);
  ScreensAdd(&g_ScreenAbout, AboutCreateCB, AboutControlStartingCB, DoNothing);
  ScreensAdd(&g_ScreenPause, PauseCreateCB, PauseControlStartingCB, DoNothing);
  // Comes after the registrations, and its result is the only one reported.
  return ScreensSetFirstScreen();
}



void GameMenusClearButtons() { MainClearMainWindowButtons(); }

namespace {
// Starts with the empty answers, so both hooks can be called before GameMenusSetHooks.
GameMenusHooks g_hooks;

// Before every screen start the old collection goes: no cached button may outlive it, the
// lobby panel's Network-screen buttons among them.
void ForgetButtons() {
  TessaronMWinResetScreensButtons();
  NetworkControlResetButtons();
}
}  // namespace

// A member the caller leaves alone keeps its empty answer; neither may be set to null, as both are
// called unchecked.
void GameMenusSetHooks(const GameMenusHooks* hooks) { g_hooks = hooks ? *hooks : GameMenusHooks{}; }

void GameSetupScreens() {
  // The lambdas read g_hooks when they run, so hooks replaced after this set-up still take effect.
  ScreensSetup(
      1, [] { GameAddScreens(); }, nullptr, ForgetButtons,
      [](i32 screenId) { g_hooks.afterScreenStart(screenId); }, [] { g_hooks.afterStop(); },
      ScreensAddMpScreens, 0);
}

// Writes these two entries and leaves the rest of the table as the caller had it.
void GameMenusFillUsersHooks(UsersHooks* hooks) {
  hooks->lastPlayerChanged = [](const char* name) {
    UsersControlSetLastPlayer(name);
    ResolutionSaveSettings();
  };
  hooks->gotoMainScreen = [] { ScreensGoto(g_ScreenMain); };
}

void GameLeaveGameScreen(GameLeaveTarget target) {
  // The two network targets have screens of their own; any value not listed ends on the Main
  // screen.
  switch (target) {
    case GAME_LEAVE_MP_PAUSED: ScreensSetCurrentAndStart(g_ScreenMpPaused); break;
    case GAME_LEAVE_MP_PREGAME: ScreensSetCurrentAndStart(g_ScreenMpPreGame); break;
    case GAME_LEAVE_PAUSE: ScreensSetCurrentAndStart(g_ScreenPause); break;
    default: ScreensSetCurrentAndStart(g_ScreenMain); break;
  }
}
