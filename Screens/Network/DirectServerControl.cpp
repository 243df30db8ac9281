/*
 * Runs the screen on which a player hosts a game and reads off the addresses an opponent needs.
 * Starting the screen puts up a message and a short frame countdown; the tick does the slow
 * address look-up when the countdown ends. The Host button switches hosting on and off, and the
 * tick then drives the network until a client connects and the pre-game takes over. The port is
 * stored in the profile, with a signed copy for the text field, and DirectServerCheckPort keeps
 * the two equal. The other callbacks depend on the starting callback having found the buttons and
 * reset the state.
 */
#include "Screens/Network/DirectServerControl.h"

#include <cstring>
#include <initializer_list>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Direct/DirectClientIpList.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Platform/PlatClipboard.h"
#include "Platform/PlatSettings.h"
#include "Screens/Network/DirectStatus.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"
#include "Services/Various.h"

namespace {

constexpr char kIdleStatus[] = "Press \"Host Game\" to start hosting a game.";
constexpr char kGettingAddresses[] = "Getting IP Addresses...";
constexpr char kHostFailed[] = "Could not host a game.\n\nTry changing the port number.";
constexpr char kWaiting[] = "Waiting for opponent(s) to connect";
constexpr char kConnected[] = "Got connection from client";
constexpr f64 kConnectedStatusSeconds = 1.0;
// The message popup stays while this many frames are drawn before the (blocking) look-up.
constexpr i32 kAddressFrames = 2;

// Replaced as a whole at each start. The connected flag has meaning only while hosting: a new
// hosting clears it and quitting clears both.
struct ServerState {
  bool hosting = false;
  bool clientConnected = false;
  i32 addressFrames = 0;  // frames still to draw before the addresses are looked up
  DirectStatusAnimation animation;
  // The text field edits an i32 while the profile holds a u32, so the field is registered on this
  // copy. An edit reaches the profile through DirectServerPortEditedCB.
  i32 port = 0;  // the Port field's copy of the profile's port
};
ServerState s_server;

MWinButton* B(DirectServerButton which) { return DirectServerGetButton(which); }

void SetEnabled(DirectServerButton which, bool on) {
  if (MWinButton* b = B(which)) b->enabled = on ? 1 : 0;
}

// The copy button follows the text: with an empty address it is disabled, as there is nothing to
// copy.
void ShowAddress(DirectServerButton text, DirectServerButton copy, const char* ip) {
  B(text)->SetText(ip);
  SetEnabled(copy, ip[0] != 0);
}

// IIP the internet address; the local ones fill LIP1 first: the private address, and the
// machine's own when it is another. A machine whose one address is not private has no private
// one, and its own address then stands in the first slot, not in the second below an empty one.
void LookUpAddresses() {
  char internet[MPSYSTEM_ADDRESS_SIZE] = "", local[MPSYSTEM_ADDRESS_SIZE] = "";
  char host[256] = "", error[512] = "";
  MpSystemGetIpAddresses(internet, local, host, error);
  ShowAddress(DIRECTSERVER_IIP, DIRECTSERVER_COPY_IIP, internet);
  char own[MPSYSTEM_ADDRESS_SIZE] = "";
  MpSystemGetLocalIpAddress(own);
  // With private address A and own address A, the slots show A and nothing. With A and B they show
  // A and B. With no private address and own address B, this is false, and they show B and
  // nothing.
  const bool ownIsAnother = local[0] && strcmp(own, local);
  ShowAddress(DIRECTSERVER_LIP1, DIRECTSERVER_COPY_LIP1, local[0] ? local : own);
  ShowAddress(DIRECTSERVER_LIP2, DIRECTSERVER_COPY_LIP2, ownIsAnother ? own : "");
}

}  // namespace

bool DirectServerIsHosting() { return s_server.hosting; }
bool DirectServerIsClientConnected() { return s_server.clientConnected; }

// Reads the profile's port, corrects it and writes it to both places, so an edit must be in the
// profile before this is called or it is lost.
void DirectServerCheckPort() {
  UserProfileRecord* profile = UserGetProfile();
  s_server.port = DirectClientCheckPort(static_cast<i32>(profile->port));
  profile->port = static_cast<u32>(s_server.port);
  if (MWinButton* port = B(DIRECTSERVER_PORT)) port->TextEditRegisterVariableNumber(&s_server.port, 6);
}

void DirectServerControlStartingCB() {
  if (!DirectServerGetMainWinWindowButtons()) return;
  NetworkControlShutdown();
  // Reset before the buttons are updated, since the update reads the hosting flag to choose the
  // idle text and to unlock the port.
  s_server = ServerState{};
  DirectServerUpdateButtons();
  for (DirectServerButton b : {DIRECTSERVER_LIP1, DIRECTSERVER_LIP2, DIRECTSERVER_IIP}) B(b)->SetText("");
  for (DirectServerButton b : {DIRECTSERVER_COPY_LIP1, DIRECTSERVER_COPY_LIP2, DIRECTSERVER_COPY_IIP})
    SetEnabled(b, false);
  if (MWin* mw = ScreensGetToolkit()) mw->PopupMessage(nullptr, kGettingAddresses);
  // Set last, after the popup is up. The tick lowers it from 2 to 1 and then to 0, and looks the
  // addresses up on that second tick, when the message has had time to appear.
  s_server.addressFrames = kAddressFrames;
}

void DirectServerUpdateButtons() {
  MWinButton* port = B(DIRECTSERVER_PORT);
  // The port button stands for the whole screen; the other buttons are used below without a test.
  if (!port) return;
  DirectServerCheckPort();
  port->TextEditSetClearOnEdit();
  port->SetCallback(DirectServerPortEditedCB, 0, 0);
  // The port is fixed while hosting, because the server was created with it.
  SetEnabled(DIRECTSERVER_PORT, !s_server.hosting);
  B(DIRECTSERVER_HOST)->SetSimpleCallback(DirectServerHostButtonCB);
  // The first number passed with each copy callback is an index into kTexts in
  // DirectServerCopyIpCB, so the two orders must agree: first local, second local, internet.
  B(DIRECTSERVER_COPY_LIP1)->SetCallback(DirectServerCopyIpCB, 0, 0);
  B(DIRECTSERVER_COPY_LIP2)->SetCallback(DirectServerCopyIpCB, 1, 0);
  B(DIRECTSERVER_COPY_IIP)->SetCallback(DirectServerCopyIpCB, 2, 0);
  B(DIRECTSERVER_IP_CHECK_SITE)->SetSimpleCallback(DirectServerIpCheckSiteCB);
  B(DIRECTSERVER_QUIT)->SetSimpleCallback(DirectServerQuitCB);
  B(DIRECTSERVER_QUIT)->SetEscapeButtonForParentWindow();
  if (!s_server.hosting) B(DIRECTSERVER_STATUS)->SetText(kIdleStatus);
}

void DirectServerPortEditedCB(MWinCallbackInfo*, u32, u32) {
  // A negative entry becomes 0 before the conversion, as -1 would turn into 4294967295 in the
  // unsigned field.
  UserGetProfile()->port = static_cast<u32>(s_server.port < 0 ? 0 : s_server.port);
  DirectServerCheckPort();
}

// The pre-game is prepared as server before the system is initialised and the server created. The
// hosting flag and the button text change only after the server exists, so a failure leaves the
// screen ready for another try.
bool DirectServerHostGame() {
  MpPreGameStartAsServer(1, true);
  if (!MpSystemMainInit()) return false;
  if (!MpSystemMainCreateServer(1, static_cast<u16>(UserGetProfile()->port))) {
    DebugError("DirectServerHostGame", "Could not create server");
    MpSystemControlShutdown();
    if (MWin* mw = ScreensGetToolkit()) mw->PopupOKNoCallback(nullptr, kHostFailed);
    return false;
  }
  if (MWinButton* host = B(DIRECTSERVER_HOST)) host->SetText("Stop Hosting");
  s_server.hosting = true;
  s_server.clientConnected = false;
  s_server.animation = DirectStatusAnimation{};
  return true;
}

void DirectServerHostButtonCB() {
  if (s_server.hosting) {
    MpSystemControlShutdown();
    B(DIRECTSERVER_HOST)->SetText("Host Game");
    s_server.hosting = false;
  } else {
    DirectServerHostGame();
  }
  // Needed after either switch: it locks or unlocks the port and brings the idle text back once
  // hosting has stopped.
  DirectServerUpdateButtons();
}

void DirectServerCopyIpCB(MWinCallbackInfo*, u32 which, u32) {
  static const DirectServerButton kTexts[] = {DIRECTSERVER_LIP1, DIRECTSERVER_LIP2, DIRECTSERVER_IIP};
  if (which > 2) return;
  MWinButton* text = B(kTexts[which]);
  // The address is taken from the label itself, so what is copied is what the player sees. An
  // empty label leaves the clipboard as it was.
  if (!text || !text->HasText() || !text->GetTextP()[0]) return;
  char ip[DIRECTCLIENT_IP_SIZE];
  EngSafeStrcpy(ip, text->GetTextP(), sizeof ip);
  plat::ClipboardSetText(ip);
}

// Full screen would lose its display to the page: the player is asked and the program ends
// first; in a window the page opens at once.
void DirectServerIpCheckSiteCB() {
  char url[VARIOUS_TARGET_SIZE];
  if (!plat::SettingGet("IP_CHECK_SITE_URL", url, sizeof url) || !url[0]) return;
  VariousGoOnline(nullptr, url, 1, 0, 1, 0);
}

// The flags are cleared first, so a later tick no longer drives the system that is shut down here.
// The automatic login, stopped when the screen started, is scheduled again last.
void DirectServerQuitCB() {
  s_server.hosting = false;
  s_server.clientConnected = false;
  DirectServerClearMainWinWindowButtons();
  MpSystemControlShutdown();
  ScreensGoBack();
  NetworkControlScheduleAutoLogin();
}

// Hosting goes on whether or not the screen's buttons are there.
void DirectServerControlTickCB() {
  MWinButton* status = B(DIRECTSERVER_STATUS);
  // The countdown moves only while the buttons exist, because LookUpAddresses writes to them
  // without a test. At 0 the first comparison fails from then on, so the look-up runs once for
  // each start of the screen.
  if (status && s_server.addressFrames > 0 && --s_server.addressFrames == 0) {
    if (MWin* mw = ScreensGetToolkit()) mw->PopupCloseIfOpen();
    LookUpAddresses();
    return;
  }
  if (!s_server.hosting) return;
  MpSystemMainTick();
  // The flag makes this a single event: the first tick that sees a client records its address and
  // leaves for the pre-game, and later ticks only keep the network running.
  if (!s_server.clientConnected && MpSystemMainServerIsClientConnected() == 1) {
    s_server.clientConnected = true;
    MpSystemSetJoinType(MpSystemMainGetClientIp(0), MPSYSTEM_JOIN_NET);
    DirectServerClearMainWinWindowButtons();
    MpPreGameStartAsServer(1, false);
    ScreensGoto(g_ScreenMpPreGame);
    return;
  }
  if (!status) return;
  const f64 interval = s_server.clientConnected ? kConnectedStatusSeconds : DIRECT_STATUS_STEP_SECONDS;
  // Both status texts share the animation's time stamp. The connected text sets it here itself,
  // while the waiting text leaves that to DirectStatusAnimate.
  if (g_EngMiscCurrentTime - s_server.animation.last < interval) return;
  if (s_server.clientConnected) {
    s_server.animation.last = g_EngMiscCurrentTime;
    status->SetText(kConnected);
    return;
  }
  char text[128];
  if (DirectStatusAnimate(&s_server.animation, kWaiting, text, sizeof text)) status->SetText(text);
}

namespace direct_server_test {
void Reset() { s_server = ServerState{}; }
}  // namespace direct_server_test
