// The lobby panel's module state and the pieces its files share.
#pragma once
#include "Engine/Texture/EngTexture.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"

struct MpscRect {
  f32 x, y, w, h;
  bool Contains(f32 px, f32 py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Where everything of the panel lies, in the settings' screen area.
struct MpscLayout {
  f32 sx, sy, rh, lh, off, width, height;
  f32 countWidth;
  MpscRect bar, icon;
  f32 countX, countY;  // the count text's centre
  MpscRect request;
  f32 requestCentreX, requestLine1Y, requestLine2Y;
  MpscRect accept, reject, cancel, requestPlatform, requestFlag;
  MpscRect message;
  f32 messageLine1Y, messageLine2Y;
  MpscRect menuRows[3];
};

// One joined/left line, oldest first.
struct MpscLine {
  char name[MPSC_LINE_NAME_SIZE];
  i32 country;
  u8 platform;
  bool joined;
  i32 phase;  // 0 fading in, 1 holding, 2 fading out
  f64 time;
  f32 alpha;
  f32 width;
};

enum : i32 {
  MPSC_HOVER_ROW0 = 0,
  MPSC_HOVER_ACCEPT = 3,
  MPSC_HOVER_REJECT = 4,
  MPSC_HOVER_CANCEL = 5,
  MPSC_HOVER_BOX = 6,
  MPSC_HOVER_COUNT = 7,
};

struct MpscState {
  MpSystemControlSettings* settings = nullptr;
  i32 state = MPSC_OFFLINE;
  u16 tableId = 0;
  EngTexture texture;
  bool listFetched = false;
  f64 nextFetch = 0;
  i32 failedFetches = 0;  // in a row: the pause before the next one grows with them
  i32 requestedCount = 0;
  u16 requestedTableIds[MPSC_MAX_OPPONENTS] = {};
  u16 requestedUserIds[MPSC_MAX_OPPONENTS] = {};
  i32 answers = 0;
  u32 requesterTableId = 0, requesterUserId = 0;
  char requesterName[MPSC_REQUESTER_NAME_SIZE] = {};
  i32 requesterCountry = -1, requesterPlatform = -1;
  f64 answerDeadline = 0;
  bool messageShown = false;
  char messageLines[2][MPSC_MESSAGE_SIZE] = {};
  f64 messageTime = 0;
  bool menuOpen = false;
  bool hover[MPSC_HOVER_COUNT] = {};
  bool laidOut = false;
  char errorText[MPSC_ERROR_SIZE] = {};
  MpscLine lines[MPSC_MAX_LINES] = {};
  i32 lineCount = 0;
  i8 fadeDirection = 0;
  f32 fadeAlpha = 1;
  f64 hideTime = 0;
  f32 mouseX = -1, mouseY = -1;  // 640 x 480 units, from the last mouse move
  MpscLayout layout = {};
  char countText[8] = {};
  i32 countFor = -1;  // the number of players the count text was built for, -1 none
  // Work the lobby's event handler asks for, done by the next tick.
  bool loginDue = false;
  bool joinDue = false;
  MWin* mw = nullptr;
  MpSystemControlHooks hooks;
};

MpscState& Mpsc();

// Layout (pure): everything's place from the settings and the message box's lines.
void MpscComputeLayout(const MpSystemControlSettings& settings, const char* line1,
                       const char* line2, MpscLayout* out);
MpscRect MpscLineRow(const MpscLayout& layout, i32 line);
MpscRect MpscLineStrip(const MpscLayout& layout, i32 line, f32 textWidth);
MpscRect MpscLineFlag(const MpscLayout& layout, i32 line);
MpscRect MpscLinePlatform(const MpscLayout& layout, i32 line);
// The width of a text in the settings' font at its scale, or the fallback without a font.
f32 MpscTextWidth(const MpSystemControlSettings& settings, const char* text, f32 fallback);
// A line's name: 20 characters or more keep their first 16 and "...".
void MpscLineName(const char* name, char out[MPSC_LINE_NAME_SIZE]);
// The message split: with no second line, a first line longer than 30 characters is split at
// the first space from its middle (at most from character 15) before its last character.
void MpscSplitMessage(const char* line1, const char* line2, char out1[MPSC_MESSAGE_SIZE],
                      char out2[MPSC_MESSAGE_SIZE]);
// The status bar's count: empty without show count, "99" above 99 players, else the number.
void MpscCountText(bool showCount, i32 players, char out[8]);

// The request box's answers: accept the request asked about, refuse it, or withdraw the own
// requests.
void MpscAcceptRequest();
void MpscRejectRequest();
void MpscCancelOwnRequests();
// The lobby's play requests cancelled (the own ones, and the one asked about dropped).
void MpscCancelLobbyRequests();
// Cancels the requests and goes back to idle, the players list updated.
void MpscBackToIdle();
// The request that arrived taken into the request box with its 30 s (state 3 becomes 4).
void MpscTakeTheRequest();
// In state 4 once the 30 s have passed: answered with no answer, back to idle.
void MpscCheckAnswerDeadline();

// The Connect button's choice of opponents from the players list: with a maximum of one the
// selected row; otherwise the marked rows, or the only player when one is needed and nothing is
// marked (that row is then to be marked too).
enum MpscChoice : i32 {
  MPSC_CHOICE_OK,
  MPSC_CHOICE_MARK_ONLY,  // the only player, to be marked
  MPSC_CHOICE_NONE,       // no valid row: nothing happens
  MPSC_CHOICE_MORE,       // "You need to select more opponents"
  MPSC_CHOICE_SOME,       // "You need to select some opponents first"
  MPSC_CHOICE_TOO_MANY,   // "Too many opponents selected"
};
MpscChoice MpscChooseOpponents(i32 minimum, i32 maximum, i32 players, i32 selected,
                               const i32* marked, i32 markedCount, i32 rows[MPSC_MAX_OPPONENTS],
                               i32* count);

// The fade and the lines (once a frame), and showing the panel.
void MpSystemControlShowPanel(bool show, bool atOnce);
void MpscFadeIn();
void MpSystemControlFadePanel();
void MpSystemControlAnimate();
bool MpscIsRequestPending();
bool MpscIsMouseOnBar();
bool MpscPopupOpen();
void MpscPlaySound(i32 event);
void MpscSetStatusLine(const char* text);
// The two frames the panel draws itself before a blocking call, so its texts are seen.
void MpscDrawTwoFrames(bool updateTiming);
void MpscDrawPlatformIcon(i32 platform, const MpscRect& rect, f32 alpha);
// The count text rebuilt when show count or the number of players changed.
void MpscUpdateCountText(i32 players);
// The panel's pieces in their order, over a prepared 2-D state with the atlas loaded; loggedIn
// is state 2 or above with the lobby client logged in.
void MpscDrawPanel(bool loggedIn);
