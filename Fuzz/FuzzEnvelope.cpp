// Whole packets from the peer through the receive path the program wires: the envelope, the
// pre-game's handler and the game's messages into a network game in play. Byte 0 picks the
// side (bit 0: this program is the server); the rest is one packet.
#include "Fuzz/FuzzGame.h"
#include "Fuzz/FuzzPreGame.h"
#include "Fuzz/FuzzTarget.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/TessaronCheckGameVars.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/PreGame/MpPreGame.h"

TESS_FUZZ_TARGET(envelope) {
  FuzzGameSetUp();
  FuzzGameRestore();
  FuzzLogRestart();
  if (size == 0) return 0;
  FuzzPreGameStart((data[0] & 1) != 0, MessagesIncomingMessage);
  MpMessagesIncomingMessage(0, size > 1 ? data + 1 : nullptr, static_cast<u32>(size - 1));
  FUZZ_REQUIRE(TessaronCheckGameVars(&gvars) == 0, "the live record fails its own check");
  return 0;
}
