// The lobby panel's play requests and join: the Connect button's requests, the answers to
// them, the request box's answers to the request asked about with its 30 s, and the join once
// every player is ready.
#include <algorithm>
#include <cstdio>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"

namespace {
void Disable(MWinButton* b) {
  if (b->mouseOver) b->Reset();
  b->enabled = 0;
}
}  // namespace

void MpscCancelLobbyRequests() { MpSystemCancelConnectionRequests(); }

// MPSC_IDLE has to be set before the list update. The update itself calls this function when an
// opponent has gone, and in MPSC_IDLE it no longer looks for one, which ends the recursion.
void MpscBackToIdle() {
  MpscCancelLobbyRequests();
  Mpsc().state = MPSC_IDLE;
  MpSystemControlUpdatePlayersList();
}

void MpscTakeTheRequest() {
  MpscState& m = Mpsc();
  if (m.state != MPSC_REQUEST_ARRIVED) return;
  u8 state = 0;
  f64 arrival = 0;
  const MpSystemIncomingRequest* r = MpSystemGetIncomingRequest(&state, &arrival);
  // The request may have been withdrawn or answered between its arrival and this tick; then there
  // is nothing to ask and the list is enabled again.
  if (!r || state != MPSYSTEM_INCOMING_PENDING) {
    m.state = MPSC_IDLE;
    MpSystemControlUpdatePlayersList();
    return;
  }
  m.requesterTableId = r->requesterTableId;
  m.requesterUserId = r->requesterUserId;
  // At most 19 characters of the name are taken, plus the closing NUL.
  snprintf(m.requesterName, sizeof m.requesterName, "%.19s", r->requesterName);
  m.requesterCountry = r->requesterCountry;
  m.requesterPlatform = r->requesterPlatform;
  m.answerDeadline = g_EngMiscCurrentTime + MPSC_ANSWER_SECONDS;
  m.state = MPSC_ASKING;
  MpSystemControlUpdatePlayersList();
}

void MpscCheckAnswerDeadline() {
  MpscState& m = Mpsc();
  // Runs out only once the time is past the deadline, not at it, and only while the box is up: an
  // accepted request is no longer MPSC_ASKING and is not cancelled here.
  if (m.state != MPSC_ASKING || g_EngMiscCurrentTime <= m.answerDeadline) return;
  MpSystemCancelCurrentConnectionRequest(true);
  MpscBackToIdle();
}

void MpSystemControlConnectCB() {
  MpscState& m = Mpsc();
  MpSystemControlSettings* s = m.settings;
  if (!s || !s->playersList || MpSystemGetPlayerCount() == 0 || m.state != MPSC_IDLE) return;
  MWinButton* list = s->playersList;
  // One place more than the limit, and markedCount is passed on uncapped, so that too many marks
  // can be told from exactly enough while the copy stays inside the array.
  i32 marked[MPSC_MAX_OPPONENTS + 1] = {};
  const i32 markedCount = list->PanelGetNumMultiPos();
  for (i32 i = 0; i < std::min(markedCount, MPSC_MAX_OPPONENTS + 1); ++i)
    marked[i] = list->PanelGetMultiPos(i);
  i32 rows[MPSC_MAX_OPPONENTS];
  i32 n = 0;
  switch (MpscChooseOpponents(s->minOpponents, s->maxOpponents, MpSystemGetPlayerCount(),
                              list->PanelGetPos(), marked, markedCount, rows, &n)) {
    case MPSC_CHOICE_NONE: return;
    case MPSC_CHOICE_MORE: MpscSetStatusLine("You need to select more opponents"); return;
    case MPSC_CHOICE_SOME: MpscSetStatusLine("You need to select some opponents first"); return;
    case MPSC_CHOICE_TOO_MANY: MpscSetStatusLine("Too many opponents selected"); return;
    // Marks the one row and goes on to the request as MPSC_CHOICE_OK does; the choices above
    // return with nothing sent.
    case MPSC_CHOICE_MARK_ONLY: list->PanelSetMultiPos(0, 1); break;
    case MPSC_CHOICE_OK: break;
  }
  if (s->maxOpponents > 1) DebugInfo("Connecting to %d opps", n);
  const MpSystemPlayer* opponents[MPSC_MAX_OPPONENTS] = {};
  for (i32 i = 0; i < n; ++i) opponents[i] = MpSystemGetPlayer(rows[i]);
  m.errorText[0] = 0;
  if (!MpSystemRequestConnections(m.tableId, s->userId, n, opponents, m.errorText)) {
    MpSystemControlShowMessage(n == 1 ? "Connect Failed" : "Connection Failed", m.errorText);
    return;
  }
  // Ids are kept, not the pointers: the list can be cleared and fetched again while the requests
  // are out. The update of the list compares both ids to notice an opponent who left, so they must
  // be stored before the state becomes MPSC_REQUESTING.
  for (i32 i = 0; i < n; ++i) {
    m.requestedTableIds[i] = opponents[i]->tableId;
    m.requestedUserIds[i] = opponents[i]->userId;
  }
  m.requestedCount = n;
  Disable(s->connectButton);
  Disable(list);
  m.messageShown = false;
  m.answers = 0;
  m.state = MPSC_REQUESTING;
  MpSystemControlUpdatePlayersList();
}

void MpSystemControlConnectionResponseCB(int, u8 status, const char* text) {
  MpscState& m = Mpsc();
  if (m.state != MPSC_REQUESTING) {
    DebugInfo("Got a connection response when not expecting one");
    return;
  }
  if (status == 1) {
    ++m.answers;
    DebugInfo("Got %d connection responses", m.answers);
    // Every opponent asked must agree. With three asked, the first two answers return here and the
    // third sends the ready messages; a single answer other than 1 ends all the requests below.
    if (m.answers < m.requestedCount) return;
    MpSystemSendAllPlayersReadyMessages();
    DebugInfo("NC: Starting connection after sent all player ready messages");
    // The join blocks and draws frames, so it is left to the next tick and not done inside the
    // lobby's handler.
    m.joinDue = true;
    return;
  }
  MpscBackToIdle();
  MpSystemControlShowMessageLine(text);
  MpscPlaySound(MPSC_SOUND_FAILED);
}

void MpscAcceptRequest() {
  MpscState& m = Mpsc();
  if (MpSystemAcceptCurrentConnectionRequest()) {
    MpSystemControlShowMessage("Waiting for", "other players");
    // The join does not start here: the tick starts it on MPSYSTEM_ALL_READY, or goes back to
    // MPSC_IDLE on MPSYSTEM_REFUSED.
    m.state = MPSC_ACCEPTED;
    return;
  }
  MpSystemCancelCurrentConnectionRequest(false);
  m.state = MPSC_IDLE;
  MpSystemControlUpdatePlayersList();
  MpSystemControlShowMessage("Error confiming", "Play Request.");
}

void MpscRejectRequest() {
  MpSystemCancelCurrentConnectionRequest(false);
  Mpsc().state = MPSC_IDLE;
  MpSystemControlUpdatePlayersList();
}

void MpscCancelOwnRequests() { MpscBackToIdle(); }

// Reached from both sides: by the asking player through joinDue, by the asked one through
// MPSYSTEM_ALL_READY. On success the panel ends in MPSC_OFFLINE and the connected callback takes
// over; on failure it tries to get back into the lobby.
void MpSystemControlConnectToOpponents() {
  MpscState& m = Mpsc();
  MpSystemControlSettings* s = m.settings;
  if (!s) return;
  m.state = MPSC_CONNECTING;
  MpSystemControlShowMessage("Connecting to ", "Opponent ...");
  MpscDrawTwoFrames(true);
  u8 role = 1;
  m.errorText[0] = 0;
  if (MpSystemConnectToOpponents(&role, m.errorText)) {
    // The client knows one opponent, the server; the server the ones it asked.
    const i32 opponents = role == 0 ? m.requestedCount : 1;
    // The panel is reset before the callback, which thus finds it offline with an empty list.
    MpSystemControlReset(true, true);
    MpscPlaySound(MPSC_SOUND_JOIN_OK);
    s->connected(role == 0, opponents);
    return;
  }
  // Copied because logging in again empties m.errorText, and the reason is still to be shown after
  // that.
  char reason[MPSC_ERROR_SIZE];
  snprintf(reason, sizeof reason, "%s", m.errorText);
  u8 tooOld = 0;
  if (MpSystemControlIsLoggedIn()) {
    MpSystemControlShowMessage("Connection Failed", reason);
    MpscCancelLobbyRequests();
    m.state = MPSC_IDLE;
    MpSystemControlLogout();
    EngMiscWaitAndProcessMessages(1.0);
    MpSystemControlLoginUser(&tooOld);
    if (s->gotoList) s->gotoList();
    MpSystemControlUpdatePlayersList();
    MpscPlaySound(MPSC_SOUND_FAILED);
    return;
  }
  MpSystemControlShutdown();
  char setupError[MPSC_ERROR_SIZE] = {};
  // The hook may replace the settings, so from here on they are read from m again and checked, and
  // s is not used. The message follows the log-in, whose reset would hide it.
  if (!m.hooks.setupAndLogin(&tooOld, setupError)) return;
  if (m.settings && m.settings->gotoList) m.settings->gotoList();
  MpSystemControlShowMessage("Connection Failed", reason);
  MpscPlaySound(MPSC_SOUND_FAILED);
}
