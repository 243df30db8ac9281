// The game-menu screens' registration and Create callbacks, and the Starting callbacks of the
// five screens whose controls come later.
#include "Screens/GameMenus.h"

#include <cstring>
#include <initializer_list>

#include "Engine/Debug.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinWindow.h"
#include "Menus/Users.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/TessaronMWinSkin.h"
#include "Screens/UserScreens.h"

namespace {
// A button whose control is missing says so and does nothing.
void MissingControlCB(MWinCallbackInfo* info, u32, u32) {
  // Either text falls back to an empty one, so the report works without callback information.
  DebugError("MenuScreens", "The control of button <%s> of window <%s> is not built yet",
             info ? info->id : "", info ? info->windowId : "");
}

// An id for which the layout gives no button is skipped without a report, so a misspelt id leaves
// that button with whatever callback it had. The ids must match those in the layout.
void WireMissingControls(const MenuScreenLayout* layout, std::initializer_list<const char*> ids) {
  for (const char* id : ids)
    if (MWinButton* b = MenuLayoutGetButton(layout, id)) b->SetCallback(MissingControlCB, 0, 0);
}
}  // namespace

void OptionsCreateCB() { MenuLayoutAddCollection(nullptr, &kOptionsLayout); }
void GraphicsCreateCB() { MenuLayoutAddCollection(nullptr, &kGraphicsLayout); }
void ControlsCreateCB() { MenuLayoutAddCollection(nullptr, &kControlsLayout); }
void AboutCreateCB() { MenuLayoutAddCollection(nullptr, &kAboutLayout); }
void PauseCreateCB() { MenuLayoutAddCollection(nullptr, &kPauseLayout); }

// Each Starting callback here names its buttons by hand. When a real control takes over a button,
// take its id out of the list, or this callback can put the placeholder back over it.
void OptionsControlStartingCB() {
  WireMissingControls(&kOptionsLayout, {"Online", "Graphics", "Controls", "Back"});
}
void GraphicsControlStartingCB() {
  WireMissingControls(&kGraphicsLayout, {"BgCol", "Chat1Col", "Chat2Col", "Back"});
}
void ControlsControlStartingCB() { WireMissingControls(&kControlsLayout, {"Back"}); }
void AboutControlStartingCB() { WireMissingControls(&kAboutLayout, {"Back"}); }
void PauseControlStartingCB() {
  WireMissingControls(&kPauseLayout,
                      {"Rules", "Online", "Graphics", "Controls", "Quit", "Resume"});
}

// All six screens are registered before the first one is chosen, and the result is that of the
// choice alone. A new screen belongs above the return, with its Create, Starting and tick
// callbacks in that order.
bool GameAddScreens() {
  ScreensAdd(&g_ScreenMain, MainCreateCB, MainControlStartingCB, MainControlTickCB);
  ScreensAdd(&g_ScreenOptions, OptionsCreateCB, OptionsControlStartingCB, nullptr);
  ScreensAdd(&g_ScreenGraphics, GraphicsCreateCB, GraphicsControlStartingCB, DoNothing);
  ScreensAdd(&g_ScreenControls, ControlsCreateCB, ControlsControlStartingCB, DoNothing);
  ScreensAdd(&g_ScreenAbout, AboutCreateCB, AboutControlStartingCB, DoNothing);
  ScreensAdd(&g_ScreenPause, PauseCreateCB, PauseControlStartingCB, DoNothing);
  return ScreensSetFirstScreen();
}

void GameMenusClearButtons() { MainClearMainWindowButtons(); }

// Hands over GameAddScreens as a callback, so registration happens when the screens module calls
// it. The hooks then let the users code change the last player and go to the Main screen.
void GameSetupScreens(ScreensIdCallback afterStart, ScreensCallback afterStop) {
  ScreensSetup(1, [] { GameAddScreens(); }, nullptr, TessaronMWinResetScreensButtons, afterStart,
               afterStop, ScreensReserveMpScreens, 0);
  UsersHooks hooks;
  hooks.lastPlayerChanged = UsersControlSetLastPlayer;
  hooks.gotoMainScreen = [] { ScreensGoto(g_ScreenMain); };
  UsersSetHooks(&hooks);
}

void GameLeaveGameScreen(GameLeaveTarget target) {
  // Asking for Pause is only reported: it ends on the Main screen like every other target, so
  // callers cannot count on a game being resumable afterwards.
  if (target == GAME_LEAVE_PAUSE)
    DebugError("GameLeaveGameScreen",
               "The Pause screen's control is not built yet: back to the Main screen");
  ScreensSetCurrentAndStart(g_ScreenMain);
}
