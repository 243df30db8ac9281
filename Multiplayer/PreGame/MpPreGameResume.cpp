// The resume exchange's own steps: the search and the questions, the resends, the data kept
// and the resumed start. Its message handlers are in MpPreGameResumeIncoming.cpp.
#include "Multiplayer/PreGame/MpPreGameResume.h"

#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/PreGame/MpPreGameInternal.h"
#include "Multiplayer/Save/MpSaveGame.h"
#include "Multiplayer/LobbyPanel/MpSystemControl.h"

namespace {

constexpr f64 kResendSeconds = 2.0;
constexpr f64 kDataResendSeconds = 8.0;
constexpr f64 kFailureSeconds = 2.0;

}  // namespace

// Code that sets resumeState directly, such as MpPreGameDropResume, leaves the status line as it
// is.
void MpPreGameResumeTo(i32 state) {
  MpPreGameS().resumeState = state;
  MpPreGameUpdateStatus();
}

void MpPreGameFillResumeHooks(MpPreGameHooks* hooks) {
  hooks->setupSavedGames = MpSaveGameSetup;
  hooks->savedGamesReady = MpSaveGameIsSetup;
  hooks->initNewSavedGame = MpSaveGameInitNewSavedGame;
  hooks->lookForResumableGame = MpPreGameCheckIfResumableGameExistsAndAskIfUserWantsToResume;
  hooks->incomingResumeMessage = MpPreGameIncomingResumeMessage;
  hooks->resumeGame = MpPreGameResumeAtStart;
  hooks->leaveNetworkGame = MpPreGameLeaveNetworkGame;
  // The lambda discards the bool that MpPreGameTickResume returns.
  hooks->resumeResends = [] { MpPreGameTickResume(); };
  hooks->forgetSavedGames = MpPreGameForgetSavedGames;
}

// Leaves the saved games themselves set up, so a new search can follow; MpPreGameForgetSavedGames
// ends that as well.
void MpPreGameDropResume() {
  MpPreGameState& s = MpPreGameS();
  MpPreGameClearResumeGameData();
  s.resumeState = MP_RESUME_UNDECIDED;
  s.declined = 0;
}

void MpPreGameForgetSavedGames() {
  MpPreGameDropResume();
  MpSaveGameExit();
}

void MpPreGameLeaveNetworkGame() {
  MpPreGameDropResume();
  // The whole network goes: the lobby panel and the lobby's log-in with the game's link (and
  // the saved game's state).
  MpSystemControlShutdown();
}

// Starts a search only from MP_RESUME_UNDECIDED. Having no saved game settles the state as
// MP_RESUME_NONE, while finding one puts the question to the user.
void MpPreGameCheckIfResumableGameExistsAndAskIfUserWantsToResume(i32 player) {
  const char* where = "MpPreGameCheckIfResumableGameExistsAndAskIfUserWantsToResume";
  MpPreGameState& s = MpPreGameS();
  if (!MpSaveGameIsSetup()) {
    MpPreGameResumeTo(MP_RESUME_NONE);
    return;
  }
  // Decided already, or an exchange under way: a repeated details record changes neither.
  if (s.resumeState != MP_RESUME_UNDECIDED) {
    MpPreGameUpdateStatus();
    return;
  }
  if (!MpSaveGameIsSavedGameAvailableForMpOpponent(player)) {
    MpPreGameResumeTo(MP_RESUME_NONE);
    return;
  }
  u32 size = 0;
  const u8* data = MpSaveGameGetSavedGameData(&size);
  // A saved game that fails the check is deleted and the state stays undecided, so a later call
  // searches again.
  if (!s.hooks.verifySavedGame(data, size)) {
    DebugError(where, "Verify callback failed");
    MpSaveGameDeleteAllSavedGamesForCurrentOpponent();
    return;
  }
  if (!MpPreGameScreenShown()) {
    DebugError(where, "Not in pregame");
    return;
  }
  s.hooks.closePopup();
  // The state is set before the question is put, because the answer callback sets the state itself
  // and an answer given during the call would otherwise be overwritten.
  MpPreGameResumeTo(MP_RESUME_ASKING_OWN);
  s.hooks.popupYesNo("Do you wish to resume a previously played game ?",
                     MpPreGameAskResumeAnswerCB);
  MpPreGameUpdateStatus();
}

void MpPreGameAskResumeAnswerCB(int answer) {
  // Only 1 means yes; any other value is a refusal.
  if (answer == 1) {
    // Nothing is sent from here: in this state MpPreGameTickResume sends the request and repeats
    // it until the state changes.
    MpPreGameResumeTo(MP_RESUME_REQUESTED);
    return;
  }
  if (MpSaveGameIsSetup()) MpSaveGameDeleteAllSavedGamesForCurrentOpponent();
  // Makes a later request from the opponent get a no without asking the user again.
  MpPreGameS().declined = 1;
  MpPreGameResumeTo(MP_RESUME_NONE);
}

void MpPreGameOppResumeAnswerCB(int answer) {
  if (answer == 1) {
    // The yes is sent by the tick, which repeats it while the data is awaited. The no below goes
    // out at once, since no resend covers MP_RESUME_NONE; a repeated request is answered through
    // declined.
    MpPreGameResumeTo(MP_RESUME_WAITING_DATA);
    return;
  }
  MpPreGameSendResumeGameResponse(MP_RESUME_ANSWER_NO);
  MpPreGameS().declined = 1;
  MpPreGameResumeTo(MP_RESUME_NONE);
}

void MpPreGameSendResumeGameRequest() {
  MpMessagesSendMessage(-1, MP_PG_RESUME_REQUEST, nullptr, 0);
}

void MpPreGameSendResumeGameResponse(u8 answer) {
  MpMessagesSendMessage(-1, MP_PG_RESUME_ANSWER, &answer, 1);
}

// The saved game goes in its network form, converted in a copy so that the loaded data stays
// as it lies on disk.
void MpPreGameSendResumeGameDetails() {
  MpPreGameState& s = MpPreGameS();
  u32 size = 0;
  const u8* data = MpSaveGameGetSavedGameData(&size);
  // Stays null for missing or empty data and for a failed allocation, so these share the path of a
  // failed conversion, where free(nullptr) does nothing.
  u8* wire = data && size ? static_cast<u8*>(malloc(size)) : nullptr;
  if (wire) memcpy(wire, data, size);
  if (!wire || !s.hooks.convertSavedGame(wire, size, true)) {
    free(wire);
    // Leaving MP_RESUME_SENDING stops the resends. The answer that follows makes an opponent still
    // waiting for the data give up too.
    MpPreGameResumeTo(MP_RESUME_NONE);
    MpPreGameSendResumeGameResponse(MP_RESUME_ANSWER_NOT_SENT);
    s.hooks.closePopup();
    s.hooks.popupOk("There was a problem sending the resume game details.");
    return;
  }
  MpMessagesSendMessage(-1, MP_PG_RESUME_DATA, wire, size);
  free(wire);
}

// Keeps its own copy of the data, with own as 1 for this side's saved game and 0 for a received
// one. The old buffer is freed first, so data must not point into it. On failure nothing is kept.
bool MpPreGameSetResumeGameData(const u8* data, u32 size, u8 own) {
  MpPreGameClearResumeGameData();
  if (!data || size == 0) {
    DebugError("MpPreGameSetResumeGameData", "No data");
    return false;
  }
  MpPreGameState& s = MpPreGameS();
  s.resumeData = static_cast<u8*>(malloc(size));
  if (!s.resumeData) {
    DebugError("MpPreGameSetResumeGameData", "No memory");
    return false;
  }
  memcpy(s.resumeData, data, size);
  s.resumeSize = size;
  s.resumeOwn = own;
  return true;
}

void MpPreGameClearResumeGameData() {
  MpPreGameState& s = MpPreGameS();
  free(s.resumeData);
  // A null pointer is how the other functions tell that nothing is kept, and it makes a second
  // clear harmless.
  s.resumeData = nullptr;
  s.resumeSize = 0;
  s.resumeOwn = 255;
}

const u8* MpPreGameGetResumeGameData(u32* size, u8* own) {
  const MpPreGameState& s = MpPreGameS();
  if (size) *size = s.resumeSize;
  if (own) *own = s.resumeData ? s.resumeOwn : 255;
  return s.resumeData;
}

void MpPreGameResumeFailed(const char* text) {
  MpPreGameState& s = MpPreGameS();
  s.hooks.closePopup();
  MpPreGameClearResumeGameData();
  s.declined = 0;
  // Must come before the search at the end, which returns at once in any state but undecided.
  MpPreGameResumeTo(MP_RESUME_UNDECIDED);
  s.hooks.popupForSeconds(text ? text : "There was an error trying to resume the game.",
                          kFailureSeconds);
  MpPreGameCheckIfResumableGameExistsAndAskIfUserWantsToResume(-2);
}

// Drives the exchange by its state: whatever message the state calls for is sent again until an
// answer changes it. The two asking states send nothing, as they wait for the local user.
bool MpPreGameTickResume() {
  MpPreGameState& s = MpPreGameS();
  if (s.resumeState < MP_RESUME_ASKING_OWN || s.resumeState > MP_RESUME_WAITING_DATA)
    return false;
  const f64 now = g_EngMiscCurrentTime;
  if (now <= s.resendTime) return true;
  if (s.resumeState == MP_RESUME_REQUESTED)
    MpPreGameSendResumeGameRequest();
  else if (s.resumeState == MP_RESUME_SENDING)
    MpPreGameSendResumeGameDetails();
  else if (s.resumeState == MP_RESUME_WAITING_DATA)
    MpPreGameSendResumeGameResponse(MP_RESUME_ANSWER_YES);
  // The state is read again because a failed send has already changed it to MP_RESUME_NONE. Data
  // sent at 10.0 s goes again once the clock is past 18.0, a request once it is past 12.0.
  s.resendTime = now + (s.resumeState == MP_RESUME_SENDING ? kDataResendSeconds : kResendSeconds);
  return true;
}

void MpPreGameResumeAtStart() {
  MpPreGameState& s = MpPreGameS();
  // The hook is called twice with the same data. Only if the call with true succeeds is the new
  // saved game begun and the call with false made.
  if (s.resumeData &&
      s.hooks.startFromSavedGame(s.isServer, s.resumeOwn, s.resumeData, s.resumeSize, true)) {
    MpSaveGameInitNewSavedGame();
    s.hooks.startFromSavedGame(s.isServer, s.resumeOwn, s.resumeData, s.resumeSize, false);
    // Freed only now, because both calls are handed this buffer.
    MpPreGameClearResumeGameData();
    return;
  }
  MpPreGameClearResumeGameData();
  for (i32 k = 0; k < MpPreGamePlayers(); ++k) s.details.player[k].startPressed = 0;
  // Otherwise KeepUnseenStart would put the local press back when the server's next record
  // arrives.
  s.startUnseen = 0;
  MpPreGameResumeTo(MP_RESUME_NONE);
  s.hooks.popupForSeconds("There was a problem resuming the game.", kFailureSeconds);
}
