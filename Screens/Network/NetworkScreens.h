// The six network screens' layouts: Online (the network options, whose controls the Options
// screen may hold too), Network (the lobby's players list), MpPreGame (the two players before
// a game), MpPaused (a network game's pause), DirectServer and DirectClient (the manual
// connection). Each is a collection named after the screen with one 640 x 480 window
// "MainWin". The screens whose controllers keep button pointers have a Get (looks every button
// up, true only when each was found) and a Clear; the skin's reset clears them all before
// every screen start, so no pointer outlives its collection.
#pragma once
#include "Engine/Core/EngTypes.h"

class MWinButton;
struct MenuScreenLayout;

void OnlineCreateCB();
void NetworkCreateCB();
void MpPreGameCreateCB();
void MpPausedCreateCB();
void DirectServerCreateCB();
void DirectClientCreateCB();

extern const MenuScreenLayout kOnlineLayout;
extern const MenuScreenLayout kNetworkLayout;
extern const MenuScreenLayout kMpPreGameLayout;
extern const MenuScreenLayout kMpPausedLayout;
extern const MenuScreenLayout kDirectServerLayout;
extern const MenuScreenLayout kDirectClientLayout;

// Each screen's cached buttons, in its layout's order.
enum OnlineButton : i32 {
  ONLINE_BG,
  ONLINE_PORT_TEXT,
  ONLINE_PORT,
  ONLINE_PORTS_TEXT1,
  ONLINE_PORTS_TEXT2,
  ONLINE_SHOW_ONLINE_TEXT,
  ONLINE_SHOW_ONLINE,
  ONLINE_SHOW_OFFLINE_TEXT,
  ONLINE_SHOW_OFFLINE,
  ONLINE_SHOW_NUM_ONLINE_TEXT,
  ONLINE_SHOW_NUM_ONLINE,
  ONLINE_SOUNDS_TEXT,
  ONLINE_SOUNDS,
  ONLINE_DONE,
  ONLINE_TITLE,
  ONLINE_AUTO_LOGIN_TEXT,
  ONLINE_AUTO_LOGIN,
  ONLINE_LOGIN,
  ONLINE_BUTTON_COUNT,
};
enum NetworkButton : i32 {
  NETWORK_PLAYERS_TEXT,
  NETWORK_STATUS,
  NETWORK_CONNECT,
  NETWORK_PANEL,
  NETWORK_BACK,
  NETWORK_TITLE,
  NETWORK_INFO,
  NETWORK_BUTTON_COUNT,
};
enum MpPreGameButton : i32 {
  MPPREGAME_PLAYER1,
  MPPREGAME_PLAYER1_BOX,
  MPPREGAME_NAME1,
  MPPREGAME_VS_TEXT,
  MPPREGAME_PLAYER2,
  MPPREGAME_PLAYER2_BOX,
  MPPREGAME_NAME2,
  MPPREGAME_STATUS,
  MPPREGAME_QUIT,
  MPPREGAME_START,
  MPPREGAME_TITLE,
  MPPREGAME_FLAG1,
  MPPREGAME_FLAG2,
  MPPREGAME_PLATFORM1,
  MPPREGAME_PLATFORM2,
  MPPREGAME_WINS1,
  MPPREGAME_WINS2,
  MPPREGAME_CHAT_INFO,
  MPPREGAME_BUTTON_COUNT,
};
enum DirectServerButton : i32 {
  DIRECTSERVER_TITLE,
  DIRECTSERVER_PLAYERS_TEXT,
  DIRECTSERVER_COPY_LIP1,
  DIRECTSERVER_LIP1,
  DIRECTSERVER_QUIT,
  DIRECTSERVER_STATUS,
  DIRECTSERVER_LIP1_TEXT,
  DIRECTSERVER_COPY_IIP,
  DIRECTSERVER_IIP,
  DIRECTSERVER_IIP_TEXT,
  DIRECTSERVER_PORT,
  DIRECTSERVER_PORT_TEXT,
  DIRECTSERVER_HOST,
  DIRECTSERVER_COPY_LIP2,
  DIRECTSERVER_LIP2,
  DIRECTSERVER_LIP2_TEXT,
  DIRECTSERVER_IIP_TEXT_NOTE,
  DIRECTSERVER_IP_CHECK_SITE,
  DIRECTSERVER_BUTTON_COUNT,
};
enum DirectClientButton : i32 {
  DIRECTCLIENT_TITLE,
  DIRECTCLIENT_SELECT_TEXT,
  DIRECTCLIENT_SEARCH,
  DIRECTCLIENT_IP_LIST,
  DIRECTCLIENT_QUIT,
  DIRECTCLIENT_STATUS,
  DIRECTCLIENT_ENTER_TEXT,
  DIRECTCLIENT_IP,
  DIRECTCLIENT_IP_ADD,
  DIRECTCLIENT_IP_DEL,
  DIRECTCLIENT_PASTE,
  DIRECTCLIENT_PORT,
  DIRECTCLIENT_PORT_TEXT,
  DIRECTCLIENT_BUTTON_COUNT,
};

bool OnlineGetMainWinWindowButtons();
// The same controls in another collection's window (the Options screen's).
bool OnlineGetMainWinWindowButtonsFromIDs(const char* collectionId, const char* windowId);
void OnlineClearMainWinWindowButtons();
MWinButton* OnlineGetButton(OnlineButton which);

bool NetworkGetMainWinWindowButtons();
void NetworkClearMainWinWindowButtons();
MWinButton* NetworkGetButton(NetworkButton which);

bool MpPreGameGetMainWinWindowButtons();
void MpPreGameClearMainWinWindowButtons();
MWinButton* MpPreGameGetButton(MpPreGameButton which);

bool DirectServerGetMainWinWindowButtons();
void DirectServerClearMainWinWindowButtons();
MWinButton* DirectServerGetButton(DirectServerButton which);

bool DirectClientGetMainWinWindowButtons();
void DirectClientClearMainWinWindowButtons();
MWinButton* DirectClientGetButton(DirectClientButton which);

// Forgets every network screen's cached buttons.
void NetworkScreensClearButtons();

// The outside IP-lookup site's name the DirectServer screen shows (the IP_CHECK_SITE_NAME
// setting).
void NetworkScreensGetIpCheckSiteName(char* out, i32 size);
