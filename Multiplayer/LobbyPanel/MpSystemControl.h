// The lobby panel: the player's side of the lobby. A small status bar in the bottom-right
// corner over the menus and the game, with its pop-up menu ("Show Players", "Options",
// "Logout"), the lines of players joining and leaving, the request box that answers or cancels
// a play request, and a two-line message box; plus the Network screen's players list, Connect
// button and status line, which the screen's layout owns and the settings name.
//
// The network control fills one settings record and keeps it; the panel keeps a pointer to it.
// The panel's states:
//   0 offline (also while the log-in call runs)   4 the request box asks the user (30 s)
//   1 logging in (the two frames before the call)  5 accepted: waiting for all players ready
//   2 logged in, idle                              6 own requests out: the box offers Cancel
//   3 a request arrived: 4 from the next tick      7 connecting (the join runs)
// Sound events: 0 logged in, 1 logged out, 2 a player joined, 3 a player left, 4 a request
// arrived, 5 the request asked about was withdrawn or refused, 6 the join succeeded, 7 an own
// request was refused or the join failed.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngFont;
class MWin;
class MWinButton;

constexpr i32 MPSC_ERROR_SIZE = 512;
constexpr i32 MPSC_MAX_LINES = 10;
constexpr i32 MPSC_LINE_NAME_SIZE = 20;
constexpr i32 MPSC_REQUESTER_NAME_SIZE = 20;
constexpr i32 MPSC_MESSAGE_SIZE = 31;
constexpr i32 MPSC_MAX_OPPONENTS = 4;
constexpr f64 MPSC_ANSWER_SECONDS = 30.0;
constexpr f64 MPSC_LIST_REFRESH_SECONDS = 3.0;
constexpr f64 MPSC_MESSAGE_SECONDS = 4.0;
constexpr f64 MPSC_HIDE_SECONDS = 5.0;

enum : i32 {
  MPSC_OFFLINE = 0,
  MPSC_LOGGING_IN = 1,
  MPSC_IDLE = 2,
  MPSC_REQUEST_ARRIVED = 3,
  MPSC_ASKING = 4,
  MPSC_ACCEPTED = 5,
  MPSC_REQUESTING = 6,
  MPSC_CONNECTING = 7,
};

enum : i32 {
  MPSC_SOUND_LOGGED_IN = 0,
  MPSC_SOUND_LOGGED_OUT = 1,
  MPSC_SOUND_JOINED = 2,
  MPSC_SOUND_LEFT = 3,
  MPSC_SOUND_REQUEST = 4,
  MPSC_SOUND_WITHDRAWN = 5,
  MPSC_SOUND_JOIN_OK = 6,
  MPSC_SOUND_FAILED = 7,
};

struct MpSystemControlSettings {
  char game[32];         // the game's name for the lobby (non-empty)
  f32 version;           // above 0
  char* serverAddress;   // the profile's lobby-address text; the log-in may write into it
  u16 userId;            // non-zero
  char name[64];         // non-empty
  char country[64];      // English name, non-empty
  u16 port;              // non-zero; the log-in needs 1024 or more
  i32 minOpponents;      // 1..4; 0 with a maximum of 0 means 1
  i32 maxOpponents;      // 1..4, not below the minimum
  char textureFile[128]; // the panel's atlas
  u8 showJoined;
  u8 showLeft;
  void (*gotoList)();
  void (*gotoOptions)();
  void (*connected)(u8 isServer, i32 opponents);  // required
  void (*loginState)(bool loggedOut);
  void (*sound)(i32 event);
  // The Network screen's players list (a panel), Connect button and status line; cleared
  // whenever that screen's collection is rebuilt (MpSystemControlForgetButtons).
  MWinButton* playersList;
  MWinButton* connectButton;
  MWinButton* statusButton;
  u8 showCount;
  f32 screenWidth, screenHeight;  // the area the panel sits in (640 x 480)
  EngFont* font;                  // none: texts are not drawn and widths take defaults
  f32 scaleX, scaleY;             // 0 or less means 1
  f32 textOffset;                 // times scale y
  f32 alpha;                      // the bar's and the lines' opacity
  u8 fade;                        // fades out when idle (0: always shown)
};

// What the panel reaches above it. Empty answers: no flag is drawn; the network control is not
// there, so its set-up and log-in fail.
struct MpSystemControlHooks {
  void (*drawFlag)(i32 country, const f32 rect[4], f32 alpha) = [](i32, const f32*, f32) {};
  bool (*setupAndLogin)(u8* tooOld, char* errorText) = [](u8*, char*) { return false; };
};
void MpSystemControlSetHooks(const MpSystemControlHooks* hooks);
// The toolkit whose popups the panel gives way to.
void MpSystemControlSetToolkit(MWin* mw);

bool MpSystemControlSetup(MpSystemControlSettings* settings);
// Binds the Network screen's buttons: the list's multi-selection when more than one opponent
// may be chosen, the Connect button's callback, a list fetch due in 0.1 s.
bool MpSystemControlBindButtons();
// The settings' three buttons forgotten: their collection is about to go.
void MpSystemControlForgetButtons();
bool MpSystemControlCreateGraphics(bool forced, const char* file);
void MpSystemControlDestroyGraphics();
// A player's platform icon ('W', 'M' or 'I'; any other has none) from the panel's atlas in a
// rectangle of virtual units, over a prepared 2-D state; nothing while the atlas is not loaded.
void MpSystemControlDrawPlatformIcon(i32 platform, const f32 rect[4], f32 alpha);
bool MpSystemControlLoginUser(u8* tooOld);
void MpSystemControlLogout();
void MpSystemControlLogoutAfterJoin();
void MpSystemControlShutdown();
// The shut-down's network share alone: the log-out at the lobby (the requests cancelled), the
// lobby client and the game's link down, the saved games' module left (its files as they are).
// It draws nothing, plays no sound and calls none of the settings' callbacks, so it also serves
// the program's end, when no screen may start and the display may be gone.
void MpSystemControlShutdownQuietly();
bool MpSystemControlIsLoggedIn();
bool MpSystemControlTick();
bool MpSystemControlInput(i32 eventType, i32 a, i32 b);
void MpSystemControlRender();
void MpSystemControlReset(bool resetState, bool resetList);
void MpSystemControlUpdatePlayersList();
void MpSystemControlShowMessage(const char* line1, const char* line2);
void MpSystemControlShowMessageLine(const char* text);
void MpSystemControlAddListText(const char* name, i32 country, u8 platform, bool joined);
void MpSystemControlConnectCB();
void MpSystemControlConnectionResponseCB(int slot, u8 status, const char* text);
void MpSystemControlPlayersChangedCB();
void MpSystemControlLoggedOutCB();
void MpSystemControlConnectToOpponents();
const char* MpSystemControlGetPlayerRowText(i32 row);
// Lays the panel out from the settings and the message box's texts, and fades it in.
void MpSystemControlLayout();
i32 MpSystemControlGetState();
// The lobby's reason for the last failed log-in ("" when there is none).
const char* MpSystemControlGetErrorText();

// For tests only: the panel as at program start (no settings, no hooks, no toolkit).
namespace mpsystem_control_test {
void Reset();
}
