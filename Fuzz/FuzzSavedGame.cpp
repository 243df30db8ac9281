// The game's data inside a saved network game (also the resume data from the peer): the
// verification, the conversion between its two forms and the start from it.
#include <cstring>
#include <vector>

#include "Fuzz/FuzzGame.h"
#include "Fuzz/FuzzTarget.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/TessaronCheckGameVars.h"

TESS_FUZZ_TARGET(savedgame) {
  FuzzGameSetUp();
  FuzzGameRestore();
  FuzzLogRestart();
  const u32 n = static_cast<u32>(size);
  std::vector<u8> copy(data, data + size);
  const bool verified = TessaronMpVerifySavedGameOkCB(copy.data(), n);
  if (TessaronMpConvertSavedGameCB(copy.data(), n, true)) {
    FUZZ_REQUIRE(TessaronMpConvertSavedGameCB(copy.data(), n, false), "converting back");
    FUZZ_REQUIRE(memcmp(copy.data(), data, size) == 0, "the conversion is not its own inverse");
  }
  for (bool expectOwn : {true, false}) {
    FuzzGameRestore();
    const bool startable = TessaronMpStartGameFromSavedGameCB(expectOwn, data, n, true);
    FUZZ_REQUIRE(!verified || startable, "a verified saved game fails the check-only start");
    if (!startable) continue;
    // What the check-only start lets through, the real start resumes and keeps going.
    FUZZ_REQUIRE(TessaronMpStartGameFromSavedGameCB(expectOwn, data, n, false), "the start");
    FUZZ_REQUIRE(gvars.gameType == GAME_NETWORK && gvars.gameOver == 0,
                 "a saved game that passed the check-only start ended on the real start");
    FUZZ_REQUIRE(TessaronCheckGameVars(&gvars) == 0, "the resumed record fails its own check");
  }
  return 0;
}
