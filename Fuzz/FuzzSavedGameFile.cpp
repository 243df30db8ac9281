// A saved network game's file as it lies in the per-user folder (the header and the game's
// data), found for Alice (user 101) against Bob, her opponent in a two-player pre-game. What
// is taken was whole and sound; every file is left where it lay.
#include <cstring>
#include <string>
#include <vector>

#include "Fuzz/FuzzTarget.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Save/MpSaveGame.h"
#include "Platform/PlatFs.h"
#include "Services/PrefFolder.h"

namespace {

// The data size given to the saved-game set-up and demanded of a taken header. Together with the
// header's size it fixes the one file length that may be accepted.
constexpr u32 kDataSize = 3068;
constexpr const char* kFile = "101_24_12_2026_16_35_22.game";

// The static path makes this run once per process, and later calls return it at once.
// XDG_DATA_HOME is set before the folders are set up, so that the test file lands in the temporary
// folder.
std::string SetUp() {
  static std::string path;
  if (!path.empty()) return path;
  setenv("XDG_DATA_HOME", FuzzTempFolder(), 1);
  PrefFolderSetup("Tessaron", 0, nullptr);
  path = PrefFolderGetSubFolder(MP_SAVED_GAMES_FOLDER, kFile);
  return path;
}

// Fills seat 1 alone. The id 202, the name and country 34 are the values the target later demands
// of a taken header.
void Opponents(MpPreGameState* pregame) {
  pregame->details.players = 2;
  pl_vars& bob = pregame->details.player[1];
  bob.playerNum = 1;
  bob.userId = 202;
  strcpy(bob.name, "Bob");
  bob.country = 34;
  bob.detailsOk = 1;
}

}  // namespace

TESS_FUZZ_TARGET(savedgamefile) {
  const std::string path = SetUp();
  FuzzLogRestart();
  FUZZ_REQUIRE(FuzzWriteFile(path.c_str(), data, size), "the file");
  static MpPreGameState pregame;
  static MpSaveGameState saves;
  pregame = MpPreGameState{};
  Opponents(&pregame);
  MpPreGameUseState(&pregame);
  MpSaveGameUseState(&saves);
  FUZZ_REQUIRE(MpSaveGameSetup(101, 1.6f, kDataSize), "the set-up");

  MpSavedGameHeader header{};
  // The size is tested first because the header reader gets no length and could run past the end
  // of a short input.
  const bool parsed = size >= MP_SAVED_GAME_HEADER_SIZE && MpSaveGameHeaderFromBytes(data, &header);
  if (parsed) {
    u8 again[MP_SAVED_GAME_HEADER_SIZE];
    MpSaveGameHeaderToBytes(&header, again);
    FUZZ_REQUIRE(memcmp(again, data, sizeof(again)) == 0, "what is read writes back");
  }
  if (MpSaveGameIsSavedGameAvailableForMpOpponent(1)) {
    // The length must match exactly: one byte more or less than header plus 3068 means the file
    // must not have been taken.
    FUZZ_REQUIRE(parsed && header.valid && header.saveCount > 0 && header.dataSize == kDataSize &&
                     size == MP_SAVED_GAME_HEADER_SIZE + kDataSize,
                 "a game was taken from a file the reader must refuse");
    FUZZ_REQUIRE(header.opponent.userId == 202 && strcmp(header.opponent.name, "Bob") == 0 &&
                     header.opponent.country == 34,
                 "a game against another opponent was taken");
    u32 got = 0;
    const u8* game = MpSaveGameGetSavedGameData(&got);
    FUZZ_REQUIRE(game && got == kDataSize &&
                     memcmp(game, data + MP_SAVED_GAME_HEADER_SIZE, kDataSize) == 0,
                 "the data taken is not the file's");
  }
  FUZZ_REQUIRE(plat::IsRegularFile(path.c_str()), "a refused file was not left on disk");
  // The module is closed while its state is still attached; only then are both states detached, so
  // the next input starts from a fresh attachment.
  MpSaveGameExit();
  MpSaveGameUseState(nullptr);
  MpPreGameUseState(nullptr);
  return 0;
}
