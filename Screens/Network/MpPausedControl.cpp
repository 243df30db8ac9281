/*
 * Checks and wires the buttons of the pause screen and carries out their presses. Resume only
 * stops the screens. Quit opens an OK/Cancel popup and returns at once; the connection ends later,
 * in the popup's callback, if the first button was chosen.
 */
#include "Screens/Network/MpPausedControl.h"

#include "Engine/Core/Debug.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Screens/Screens.h"
#include "Screens/Menus/SmallMenusControl.h"

namespace {
MWinButton* PausedButton(const char* id, const char* fatal) {
  MWin* mw = ScreensGetToolkit();
  MWinButton* b = mw ? mw->GetButtonFromIDs("MpPaused", "MainWin", id) : nullptr;
  DebugFatalExitIf(!b, "MpPausedControlStartingCB", "%s", fatal);
  return b;
}
void Wire(const char* id, void (*callback)()) {
  MWin* mw = ScreensGetToolkit();
  if (!mw) return;
  if (MWinButton* b = mw->GetButtonFromIDs("MpPaused", "MainWin", id)) b->SetSimpleCallback(callback);
}
}  // namespace

void MpPausedControlStartingCB() {
  // Fetched only to check that it exists; nothing is wired to it.
  PausedButton("Status", "mInternal Error: mpc_status_b");
  MWinButton* resume = PausedButton("Resume", "Internal Error: mpc_resume_b");
  MWinButton* quit = PausedButton("Quit", "Internal Error: mpc_quit_b");
  if (!resume || !quit) return;
  // These three may be missing: Wire skips an absent button, while Resume and Quit go through the
  // fatal check above.
  Wire("Graphics", MpPausedControlGotoGraphicsScreenCB);
  Wire("Controls", OptionsControlGotoControlsScreenCB);
  Wire("Rules", MpPausedControlViewRulesCB);
  resume->SetSimpleCallback(MpPausedControlResumeCB);
  quit->SetSimpleCallback(MpPausedControlQuitCB);
}

void MpPausedControlResumeCB() { ScreensStop(); }

void MpPausedControlQuitCB() {
  if (MWin* mw = ScreensGetToolkit())
    mw->PopupOKCancel(nullptr, "Are you sure you wish to terminate the multiplayer connection ?",
                      MpPausedControlQuitAnsweredCB);
}

void MpPausedControlQuitAnsweredCB(i32 answer) {
  // Cancel changes nothing: the connection stays up and the pause goes on.
  if (answer != MWIN_POPUP_FIRST) return;
  MpSystemMainShutdown();
  MpMainClearChatName();
  MpPreGameAfterQuit();
}
