/*
 * Checks the fixed byte layout of a player's profile in both directions. A record with telling
 * values is turned into bytes, and these are compared with offsets and values written out by hand,
 * so the expected layout does not depend on the code that produces it. The bytes are then read
 * into a second record and written again, which must give the same bytes. No file and no
 * encryption take part.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Services/UserProfile.h"

namespace {
// A record whose every field holds a value of its own, so that a field written at the wrong
// offset, in the wrong byte order or not at all shows.
UserProfileRecord Distinct() {
  UserProfileRecord r{};
  r.version = 1.6f;
  strcpy(r.name, "Ann Lee 7");
  strcpy(r.country, "New Zealand");
  r.playerId = 0x00017F01;
  r.backgroundColour[0] = 0.25f;
  r.ownChatColour[1] = 0.5f;
  r.opponentChatColour[2] = 0.75f;
  // The last element is set, so that a copy that stops short shows: 124 + 255 is offset 379 in the
  // byte table below.
  r.reserved124[255] = 0xAB;
  r.soloGamesCompleted = 0x01020304;
  r.bestSoloScore = -2;
  r.internetGamesPlayed = 0x11121314;
  r.internetGamesWon = 0x21222324;
  r.bestInternetWin = {40, 12, "Rival"};
  r.worstInternetLoss = {-3, 0x31323334, "Foe"};
  r.lanGamesPlayed = 0x41424344;
  r.lanGamesWon = 0x51525354;
  r.bestLanWin = {0x61626364, 1, "Mate"};
  r.worstLanLoss = {2, 0x71727374, "Other"};
  strcpy(r.lobbyServerAddress, "10.0.0.1");
  r.port = 4088;
  strcpy(r.reserved520, "Player 1");
  strcpy(r.reserved539, "Unknown");
  r.reserved606 = -1;
  r.AutoLogin = 0xA1;
  r.reserved608 = 0xA2;
  r.ShowOnline = 0xA3;
  r.ShowOffline = 0xA4;
  r.ShowNumOnline = 0xA5;
  r.Sounds = 0xA6;
  r.reserved613[50] = 0xA7;
  r.sendRate = 0x00000032;
  r.continueAtOnce = 0xA8;
  r.padding[2] = 0xA9;
  r.reserved672 = 0.5f;
  r.currentAdvertisement = 0x81828384;
  return r;
}

// Puts the word together from its highest byte down, so the result does not depend on the
// machine's own byte order: 28 00 00 00 in hex gives 40.
u32 Le32(const u8* bytes, size_t at) {
  u32 value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}
}  // namespace

TEST(UserProfileBytes, FieldsAtTheirOffsetsLittleEndian) {
  UserProfileRecord record = Distinct();
  u8 bytes[USER_PROFILE_SIZE];
  // No byte of the expected form is 0xEE, so a byte that still holds it was never written; the
  // loop over the whole buffer looks for that.
  memset(bytes, 0xEE, sizeof bytes);
  UserProfileToBytes(&record, bytes);
  struct Word {
    size_t at;
    u32 value;
  } words[] = {
      {0, 0x3FCCCCCD},    {84, 0x00017F01},   {88, 0x3E800000},   {104, 0x3F000000},
      {120, 0x3F400000},  {380, 0x01020304},  {384, 0xFFFFFFFE},  {388, 0x11121314},
      {392, 0x21222324},  {396, 40},          {400, 12},          {420, 0xFFFFFFFD},
      {424, 0x31323334},  {444, 0x41424344},  {448, 0x51525354},  {452, 0x61626364},
      {456, 1},           {476, 2},           {480, 0x71727374},  {516, 4088},
      {664, 0x00000032},  {672, 0x3F000000},  {676, 0x81828384},
  };
  for (const Word& w : words) EXPECT_EQ(Le32(bytes, w.at), w.value) << "offset " << w.at;
  struct Text {
    size_t at;
    const char* text;
  } texts[] = {{4, "Ann Lee 7"}, {20, "New Zealand"}, {404, "Rival"}, {428, "Foe"},
               {460, "Mate"},    {484, "Other"},       {500, "10.0.0.1"}, {520, "Player 1"},
               {539, "Unknown"}};
  for (const Text& t : texts)
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + t.at)), t.text) << t.at;
  // Offsets 15 and 83 lie behind the texts of name and country, where zeros must follow: "Ann Lee
  // 7" fills only 4 to 12.
  struct Byte {
    size_t at;
    u8 value;
  } singles[] = {{379, 0xAB}, {606, 0xFF}, {607, 0xA1}, {608, 0xA2}, {609, 0xA3},
                 {610, 0xA4}, {611, 0xA5}, {612, 0xA6}, {663, 0xA7}, {668, 0xA8},
                 {671, 0xA9}, {15, 0},     {83, 0}};
  for (const Byte& b : singles) EXPECT_EQ(bytes[b.at], b.value) << "offset " << b.at;
  for (size_t i = 0; i < sizeof bytes; ++i) ASSERT_NE(bytes[i], 0xEE) << "offset " << i;

  // And back: every field is read from where it was written.
  UserProfileRecord back;
  // A field the reading leaves out keeps 0x5A in its bytes and makes the second writing differ
  // from the first.
  memset(&back, 0x5A, sizeof back);
  UserProfileFromBytes(bytes, &back);
  u8 again[USER_PROFILE_SIZE];
  UserProfileToBytes(&back, again);
  EXPECT_EQ(memcmp(bytes, again, sizeof bytes), 0);
  EXPECT_EQ(back.bestSoloScore, -2);
  EXPECT_EQ(back.reserved606, -1);
  EXPECT_EQ(back.currentAdvertisement, 0x81828384u);
  EXPECT_STREQ(back.worstLanLoss.opponentName, "Other");
}
