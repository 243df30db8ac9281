// The network screens' Create callbacks and their cached buttons.
#include "Screens/Network/NetworkScreens.h"

#include <cstring>

#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Platform/PlatSettings.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"

namespace {
// The cached pointers start out null, are filled by a screen's Get and return to null with its
// Clear. They are borrowed: the buttons belong to their collection.
MWinButton* s_online[ONLINE_BUTTON_COUNT];
MWinButton* s_network[NETWORK_BUTTON_COUNT];
MWinButton* s_preGame[MPPREGAME_BUTTON_COUNT];
MWinButton* s_directServer[DIRECTSERVER_BUTTON_COUNT];
MWinButton* s_directClient[DIRECTCLIENT_BUTTON_COUNT];

// The array must have room for every row of the layout, as its size is not passed on.
bool GetAll(const MenuScreenLayout* layout, MWinButton** out) {
  return MenuLayoutGetAllButtonsFromIDs(layout, layout->collection, layout->window, out);
}
}  // namespace

void OnlineCreateCB() { MenuLayoutAddCollection(nullptr, &kOnlineLayout); }
void NetworkCreateCB() { MenuLayoutAddCollection(nullptr, &kNetworkLayout); }
void MpPreGameCreateCB() { MenuLayoutAddCollection(nullptr, &kMpPreGameLayout); }
void MpPausedCreateCB() { MenuLayoutAddCollection(nullptr, &kMpPausedLayout); }
void DirectClientCreateCB() { MenuLayoutAddCollection(nullptr, &kDirectClientLayout); }

// The text can only be set once the collection exists, so a failed creation ends here. The button
// is looked up by id because s_directServer is filled later, by its own Get.
void DirectServerCreateCB() {
  if (!MenuLayoutAddCollection(nullptr, &kDirectServerLayout)) return;
  if (MWinButton* site = MenuLayoutGetButton(&kDirectServerLayout, "IpCheckSite")) {
    char name[128];
    NetworkScreensGetIpCheckSiteName(name, sizeof name);
    site->SetText(name);
  }
}

// When the setting cannot be read the result is an empty string, so the caller always has text it
// can use. The buffer needs at least one byte.
void NetworkScreensGetIpCheckSiteName(char* out, i32 size) {
  if (!plat::SettingGet("IP_CHECK_SITE_NAME", out, size)) out[0] = 0;
}

bool OnlineGetMainWinWindowButtons() { return GetAll(&kOnlineLayout, s_online); }
// Fills the same array as the plain Get, so OnlineGetButton returns the buttons of whichever
// window was searched last.
bool OnlineGetMainWinWindowButtonsFromIDs(const char* collectionId, const char* windowId) {
  return MenuLayoutGetAllButtonsFromIDs(&kOnlineLayout, collectionId, windowId, s_online);
}
void OnlineClearMainWinWindowButtons() { memset(s_online, 0, sizeof s_online); }
// Null before a successful look-up and after a Clear, so callers must test it. The index is not
// checked, and ONLINE_BUTTON_COUNT is not a valid one.
MWinButton* OnlineGetButton(OnlineButton which) { return s_online[which]; }

bool NetworkGetMainWinWindowButtons() { return GetAll(&kNetworkLayout, s_network); }
void NetworkClearMainWinWindowButtons() { memset(s_network, 0, sizeof s_network); }
MWinButton* NetworkGetButton(NetworkButton which) { return s_network[which]; }

bool MpPreGameGetMainWinWindowButtons() { return GetAll(&kMpPreGameLayout, s_preGame); }
void MpPreGameClearMainWinWindowButtons() { memset(s_preGame, 0, sizeof s_preGame); }
MWinButton* MpPreGameGetButton(MpPreGameButton which) { return s_preGame[which]; }

bool DirectServerGetMainWinWindowButtons() {
  return GetAll(&kDirectServerLayout, s_directServer);
}
void DirectServerClearMainWinWindowButtons() { memset(s_directServer, 0, sizeof s_directServer); }
MWinButton* DirectServerGetButton(DirectServerButton which) { return s_directServer[which]; }

bool DirectClientGetMainWinWindowButtons() {
  return GetAll(&kDirectClientLayout, s_directClient);
}
void DirectClientClearMainWinWindowButtons() { memset(s_directClient, 0, sizeof s_directClient); }
MWinButton* DirectClientGetButton(DirectClientButton which) { return s_directClient[which]; }

// A further screen that caches buttons has to be added here, or its pointers would survive the
// reset.
void NetworkScreensClearButtons() {
  OnlineClearMainWinWindowButtons();
  NetworkClearMainWinWindowButtons();
  MpPreGameClearMainWinWindowButtons();
  DirectServerClearMainWinWindowButtons();
  DirectClientClearMainWinWindowButtons();
}
