// The game's messages from the peer (held position, snapshot request, state snapshot) into a
// network game in play: byte 0 is the message id, the rest its payload.
#include "Fuzz/FuzzGame.h"
#include "Fuzz/FuzzTarget.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/TessaronCheckGameVars.h"

TESS_FUZZ_TARGET(snapshot) {
  FuzzGameSetUp();
  FuzzGameRestore();
  FuzzLogRestart();
  if (size == 0) return 0;
  const i32 id = static_cast<i8>(data[0]);
  MessagesIncomingMessage(0, id, size > 1 ? data + 1 : nullptr, static_cast<u32>(size - 1));
  // Whatever the peer sent, the live record stays one the game itself would accept.
  FUZZ_REQUIRE(TessaronCheckGameVars(&gvars) == 0, "the live record fails its own check");
  u32 saved = 0;
  FuzzGameSaved(&saved);
  FUZZ_REQUIRE(saved == 0 || gvars.gameOver == 0, "a game that is over was saved");
  return 0;
}
