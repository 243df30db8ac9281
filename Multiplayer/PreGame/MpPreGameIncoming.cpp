// The pre-game's message handlers. A pre-game message that is refused is only logged: it
// never raises a data corruption.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngMaths.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/PreGame/MpPreGameInternal.h"

namespace {

// A details request 1.5 s after the last answer is accepted without a reply, while one 2.0 s after
// it is answered.
constexpr f64 kDetailsAnswerSeconds = 2.0;
// Lies outside the real lengths, because 0 is itself an expectation: a message without payload.
constexpr long kNotChecked = -1;

// The exact payload length for an id, which lets the handlers read their payload without measuring
// it: one byte for payload[0], 88 or 456 for the records. Ids not listed must come empty. The
// saved game's length is left to its own handler, which compares it with the size the save code
// gives.
long ExpectedLength(i32 id) {
  switch (id) {
    case MP_PG_VERSION_MISMATCH:
    case MP_PG_RESUME_DATA:
      return kNotChecked;
    case MP_PG_RESUME_ANSWER:
    case MP_PG_PLAYER_ENDED:
      return 1;
    case MP_PG_MY_DETAILS:
      return MP_PL_VARS_SIZE;
    case MP_PG_GAME_DETAILS:
      return MP_GAME_DETAILS_SIZE;
    default:
      return 0;
  }
}

// True means refuse, so callers return false on it, and the dispatcher then logs the message as a
// problem.
bool NotServer(const char* where) {
  if (MpPreGameS().isServer) return false;
  DebugError(where, "Not server");
  return true;
}

bool NotClient(const char* where) {
  if (!MpPreGameS().isServer) return false;
  DebugError(where, "Not client");
  return true;
}

// The server's record of the client that is opponent opp.
pl_vars* SenderRecord(int opp) {
  // On the server opponents count from 0 and players from 1, since player 0 is the server. With
  // two players opponent 0 is player 1, and opponent 1 would be player 2 and gets null, which
  // callers must test for.
  i32 player = opp + 1;
  return player < MpPreGamePlayers() ? &MpPreGameS().details.player[player] : nullptr;
}

// Takes numbers from 0 up to the opponent count: with one opponent 0 and 1 pass and 2 is refused.
// The byte is unsigned, so there is no negative case.
bool PlayerEnded(int opp, const u8* payload) {
  const i32 ended = payload[0];
  if (ended > MpMainGetOpponents()) {
    DebugError("MpPreGameIncomingPlayerEnded", "Invalid opp_that_ended_num num: %d", ended);
    return false;
  }
  MpPreGameResetPlayerFlags();
  // With more than two players the server passes the byte on unchanged to the opponents other than
  // the sender.
  if (MpPreGameS().isServer && MpPreGamePlayers() > 2)
    for (int k = 0; k < MpMainGetOpponents(); ++k)
      if (k != opp) MpMessagesSendMessage(k, MP_PG_PLAYER_ENDED, payload, 1);
  MpPreGameS().hooks.playerEnded(ended);
  return true;
}

// Serves both the in-menu and the not-in-menu message. The latter is applied even while this
// side's screen is not shown, because OnlyInScreen does not list it.
bool InMenuChange(int opp, u8 inMenu, const char* where) {
  if (NotServer(where)) return false;
  pl_vars* rec = SenderRecord(opp);
  if (!rec) return false;
  rec->inMenu = inMenu;
  MpPreGameUpdateStatus();
  return true;
}

bool StartPressed(int opp) {
  if (NotServer("MpPreGameIncomingStartPressed")) return false;
  pl_vars* rec = SenderRecord(opp);
  if (!rec) return false;
  rec->startPressed = 1;
  MpPreGameUpdateStatus();
  // The other clients learn of the press from the game details. With three players and a press
  // from opponent 0, who is player 1, only player 2 is sent them.
  for (i32 k = 1; k < MpPreGamePlayers(); ++k)
    if (k != opp + 1) MpPreGameSendGameDetailsToPlayer(k);
  return true;
}

bool NeedDetails() {
  if (NotClient("MpPreGameIncomingNeedDetails")) return false;
  MpPreGameState& s = MpPreGameS();
  const f64 now = g_EngMiscCurrentTime;
  // A request that comes too early still counts as handled, so it is not logged as a problem.
  if (now - s.lastDetailsAnswer < kDetailsAnswerSeconds) return true;
  s.lastDetailsAnswer = now;
  MpPreGameSendOurDetailsToServer();
  MpPreGameLookForResumableGame(0);
  return true;
}

void LogInvalidDetails(const u8* payload) {
  // Reads the payload again rather than a decoded record, because a payload refused for its name
  // never filled one.
  EngByteReader get(payload, MP_PL_VARS_SIZE);
  // Read to bring the reader to the user id at offset 10: four single bytes, five of lacks and one
  // reserved.
  u8 flags[10];  // the player number, the flags and what the player lacks
  get.Bytes(flags, sizeof(flags));
  const u16 userId = get.U16BE();
  char name[MP_PLAYER_NAME_SIZE];
  get.Bytes(name, sizeof(name));
  // A missing terminator may be the very reason for the refusal, so the name is ended by force
  // before %s prints it.
  name[sizeof(name) - 1] = 0;
  const i16 country = static_cast<i16>(get.U16BE());
  DebugError("MpPreGameIncomingDetails", "Ignoring invalid details [%d,<%s>,%d]", userId, name,
             country);
}

// A record of the local player from the server: once it shows the local Start press the server
// has heard it; before that the press stands (the record was sent before the press arrived).
void KeepUnseenStart(i32 player) {
  MpPreGameState& s = MpPreGameS();
  // The test for a negative player keeps the index below in range even when localPlayer is itself
  // negative.
  if (s.isServer || player != s.localPlayer || player < 0 || !s.startUnseen) return;
  // Example: Start was pressed here and a record arrives with startPressed 0. It is set back to 1
  // and startUnseen stays. A later record with 1 clears startUnseen, and from then on a 0 from the
  // server is taken as it is.
  pl_vars& rec = s.details.player[player];
  if (rec.startPressed)
    s.startUnseen = 0;
  else
    rec.startPressed = 1;
}

// Handles one player's record on either side. Decoding, player number, slot and contents are
// checked in turn before anything is stored, and a refusal at any of these steps leaves the slot
// as it was.
bool Details(int opp, const u8* payload) {
  const char* where = "MpPreGameIncomingDetails";
  MpPreGameState& s = MpPreGameS();
  pl_vars rec;
  if (!MpPreGamePlayerVarsFromNetOrder(payload, &rec)) {
    LogInvalidDetails(payload);
    return false;
  }
  i32 player;
  if (s.isServer) {
    // The link the record came by decides the player, not the number it claims. From opponent 1,
    // player 2, a record numbered 2 or -1 (not known yet) passes and one numbered 1 is refused.
    player = opp + 1;
    if ((rec.playerNum != -1 && rec.playerNum != player) || player >= MpPreGamePlayers()) {
      DebugError(where, "Ignoring invalid details from client");
      return false;
    }
  } else {
    // The server may send any player's record, its own included, so here the number in the record
    // chooses the slot and must be in range before it is used as an index.
    player = rec.playerNum;
    if (player < 0 || player > MpMainGetOpponents()) {
      DebugError(where, "Ignoring invalid details from server [%d]", player);
      return false;
    }
  }
  pl_vars& slot = s.details.player[player];
  if (slot.playerNum != player) {
    DebugError(where, "Internal Error [%d != %d]", slot.playerNum, player);
    return false;
  }
  if (!rec.name[0] || rec.country < 0 || rec.country > MP_COUNTRY_LAST) {
    LogInvalidDetails(payload);
    return false;
  }
  // Stored only once checked, so that a bad record never replaces a good one.
  slot = rec;
  // The record may have come with -1. Without its number back the slot would fail the playerNum
  // check above on the next record.
  slot.playerNum = static_cast<i8>(player);
  // Must follow the store, which has just overwritten startPressed with the sender's view.
  KeepUnseenStart(player);
  MpPreGameCopyNeededGameVarsFromMain(player);
  // With the screen hidden the record is still kept, but nothing is drawn, sent on or searched
  // for.
  if (MpPreGameScreenShown()) {
    MpPreGameUpdatePanel();
    MpPreGameUpdateStatus();
    if (s.isServer) MpPreGameSendGameDetailsToPlayer(-1);
    MpPreGameLookForResumableGame(player);
  }
  return true;
}

// Compares the version already stored in s.details, so the caller must store the details first. On
// a mismatch the other side is told and the flag is set here too.
bool VersionMatches() {
  MpPreGameState& s = MpPreGameS();
  // Undoes the scaling: 125000 gives 1.25. The comparison allows a small difference, since the
  // scaled number was truncated and the division rounds.
  const f32 incoming = static_cast<f32>(s.details.version) / 100000.0f;
  if (EngMiscAreFloatsNearlyEqual(incoming, s.version)) return true;
  DebugError("MpPreGameIncomingGameDetails", "Incoming version (%f) != as our version (%f)",
             incoming, s.version);
  MpMessagesSendMessage(-1, MP_PG_VERSION_MISMATCH, nullptr, 0);
  s.versionMismatch = 1;
  MpPreGameUpdatePanel();
  MpPreGameUpdateStatus();
  return false;
}

bool GameDetailsMessage(const u8* payload) {
  const char* where = "MpPreGameIncomingGameDetails";
  MpPreGameState& s = MpPreGameS();
  // Offset 8 follows two four-byte fields. The byte is taken as signed, so 200 becomes -56 and
  // fails the lower bound.
  const i8 players = static_cast<i8>(payload[8]);
  if (players < 2 || players > MP_MAX_PLAYERS) {
    DebugError(where, "Ignoring invalid game details");
    return false;
  }
  if (NotClient(where)) return false;
  // Decoded into a local first, so a refused message leaves the stored details as they were.
  GameDetails details;
  if (!MpPreGameGameDetailsFromNetOrder(payload, &details)) {
    DebugError(where, "Ignoring invalid game details");
    return false;
  }
  s.details = details;
  // A version mismatch counts as handled, so the message is not reported as a problem, but the
  // details received stay stored.
  if (!VersionMatches()) return true;
  if (!MpPreGameFillPlayersDetailsForLocalUser(&s.outgoing)) return false;
  // Player 0 is the server's own record: a client is never player 0.
  i32 found = -1;
  // The client finds its own place in the server's list by user id and name together, stopping at
  // the first match. That index becomes localPlayer.
  for (i32 k = 1; k < MpPreGamePlayers() && found < 0; ++k) {
    const pl_vars& rec = s.details.player[k];
    if (rec.userId == s.outgoing.userId &&
        strncmp(rec.name, s.outgoing.name, MP_PLAYER_NAME_SIZE) == 0)
      found = k;
  }
  if (found >= 0) {
    s.localPlayer = found;
    KeepUnseenStart(found);
    MpPreGameCopyNeededGameVarsFromMain(found);
  }
  // The server does not list this client yet, or lists it without checked details, so they are
  // sent to it.
  if (found < 0 || !s.details.player[found].detailsOk) {
    MpPreGameSendOurDetailsToServer();
    MpPreGameLookForResumableGame(0);
  }
  MpPreGameUpdatePanel();
  MpPreGameUpdateStatus();
  return true;
}

bool ServerInMenu(int opp) {
  // To a client the server is opponent 0, so this message from another opponent is refused.
  if (NotClient("MpPreGameIncomingServerInMenu") || opp != 0) return false;
  MpPreGameS().details.player[0].inMenu = 1;
  MpPreGameUpdateStatus();
  return true;
}

bool WaitingForServer(int opp) {
  if (NotServer("MpPreGameIncomingWaitingForServer")) return false;
  // Reached only with the screen shown, thanks to OnlyInScreen, so the answer is true when it is
  // sent. A failed send is logged as a problem.
  return MpMessagesSendMessage(opp, MP_PG_SERVER_IN_MENU, nullptr, 0);
}

bool WaitingForYou(int opp) {
  if (NotClient("MpPreGameIncomingWaitingForYou") || opp != 0) return false;
  MpPreGameSendOppInMenuMessageToServer();
  return true;
}

// These ids matter only while the screen is up. Details, resume messages, player-ended,
// not-in-menu and version mismatch get through at any time.
bool OnlyInScreen(i32 id) {
  switch (id) {
    case MP_PG_START_PRESSED:
    case MP_PG_NEED_DETAILS:
    case MP_PG_SERVER_IN_MENU:
    case MP_PG_WAITING_FOR_SERVER:
    case MP_PG_IN_MENU:
    case MP_PG_WAITING_FOR_YOU:
      return true;
    default:
      return false;
  }
}

// Expects opp, length and payload to have been checked by MpPreGameIncomingMessage.
bool Handle(int opp, i32 id, const u8* payload, u32 len) {
  // True drops the message quietly; false would log an error for something that is merely early or
  // late.
  if (OnlyInScreen(id) && !MpPreGameScreenShown()) return true;
  switch (id) {
    case MP_PG_VERSION_MISMATCH:
      MpPreGameS().versionMismatch = 1;
      MpPreGameUpdateStatus();
      return true;
    case MP_PG_RESUME_DATA:
    case MP_PG_RESUME_ANSWER:
    case MP_PG_RESUME_REQUEST: {
      return MpPreGameS().hooks.incomingResumeMessage(opp, id, payload, len);
    }
    case MP_PG_PLAYER_ENDED:
      return PlayerEnded(opp, payload);
    case MP_PG_NOT_IN_MENU:
      return InMenuChange(opp, 0, "MpPreGameIncomingNotInMenu");
    case MP_PG_START_PRESSED:
      return StartPressed(opp);
    case MP_PG_NEED_DETAILS:
      return NeedDetails();
    case MP_PG_MY_DETAILS:
      return Details(opp, payload);
    case MP_PG_GAME_DETAILS:
      return GameDetailsMessage(payload);
    case MP_PG_SERVER_IN_MENU:
      return ServerInMenu(opp);
    case MP_PG_WAITING_FOR_SERVER:
      return WaitingForServer(opp);
    case MP_PG_IN_MENU:
      return InMenuChange(opp, 1, "MpPreGameIncomingInMenu");
    case MP_PG_WAITING_FOR_YOU:
      return WaitingForYou(opp);
    default:
      return false;
  }
}

}  // namespace

bool MpPreGameIncomingMessage(int opp, i32 id, const u8* payload, u32 len) {
  // Ids outside the pre-game's range go to the game's hook, whose result is returned. Neither opp
  // nor the length is checked for them here.
  if (id < MP_MSG_PREGAME_FIRST || id > MP_MSG_PREGAME_LAST) {
    // The side that starts first sends its game's first message (the host's deal) at once; it
    // can come in the same frame as the last details, before this side's screen has had the
    // frame in which it would start, and a game that has not started refuses it.
    MpPreGameStartBeforeGameMessage();
    return MpPreGameS().hooks.incomingGameMessage(opp, id, payload, len);
  }
  const long expected = ExpectedLength(id);
  bool ok;
  if (opp < 0 || opp >= MpMainGetOpponents()) {
    DebugError("MpPreGameIncomingMessage", "Invalid opp num: %d", opp);
    ok = false;
  } else {
    // The order matters: Handle runs only when the length fits and a payload that is not empty has
    // a pointer.
    ok = (expected == kNotChecked || static_cast<long>(len) == expected) && (len == 0 || payload) &&
         Handle(opp, id, payload, len);
  }
  if (!ok)
    DebugError("MpPreGameIncomingMessage", "Problem in message [id = %d, len = %lu]", id,
               static_cast<unsigned long>(len));
  return true;
}
