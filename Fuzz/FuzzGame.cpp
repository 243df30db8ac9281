/*
 * Builds one position, keeps a copy of the live record and piece table, and copies both back on
 * each restore. FuzzGameSetUp must run before FuzzGameRestore, which would otherwise install a
 * zeroed record.
 */
#include "Fuzz/FuzzGame.h"

#include <cstring>

#include "Fuzz/FuzzTarget.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/GameLayout.h"
#include "Tests/Support/ComputerPositions.h"

namespace {

GameVars s_base;
PieceVars s_basePieces[kNumPieces];
MpSavedGameData s_saved;
u32 s_savedSize = 0;

// Data larger than the buffer is dropped and its size kept as 0, yet the game is still told that
// the save succeeded.
bool Save(const u8* data, u32 size) {
  s_savedSize = size <= kSavedGameBytes ? size : 0;
  if (s_savedSize) memcpy(s_saved.bytes, data, s_savedSize);
  return true;
}

}  // namespace

void FuzzGameSetUp() {
  static bool made = false;
  if (made) return;
  made = true;
  TessaronInitGameData();
  FUZZ_REQUIRE(tess::test::MakePosition({7, 12, 6, true}), "the seeded position");
  gvars.gameType = GAME_NETWORK;
  gvars.playerToMove = gvars.localPlayer;
  TessaronUpdateLayoutVars();
  s_base = gvars;
  memcpy(s_basePieces, pieceVars, sizeof s_basePieces);
}

void FuzzGameRestore() {
  // Resetting first makes the copy below start from the default hooks rather than those left by
  // the previous input.
  GameSetHooks(nullptr);
  GameHooks game = g_GameHooks;
  TessaronNetFillGameHooks(&game);
  GameSetHooks(&game);
  TessaronNetHooks net;
  net.saveGame = Save;
  TessaronNetSetHooks(&net);
  TessaronNetReset();
  s_savedSize = 0;
  gvars = s_base;
  LastGameVars = s_base;
  memcpy(pieceVars, s_basePieces, sizeof s_basePieces);
  TessaronUpdateLayoutVars();
}

const GameVars& FuzzGameBase() { return s_base; }

const u8* FuzzGameSaved(u32* size) {
  *size = s_savedSize;
  return s_saved.bytes;
}
