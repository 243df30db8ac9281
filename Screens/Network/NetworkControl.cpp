/*
 * Ties the lobby panel to the screens. One settings struct is filled from the profile and the
 * game's callbacks, handed to the panel for set-up and log-in, and kept for later layout changes.
 * The panel reports back through the functions stored in that struct, and these change the screen.
 * Pointers to the Network screen's buttons are held both here and in the panel, so they are
 * forgotten before the code leaves that screen. The frame tick drives the connection and starts a
 * scheduled log-in.
 */
#include "Screens/Network/NetworkControl.h"

#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinFonts.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Screens/MenuLayout.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Network/OnlineControl.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"

namespace {

constexpr char kPanelTexture[] = "Data/1050.dat";
constexpr char kNoCallback[] = "No callback exists";

NetworkControlCallbacks s_callbacks = {};
// MpSystemControlSetup is given this struct's address. Later changes are made here and followed by
// MpSystemControlLayout, without handing the struct over again.
MpSystemControlSettings s_settings = {};
// A time on the program clock; 0 means that no automatic log-in is waiting.
f64 s_autoLoginTime = 0.0;

// A null errorText is accepted; any other must have room for NETWORK_ERROR_SIZE bytes, the limit
// given to the copy.
void Fail(char* errorText, const char* text) {
  if (errorText) EngSafeStrcpy(errorText, text, NETWORK_ERROR_SIZE);
}

// The menu screens a network game's chat is drawn over: its lines start under their title, as
// their layouts place it; over the board they start at the top.
f32 ChatTop() {
  const struct {
    const i32* screen;
    const MenuScreenLayout* layout;
  } kUnderTitle[] = {{&g_ScreenMpPreGame, &kMpPreGameLayout},
                     {&g_ScreenMpPaused, &kMpPausedLayout},
                     {&g_ScreenGraphics, &kGraphicsLayout},
                     {&g_ScreenControls, &kControlsLayout}};
  MWin* mw = ScreensGetToolkit();
  if (!mw || !mw->IsOn()) return MP_CHAT_TOP;
  for (const auto& s : kUnderTitle) {
    if (*s.screen != ScreensGetCurrent()) continue;
    MWinButton* title = MenuLayoutGetButton(s.layout, "Title");
    f32 rect[4];
    // The title's bottom edge: a title at y 20 that is 30 high puts the chat at 50.
    return title && title->GetRect(rect, false) ? rect[1] + rect[3] : MP_CHAT_TOP;
  }
  return MP_CHAT_TOP;
}

// The panel's area ends at the bottom of the screen; on the Main screen it ends above the
// advertisement panel, whose buttons the boxes growing upwards from the bar would cover.
f32 PanelAreaHeight() {
  constexpr f32 kScreenHeight = 480.0f;
  MWin* mw = ScreensGetToolkit();
  MWinButton* ad = MainGetButton(MAIN_AD);
  f32 rect[4];
  // A hidden or unplaced advertisement must not shrink the area; the test on rect[1] also keeps
  // the height from becoming zero or negative.
  if (!mw || !mw->IsOn() || ScreensGetCurrent() != g_ScreenMain || !ad || !ad->shown ||
      !ad->GetRect(rect, false) || rect[1] <= 0.0f)
    return kScreenHeight;
  // An advertisement at y 400 leaves a height of 400; one at 500 is limited to 480.
  return rect[1] < kScreenHeight ? rect[1] : kScreenHeight;
}

}  // namespace

void NetworkControlSetup(const NetworkControlCallbacks* callbacks) {
  // The table is copied, so the caller's own need not stay alive; null clears all the callbacks.
  s_callbacks = callbacks ? *callbacks : NetworkControlCallbacks{};
}

const NetworkControlCallbacks* NetworkControlGetCallbacks() { return &s_callbacks; }
MpSystemControlSettings* NetworkControlGetSettings() { return &s_settings; }

bool NetworkControlIsPopupOpen() {
  MWin* mw = ScreensGetToolkit();
  return mw && mw->IsPopupOpen();
}

void NetworkControlFillSettings() {
  UserProfileRecord* p = UserGetProfile();
  MpSystemControlSettings& s = s_settings;
  EngSafeStrcpy(s.name, p->name, sizeof s.name);
  // Only the low 16 bits are kept, so a playerId of 70000 becomes 4464.
  s.userId = static_cast<u16>(p->playerId & 0xFFFF);
  EngSafeStrcpy(s.country, p->country, sizeof s.country);
  s.port = static_cast<u16>(p->port);
  s.serverAddress = p->lobbyServerAddress;
  s.showJoined = p->ShowOnline;
  s.showLeft = p->ShowOffline;
  s.showCount = p->ShowNumOnline;
  s.minOpponents = 1;
  s.maxOpponents = 1;
  s.screenWidth = 640.0f;
  s.screenHeight = PanelAreaHeight();
  MWin* mw = ScreensGetToolkit();
  // Cleared first, so that a missing toolkit or font leaves null instead of the font from an
  // earlier call.
  s.font = nullptr;
  if (mw) {
    const i32 font = mw->GetFonts()->GetFontNumFromID("Main");
    if (font >= 0) s.font = mw->GetFonts()->GetFont(font);
  }
  s.scaleX = 1.0f;
  s.scaleY = 1.0f;
  s.textOffset = 0.0f;
  s.alpha = 0.8f;
  s.fade = 1;
  MpSystemControlLayout();
}

bool NetworkControlSetupMpSystemControlAndLogin(u8* tooOld, char* errorText) {
  const char* where = "NetworkControlSetupMpSystemControlAndLogin";
  // The one callback this function can't do without; it is checked before the settings are
  // touched.
  if (!s_callbacks.fillLoginInfo) {
    DebugError(where, "Module not setup");
    Fail(errorText, "Module not setup");
    return false;
  }
  s_settings = MpSystemControlSettings{};
  s_callbacks.fillLoginInfo(NetworkGetButton(NETWORK_INFO), s_settings.game, &s_settings.version);
  // The game writes its name through a bare pointer with no size passed, so the end of the string
  // is forced here.
  s_settings.game[sizeof s_settings.game - 1] = 0;
  NetworkControlFillSettings();
  s_settings.connected = NetworkControlConnectedCB;
  s_settings.loginState = NetworkControlLoggedOutCB;
  s_settings.gotoList = NetworkControlGotoListScreenCB;
  s_settings.gotoOptions = NetworkControlGotoOptionsScreenCB;
  s_settings.sound = s_callbacks.soundEvent;
  s_settings.playersList = NetworkGetButton(NETWORK_PANEL);
  s_settings.connectButton = NetworkGetButton(NETWORK_CONNECT);
  s_settings.statusButton = NetworkGetButton(NETWORK_STATUS);
  EngSafeStrcpy(s_settings.textureFile, kPanelTexture, sizeof s_settings.textureFile);
  // Each failure undoes what came before it: here only the buttons are forgotten, while the later
  // stages also shut the panel down.
  if (!MpSystemControlSetup(&s_settings)) {
    NetworkControlResetButtons();
    Fail(errorText, "Internal Error (1)");
    return false;
  }
  if (!MpSystemControlCreateGraphics(false, kPanelTexture)) {
    NetworkControlResetButtons();
    MpSystemControlShutdown();
    Fail(errorText, "Internal Error (2)");
    return false;
  }
  // Even when already logged in, the steps above are repeated, because the panel needs the buttons
  // of the newly opened screen.
  if (MpSystemControlIsLoggedIn()) return true;
  if (!MpSystemControlLoginUser(tooOld)) {
    NetworkControlResetButtons();
    MpSystemControlShutdown();
    Fail(errorText, "Login Failed");
    return false;
  }
  return true;
}

void NetworkControlTick() {
  // MpSystemMainTick runs only when the panel's tick returns false; if it then returns true, the
  // automatic log-in is left for a later frame.
  if (!MpSystemControlTick() && MpSystemMainTick()) return;
  if (s_autoLoginTime <= 0.0 || g_EngMiscCurrentTime < s_autoLoginTime) return;
  // The time stays set when this stops the log-in, so the test is repeated on later frames.
  if (!UserGetProfile()->AutoLogin || MpSystemControlIsLoggedIn()) return;
  OnlineLoginCB();
  s_autoLoginTime = 0.0;
}

void NetworkControlRender() { MpSystemControlRender(); }

void NetworkControlUpdateLayout() {
  // The height depends on the current screen and the advertisement, so it is worked out again
  // before the panel is laid out.
  s_settings.screenHeight = PanelAreaHeight();
  MpSystemControlLayout();
  MpMainResetChatLineHeight();
  MpMainSetChatTop(ChatTop());
}

void NetworkControlScheduleAutoLogin() {
  s_autoLoginTime = g_EngMiscCurrentTime + NETWORK_AUTO_LOGIN_DELAY_SECONDS;
}

f64 NetworkControlGetAutoLoginTime() { return s_autoLoginTime; }

void NetworkControlResetButtons() {
  NetworkClearMainWinWindowButtons();
  MpSystemControlForgetButtons();
}

void NetworkControlShutdown() {
  NetworkControlResetButtons();
  MpSystemControlShutdown();
}

// The pre-game is started as server or client before its screen opens, as MpPreGameStartingCB
// gives up when there is no role.
void NetworkControlConnectedCB(u8 isServer, i32 opponents) {
  NetworkControlResetButtons();
  if (isServer)
    MpPreGameStartAsServer(opponents, false);
  else
    MpPreGameStartAsClient(false);
  ScreensGoto(g_ScreenMpPreGame);
}

void NetworkControlLoggedOutCB(bool loggedOut) {
  // A log-out changes the screen only from the Network screen with no popup open, so a message
  // being read is not cut off.
  if (NetworkControlIsPopupOpen()) return;
  if (ScreensGetCurrent() != g_ScreenNetwork || !loggedOut) return;
  NetworkControlResetButtons();
  ScreensGoto(g_ScreenMain);
}

namespace {
// The two callers below each set exactly one of the flags.
void GotoScreen(bool list, bool options) {
  NetworkControlResetButtons();
  if (NetworkControlIsPopupOpen()) return;
  if (!s_callbacks.gotoScreen) {
    DebugError("NetworkControlGotoScreen", kNoCallback);
    return;
  }
  s_callbacks.gotoScreen(list, options);
}
}  // namespace

void NetworkControlGotoListScreenCB() { GotoScreen(true, false); }
void NetworkControlGotoOptionsScreenCB() { GotoScreen(false, true); }

void NetworkControlReportLoginFailure(u8 tooOld, const char* errorText) {
  // Without the game's callback, a version that is too old is reported by the ordinary popup.
  if (tooOld && s_callbacks.versionTooOld) {
    s_callbacks.versionTooOld();
    return;
  }
  if (MWin* mw = ScreensGetToolkit())
    mw->PopupOKNoCallback(errorText, MpSystemControlGetErrorText());
}

void NetworkControlStartingCB() {
  if (!NetworkGetMainWinWindowButtons()) return;
  char error[NETWORK_ERROR_SIZE] = "";
  u8 tooOld = 0;
  if (!NetworkControlSetupMpSystemControlAndLogin(&tooOld, error)) {
    // The screen is left before the failure is reported, so the message belongs to the screen the
    // player returns to.
    NetworkControlResetButtons();
    ScreensGoBack();
    NetworkControlReportLoginFailure(tooOld, error);
    return;
  }
  MWinButton* back = NetworkGetButton(NETWORK_BACK);
  back->SetSimpleCallback(NetworkControlBackCB);
  back->SetEscapeButtonForParentWindow();
  // Log-in has succeeded by now; a failure here leaves the screen without shutting the lobby
  // connection down.
  if (!MpSystemControlBindButtons()) {
    NetworkControlResetButtons();
    ScreensGoBack();
    if (MWin* mw = ScreensGetToolkit()) mw->PopupOKNoTitle("Internal Error (3)");
  }
}

void NetworkControlBackCB() {
  if (MWin* mw = ScreensGetToolkit()) mw->PopupCloseIfOpen();
  // The log-in is kept, so if it still holds at the next visit, the set-up returns before logging
  // in again.
  NetworkControlLeaveScreen(true);
}

void NetworkControlLeaveScreen(bool keepLoggedIn) {
  if (!keepLoggedIn) MpSystemControlShutdown();
  NetworkControlResetButtons();
  ScreensGoBack();
}

namespace network_control_test {
void Reset() {
  s_callbacks = NetworkControlCallbacks{};
  s_settings = MpSystemControlSettings{};
  s_autoLoginTime = 0.0;
}
}  // namespace network_control_test
