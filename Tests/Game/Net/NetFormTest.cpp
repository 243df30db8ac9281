/*
 * Checks the byte forms in which a game record is sent and saved: the plain image, the snapshot
 * message and the saved game. Each test fills a record from a fixed seed, writes it, compares the
 * result with expected bytes at fixed offsets, and converts it back to show that nothing was lost.
 * The snapshot puts a 4-byte code before the record, while the saved game puts a 22-byte head
 * before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Game/Net/TessaronNetForm.h"
#include "Game/Rules/GameHooks.h"

namespace {

// A record whose every byte, padding included, is set, so that a field the writer forgot
// shows up.
GameVars FilledRecord(u32 seed) {
  // The random fill comes first and the known values after it, since the fill would overwrite
  // them. The fixed seed gives the same bytes on each run.
  GameVars g;
  std::mt19937 gen(seed);
  u8* raw = reinterpret_cast<u8*>(&g);
  for (size_t i = 0; i < sizeof(g); i++) raw[i] = static_cast<u8>(gen());
  g.gameType = GAME_NETWORK;
  g.wins[0] = 3;
  // Four different bytes show the byte order: big-endian gives 1, 2, 3, 4 and little-endian 4, 3,
  // 2, 1.
  g.wins[1] = 0x01020304;
  g.scores[0] = 17;
  g.heldX = 1.5f;
  g.heldY = -2.0f;
  g.stones[1].board[2].y = 0.25f;
  g.pieces[0].location = LOC_BOARD;
  return g;
}

std::vector<u8> Bytes(const u8* p, size_t n) { return std::vector<u8>(p, p + n); }

TEST(NetForm, TheImageIsTheRecordFieldByFieldAndReadsBack) {
  GameVars g = FilledRecord(1);
  u8 image[kGameVarsBytes];
  TessaronGameVarsToBytes(&g, image);
  // On this little-endian machine the in-memory form is the record's memory itself.
  EXPECT_EQ(0, memcmp(image, &g, kGameVarsBytes));
  GameVars back;
  memset(&back, 0, sizeof(back));
  TessaronGameVarsFromBytes(image, &back);
  EXPECT_EQ(0, memcmp(&back, &g, kGameVarsBytes));
}

TEST(NetForm, SnapshotCarriesTheCodeLittleEndianAndTheTabledFieldsBigEndian) {
  GameVars g = FilledRecord(2);
  u8 msg[kSnapshotBytes];
  TessaronWriteSnapshot(SNAPSHOT_TILE_PLACED, &g, msg);
  struct Row {
    const char* what;
    u32 offset;
    std::vector<u8> bytes;
  };
  // Offsets are the 4 bytes of the code plus the place in the record. For the stone, 2932 is where
  // the stones begin, 56 the size of one player's part, 32 the start of its board stones, and 20
  // is two stones of 8 bytes plus 4 to reach y.
  const Row rows[] = {
      {"code", 0, {4, 0, 0, 0}},
      {"gameType", 4 + 4, {5, 0, 0, 0}},
      {"wins[0]", 4 + 2728, {0, 0, 0, 3}},
      {"wins[1]", 4 + 2732, {1, 2, 3, 4}},
      {"scores[0]", 4 + 2736, {0, 0, 0, 17}},
      {"heldX", 4 + 2708, {0x3f, 0xc0, 0, 0}},
      {"heldY", 4 + 2712, {0xc0, 0, 0, 0}},
      {"stone 1 board 2 y", 4 + 2932 + 56 + 32 + 20, {0x3e, 0x80, 0, 0}},
      {"location of tile 0", 4 + 2320 + 4, {6, 0, 0, 0}},
  };
  for (const Row& r : rows) EXPECT_EQ(r.bytes, Bytes(msg + r.offset, 4)) << r.what;

  u32 code = 0;
  GameVars back;
  TessaronReadSnapshot(msg, &code, &back);
  EXPECT_EQ(SNAPSHOT_TILE_PLACED, code);
  EXPECT_EQ(0, memcmp(&back, &g, kGameVarsBytes));
}

TEST(NetForm, SavedGameDataHoldsItsFieldsAndConvertsBothWays) {
  GameVars g = FilledRecord(3);
  MpSavedGameData d;
  TessaronWriteSavedGame(kSavedGameVersion, true, "A-very-long-player-name", 1, &g, &d);
  EXPECT_EQ(Bytes(d.bytes, 4), Bytes(reinterpret_cast<const u8*>(&kSavedGameVersion), 4));
  EXPECT_EQ(1, d.bytes[4]);
  char name[32];
  TessaronSavedGameName(d.bytes, name, sizeof(name));
  // The name fills bytes 5 to 20, between the host flag at 4 and the seat at 21, so the reader
  // must stop at 16 characters by itself.
  EXPECT_STREQ("A-very-long-play", name);  // 16 bytes, no terminator in the record
  EXPECT_EQ(1, TessaronSavedGameLocalPlayer(d.bytes));
  EXPECT_EQ(0, memcmp(d.bytes + 22, &g, kGameVarsBytes));
  EXPECT_EQ(0, d.bytes[3066]);
  EXPECT_EQ(0, d.bytes[3067]);

  MpSavedGameData net = d;
  TessaronSwapSavedGame(net.bytes);
  EXPECT_EQ((std::vector<u8>{0x3f, 0xcc, 0xcc, 0xcd}), Bytes(net.bytes, 4));
  EXPECT_EQ((std::vector<u8>{0, 0, 0, 3}), Bytes(net.bytes + 22 + 2728, 4));
  // The swap is its own inverse, so a second call must give back the first bytes.
  TessaronSwapSavedGame(net.bytes);
  EXPECT_EQ(0, memcmp(net.bytes, d.bytes, kSavedGameBytes));
}

}  // namespace
