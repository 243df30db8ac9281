// Resuming a saved network game. When the same two players meet again in the pre-game, the
// side that holds a saved game against this opponent asks its user whether to resume it; when
// both users agree that side sends its saved game, the other checks it, and once both have
// pressed Resume each side starts from the same bytes (the sender from its own copy, the
// receiver from the one it checked). The states live in the pre-game's record; the questions
// and messages go through the pre-game's popups.
#pragma once
#include "Multiplayer/PreGame/MpPreGame.h"

// Resumption states between MP_RESUME_NONE and MP_RESUME_READY.
constexpr i32 MP_RESUME_ASKING_OWN = 2;    // the local user is asked about the own saved game
constexpr i32 MP_RESUME_REQUESTED = 3;     // request sent, waiting for the opponent's answer
constexpr i32 MP_RESUME_ASKING_OPP = 4;    // the local user is asked about the opponent's request
constexpr i32 MP_RESUME_SENDING = 5;       // the opponent agreed: the saved game is being sent
constexpr i32 MP_RESUME_WAITING_DATA = 6;  // the local user agreed: waiting for the saved game

// Answers (message 86).
constexpr u8 MP_RESUME_ANSWER_NO = 0;
constexpr u8 MP_RESUME_ANSWER_YES = 1;  // send the saved game (repeated while waiting)
constexpr u8 MP_RESUME_ANSWER_RECEIVED = 2;
constexpr u8 MP_RESUME_ANSWER_NOT_SENT = 3;
constexpr u8 MP_RESUME_ANSWER_FAILED_CHECK = 5;

// Puts the saved games and the resume exchange into the pre-game's table: the set-up, the
// search, the new game's file, the messages 85 to 87, the resends, the resumed start, the
// quitting and the leaving.
void MpPreGameFillResumeHooks(MpPreGameHooks* hooks);
// The exchange back at its start: the checked saved game is dropped with the resumption state
// and the declined flag, so a pre-game begun again, ended or left resumes nothing until both
// players have agreed again.
void MpPreGameDropResume();
// Drops the resume as above and forgets the saved games' set-up (when the network game is left).
void MpPreGameForgetSavedGames();
// The table's leaving of the network game: the resume dropped and the saved games forgotten,
// then the network shut down as the pre-game's empty answer does it.
void MpPreGameLeaveNetworkGame();

// Looks for a saved game against the player (-2: the one looked for before) and asks the user.
void MpPreGameCheckIfResumableGameExistsAndAskIfUserWantsToResume(i32 player);
void MpPreGameAskResumeAnswerCB(int answer);  // the own question
void MpPreGameOppResumeAnswerCB(int answer);  // the question about the opponent's request
void MpPreGameSendResumeGameRequest();
void MpPreGameSendResumeGameResponse(u8 answer);
void MpPreGameSendResumeGameDetails();
bool MpPreGameSetResumeGameData(const u8* data, u32 size, u8 own);
void MpPreGameClearResumeGameData();
// The resume data and its own flag (none, 255, when nothing is kept).
const u8* MpPreGameGetResumeGameData(u32* size, u8* own);
// Shows the text for 2 s (none: the general one) and asks again.
void MpPreGameResumeFailed(const char* text);

bool MpPreGameIncomingResumeGameDetails(int opp, const u8* payload, u32 len);
bool MpPreGameIncomingResumeGameResponse(int opp, u8 answer);
bool MpPreGameIncomingResumeGameRequest(int opp);
// The pre-game's handler of 85, 86 and 87 (their lengths already checked).
bool MpPreGameIncomingResumeMessage(int opp, i32 id, const u8* payload, u32 len);

// The pre-game tick's step before the exchange: the resends of states 2 to 6. True in those
// states, in which the tick does nothing else.
bool MpPreGameTickResume();
// The start step when every player pressed Resume: the game starts from the resume data, or
// every Start is cleared and the player is told.
void MpPreGameResumeAtStart();
