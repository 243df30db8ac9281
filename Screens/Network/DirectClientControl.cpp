/*
 * Runs the screen on which a player searches for a host at a typed, pasted or saved address. The
 * edited address and port live in the shared IP list object, and the text fields are registered on
 * them directly. Each user action changes that object or the search state, saves the list where
 * needed and then calls DirectClientUpdateButtons, which derives the whole screen from both. While
 * a search runs, the tick drives the network and watches for the host; once it is found, the tick
 * moves on to the pre-game screen. The starting callback must run first, as it resets the state
 * and loads the player's list.
 */
#include "Screens/Network/DirectClientControl.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngText.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Direct/DirectClientIpList.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Platform/PlatClipboard.h"
#include "Screens/Network/DirectStatus.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Network/NetworkScreens.h"
#include "Screens/Screens.h"
#include "Services/UserProfile.h"

namespace {

constexpr char kIdleStatus[] =
    "Enter or select and IP address and a port number and then press \"Search for game\".";
constexpr char kInvalidIp[] = "The IP you entered was not valid.\n\nPlease try again.";
constexpr char kSearchFailed[] = "A problem occurred trying to search.";
constexpr char kAlreadyListed[] = "This IP is already in the IP list.";
constexpr char kListFull[] = "Your IP list is full.\n\nPlease delete some entries first.";
constexpr char kNameQuestion[] = "Enter a name for this IP";
constexpr char kNameRefused[] = "A name in the IP list may not contain '_'.";

// The screen's state between callbacks, replaced as a whole at each start. A found host implies a
// running search: found is set only while searching and is cleared whenever a search starts or
// stops.
struct ClientState {
  bool searching = false;
  bool found = false;
  // Set when a typed address is refused; the tick shows the message later, when no other popup is
  // open.
  bool invalidIp = false;
  DirectStatusAnimation animation;
  // Empty when no file name could be made for the player. The list then works in memory, and
  // SaveList does nothing.
  char listFile[1024] = "";
  // The name popup writes here after DirectClientAddIpCB has returned, so the buffer cannot be a
  // local variable of that function.
  char typedName[DIRECTCLIENT_NAME_INPUT + 1] = "";
};
ClientState s_client;

MWinButton* B(DirectClientButton which) { return DirectClientGetButton(which); }
MWin* Toolkit() { return ScreensGetToolkit(); }

void SaveList() {
  if (s_client.listFile[0]) DirectClientSaveIpList(s_client.listFile);
}

// The transport is told to stop only if a search was started, so this can also be called when
// idle, as DirectClientQuitCB does.
void StopSearch() {
  if (s_client.searching) MpSystemMainClientStopSearchForHost();
  s_client.searching = false;
  s_client.found = false;
}

// The text for the single row shown while the list is empty. DirectClientUpdateButtons disables
// the list then, so the row cannot be chosen as an entry.
const char* NoEntriesRow(i32) { return "No entries in list"; }

void SetEnabled(DirectClientButton which, bool on) {
  if (MWinButton* b = B(which)) b->enabled = on ? 1 : 0;
}

// The address as the player left it: commas made points (and shown so), else emptied and
// explained at the next tick.
void CheckTypedIp() {
  DirectClientIpList* list = DirectClientGetIpList();
  if (!list->currentIp[0]) return;
  // The check runs before the text is put back because it may rewrite the address in place, and
  // the field should show the rewritten form. An empty address returned above, so clearing the
  // field brings no message.
  const bool valid = DirectClientIsIpValid(list->currentIp);
  if (MWinButton* ip = B(DIRECTCLIENT_IP)) ip->TextEditSetText(list->currentIp);
  if (valid) return;
  list->currentIp[0] = 0;
  if (MWinButton* ip = B(DIRECTCLIENT_IP)) ip->TextEditSetText("");
  s_client.invalidIp = true;
}

}  // namespace

bool DirectClientIsSearching() { return s_client.searching; }
bool DirectClientHasFoundHost() { return s_client.found; }

// Passes the current port through the overload that takes a number and stores the result, then
// registers the field again so that it shows the corrected value.
void DirectClientCheckPort() {
  DirectClientIpList* list = DirectClientGetIpList();
  list->currentPort = DirectClientCheckPort(list->currentPort);
  if (MWinButton* port = B(DIRECTCLIENT_PORT)) port->TextEditRegisterVariableNumber(&list->currentPort, 6);
}

void DirectClientControlStartingCB() {
  if (!DirectClientGetMainWinWindowButtons()) return;
  NetworkControlShutdown();
  s_client = ClientState{};
  UserProfileRecord* profile = UserGetProfile();
  if (!DirectClientGetIpListFilename(profile->name, s_client.listFile, sizeof s_client.listFile))
    s_client.listFile[0] = 0;
  // Cleared before loading, so a player without a file, or with one that cannot be read, does not
  // see the entries of the player before.
  DirectClientClearIpList();
  if (s_client.listFile[0]) DirectClientLoadIpList(s_client.listFile);
  DirectClientIpList* list = DirectClientGetIpList();
  // The profile's port is used only when the list gave none; a port that came with the list is
  // kept.
  if (list->currentPort == 0) list->currentPort = static_cast<i32>(profile->port);
  DirectClientCheckPort();
  DirectClientUpdateButtons();
}

// Can be called after any change, as it sets everything again from the list and the search state.
// A running search locks the fields, the list and the buttons that change them, so the address
// being searched stays the one shown.
void DirectClientUpdateButtons() {
  // Stands for the whole screen: if the list button is there, the others are used below without a
  // test of their own, so they must be looked up and cleared together.
  MWinButton* ipList = B(DIRECTCLIENT_IP_LIST);
  if (!ipList) return;
  DirectClientIpList* list = DirectClientGetIpList();
  const bool idle = !s_client.searching;
  // Read before the rows are set, since setting them may move the selection. It is put back only
  // if the row still exists: after deleting row 2 of 3 the count is 2, and nothing is restored.
  const i32 selected = ipList->ListGetPos();
  if (list->count == 0) {
    ipList->ListSetStringsCallback(1, NoEntriesRow);
  } else {
    ipList->ListSetStringsCallback(list->count, DirectClientIpListRowText);
    if (selected > 0 && selected < list->count) ipList->ListSetPosNoCallback(selected);
  }
  ipList->SetCallback(DirectClientIpListSelectedCB, 0, 0);
  SetEnabled(DIRECTCLIENT_IP_LIST, idle && list->count > 0);
  SetEnabled(DIRECTCLIENT_IP_DEL, idle && list->count > 0);

  MWinButton* ip = B(DIRECTCLIENT_IP);
  ip->TextEditRegisterVariableString(list->currentIp, DIRECTCLIENT_IP_SIZE);
  ip->TextEditSetInputMode(MWIN_INPUT_IP);
  ip->TextEditSetClearOnEdit();
  ip->SetCallback(DirectClientIpEditedCB, 0, 0);
  SetEnabled(DIRECTCLIENT_IP, idle);
  SetEnabled(DIRECTCLIENT_IP_ADD, idle && list->currentIp[0] != 0);
  SetEnabled(DIRECTCLIENT_PASTE, idle);

  MWinButton* port = B(DIRECTCLIENT_PORT);
  port->TextEditRegisterVariableNumber(&list->currentPort, 6);
  port->TextEditSetClearOnEdit();
  port->SetCallback(DirectClientPortEditedCB, 0, 0);
  SetEnabled(DIRECTCLIENT_PORT, idle);

  B(DIRECTCLIENT_SEARCH)->SetSimpleCallback(DirectClientSearchCB);
  B(DIRECTCLIENT_QUIT)->SetSimpleCallback(DirectClientQuitCB);
  B(DIRECTCLIENT_QUIT)->SetEscapeButtonForParentWindow();
  B(DIRECTCLIENT_IP_ADD)->SetSimpleCallback(DirectClientAddIpCB);
  B(DIRECTCLIENT_IP_DEL)->SetSimpleCallback(DirectClientDelIpCB);
  B(DIRECTCLIENT_PASTE)->SetSimpleCallback(DirectClientPasteCB);
  // During a search the status text belongs to the tick, and the Search button is left as it is so
  // that it can stop the search.
  if (idle) {
    B(DIRECTCLIENT_STATUS)->SetText(kIdleStatus);
    SetEnabled(DIRECTCLIENT_SEARCH, DirectClientIsIpValid(list->currentIp));
  }
}

void DirectClientIpListSelectedCB(MWinCallbackInfo* info, u32, u32) {
  if (info->listEvent != 1) return;
  DirectClientIpList* list = DirectClientGetIpList();
  const i32 row = info->listSelection;
  // Also turns away the placeholder row: with no entries the count is 0, so row 0 is out of range.
  if (row < 0 || row >= list->count) return;
  EngSafeStrcpy(list->currentIp, list->entries[row].ip, sizeof list->currentIp);
  list->currentPort = static_cast<i32>(list->entries[row].port);
  DirectClientCheckPort();
  SaveList();
  DirectClientUpdateButtons();
}

void DirectClientIpEditedCB(MWinCallbackInfo*, u32, u32) {
  CheckTypedIp();
  SaveList();
  DirectClientUpdateButtons();
}

void DirectClientPortEditedCB(MWinCallbackInfo*, u32, u32) {
  DirectClientCheckPort();
  SaveList();
  DirectClientUpdateButtons();
}

void DirectClientPasteCB() {
  char pasted[DIRECTCLIENT_IP_SIZE];
  if (!plat::ClipboardGetText(pasted, sizeof pasted)) return;
  DirectClientIpList* list = DirectClientGetIpList();
  // The filtered text replaces the current address before it is checked, so a paste that turns out
  // invalid leaves the field empty and does not bring back the earlier address.
  DirectClientFilterPastedIp(pasted, list->currentIp, sizeof list->currentIp);
  CheckTypedIp();
  SaveList();
  DirectClientUpdateButtons();
}

// Duplicates and a full list are refused before the name is asked for, so the player does not type
// a name in vain. The entry itself is added by DirectClientAddIpNameEnteredCB.
void DirectClientAddIpCB() {
  DirectClientIpList* list = DirectClientGetIpList();
  MWin* mw = Toolkit();
  if (!mw || !list->currentIp[0]) return;
  if (DirectClientFindEntry(list->currentIp, list->currentPort) >= 0) {
    mw->PopupOKNoCallback(nullptr, kAlreadyListed);
    return;
  }
  if (list->count >= DIRECTCLIENT_MAX_ENTRIES) {
    mw->PopupOKNoCallback(nullptr, kListFull);
    return;
  }
  s_client.typedName[0] = 0;
  mw->PopupTextEdit(nullptr, kNameQuestion, s_client.typedName, sizeof s_client.typedName,
                    DirectClientAddIpNameEnteredCB);
}

// Either button adds the entry; a name the list file could not read back is refused.
void DirectClientAddIpNameEnteredCB(i32) {
  if (!DirectClientIsEntryNameValid(s_client.typedName)) {
    if (MWin* mw = Toolkit()) mw->PopupOKNoCallback(nullptr, kNameRefused);
    return;
  }
  DirectClientIpList* list = DirectClientGetIpList();
  const i32 row = DirectClientAddEntry(list->currentIp, list->currentPort, s_client.typedName);
  if (row < 0) return;
  SaveList();
  DirectClientUpdateButtons();
  // Done after the update, which puts the earlier selection back; the other way round, the new row
  // could lose its selection.
  if (MWinButton* ipList = B(DIRECTCLIENT_IP_LIST)) ipList->ListSetPosNoCallback(row);
}

void DirectClientDelIpCB() {
  MWinButton* ipList = B(DIRECTCLIENT_IP_LIST);
  if (!ipList || !DirectClientDeleteEntry(ipList->ListGetPos())) return;
  SaveList();
  DirectClientUpdateButtons();
}

// The steps depend on each other: the system is initialised, then the client is created, then the
// search starts, and the first failure skips the rest. Cleaning up is needed only when
// initialising succeeded. The search state changes only after complete success, so a failed
// attempt leaves the screen idle.
bool DirectClientStartSearch() {
  DirectClientIpList* list = DirectClientGetIpList();
  MpPreGameStartAsClient(true);
  bool ok = MpSystemMainInit();
  if (ok) {
    ok = MpSystemMainCreateClient() &&
         MpSystemMainClientStartSearchForHost(list->currentIp, static_cast<u16>(list->currentPort), 1);
    if (!ok) MpSystemCleanUp();
  }
  if (!ok) {
    if (MWin* mw = Toolkit()) mw->PopupOKNoCallback(nullptr, kSearchFailed);
    return false;
  }
  if (MWinButton* search = B(DIRECTCLIENT_SEARCH)) search->SetText("Stop Searching");
  s_client.searching = true;
  s_client.found = false;
  s_client.animation = DirectStatusAnimation{};
  return true;
}

void DirectClientSearchCB() {
  if (s_client.searching) {
    // The search is stopped while the system still exists, and only then is the system shut down.
    StopSearch();
    MpSystemControlShutdown();
    if (MWinButton* search = B(DIRECTCLIENT_SEARCH)) search->SetText("Search for game");
  } else {
    DirectClientStartSearch();
  }
  DirectClientUpdateButtons();
}

void DirectClientQuitCB() {
  StopSearch();
  // Saved before leaving, so an address or port changed since the last save is kept.
  SaveList();
  DirectClientClearMainWinWindowButtons();
  MpSystemControlShutdown();
  ScreensGoBack();
  // The starting callback shut the network down for this screen, so the automatic login is
  // scheduled again on the way out.
  NetworkControlScheduleAutoLogin();
}

// The search goes on whether or not the screen's buttons are there.
void DirectClientControlTickCB() {
  MWin* mw = Toolkit();
  // Waits for an open popup to close, so the message does not replace it. The flag is cleared only
  // once the message has been shown, and the button update then follows the emptied address.
  if (s_client.invalidIp && mw && !mw->IsPopupOpen()) {
    mw->PopupOKNoCallback(nullptr, kInvalidIp);
    s_client.invalidIp = false;
    DirectClientUpdateButtons();
    return;
  }
  if (!s_client.searching) return;
  // Runs on after the host is found too, because searching stays set: the connection still needs
  // its ticks.
  MpSystemMainTick();
  if (!s_client.found && MpSystemMainClientDidSearchFindHost() == 1) {
    SaveList();
    // Set before the screen changes, so the next tick does not handle the same host again.
    s_client.found = true;
    MpSystemSetJoinType(DirectClientGetIpList()->currentIp, MPSYSTEM_JOIN_NET);
    DirectClientClearMainWinWindowButtons();
    MpPreGameStartAsClient(false);
    ScreensGoto(g_ScreenMpPreGame);
    return;
  }
  MWinButton* status = B(DIRECTCLIENT_STATUS);
  if (s_client.found || !status) return;
  const DirectClientIpList* list = DirectClientGetIpList();
  char middle[128];
  snprintf(middle, sizeof middle, "Trying to connect to  [ %s : %d ]", list->currentIp,
           list->currentPort);
  char text[192];
  // The text is replaced only when the animation reports a new one, not at every tick.
  if (DirectStatusAnimate(&s_client.animation, middle, text, sizeof text)) status->SetText(text);
}

namespace direct_client_test {
void Reset() { s_client = ClientState{}; }
}  // namespace direct_client_test
