// Saved network games. While a two-player network game is played each side keeps it in a
// file of the per-user folder's "MpSavedGames", so that the same two players can resume it
// when they meet again: the file is named when the game starts, rewritten whenever the game
// hands over a new state, found and loaded for the current opponent, and deleted when the game
// ends or a resume is refused. The data behind the header is the game's; this module treats
// it as bytes. A local user keeps one saved network game: once a new game's first save is
// written the user's other files go.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Multiplayer/Save/MpSaveGameHeader.h"

constexpr const char* MP_SAVED_GAMES_FOLDER = "MpSavedGames";
constexpr i32 MP_SAVED_GAME_NAME_SIZE = 128;  // the file's name, at most 127 characters

struct MpSaveGameState {
  u8 setup;
  u32 userId;
  f32 version;
  u32 dataSize;  // the game's data size: a file of another is never loaded
  MpSavedGameHeader header;
  char fileName[MP_SAVED_GAME_NAME_SIZE];
  u8 olderGamesPending;  // the user's other files go once this game's first save is written
  u8* loaded;            // the data of the game found for the opponent (heap)
  u32 loadedSize;
  i32 opponent = -1;  // the opponent's player number, 0 or 1
};

// Selects the record the operations below work on; nullptr selects the program's own.
void MpSaveGameUseState(MpSaveGameState* state);

bool MpSaveGameSetup(u32 userId, f32 version, u32 dataSize);
bool MpSaveGameIsSetup();
// The game's data size given at set-up; 0 when not set up.
u32 MpSaveGameGetDataSize();
// Finds and loads the saved game against the opponent (player number 0 or 1 of the pre-game's
// records; -2: the one asked about before). With several, the last in the listing's order.
bool MpSaveGameIsSavedGameAvailableForMpOpponent(i32 opponent);
const u8* MpSaveGameGetSavedGameData(u32* size);
u32 MpSaveGameGetSavedGameDataSize();
// Names and heads the file of a game that starts or resumes; nothing is written yet.
bool MpSaveGameInitNewSavedGame();
bool MpSaveGameSaveCurrentGame(const u8* data, u32 size);
// Every saved-game file of the local user.
void MpSaveGameDeleteAllSavedGamesForCurrentOpponent();
void MpSaveGameExit();
// The listing's filter: a name of the local user's (its id in decimal and "_") that ends in
// ".game".
bool MpSaveGameFilterOwnFiles(u32 index, const char* name, const char* folder);
