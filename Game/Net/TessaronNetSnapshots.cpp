/*
 * Keeps the two sides of a network game in step by exchanging whole GameVars records, each with an
 * action code. Sending runs from TessaronSendStateSnapshot through MpWorkingsSendStateSnapshot to
 * the link's send slot. Receiving runs from MessagesIncomingMessage through
 * MpControlIncomingStateSnapshot, which checks the record, to TessaronGetGameVarsFromGameMpVars,
 * which installs it over gvars, and TessaronIncomingStateSnapshot, which turns the code into
 * sounds and effects. Positions of the held item travel separately, in small messages at a limited
 * rate. A record that can't be reconciled with this side ends the game through AbortAfterProblem.
 */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngDates.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCheckGameVars.h"
#include "Game/Rules/TessaronEffectsReplay.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Services/UserProfile.h"

namespace {

TessaronNetHooks s_link;

f64 s_lastPlacingSend = -1.0e9;
// Tiles the local hand gave up to the host while the first tiles were merged: they have left
// the local hand for a reason, so installing the record must not take it for a data problem.
u64 s_givenUp = 0;

// The text lies in one static buffer that the next call overwrites, so use it at once. The % 100
// keeps both parts short enough for the eight bytes.
const char* Clock() {
  static char text[8];
  i32 h = 0, m = 0, s = 0;
  EngMiscGetTimeParts(&h, &m, &s);
  snprintf(text, sizeof(text), "%02d:%02d", m % 100, s % 100);
  return text;
}

bool IsNetworkGame() { return gvars.gameType == GAME_NETWORK; }

// gameOver carries the abort through its steps. The side that finds the problem sends a record
// with gameOver 2, and the peer, reading that 2 here, goes to 3 without sending anything back.
// Both then sit at 3 while the saved games are deleted and the popup is shown, and end at 4. From
// 3 upwards MpControlIncomingStateSnapshot drops further records.
void AbortAfterProblem(bool foundHere, i8 recordGameOver) {
  if (foundHere) {
    gvars.gameOver = 2;
    // This must go out while gameOver is still 2, because the peer reacts to that value alone.
    TessaronSendStateSnapshot(SNAPSHOT_GAME_ENDED);
    gvars.gameOver = 3;
  } else if (recordGameOver == 2) {
    gvars.gameOver = 3;
  }
  if (gvars.gameOver != 3) return;
  TessaronMpReturnToPreGame();
  s_link.popupOk(
      "There was a problem encoutered during\nnetwork communication.\n\nSorry, but the game "
      "has to be aborted.");
  gvars.gameOver = 4;
}

}  // namespace

const TessaronNetHooks& g_TessaronNetHooks = s_link;

// The table is copied, so the caller's need not outlive the call; null puts back a
// value-initialised one.
void TessaronNetSetHooks(const TessaronNetHooks* hooks) {
  s_link = hooks ? *hooks : TessaronNetHooks{};
}

// Fills three slots and leaves the others as the caller set them. GameSetHooks copies its table,
// so this has to run before that call to have an effect.
void TessaronNetFillGameHooks(GameHooks* hooks) {
  hooks->sendStateSnapshot = TessaronSendStateSnapshot;
  hooks->sendPlacingPiecePos = TessaronSendPlacingPiecePos;
  hooks->saveNetworkGame = TessaronMpSaveCurrentGame;
}

// A time far in the past lets the next held position go out without waiting for the interval.
void TessaronNetReset() { s_lastPlacingSend = -1.0e9; }

namespace {
// Takes the send slot as an argument so that snapshots (send) and held positions (sendLatest)
// share the same tests. Only opp -1 or 0 and ids 1 to 6 reach the link; anything else is logged
// and answered with false.
bool SendGameMessage(bool (*send)(int, i32, const u8*, u32), i32 opp, u32 id, const u8* data,
                     u32 length) {
  if (opp != -1 && opp != 0) {
    DebugError("MessagesSendMessage", "Invalid opp num %d: %d", opp, static_cast<i32>(id));
    return false;
  }
  if (id < 1 || id > 6) {
    DebugError("MessagesSendMessage", "Invalid msg id %d: %d", static_cast<i32>(id), opp);
    return false;
  }
  if (!send(opp, static_cast<i32>(id), data, length)) {
    DebugError("MessagesSendMessage", "Could not send message %d to opp %d", static_cast<i32>(id),
               opp);
    return false;
  }
  return true;
}
}  // namespace

bool MessagesSendMessage(i32 opp, u32 id, const u8* data, u32 length) {
  return SendGameMessage(s_link.send, opp, id, data, length);
}

// When the live state fails the check, dst is left untouched and the answer is false.
bool TessaronSetGameMpVarsFromGameVars(GameVars* dst) {
  i32 code = TessaronCheckGameVars(&gvars);
  if (code != 0) {
    DebugError("TessaronSetGameMpVarsFromGameVars", "GameVars not ok [%d]", code);
    return false;
  }
  *dst = gvars;
  return true;
}

bool TessaronSendStateSnapshot(u32 code) {
  if (!IsNetworkGame()) return false;
  MpWorkingsSendStateSnapshot(code);
  return true;
}

// The scratch record and the buffer are static and shared by all calls, so two calls must not
// overlap. Both are zeroed first so that nothing from an earlier snapshot remains in them.
void MpWorkingsSendStateSnapshot(u32 code) {
  static GameVars scratch;
  static u8 buffer[kSnapshotBytes];
  memset(&scratch, 0, sizeof(scratch));
  memset(buffer, 0, sizeof(buffer));
  TessaronSetGameMpVarsFromGameVars(&scratch);
  TessaronWriteSnapshot(code, &scratch, buffer);
  if (!MessagesSendMessage(-1, MSG_STATE_SNAPSHOT, buffer, kSnapshotBytes)) {
    DebugError("MpWorkingsSendStateSnapshot", "Could not send message");
  }
  DebugInfo("%s Sent -->  STATE_SNAPSHOT [%d]", Clock(), static_cast<i32>(code));
}

// A higher rate gives a shorter wait: rate 1 gives 1.01, rate 50 gives 0.52 and rate 101 gives
// 0.01. The clamp keeps the result positive, and a setting of 0 counts as 1.
f64 TessaronPlacingPosInterval(u32 sendRate) {
  u32 rate = sendRate < 1 ? 1 : (sendRate > 101 ? 101 : sendRate);
  return static_cast<f64>(102 - rate) * 0.01;
}

void TessaronSendPlacingPiecePos() {
  if (!IsNetworkGame()) return;
  f32 x = 0.0f;
  f32 y = 0.0f;
  if (!TessaronGetHeldPosition(&x, &y)) return;
  f64 now = g_EngMiscCurrentTime;
  // Positions inside the interval are dropped, not queued; a later call sends whatever position is
  // current then.
  if (now - s_lastPlacingSend < TessaronPlacingPosInterval(UserProfile.sendRate)) return;
  MpWorkingsSendPlacingPiecePos(x, y);
  s_lastPlacingSend = now;
}

void MpWorkingsSendPlacingPiecePos(f32 x, f32 y) {
  u8 payload[kPlacingPosBytes];
  EngByteWriter put(payload, kPlacingPosBytes);
  // x comes before y, both big-endian; MessagesIncomingMessage reads them in the same order, so
  // the two must change together.
  put.F32BE(x);
  put.F32BE(y);
  if (!SendGameMessage(s_link.sendLatest, -1, MSG_PLACING_PIECE_POS, payload, kPlacingPosBytes)) {
    DebugError("MpWorkingsSendPlacingPiecePos", "Could not send message");
  }
}

void TessaronSetPlacingPiecePos(f32 x, f32 y) {
  if (!IsNetworkGame()) return;
  TessaronSetHeldPosition(x, y);
}

// The answer tells whether the message was well formed, not whether it changed anything: a held
// position that arrives while this side is to move is ignored and still gives true. Lengths must
// match exactly, so both sides need the same record layout.
bool MessagesIncomingMessage(int opp, i32 id, const u8* data, u32 length) {
  const unsigned long len = length;
  if (id == MSG_PLACING_PIECE_POS) {
    if (length != kPlacingPosBytes || !data) {
      DebugError("MessagesIncomingMessage", "Problem in message [id = %d, len = %lu]", id, len);
      return false;
    }
    EngByteReader get(data, length);
    const f32 x = get.F32BE();
    const f32 y = get.F32BE();
    // Only the mover's held item moves, and only to a real place on the board plane.
    if (std::isfinite(x) && std::isfinite(y) && gvars.playerToMove == gvars.oppPlayer) {
      TessaronSetPlacingPiecePos(x, y);
    }
    return true;
  }
  if (id == MSG_STATE_SNAPSHOT_REQUEST) {
    DebugInfo("%s Incoming: STATE_SNAPSHOT_REQUEST", Clock());
    TessaronSendStateSnapshot(SNAPSHOT_ANSWER);
    return true;
  }
  if (id == MSG_STATE_SNAPSHOT) {
    if (length != kSnapshotBytes || !data) {
      DebugError("MessagesIncomingMessage", "Problem in message [id = %d, len = %lu]", id, len);
      return false;
    }
    static GameVars record;
    u32 code = 0;
    TessaronReadSnapshot(data, &code, &record);
    DebugInfo("%s Incoming: STATE_SNAPSHOT [%d]", Clock(), static_cast<i32>(code));
    MpControlIncomingStateSnapshot(code, &record);
    return true;
  }
  DebugError("MessagesIncomingMessage", "Unexpected message from opp %d: %d (len:%lu)", opp, id,
             len);
  return false;
}

void MpControlIncomingStateSnapshot(u32 code, GameVars* record) {
  // Once aborted, the game is over on this side: a late snapshot of it (the peer may have
  // found the same problem at the same time) must not abort it a second time.
  if (gvars.gameType == GAME_NETWORK && gvars.gameOver >= 3) {
    DebugInfo("Ignoring state snapshot of an aborted game [%d]", static_cast<i32>(code));
    return;
  }
  // The record is checked before any of it is used, since the merge and the installation index
  // arrays with its values. A refused record leaves gvars as it was.
  i32 check = TessaronCheckGameVars(record);
  if (check != 0) {
    DebugError("MpControlIncomingStateSnapshot", "Ignoring invalid state snapshot [%d]", check);
    return;
  }
  s_givenUp = 0;
  if (code == SNAPSHOT_NEW_GAME) {
    // The host's deal replaces the one this side made for itself, picks and all.
    s_givenUp = ~u64{0};
  } else if (code == SNAPSHOT_TILE_MOVED && gvars.gameType == GAME_NETWORK &&
             gvars.playState == PS_FIRST_TILES && record->gameType == GAME_NETWORK &&
             gvars.gameOver == 0) {
    // In the first-tiles phase the record is merged with this side's state instead of simply
    // replacing it, which makes sense only when both started from the same deal.
    if (!TessaronSameDeal(record)) {
      DebugError("MpControlIncomingStateSnapshot", "Ignoring state snapshot of another deal");
      return;
    }
    bool host = g_GameHooks.isConnectionHost();
    s_givenUp = TessaronMergeFirstTiles(record, host);
  }
  // Keeps the state from before the record, which the effects replay compares with the new one;
  // after the next call gvars is already overwritten.
  TessaronSetLastGameVarsFromGameVars();
  TessaronGetGameVarsFromGameMpVars(record, true, false, false);
  s_givenUp = 0;
  TessaronIncomingStateSnapshot(code);
}

// Installs a record in gvars but keeps this side's seats and its own count of results. Unless the
// game is being resumed, the announced groups stay local too, and with keepRecordRotations false
// so do the rotations of tiles still in the local hand. A record that fails the check, or a
// snapshot when either side isn't in a network game, is not installed and leads to the abort.
void TessaronGetGameVarsFromGameMpVars(const GameVars* record, bool isSnapshot,
                                       bool keepRecordRotations, bool isResume) {
  const char* where = "TessaronGetGameVarsFromGameMpVars";
  DebugInfo("Update from game vars [ local: %d (%d)  opp: %d (%d) ]", record->localPlayer,
            gvars.localPlayer, record->oppPlayer, gvars.oppPlayer);
  i32 problem = TessaronCheckGameVars(record);
  if (problem != 0) DebugError(where, "Problem: %d", problem);
  if (problem == 0 && isSnapshot) {
    if (record->gameType != GAME_NETWORK) {
      DebugError(where, "Unexpected game state %d", record->gameType);
      problem = 2;
    } else if (gvars.gameType != GAME_NETWORK) {
      DebugError(where, "Got mp game state when our game state is %d", gvars.gameType);
      problem = 1;
    }
  }
  bool foundHere = problem != 0;
  if (!foundHere) {
    const i8 local = gvars.localPlayer;
    const i8 opp = gvars.oppPlayer;
    i8 announced[2][kStonesPerPlayer];
    i8 counted[2] = {gvars.resultCounted[0], gvars.resultCounted[1]};
    i8 rotations[kNumPieces];
    // The hand and the rotations must be copied before gvars is overwritten, as they are compared
    // with the new state below.
    HandRecord localHand = gvars.hands[local == 1 ? 1 : 0];
    memcpy(announced, gvars.groupAnnounced, sizeof(announced));
    for (i32 t = 0; t < kNumPieces; t++) rotations[t] = gvars.pieces[t].rotation;
    gvars = *record;
    gvars.localPlayer = local;
    gvars.oppPlayer = opp;
    // Each side counts its own statistics once per game.
    gvars.resultCounted[0] = counted[0];
    gvars.resultCounted[1] = counted[1];
    if (!isResume) memcpy(gvars.groupAnnounced, announced, sizeof(announced));
    TessaronUpdateLayoutVars();
    for (i32 t = 0; t < kNumPieces; t++) {
      PiecesSetPieceRotation(t, gvars.pieces[t].rotation, -1.0f);
    }
    if (!isResume && !keepRecordRotations) {
      for (i32 s = 0; s < localHand.count && s < kHandSlots; s++) {
        i32 tile = localHand.tile[s];
        if (tile < 0 || tile >= kNumPieces) continue;
        // A tile that is still in this hand gets its local rotation back, so a turn made here is
        // not undone by an older record. One that left the hand without its bit in s_givenUp means
        // the two sides disagree, which aborts the game.
        if (gvars.pieces[tile].location == LOC_HAND_0 + local) {
          PiecesSetPieceRotation(tile, rotations[tile], -1.0f);
        } else if (!(s_givenUp & (u64{1} << tile))) {
          DebugError(where, "Piece problem [%d][%d][%d]", s, tile, gvars.pieces[tile].location);
          foundHere = true;
        }
      }
    }
  }
  TessaronUpdateLayoutVars();
  if (problem != 0) DebugError(where, "Problem: %d", problem);
  AbortAfterProblem(foundHere, record->gameOver);
}

// Runs after the record is installed, so playState and playerToMove are already the new ones. An
// unknown code is logged but still goes through the game-over test, the turn sound and the save.
void TessaronIncomingStateSnapshot(u32 code) {
  if (!IsNetworkGame()) return;
  bool turnSoundDone = false;
  switch (code) {
    case SNAPSHOT_TILE_MOVED:
      if (gvars.playState == PS_NORMAL && gvars.playerToMove == gvars.oppPlayer) {
        // The forced call replaces the plain one below, so a single snapshot never schedules the
        // turn sound twice.
        g_GameHooks.scheduleTurnSound(true);
        turnSoundDone = true;
      }
      GameHookPlayRandomSound(24, 3);
      break;
    case SNAPSHOT_TILE_PICKED_UP:
    case SNAPSHOT_STONE_PICKED_UP:
    case SNAPSHOT_TILE_ROTATED:
      g_GameHooks.playSound(12);
      break;
    case SNAPSHOT_TILE_PLACED:
    case SNAPSHOT_STONE_PLACED:
      TessaronCheckForNewEffectsFromLastGameVars();
      break;
    case SNAPSHOT_TILE_PUT_BACK:
    case SNAPSHOT_STONE_PUT_BACK:
      GameHookPlayRandomSound(24, 3);
      break;
    case SNAPSHOT_GAME_ENDED:
      TessaronCheckForGameOver(true);
      break;
    case SNAPSHOT_NEW_GAME:
    case SNAPSHOT_TURN_ENDED_AFTER_STONE:
    case SNAPSHOT_ANSWER:
    case SNAPSHOT_UNUSED:
    case SNAPSHOT_RESUMED:
      break;
    default:
      DebugError("TessaronIncomingStateSnapshot", "Invalid type %d", static_cast<i32>(code));
      break;
  }
  TessaronCheckForGameOver(false);
  if (!turnSoundDone) g_GameHooks.scheduleTurnSound(false);
  TessaronMpSaveCurrentGame();
}

void TessaronMpReturnToPreGame() {
  g_GameHooks.deleteSavedGamesWithOpponent();
  s_link.resetPreGameFlags();
  s_link.showPreGameScreen();
}
