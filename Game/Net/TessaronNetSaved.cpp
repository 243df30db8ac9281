// The network game's save after each move and the callbacks through which the pre-game
// exchange and the saved-game files handle the game's data.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngMaths.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCheckGameVars.h"
#include "Game/Rules/TessaronStones.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Services/UserProfile.h"

namespace {

bool IsHost() { return g_GameHooks.isConnectionHost(); }

// The saved game's version field, as its bits and as the float they make.
void LogSavedVersion(const char* when, const u8* data) {
  const u32 bits = EngByteReader(data, 4).U32LE();
  DebugInfo("ConvertSavedGame: VERSION %s %d:  %f", when, static_cast<i32>(bits),
            static_cast<f64>(EngByteReader(data, 4).F32LE()));
}

// What installing the saved game would refuse or abort on, asked before anything changes, so
// that the check-only start, the start itself and the verification agree: the record's check,
// a network game that is still being played (the game saves no other), and the saver's seat.
bool SavedGameResumable(const char* where, const u8* data, GameVars* record) {
  TessaronSavedGameRecord(data, record);
  i32 code = TessaronCheckGameVars(record);
  if (code != 0) {
    DebugError(where, "GameVars not ok [%d]", code);
    return false;
  }
  if (record->gameType != GAME_NETWORK) {
    DebugError(where, "Unexpected game state %d", record->gameType);
    return false;
  }
  if (record->gameOver != 0) {
    DebugError(where, "Saved game is over [%d]", record->gameOver);
    return false;
  }
  const i8 savedLocal = TessaronSavedGameLocalPlayer(data);
  if (!TessaronIsPlayer(savedLocal)) {
    DebugError(where, "Invalid saved seat %d", savedLocal);
    return false;
  }
  return true;
}

}  // namespace

bool TessaronMpSaveCurrentGame() {
  if (gvars.gameType != GAME_NETWORK || gvars.gameOver != 0) return false;
  if (gvars.playState == PS_FIRST_TILES) {
    g_GameHooks.deleteSavedGamesWithOpponent();
    return false;
  }
  if (gvars.playState != PS_NORMAL) return false;
  static MpSavedGameData data;
  TessaronWriteSavedGame(kSavedGameVersion, IsHost(), UserProfile.name, gvars.localPlayer, &gvars,
                         &data);
  return g_TessaronNetHooks.saveGame(data.bytes, kSavedGameBytes);
}

bool TessaronMpGetSavedGameInfoCB(u32* id, f32* version, u32* size) {
  if (id) *id = UserProfile.playerId;
  if (version) *version = kSavedGameVersion;
  if (size) *size = kSavedGameBytes;
  return true;
}

bool TessaronMpConvertSavedGameCB(u8* data, u32 size, bool toNetwork) {
  (void)toNetwork;  // the same swap goes both ways
  if (!data || size != kSavedGameBytes) {
    DebugError("TessaronMpConvertSavedGameCB", "Invalid data size %lu",
               static_cast<unsigned long>(size));
    return false;
  }
  LogSavedVersion("PRE:  ", data);
  NetSwap4(data + kSavedVersionOffset);
  LogSavedVersion("POST: ", data);
  TessaronSwapGameMpVarsFields(data + kSavedGameVarsOffset);
  return true;
}

bool TessaronMpVerifySavedGameOkCB(const u8* data, u32 size) {
  if (!data || size != kSavedGameBytes) return false;
  f32 version = TessaronSavedGameVersion(data);
  if (!EngMiscAreFloatsNearlyEqual(version, kSavedGameVersion)) {
    DebugError("TessaronMpVerifySavedGameOkCB", "Invalid version %f", static_cast<f64>(version));
    return false;
  }
  static GameVars record;
  return SavedGameResumable("TessaronMpVerifySavedGameOkCB", data, &record);
}

bool TessaronMpStartGameFromSavedGameCB(bool expectOwn, const u8* data, u32 size, bool testOnly) {
  const char* where = "TessaronMpStartGameFromSavedGameCB";
  if (!data || size != kSavedGameBytes) {
    DebugError(where, "Invalid data size");
    return false;
  }
  static GameVars record;
  if (!SavedGameResumable(where, data, &record)) return false;
  if (testOnly) return true;
  const i8 savedLocal = TessaronSavedGameLocalPlayer(data);

  char saver[kSavedNameBytes + 1];
  TessaronSavedGameName(data, saver, sizeof(saver));
  // A throw-away deal must not go to the peer as a new game while the saved one is resumed.
  gvars.gameType = GAME_IDLE;
  TessaronInitForNewGame(true);
  g_GameHooks.resetChat();
  DebugInfo("Resuming saved game... [saved by: %s (%d)] [gs: %d]  [local: %d]", saver,
            TessaronSavedGameByHost(data) ? 1 : 0, record.gameType, savedLocal);
  gvars.gameType = GAME_NETWORK;

  // Who saved it is the pre-game's own knowledge; names may be equal and are only logged.
  const bool namesEqual = strncmp(saver, UserProfile.name, kSavedNameBytes) == 0;
  if (expectOwn) {
    gvars.localPlayer = savedLocal;
    gvars.oppPlayer = static_cast<i8>(1 - savedLocal);
    DebugInfo("Saved by us:   local: %d  opp: %d", gvars.localPlayer, gvars.oppPlayer);
    if (!namesEqual) DebugInfo("Not local saved game");
  } else {
    gvars.localPlayer = static_cast<i8>(1 - savedLocal);
    gvars.oppPlayer = savedLocal;
    DebugInfo("Saved by opp:  local: %d  opp: %d", gvars.localPlayer, gvars.oppPlayer);
    if (namesEqual) DebugInfo("Local saved game");
  }
  TessaronGetGameVarsFromGameMpVars(&record, true, true, true);
  TessaronUpdateLayoutVars();
  g_GameHooks.initHelpStrings();
  StonesCheckForNewClosedGroups(false);
  TessaronSendStateSnapshot(SNAPSHOT_RESUMED);
  TessaronMpSaveCurrentGame();
  return true;
}
