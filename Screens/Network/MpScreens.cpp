/*
 * Leads the player into a network game through a chain of popups, where each answer callback
 * either asks the next question or ends the chain, usually with a screen change. s_running is set
 * when the chain starts and has to be cleared on every way out, because the lobby is refused for
 * as long as it is set. ScreensAddMpScreens must run before the chain is used, since it fills in
 * the screen ids that the answers go to.
 */
#include "Screens/Network/MpScreens.h"

#include "Engine/MWin/MWin.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Screens/Network/DirectClientControl.h"
#include "Screens/Network/DirectServerControl.h"
#include "Screens/Network/MpPausedControl.h"
#include "Screens/Network/MpPreGameControl.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Network/OnlineControl.h"
#include "Screens/Screens.h"

namespace {

constexpr char kFirewallWarning[] =
    "If the game hangs when trying to access the internet or a network,\n\t\t\t\t\t\t\t  this is "
    "probably due to firewall popup windows when running the game in full screen mode.\n\n\t\t\t"
    "\t\t\t\t  If this happens, restart the game in windowed mode for network games.\n\n\t\t\t\t"
    "\t\t\t  The internet test performed previously should prevent this from happening.";
constexpr char kConnectionTypeTitle[] = "Choose connection type";
constexpr char kConnectionType[] =
    "\nUse the Quorvane server to easily find players online and connect to them.\n\n\nUse "
    "manual connection method if you have problems using the server and you are already in "
    "contact with your opponent by other means.\n\n\nIf you experience problems, try turning off "
    "any firewalls you may have running.";
constexpr char kHostOrSearch[] =
    "Do you wish to host (create) a game or search for a game your opponent has created?";

bool s_running = false;
// Set only when the warning is really shown: a start in windowed mode leaves it false, so a later
// start in full screen still warns.
bool s_warningShown = false;

// A popup with its own button width; the skin's width comes back once it is built.
template <typename Build>
void WithButtonWidth(MWin* mw, f32 width, Build build) {
  const f32 saved = mw->popupStyle.buttonWidth;
  mw->PopupSetSizes(-1, -1, width, -1);
  build();
  mw->PopupSetSizes(-1, -1, saved, -1);
}

// The OK/Cancel pair is relabelled here, so in the callback MWIN_POPUP_FIRST means the server and
// any other answer the manual connection.
void AskConnectionType(MWin* mw) {
  WithButtonWidth(mw, 200, [mw] {
    mw->PopupSetButtonTexts("Quorvane' Server", "Manual Connection");
    mw->PopupOKCancel(kConnectionTypeTitle, kConnectionType, MpScreensConnectionTypeAnsweredCB);
  });
}

void Register(i32* id, ScreensCallback create, ScreensCallback starting, ScreensCallback tick) {
  *id = EngScreenAdd();
  // A screen that could not be added keeps its negative id and gets no callbacks; the remaining
  // screens are still registered.
  if (*id < 0) return;
  EngScreenAddCreateCallback(*id, create);
  if (starting) EngScreenAddStartingCallback(*id, starting);
  if (tick) EngScreenAddTickCallback(*id, tick);
}

}  // namespace

void ScreensAddMpScreens() {
  Register(&g_ScreenOnline, OnlineCreateCB, OnlineControlStartingCB, OnlineControlTickCB);
  Register(&g_ScreenNetwork, NetworkCreateCB, NetworkControlStartingCB, nullptr);
  Register(&g_ScreenMpPreGame, MpPreGameCreateCB, MpPreGameStartingCB, MpPreGameControlTickCB);
  Register(&g_ScreenMpPaused, MpPausedCreateCB, MpPausedControlStartingCB, DoNothing);
  Register(&g_ScreenDirectServer, DirectServerCreateCB, DirectServerControlStartingCB,
           DirectServerControlTickCB);
  Register(&g_ScreenDirectClient, DirectClientCreateCB, DirectClientControlStartingCB,
           DirectClientControlTickCB);
}

bool MpScreensIsOnlineAllowed() {
  if (s_running) return false;
  MWin* mw = ScreensGetToolkit();
  // With the toolkit off no menu is showing, so the current screen's id is not consulted.
  if (!mw || !mw->IsOn()) return true;
  const i32 screen = ScreensGetCurrent();
  return screen != g_ScreenMpPreGame && screen != g_ScreenMpPaused &&
         screen != g_ScreenDirectServer && screen != g_ScreenDirectClient;
}

void MpScreensStartMpGame() {
  MWin* mw = ScreensGetToolkit();
  if (!mw) return;
  // Set before the first popup opens, so that the lobby is already refused while the player reads
  // it.
  s_running = true;
  if (s_warningShown || g_EngScreenWindowed) {
    AskConnectionType(mw);
    return;
  }
  s_warningShown = true;
  WithButtonWidth(mw, 100, [mw] {
    mw->PopupSetButtonTexts3("Ok", "Cancel", "Don't Show Again");
    mw->PopupYesNoCancel(nullptr, kFirewallWarning, MpScreensFirewallAnsweredCB);
  });
}

void MpScreensFirewallAnsweredCB(i32 answer) {
  MWin* mw = ScreensGetToolkit();
  // Without the toolkit no further question can be asked, so the entry ends here as well.
  if (answer != MWIN_POPUP_FIRST || !mw) {
    s_running = false;
    return;
  }
  AskConnectionType(mw);
}

void MpScreensConnectionTypeAnsweredCB(i32 answer) {
  MWin* mw = ScreensGetToolkit();
  // The entry ends here for the server choice or a missing toolkit; the manual choice keeps
  // s_running set, as one more question follows.
  if (answer == MWIN_POPUP_FIRST || !mw) {
    s_running = false;
    if (mw) ScreensGoto(g_ScreenNetwork);
    return;
  }
  WithButtonWidth(mw, 150, [mw] {
    mw->PopupSetButtonTexts("Host a game", "Search for game");
    mw->PopupOKCancel(nullptr, kHostOrSearch, MpScreensHostOrSearchAnsweredCB);
  });
}

// "Search for game" sits in the Cancel place, so every answer but the first goes to the client
// screen.
void MpScreensHostOrSearchAnsweredCB(i32 answer) {
  s_running = false;
  ScreensGoto(answer == MWIN_POPUP_FIRST ? g_ScreenDirectServer : g_ScreenDirectClient);
}

namespace mp_screens_test {
void Reset() {
  s_running = false;
  s_warningShown = false;
}
}  // namespace mp_screens_test
