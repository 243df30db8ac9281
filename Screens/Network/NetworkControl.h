// The network control: what ties the network screens to the rest of the program. The
// per-frame network tick, the lobby panel's set-up and log-in with the player's profile, the
// automatic log-in, the Network screen (the lobby's players list) and the shut-down of the
// lobby connection when a manual connection starts. The game's side comes in six callbacks.
#pragma once
#include "Engine/Core/EngTypes.h"

class MWinButton;
struct MpSystemControlSettings;

constexpr f64 NETWORK_AUTO_LOGIN_DELAY_SECONDS = 1.0;
constexpr i32 NETWORK_ERROR_SIZE = 512;

// The game's side, each optional ("No callback exists" where one is needed and missing).
struct NetworkControlCallbacks {
  // Before each log-in: the game's name (31 characters) and version; info, when given, is the
  // Network screen's Info text for the game to fill.
  void (*fillLoginInfo)(MWinButton* info, char* game, f32* version);
  void (*soundEvent)(i32 event);
  void (*versionTooOld)();
  bool (*mayGoOnline)();
  // The lobby panel's requests: the players list (list) or the options (options).
  void (*gotoScreen)(bool list, bool options);
  void (*done)();  // the Online screen's Done
};

void NetworkControlSetup(const NetworkControlCallbacks* callbacks);
const NetworkControlCallbacks* NetworkControlGetCallbacks();
// The profile's values into the lobby settings, then the panel laid out again.
void NetworkControlFillSettings();
MpSystemControlSettings* NetworkControlGetSettings();
// Sets the panel up and logs in (true at once when logged in already); on failure the lobby
// connection is shut down and errorText (NETWORK_ERROR_SIZE bytes) says what failed.
bool NetworkControlSetupMpSystemControlAndLogin(u8* tooOld, char* errorText);

// Per frame from the menus' and the game's ticks.
void NetworkControlTick();
void NetworkControlRender();
// After layout changes and screen switches: the panel laid out, the chat's line height reset
// and its lines under the title of the network game's menu screens (MpPreGame, MpPaused and
// the Graphics and Controls screens it leads to), else at the top.
void NetworkControlUpdateLayout();
// The automatic log-in one second from now (done then only when the profile asks for it).
void NetworkControlScheduleAutoLogin();
f64 NetworkControlGetAutoLoginTime();
// The Network screen's cached buttons and the panel's buttons on it forgotten.
void NetworkControlResetButtons();
// The buttons forgotten and the lobby connection shut down.
void NetworkControlShutdown();

// The panel's callbacks.
void NetworkControlConnectedCB(u8 isServer, i32 opponents);
void NetworkControlLoggedOutCB(bool loggedOut);
void NetworkControlGotoListScreenCB();
void NetworkControlGotoOptionsScreenCB();

// The Network screen.
void NetworkControlStartingCB();
void NetworkControlBackCB();
void NetworkControlLeaveScreen(bool keepLoggedIn);

// A popup for a failed log-in: the too-old callback, else the error and the lobby's reason.
void NetworkControlReportLoginFailure(u8 tooOld, const char* errorText);
bool NetworkControlIsPopupOpen();

// For tests only: no callbacks, no log-in pending.
namespace network_control_test {
void Reset();
}
