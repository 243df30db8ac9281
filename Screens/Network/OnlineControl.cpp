/*
 * Runs the network settings' controls, whether they stand on the Online screen or on the Options
 * screen. The starting callback caches the buttons of the current screen, then the set-up ties
 * them to the user profile; an edit changes the profile first and then calls
 * NetworkControlFillSettings. The port passes through s_port, so that it can be checked before the
 * profile keeps it. Logging in or out runs the set-up again, because captions and enabled states
 * depend on it.
 */
#include "Screens/Network/OnlineControl.h"

#include <cstdio>
#include <cstdlib>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/Core/EngLanguages.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Direct/DirectClientIpList.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Platform/PlatSettings.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/Resolution.h"
#include "Services/UserProfile.h"

namespace {

constexpr char kNoCallback[] = "No callback exists";
constexpr f64 kLoginAfterSeconds = 1.0;
// When the automatic log-in was switched on; 0 means that none is pending.
f64 s_loginTime = 0.0;
i32 s_port = 0;  // the Port field's copy of the profile's port

MWinButton* B(OnlineButton which) { return OnlineGetButton(which); }

bool OnOnlineOrOptions() {
  const i32 screen = ScreensGetCurrent();
  return screen == g_ScreenOnline || screen == g_ScreenOptions;
}

void FillSettingsCB(MWinCallbackInfo*, u32, u32) { NetworkControlFillSettings(); }

// "No" comes first so that the selected index, 0 or 1, is also the value of the profile's flag.
void OfferNoYes(MWinButton* choice) {
  static const char* kNoYes[] = {"No", "Yes"};
  if (EngLanguagesAreAvailable())
    choice->ChoiceSetStringsLanguageToken(2, "Common_NoYesList");
  else
    choice->ChoiceSetStrings(2, kNoYes);
}

// The choice is given the profile field's own address, so the callback only has to pass the
// settings on. The field must outlive the button's use of it.
void BindChoice(OnlineButton which, u8* field, bool enabled) {
  MWinButton* choice = B(which);
  OfferNoYes(choice);
  choice->ChoiceRegisterVariable(reinterpret_cast<i8*>(field), false);
  choice->SetCallback(FillSettingsCB, 0, 0);
  choice->enabled = enabled ? 1 : 0;
}

// atoi gives 0 for text that does not start with a number; the ports line then ends in 0 and 1.
i32 LobbyPort() {
  char text[16] = "";
  plat::SettingGet("LOBBY_PORT", text, sizeof text);
  return atoi(text);
}

// A negative entry becomes 0 before the cast, as -1 would turn into 4294967295. OnlineShowPorts
// then corrects the range, so the settings are filled last.
void PortEditedCB(MWinCallbackInfo*, u32, u32) {
  UserGetProfile()->port = static_cast<u32>(s_port < 0 ? 0 : s_port);
  OnlineShowPorts();
  NetworkControlFillSettings();
}

}  // namespace

void OnlineControlStartingCB() {
  const bool found = ScreensGetCurrent() == g_ScreenOptions
                         ? OnlineGetMainWinWindowButtonsFromIDs("Options", "MainWin")
                         : OnlineGetMainWinWindowButtons();
  if (!found) return;
  OnlineControlSetupButtons();
}

void OnlineControlSetupButtons() {
  if (!OnOnlineOrOptions()) {
    OnlineClearMainWinWindowButtons();
    return;
  }
  // After a Clear every entry is null, so testing one is enough to tell that nothing is cached.
  if (!B(ONLINE_PORT)) return;
  UserProfileRecord* p = UserGetProfile();
  const bool loggedIn = MpSystemControlIsLoggedIn();
  B(ONLINE_PORT)->SetCallback(PortEditedCB, 0, 0);
  B(ONLINE_PORT)->TextEditSetClearOnEdit();
  B(ONLINE_DONE)->SetSimpleCallback(OnlineDoneCB);
  B(ONLINE_DONE)->SetEscapeButtonForParentWindow();
  // Not bound like the other choices: switching it on must also start the timer, which its own
  // callback does.
  MWinButton* autoLogin = B(ONLINE_AUTO_LOGIN);
  OfferNoYes(autoLogin);
  autoLogin->ChoiceSetSel(p->AutoLogin ? 1 : 0, false);
  autoLogin->SetCallback(OnlineAutoLoginCB, 0, 0);
  BindChoice(ONLINE_SHOW_ONLINE, &p->ShowOnline, loggedIn);
  BindChoice(ONLINE_SHOW_OFFLINE, &p->ShowOffline, loggedIn);
  BindChoice(ONLINE_SHOW_NUM_ONLINE, &p->ShowNumOnline, loggedIn);
  const ResolutionSettings* startUp = ResolutionGet();
  BindChoice(ONLINE_SOUNDS, &p->Sounds, startUp && startUp->sound);
  MWinButton* login = B(ONLINE_LOGIN);
  login->SetText(loggedIn ? "Logout" : "Login");
  login->SetSimpleCallback(OnlineLoginCB);
  const NetworkControlCallbacks* cb = NetworkControlGetCallbacks();
  if (!cb->mayGoOnline) {
    DebugError("OnlineControlSetupButtons", kNoCallback);
    login->enabled = 0;
  } else {
    login->enabled = cb->mayGoOnline() ? 1 : 0;
  }
  // Comes before the settings are filled, because it may correct the profile's port.
  OnlineShowPorts();
  NetworkControlFillSettings();
}

// The port is corrected even when no buttons are cached. With port 5000 and lobby port 6000 the
// text reads "5000, 5001, 6000 and 6001."
void OnlineShowPorts() {
  UserProfileRecord* p = UserGetProfile();
  s_port = DirectClientCheckPort(static_cast<i32>(p->port));
  p->port = static_cast<u32>(s_port);
  MWinButton* port = B(ONLINE_PORT);
  MWinButton* ports = B(ONLINE_PORTS_TEXT2);
  if (!port || !ports) return;
  port->TextEditRegisterVariableNumber(&s_port, 6);
  const i32 lobby = LobbyPort();
  ports->SetTextF("%d, %d, %d and %d.", s_port, s_port + 1, lobby, lobby + 1);
}

void OnlineAutoLoginCB(MWinCallbackInfo* info, u32, u32) {
  UserProfileRecord* p = UserGetProfile();
  p->AutoLogin = info && info->choiceSelection == 1 ? 1 : 0;
  NetworkControlFillSettings();
  if (p->AutoLogin) s_loginTime = g_EngMiscCurrentTime;
}

// Switched on at 50.0, the log-in runs on the first tick after 51.0, once. The logged-in test
// matters because OnlineLoginCB would otherwise log the player out. The flag is read again in case
// it was switched off meanwhile.
void OnlineControlTickCB() {
  if (s_loginTime <= 0.0 || g_EngMiscCurrentTime - s_loginTime <= kLoginAfterSeconds) return;
  if (UserGetProfile()->AutoLogin && !MpSystemControlIsLoggedIn()) OnlineLoginCB();
  s_loginTime = 0.0;
}

void OnlineLoginCB() {
  const NetworkControlCallbacks* cb = NetworkControlGetCallbacks();
  if (!cb->mayGoOnline) {
    DebugError("OnlineLoginCB", kNoCallback);
    return;
  }
  if (!cb->mayGoOnline()) return;
  if (MpSystemControlIsLoggedIn()) {
    MpSystemControlShutdown();
    OnlineControlSetupButtons();
    return;
  }
  char error[NETWORK_ERROR_SIZE] = "";
  u8 tooOld = 0;
  if (NetworkControlSetupMpSystemControlAndLogin(&tooOld, error)) {
    OnlineControlSetupButtons();
    return;
  }
  // What the player did while the log-in waited was aimed at the screen as it stood: it is
  // handled before the failure's box could take it (a question it opened keeps the box away).
  EngMiscHandleWaitingMessages();
  if (NetworkControlIsPopupOpen()) return;
  if (tooOld && cb->versionTooOld) {
    cb->versionTooOld();
    return;
  }
  if (MWin* mw = ScreensGetToolkit()) mw->PopupOKNoTitle(error);
}

void OnlineDoneCB() {
  // The pointers are dropped first, so none is left when the callback leaves the screen.
  OnlineClearMainWinWindowButtons();
  const NetworkControlCallbacks* cb = NetworkControlGetCallbacks();
  if (!cb->done) {
    DebugError("OnlineDoneCB", kNoCallback);
    return;
  }
  cb->done();
}

namespace online_control_test {
void Reset() {
  s_loginTime = 0.0;
  s_port = 0;
}
}  // namespace online_control_test
