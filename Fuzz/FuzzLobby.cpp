// A packet from the lobby server through the message reader; what it takes is written again
// at the same length.
#include "Fuzz/FuzzTarget.h"
#include "Multiplayer/Lobby/MpLobbyMessages.h"

TESS_FUZZ_TARGET(lobby) {
  FuzzLogRestart();
  static MpLobbyMessage message;
  if (!MpLobbyMessageRead(data, static_cast<u32>(size), &message)) return 0;
  FUZZ_REQUIRE(size == MpLobbyMessageSize(message.id), "a message read at another length");
  static u8 wire[MP_LOBBY_MAX_MESSAGE];
  FUZZ_REQUIRE(MpLobbyMessageWrite(&message, wire, sizeof wire) == size,
               "a message read does not write back at its length");
  return 0;
}
