// The game's side of a network game: state snapshots sent after every local action and
// installed when the peer's arrive, the held item's position, the abort of a game whose data
// went wrong, the save after each move and the saved-game callbacks of the pre-game exchange.
#pragma once
#include "Game/Net/TessaronNetForm.h"

// What the game needs of the modules around it in a network game. The program's start-up
// wiring puts the envelope and the pre-game's flags in; tests put fakes and recorders in. Each
// slot starts at its empty answer: nothing is sent or saved (false), nothing is shown.
struct TessaronNetHooks {
  bool (*send)(int opp, i32 id, const u8* payload, u32 len) =  // the message envelope
      [](int, i32, const u8*, u32) { return false; };
  // The envelope's send for the held item's position, of which only the newest copy matters.
  bool (*sendLatest)(int opp, i32 id, const u8* payload, u32 len) =
      [](int, i32, const u8*, u32) { return false; };
  bool (*saveGame)(const u8* data, u32 size) = [](const u8*, u32) {  // the saved-game file
    return false;
  };
  void (*resetPreGameFlags)() = [] {};
  void (*showPreGameScreen)() = [] {};
  void (*popupOk)(const char* text) = [](const char*) {};
};
// Replaces the live table with a copy of hooks; nullptr restores the empty answers.
void TessaronNetSetHooks(const TessaronNetHooks* hooks);
// The live table, always complete.
extern const TessaronNetHooks& g_TessaronNetHooks;
struct GameHooks;
// Puts the network game's sending and saving into the rules' hooks table.
void TessaronNetFillGameHooks(GameHooks* hooks);

// Sending.
bool TessaronSendStateSnapshot(u32 code);
void MpWorkingsSendStateSnapshot(u32 code);
bool TessaronSetGameMpVarsFromGameVars(GameVars* dst);
void TessaronSendPlacingPiecePos();
void MpWorkingsSendPlacingPiecePos(f32 x, f32 y);
bool MessagesSendMessage(i32 opp, u32 id, const u8* data, u32 length);
// The held item's send interval in seconds for a profile send-rate option (clamped 1..101).
f64 TessaronPlacingPosInterval(u32 sendRate);

// Receiving.
bool MessagesIncomingMessage(int opp, i32 id, const u8* data, u32 length);
void MpControlIncomingStateSnapshot(u32 code, GameVars* record);
void TessaronGetGameVarsFromGameMpVars(const GameVars* record, bool isSnapshot,
                                       bool keepRecordRotations, bool isResume);
void TessaronIncomingStateSnapshot(u32 code);
void TessaronSetPlacingPiecePos(f32 x, f32 y);

// While the first tiles are taken both players pick at once, so a received record is merged
// with the local picks before it is installed: both picks survive, and a tile that both took
// stays with the host. Answers the tiles the local hand gave up (a bit per tile).
u64 TessaronMergeFirstTiles(GameVars* record, bool localIsHost);
// Both main cores come from the same deal (each side has only taken tiles out of it).
bool TessaronSameDeal(const GameVars* record);

// The game, the pre-game screen and the saved games.
void TessaronMpReturnToPreGame();
bool TessaronMpSaveCurrentGame();
bool TessaronMpGetSavedGameInfoCB(u32* id, f32* version, u32* size);
bool TessaronMpConvertSavedGameCB(u8* data, u32 size, bool toNetwork);
bool TessaronMpVerifySavedGameOkCB(const u8* data, u32 size);
bool TessaronMpStartGameFromSavedGameCB(bool expectOwn, const u8* data, u32 size, bool testOnly);

// Forgets the time of the last position sent (a new game, tests).
void TessaronNetReset();
