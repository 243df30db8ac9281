// A run of pre-game messages (ids 84..97) from the peer. Byte 0 picks the side (bit 0: this
// program is the server) and the player's answer to every question (bit 1: yes); then each
// message is [opponent][id][length, 16 bits little-endian][payload of length].
#include "Fuzz/FuzzPreGame.h"
#include "Fuzz/FuzzTarget.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Net/TessaronNetForm.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/PreGame/MpPreGameResume.h"

TESS_FUZZ_TARGET(pregame) {
  FuzzLogRestart();
  if (size == 0) return 0;
  FuzzPreGameStart((data[0] & 1) != 0, nullptr, (data[0] >> 1) & 1);
  size_t at = 1;
  while (at + 4 <= size) {
    const int opp = data[at];
    const i32 id = static_cast<i8>(data[at + 1]);
    size_t len = data[at + 2] | size_t{data[at + 3]} << 8;
    at += 4;
    if (len > size - at) len = size - at;
    MpPreGameIncomingMessage(opp, id, len ? data + at : nullptr, static_cast<u32>(len));
    at += len;
  }
  const GameDetails* details = MpPreGameGetGameDetails();
  FUZZ_REQUIRE(details->players >= 0 && details->players <= MP_MAX_PLAYERS,
               "the game details hold a player count outside the records");
  const i32 local = MpPreGameGetLocalPlayerNum();
  FUZZ_REQUIRE(local >= -1 && local < MP_MAX_PLAYERS, "the local player is outside the records");
  const i32 resume = MpPreGameGetResumeState();
  FUZZ_REQUIRE(resume >= MP_RESUME_UNDECIDED && resume <= MP_RESUME_READY,
               "the resume state is outside its states");
  u32 kept = 0;
  u8 own = 0;
  const u8* resumeData = MpPreGameGetResumeGameData(&kept, &own);
  FUZZ_REQUIRE(!resumeData || (kept == kSavedGameBytes && own != 255 && resume == MP_RESUME_READY &&
                               TessaronMpVerifySavedGameOkCB(resumeData, kept)),
               "resume data is kept outside the ready state or was not checked");
  return 0;
}
