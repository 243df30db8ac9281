// Any record image through the consistency check; what the check accepts is installed and
// scored, its closed groups found and its moves listed, none of which may find the record
// inconsistent after all.
#include <cstring>

#include "Fuzz/FuzzGame.h"
#include "Fuzz/FuzzTarget.h"
#include "Game/Computer/TessaronComputer.h"
#include "Game/Net/TessaronNetForm.h"
#include "Game/Rules/GameLayout.h"
#include "Game/Rules/TessaronCheckGameVars.h"
#include "Game/Rules/TessaronStones.h"

TESS_FUZZ_TARGET(gamevars) {
  FuzzGameSetUp();
  FuzzGameRestore();
  u8 image[kGameVarsBytes] = {};
  memcpy(image, data, size < kGameVarsBytes ? size : kGameVarsBytes);
  static GameVars record;
  TessaronGameVarsFromBytes(image, &record);
  if (TessaronCheckGameVars(&record) != 0) return 0;
  const i8 local = gvars.localPlayer;
  const i8 opp = gvars.oppPlayer;
  gvars = record;
  gvars.localPlayer = local;
  gvars.oppPlayer = opp;
  for (i32 t = 0; t < kNumPieces; t++) PiecesSetPieceRotation(t, gvars.pieces[t].rotation, -1.0f);
  TessaronUpdateLayoutVars();
  FuzzLogRestart();
  StonesCalcBoardScore(0);
  StonesCalcBoardScore(1);
  StonesCheckForNewClosedGroups(false);
  static CompPlayMove moves[kCompMaxMoves];
  for (i8 p = 0; p < 2; p++) ComputerGenerateMoves(moves, p);
  FUZZ_REQUIRE(!FuzzLogHas("Internal Error"), "a checked record made an internal error");
  FUZZ_REQUIRE(!FuzzLogHas("NOT IMPLEMENTED"), "a checked record reached a missing branch");
  return 0;
}
