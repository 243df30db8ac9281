// A datagram from a STUN server through the message decoder; what it takes is encoded again
// and must decode once more.
#include "Fuzz/FuzzTarget.h"
#include "Multiplayer/Lobby/MpSystemStun.h"

TESS_FUZZ_TARGET(stun) {
  FuzzLogRestart();
  static MpSystemStunMessage message;
  if (!MpSystemStunDecodeMessage(data, static_cast<u32>(size), &message, true)) return 0;
  static u8 wire[MP_STUN_MAX_MESSAGE];
  const u32 length = MpSystemStunEncodeMessage(&message, wire, sizeof wire, nullptr, false);
  if (length == 0) return 0;  // more than a datagram the client sends may hold
  static MpSystemStunMessage again;
  FUZZ_REQUIRE(MpSystemStunDecodeMessage(wire, length, &again, false),
               "a decoded message does not decode once encoded");
  FUZZ_REQUIRE(again.msgType == message.msgType, "the message type changed");
  return 0;
}
