// The lobby panel's control over the lobby client: log-in, log-out and shut-down, the tick
// with its list refresh and the lobby's events turned into states, messages and sounds, and
// the reset.
#include <algorithm>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/MWin/MWinButton.h"
#include "Multiplayer/Save/MpSaveGame.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"
#include "Multiplayer/Transport/MpSystemMain.h"

namespace {
constexpr f64 kBindFetchSeconds = 0.1;
constexpr f64 kChangedFetchSeconds = 2.0;
// A failing fetch blocks for its waits (10 s and more): against a silent server the pause
// before the next one doubles from 3 s, up to a minute.
constexpr f64 kLongestFetchPause = 60.0;

// Zero or one failure gives the base pause, since the loop starts at 1. With a base of 3 s, two
// failures in a row give 6 s, three 12 s and five 48 s; the sixth makes 96, which the last line
// cuts to 60.
f64 FetchPause(i32 failedInARow) {
  f64 pause = MPSC_LIST_REFRESH_SECONDS;
  for (i32 i = 1; i < failedInARow && pause < kLongestFetchPause; ++i) pause *= 2;
  return std::min(pause, kLongestFetchPause);
}

// Only marks the request as arrived: MpscTakeTheRequest reads it from the lobby and opens the box.
// The state is set before the list update, so that the update disables the list and the Connect
// button.
void RequestArrived() {
  MpscState& m = Mpsc();
  m.messageShown = false;
  m.state = MPSC_REQUEST_ARRIVED;
  MpSystemControlUpdatePlayersList();
  MpscPlaySound(MPSC_SOUND_REQUEST);
}

void RefreshList() {
  MpscState& m = Mpsc();
  MpSystemControlSettings& s = *m.settings;
  // No fetch while requests are out: the fetch blocks, and the answers would have to wait for it.
  if (m.state == MPSC_OFFLINE || m.state == MPSC_REQUESTING || m.listFetched ||
      g_EngMiscCurrentTime < m.nextFetch)
    return;
  MpscSetStatusLine("Getting list of players online");
  // The fetch below blocks, so the new status line has to be drawn first or it would not be seen
  // until the fetch is over.
  MpscDrawTwoFrames(false);
  m.errorText[0] = 0;
  m.listFetched = MpSystemGetListOfPlayersOnline(s.game, s.userId, s.name, m.errorText);
  // A fetch cut short by a player joining or leaving says nothing: only a failing server
  // makes the pause grow.
  if (m.listFetched)
    m.failedFetches = 0;
  else if (m.errorText[0])
    ++m.failedFetches;
  MpSystemControlUpdatePlayersList();
  m.nextFetch = g_EngMiscCurrentTime + FetchPause(m.failedFetches);
  MpSystemPlayerInfo info{};
  if (m.listFetched && MpSystemTakeKeptRequest(s.userId, &info) == MPSYSTEM_REQUEST)
    RequestArrived();
}

void MpSystemControlDoMpTick() {
  MpscState& m = Mpsc();
  const MpSystemControlSettings& s = *m.settings;
  MpSystemPlayerInfo info{};
  switch (MpSystemTick(s.userId, &info)) {
    case MPSYSTEM_NOT_LOGGED_IN: MpSystemMainTick(); break;
    // The deadline of the request box is looked at only on a tick without an event, so an event
    // puts the check off to a later tick.
    case MPSYSTEM_NOTHING: MpscCheckAnswerDeadline(); break;
    case MPSYSTEM_PLAYER_JOINED:
      MpSystemControlUpdatePlayersList();
      if (s.showJoined) {
        MpSystemControlAddListText(info.name, info.country, info.platform, true);
        MpscPlaySound(MPSC_SOUND_JOINED);
      }
      break;
    case MPSYSTEM_PLAYER_LEFT:
      MpSystemControlUpdatePlayersList();
      if (s.showLeft) {
        MpSystemControlAddListText(info.name, info.country, info.platform, false);
        MpscPlaySound(MPSC_SOUND_LEFT);
      }
      break;
    case MPSYSTEM_REQUEST:
      RequestArrived();
      break;
    case MPSYSTEM_REFUSED:
      // The state changes before the list update: in MPSC_IDLE the update enables the buttons
      // again, if there are players, and no longer checks whether the requester is still in the
      // list.
      m.state = MPSC_IDLE;
      MpscCancelLobbyRequests();
      MpSystemControlUpdatePlayersList();
      MpscPlaySound(MPSC_SOUND_WITHDRAWN);
      break;
    case MPSYSTEM_ALL_READY:
      m.state = MPSC_CONNECTING;
      DebugInfo("NC: Starting connection after all players ready recieved");
      MpSystemControlConnectToOpponents();
      break;
    case MPSYSTEM_FETCH_LIST:
      DebugInfo("Need to reload list");
      MpSystemClearPlayersList();
      // A time of 0 is already past, so RefreshList fetches on the next tick without the usual
      // pause, unless requests are out by then.
      m.nextFetch = 0;
      m.listFetched = false;
      break;
    case MPSYSTEM_LOGGED_OUT: DebugInfo("LOGGED OUT"); break;
    default: break;
  }
}

// Asked for by the lobby's event handlers, done here outside them.
void DoDueWork() {
  MpscState& m = Mpsc();
  if (m.loginDue) {
    // The flag is cleared before the work, so that an event during the log-in can set it again for
    // the next tick.
    m.loginDue = false;
    MpscDrawTwoFrames(false);
    u8 tooOld = 0;
    if (!MpSystemControlLoginUser(&tooOld)) MpSystemControlShowMessage("Reconnect", "failed.");
  }
  if (m.joinDue) {
    m.joinDue = false;
    // The join was asked for on an earlier occasion. If the requests were cancelled or refused
    // since, the state has left MPSC_REQUESTING and the join is dropped.
    if (m.state == MPSC_REQUESTING) MpSystemControlConnectToOpponents();
  }
}

}  // namespace

// More than a query: when the panel's state says logged in but the lobby client says no, it shuts
// the lobby down before it answers false. Callers must expect the state, the list and the graphics
// to be gone afterwards.
bool MpSystemControlIsLoggedIn() {
  if (Mpsc().state < MPSC_IDLE) return false;
  if (MpSystemIsLoggedIn()) return true;
  MpSystemControlShutdown();
  return false;
}

bool MpSystemControlLoginUser(u8* tooOld) {
  MpscState& m = Mpsc();
  if (!m.settings) {
    DebugError("MpSystemControlLoginUser", "MPSC is not setup");
    return false;
  }
  if (m.state >= MPSC_IDLE) {
    DebugError("MpSystemControlLoginUser", "The user is already logged in");
    return true;
  }
  MpSystemControlSettings& s = *m.settings;
  MpSystemControlShowMessage("Logging in ...", nullptr);
  // MPSC_LOGGING_IN lasts only for the frames drawn here. The state is back at MPSC_OFFLINE before
  // the log-in call, so a failed log-in can return without undoing it.
  m.state = MPSC_LOGGING_IN;
  MpSystemControlCreateGraphics(false, nullptr);
  MpscSetStatusLine("Logging in to server ...");
  MpscDrawTwoFrames(false);
  m.state = MPSC_OFFLINE;
  u8 ignored = 0;
  m.errorText[0] = 0;
  const u16 table = MpSystemLoginAtQuorvaneServer(
      s.game, s.version, s.serverAddress, s.userId, s.name, s.country, s.port,
      MpSystemControlPlayersChangedCB, MpSystemControlConnectionResponseCB,
      MpSystemControlLoggedOutCB, tooOld ? tooOld : &ignored, m.errorText);
  // Table id 0 stands for a failed log-in; any other value is kept, as requests and the log-out
  // need it.
  if (table == 0) {
    MpSystemControlUpdatePlayersList();
    MpSystemControlShowMessage("Login Failed", m.errorText);
    MpscSetStatusLine("Login Failed.");
    return false;
  }
  m.tableId = table;
  MpscPlaySound(MPSC_SOUND_LOGGED_IN);
  // The callback is given false after a log-in and true after a log-out.
  if (s.loginState) s.loginState(false);
  MpscSetStatusLine("Login Successful.");
  // Clears the old list and hides the "Logging in ..." message. The state is still MPSC_OFFLINE
  // here and the reset leaves it so, which is why MPSC_IDLE is set after it.
  MpSystemControlReset(false, true);
  m.state = MPSC_IDLE;
  MpSystemControlUpdatePlayersList();
  MpSystemControlCreateGraphics(false, nullptr);
  return true;
}

void MpSystemControlLogout() {
  MpscState& m = Mpsc();
  if (!m.settings || m.state == MPSC_OFFLINE) return;
  // Set first, so that a second call, also one made from the callback below, returns at once and
  // does not log out twice.
  m.state = MPSC_OFFLINE;
  MpSystemLogoutAtQuorvaneServer(m.tableId, m.settings->userId, true, true);
  MpscPlaySound(MPSC_SOUND_LOGGED_OUT);
  if (m.settings->loginState) m.settings->loginState(true);
  MpSystemControlReset(true, true);
  MpSystemControlDestroyGraphics();
}

// The log-out without sound and without the loginState callback; it also passes false for both
// flags of the lobby's log-out, where MpSystemControlLogout passes true.
void MpSystemControlLogoutAfterJoin() {
  MpscState& m = Mpsc();
  if (!m.settings || m.state == MPSC_OFFLINE) return;
  m.state = MPSC_OFFLINE;
  MpSystemLogoutAtQuorvaneServer(m.tableId, m.settings->userId, false, false);
  MpSystemControlReset(true, true);
  MpSystemControlDestroyGraphics();
}

void MpSystemControlShutdown() {
  MpSystemControlDestroyGraphics();
  // This leaves the state at MPSC_OFFLINE, so the quiet shut-down that follows skips its own
  // log-out and goes on to the reset and the clean-up.
  MpSystemControlLogout();
  MpSystemControlShutdownQuietly();
}

void MpSystemControlShutdownQuietly() {
  MpscState& m = Mpsc();
  if (m.settings && m.state != MPSC_OFFLINE)
    MpSystemLogoutAtQuorvaneServer(m.tableId, m.settings->userId, true, true);
  MpSystemControlReset(true, true);
  MpSystemCleanUp();
  MpSaveGameExit();
}

// With resetState false the log-in survives, but whatever request was in progress is forgotten;
// with it true the panel ends in MPSC_OFFLINE. Either way the message box is hidden, so a message
// meant to stay must be shown after the reset.
void MpSystemControlReset(bool resetState, bool resetList) {
  MpscState& m = Mpsc();
  if (resetState) m.state = MPSC_OFFLINE;
  if (resetList) {
    MpSystemClearPlayersList();
    m.listFetched = false;
    m.nextFetch = 0;
    m.failedFetches = 0;
  }
  // Relies on the order of the states: those above MPSC_LOGGING_IN are the logged-in ones and fall
  // back to MPSC_IDLE.
  if (m.state > MPSC_LOGGING_IN) m.state = MPSC_IDLE;
  for (bool& h : m.hover) h = false;
  if (resetState) {
    m.nextFetch = 0;
    m.answers = 0;
    m.answerDeadline = 0;
    m.requesterTableId = m.requesterUserId = 0;
    m.requesterName[0] = 0;
    // -1 is no country and no platform: neither a flag nor an icon is drawn for it.
    m.requesterCountry = m.requesterPlatform = -1;
    m.joinDue = false;
  }
  m.messageShown = false;
}

bool MpSystemControlTick() {
  MpscState& m = Mpsc();
  if (!m.settings) return false;
  // Due work goes first, to act on what the handlers asked for since the last tick. A request
  // found by RefreshList is taken in this same tick, one found by MpSystemControlDoMpTick in the
  // next.
  DoDueWork();
  RefreshList();
  MpscTakeTheRequest();
  MpSystemControlDoMpTick();
  MpSystemControlAnimate();
  MpSystemControlFadePanel();
  return true;
}

bool MpSystemControlBindButtons() {
  MpscState& m = Mpsc();
  MpSystemControlSettings* s = m.settings;
  if (!s || !s->playersList || !s->connectButton || !s->statusButton) return false;
  s->playersList->PanelEnableMultiPos(s->maxOpponents > 1);
  s->connectButton->SetSimpleCallback(MpSystemControlConnectCB);
  m.listFetched = false;
  m.nextFetch = g_EngMiscCurrentTime + kBindFetchSeconds;
  return true;
}

// Each change moves the fetch to 2 s from now, so a burst costs one fetch: changes at 10.0 and
// 11.5 lead to one at 13.5.
void MpSystemControlPlayersChangedCB() {
  MpscState& m = Mpsc();
  m.listFetched = false;
  m.nextFetch = g_EngMiscCurrentTime + kChangedFetchSeconds;
}

void MpSystemControlLoggedOutCB() {
  MpscCancelLobbyRequests();
  // MPSC_IDLE for the moment of the list update only, so that it does not report a missing
  // opponent; the reset then makes it MPSC_OFFLINE, without which the log-in would be turned down
  // as already done.
  Mpsc().state = MPSC_IDLE;
  MpSystemControlUpdatePlayersList();
  MpSystemControlReset(true, true);
  MpSystemControlShowMessage("Reconnecting", " to server ...");
  Mpsc().loginDue = true;
}
