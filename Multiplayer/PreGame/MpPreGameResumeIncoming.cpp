// The resume exchange's messages: the request (87), the answers (86) and the saved game (85).
#include "Engine/Core/Debug.h"
#include "Multiplayer/PreGame/MpPreGameInternal.h"
#include "Multiplayer/PreGame/MpPreGameResume.h"
#include "Multiplayer/Save/MpSaveGame.h"

namespace {

// A resume message outside the MpPreGame screen closes the network game.
bool OnScreen(const char* where) {
  // On false the callers return true: the message has been dealt with by closing the connection,
  // so the dispatcher does not log it as well.
  if (MpPreGameScreenShown()) return true;
  i32 toolkitOn = 0, screen = -1;
  MpPreGameS().hooks.screenInfo(&toolkitOn, &screen);
  DebugError(where, "unexpected screen: %d:%d - closing connection", toolkitOn, screen);
  MpPreGameConnectionLostCB();
  return false;
}

void AnswerWhileRequested(u8 answer) {
  MpPreGameState& s = MpPreGameS();
  s.hooks.closePopup();
  if (answer != MP_RESUME_ANSWER_NO) {
    // The data is not sent from here. MpPreGameTickResume sends it in this state and repeats it
    // every 8 s until an answer ends the state.
    MpPreGameResumeTo(MP_RESUME_SENDING);
    return;
  }
  // The opponent's no has the same effect as the local user's: this side's saved games against
  // that opponent are deleted, and declined is set.
  if (MpSaveGameIsSetup()) MpSaveGameDeleteAllSavedGamesForCurrentOpponent();
  s.hooks.popupOk("Your opponent does not want to resume the game");
  s.declined = 1;
  MpPreGameResumeTo(MP_RESUME_NONE);
}

void AnswerWhileSending(const char* where, u8 answer) {
  // The waiting side repeats its yes every 2 s while the data goes out every 8 s, so several can
  // arrive during one wait.
  if (answer == MP_RESUME_ANSWER_YES) return;  // a repeated yes
  if (answer == MP_RESUME_ANSWER_RECEIVED) {
    u32 size = 0;
    const u8* data = MpSaveGameGetSavedGameData(&size);
    // Takes the loaded data, which was never converted in place, because only a copy was turned
    // into network form. The receiver converts its bytes back before it keeps them for the start.
    MpPreGameSetResumeGameData(data, size, 1);
    MpPreGameResumeTo(MP_RESUME_READY);
    return;
  }
  if (answer == MP_RESUME_ANSWER_NOT_SENT || answer == MP_RESUME_ANSWER_FAILED_CHECK) {
    MpPreGameResumeFailed("There was a problem sending the saved game.");
    return;
  }
  DebugError(where, "unexpected accepted val: %d (%d)", answer, MP_RESUME_SENDING);
  MpPreGameResumeFailed("There was a problem resuming the game. (WFO)");
}

// This side has agreed and waits for the data, so the only answers expected are that it could not
// be sent or failed a check. Any other value, a yes included, is logged and also fails the resume.
void AnswerWhileWaiting(const char* where, u8 answer) {
  if (answer == MP_RESUME_ANSWER_NOT_SENT || answer == MP_RESUME_ANSWER_FAILED_CHECK) {
    MpPreGameResumeFailed("Your opponent could not send the saved game.");
    return;
  }
  DebugError(where, "unexpected accepted val: %d (%d)", answer, MP_RESUME_WAITING_DATA);
  MpPreGameResumeFailed("There was a problem resuming the game. (WGG)");
}

}  // namespace

// Handles the opponent's wish to resume, which the tick on its side repeats every 2 s. The cases
// must therefore tell a resend from a new request, and return without a second question when one
// is up or has been answered with yes.
bool MpPreGameIncomingResumeGameRequest(int) {
  const char* where = "MpPreGameIncomingResumeGameRequest";
  MpPreGameState& s = MpPreGameS();
  if (!OnScreen(where)) return true;
  // Answers repeated requests after a refusal without troubling the user again.
  if (s.declined) {
    MpPreGameSendResumeGameResponse(MP_RESUME_ANSWER_NO);
    return true;
  }
  bool ownQuestionUp = false;
  switch (s.resumeState) {
    case MP_RESUME_REQUESTED:
      DebugInfo("MP_PREGAME> Both asking to resume : server [%d]", s.isServer);
      // Both hold the game and both users agreed: the server's copy is the one resumed, so
      // the client answers the server's request as if it had asked nothing.
      if (s.isServer) return true;
      // The client goes on to MP_RESUME_ASKING_OPP below, which also ends the resends of its own
      // request.
      break;
    case MP_RESUME_ASKING_OWN:
      // The own question gives way to the opponent's, which takes its place (below).
      ownQuestionUp = true;
      // Set directly, since MpPreGameResumeTo below refreshes the status line anyway.
      s.resumeState = MP_RESUME_UNDECIDED;
      break;
    case MP_RESUME_ASKING_OPP:
      return true;  // a resend while the question is up
    case MP_RESUME_WAITING_DATA:
      return true;  // agreed already: the resent yes answers it
    default:
      // The waiting state has returned above, so this catches states such as MP_RESUME_SENDING and
      // MP_RESUME_READY. Data already kept is dropped and the user is asked afresh.
      if (s.resumeState > MP_RESUME_ASKING_OPP) {
        DebugError(where, "Unexpected response in state %d - resetting", s.resumeState);
        MpPreGameClearResumeGameData();
        s.declined = 0;
      }
      break;
  }
  MpPreGameResumeTo(MP_RESUME_ASKING_OPP);
  if (!ownQuestionUp) s.hooks.closePopup();
  s.hooks.popupYesNo(
      "Your opponent wants to resume a previous played game.\n\nDo you want to resume this game?",
      MpPreGameOppResumeAnswerCB);
  return true;
}

bool MpPreGameIncomingResumeGameResponse(int, u8 answer) {
  const char* where = "MpPreGameIncomingResumeGameResponse";
  // Read ahead of the screen check, because OnScreen would close the connection over a late answer
  // that arrives once the game has left the pre-game screen.
  const i32 state = MpPreGameS().resumeState;
  // Late answers to a sender that holds the verified game already (the game may be running).
  if (state == MP_RESUME_READY &&
      (answer == MP_RESUME_ANSWER_YES || answer == MP_RESUME_ANSWER_RECEIVED))
    return true;
  if (!OnScreen(where)) return true;
  // The same answer value means different things by state: a yes starts the sending when
  // requested, is ignored while sending, and is an error while waiting for data.
  switch (state) {
    case MP_RESUME_REQUESTED:
      AnswerWhileRequested(answer);
      break;
    case MP_RESUME_SENDING:
      AnswerWhileSending(where, answer);
      break;
    case MP_RESUME_WAITING_DATA:
      AnswerWhileWaiting(where, answer);
      break;
    // An answer nobody waits for resets the exchange and starts the search again.
    default:
      DebugError(where, "unexpected resume game state: %d", state);
      MpPreGameResumeFailed("There was a problem resuming the game. (UGS)");
      break;
  }
  return true;
}

// Takes the saved game through size, copy, conversion and check, in that order, and reports it as
// received only after the last. The first three failures leave the state waiting, so the tick goes
// on asking; a failed check ends the exchange.
bool MpPreGameIncomingResumeGameDetails(int, const u8* payload, u32 len) {
  const char* where = "MpPreGameIncomingResumeGameDetails";
  MpPreGameState& s = MpPreGameS();
  // Taken only while it is waited for; once ready a resend is what this side holds.
  if (s.resumeState != MP_RESUME_WAITING_DATA) {
    if (s.resumeState != MP_RESUME_READY)
      DebugError(where, "Saved game not asked for (state %d)", s.resumeState);
    return true;
  }
  const u32 expected = MpSaveGameGetDataSize();
  // The dispatcher does not check this message's length, so it must be compared here before the
  // bytes are used.
  if (len != expected) {
    DebugError(where, "Invalid data size %lu (expected %lu)", static_cast<unsigned long>(len),
               static_cast<unsigned long>(expected));
    return false;
  }
  // Kept with own 0, as the opponent's game. The conversion below then works on this copy, not on
  // the message's payload.
  if (!MpPreGameSetResumeGameData(payload, len, 0)) {
    MpPreGameClearResumeGameData();
    DebugError(where, "Invalid data");
    return false;
  }
  // The last argument false is the opposite direction to the sender's true. The check must come
  // after it, as it is made on the converted bytes.
  if (!s.hooks.convertSavedGame(s.resumeData, s.resumeSize, false)) {
    MpPreGameClearResumeGameData();
    DebugError(where, "Could not convert data");
    return false;
  }
  if (s.hooks.verifySavedGame(s.resumeData, s.resumeSize)) {
    MpPreGameResumeTo(MP_RESUME_READY);
    MpPreGameSendResumeGameResponse(MP_RESUME_ANSWER_RECEIVED);
    return true;
  }
  MpPreGameClearResumeGameData();
  DebugError(where, "Verify callback failed");
  s.resumeState = MP_RESUME_NONE;
  // Received in MP_RESUME_SENDING, this answer makes the sender drop its attempt through
  // MpPreGameResumeFailed.
  MpPreGameSendResumeGameResponse(MP_RESUME_ANSWER_FAILED_CHECK);
  MpPreGameUpdateStatus();
  s.hooks.closePopup();
  s.hooks.popupOk("There was a problem with the incoming game details.");
  return false;
}

bool MpPreGameIncomingResumeMessage(int opp, i32 id, const u8* payload, u32 len) {
  switch (id) {
    case MP_PG_RESUME_DATA:
      return MpPreGameIncomingResumeGameDetails(opp, payload, len);
    case MP_PG_RESUME_ANSWER:
      // Reading payload[0] relies on the dispatcher having required exactly one byte for this id.
      return MpPreGameIncomingResumeGameResponse(opp, payload[0]);
    case MP_PG_RESUME_REQUEST:
      return MpPreGameIncomingResumeGameRequest(opp);
    default:
      return false;
  }
}
