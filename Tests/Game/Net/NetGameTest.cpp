/*
 * Plays network games between a host and a client inside one program. NetTwoSides keeps a record,
 * an inbox and a log of effects for each side; Use makes one side live in gvars, and what it sends
 * waits in the other's inbox until Deliver or DeliverAll. A check on gvars therefore speaks of the
 * side that was made live last. The tests go from the first tiles through refused messages, held
 * positions and snapshot reactions to saved games, mostly starting from FillHands, which brings
 * both sides to normal play.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngClock.h"
#include "Game/Computer/TessaronComputerSearch.h"
#include "Game/Net/TessaronNet.h"
#include "Game/Rules/GameHooks.h"
#include "Game/Rules/TessaronCores.h"
#include "Game/Rules/TessaronEndOfGame.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Services/UserProfile.h"
#include "Tests/Game/Net/NetTwoSides.h"
#include "Tests/Support/ComputerPositions.h"
#include "Tests/Support/TestSupport.h"

namespace {

using tess::test::NetTwoSides;

// Side numbers for NetTwoSides. The tests also rely on the host being player 0 and the client
// player 1 when they choose the side to move.
constexpr i32 kHost = 0;
constexpr i32 kClient = 1;

std::vector<u8> Image(const GameVars& g) {
  std::vector<u8> out(kGameVarsBytes);
  TessaronGameVarsToBytes(&g, out.data());
  return out;
}

// Both records describe the same game (each keeps its own seats, and lays the reserve stones
// out on its own screen).
void ExpectSameGame(NetTwoSides& pair) {
  std::vector<u8> a = Image(pair.Side(kHost).vars);
  std::vector<u8> b = Image(pair.Side(kClient).vars);
  // The first two bytes are the local and the opponent's seat, which are mirrored between the
  // sides.
  a[0] = a[1] = b[0] = b[1] = 0;
  for (u32 p = 0; p < 2; p++) {
    // Clears the reserve positions, bytes 4 to 27 of each player's 56: offsets 2936 to 2959 and
    // 2992 to 3015. The counts and the board stones around them are still compared.
    for (u32 i = 4; i < 28; i++) a[2932 + 56 * p + i] = b[2932 + 56 * p + i] = 0;
  }
  // Both images have the same length, which the form of mismatch with one end iterator needs.
  auto diff = std::mismatch(a.begin(), a.end(), b.begin());
  EXPECT_TRUE(diff.first == a.end()) << "records differ at offset " << (diff.first - a.begin());
}

// The live side takes the top tile of a pile of the main core, as a click does.
i32 Pick(i32 pile) {
  // A reference into the live record, so the tile number must be read before the take changes the
  // pile. Returns -1 for an empty pile or a refused take.
  const StackPile& p = gvars.mainCore.piles[pile];
  if (p.count == 0) return -1;
  i32 tile = p.tile[p.count - 1];
  if (!TessaronTakeFirstTile(gvars.localPlayer, pile, p.count - 1)) return -1;
  // The pick is announced here; without this the other side would never learn of it.
  g_GameHooks.sendStateSnapshot(SNAPSHOT_TILE_MOVED);
  return tile;
}

bool InLocalHand(i32 tile) {
  const HandRecord& h = gvars.hands[gvars.localPlayer];
  // Looks at the first count slots, as those beyond are not part of the hand.
  return std::find(h.tile, h.tile + h.count, tile) != h.tile + h.count;
}

// In each round a side takes at most one tile, then the snapshots cross. Both sides start at pile
// 0 and may take the same tile, which the host keeps, so the client can fall behind and catch up
// once the host is full. That could take 6 + 6 = 12 rounds, and 20 leaves room to spare.
void FillHands(NetTwoSides& pair) {
  for (i32 round = 0; round < 20; round++) {
    for (i32 side : {kHost, kClient}) {
      pair.Use(side);
      for (i32 pile = 0; pile < kNumPiles; pile++) {
        // Once play has begun this fails for both sides, so the remaining rounds take nothing.
        if (gvars.playState == PS_FIRST_TILES && gvars.hands[gvars.localPlayer].count < 6 &&
            Pick(pile) >= 0) {
          break;
        }
      }
    }
    pair.DeliverAll();
  }
}

// The mover places the first hand tile that fits and earns nothing, as a drop of a held tile
// does, so that the turn passes.
bool PlaceATile() {
  static CompPlayMove moves[kCompMaxMoves];
  i32 n = CompListMovesFrontier(moves, gvars.playerToMove);
  for (i32 i = 0; i < n; i++) {
    const CompPlayMove& m = moves[i];
    if (tess::test::PlacementGain(m) > 0) continue;
    // The move was listed for this rotation, and the tile may lie in the hand at another, so it
    // must be turned before the drop.
    PiecesSetPieceRotation(m.tile, static_cast<i8>(m.rotation), 0.0f);
    // The tile leaves the hand before it is dropped, as a held tile would have; the slot is valid
    // because nothing has moved in the hand since the listing.
    HandsRemovePiece(&gvars.hands[gvars.playerToMove], nullptr, m.slot);
    if (!TessaronDropPieceOnGrid(m.tile, m.x, m.y)) return false;
    g_GameHooks.sendStateSnapshot(SNAPSHOT_TILE_PLACED);
    TessaronMpSaveCurrentGame();
    return true;
  }
  // Reached when nothing fits or when each fitting move earns something.
  return false;
}

TEST(NetFirstTiles, BothSidesPickAtOnceAndConverge) {
  NetTwoSides pair(5);
  ExpectSameGame(pair);

  // The same tile, taken on both sides before either snapshot arrives, goes to the host.
  pair.Use(kHost);
  i32 shared = Pick(0);
  pair.Use(kClient);
  // The client has not yet seen the host's pick, so the same tile still tops pile 0 in its own
  // record.
  ASSERT_EQ(shared, Pick(0));
  // Different tiles at once: both picks survive.
  pair.Use(kHost);
  i32 hostOwn = Pick(1);
  pair.Use(kClient);
  i32 clientOwn = Pick(2);
  pair.DeliverAll();
  ExpectSameGame(pair);
  pair.Use(kHost);
  EXPECT_TRUE(InLocalHand(shared));
  EXPECT_TRUE(InLocalHand(hostOwn));
  // The client is player 1, so on the host's side its tile must lie in the second hand.
  EXPECT_EQ(LOC_HAND_0 + 1, gvars.pieces[clientOwn].location);
  pair.Use(kClient);
  EXPECT_FALSE(InLocalHand(shared));
  EXPECT_TRUE(InLocalHand(clientOwn));
  EXPECT_EQ(0, gvars.gameOver);

  FillHands(pair);
  ExpectSameGame(pair);
  for (i32 side : {kHost, kClient}) {
    pair.Use(side);
    EXPECT_EQ(PS_NORMAL, gvars.playState) << side;
    EXPECT_EQ(6, gvars.hands[0].count);
    EXPECT_EQ(6, gvars.hands[1].count);
    // Of the 47 tiles in the main core two full hands have taken 12, leaving 35.
    EXPECT_EQ(47 - 12, gvars.mainCore.total);
    EXPECT_EQ(0, gvars.gameOver);
  }
}

TEST(NetFirstTiles, APickFromTheClientsOwnDealIsUndoneByTheHostsDeal) {
  // The second argument keeps the host's deal waiting in the client's inbox, so the client still
  // holds a deal of its own.
  NetTwoSides pair(16, false);
  pair.Use(kClient);
  ASSERT_GE(Pick(0), 0);  // before the host's deal has arrived
  tess::test::LogCapture log;
  pair.Use(kHost);
  const std::vector<u8> host = Image(gvars);
  // Brings the client's early pick to the host, which must keep its record unchanged because the
  // pick belongs to another deal.
  pair.Deliver(kHost);
  EXPECT_TRUE(log.Contains("Ignoring state snapshot of another deal"));
  EXPECT_EQ(host, Image(gvars));
  pair.Deliver(kClient);
  // The host's deal replaces the whole record, so the early pick is gone from the hand.
  EXPECT_EQ(0, gvars.hands[gvars.localPlayer].count);
  EXPECT_EQ(0, gvars.gameOver);
  ExpectSameGame(pair);
}

TEST(NetMessages, MalformedAndForeignMessagesAreRefused) {
  NetTwoSides pair(6);
  FillHands(pair);
  pair.Use(kClient);
  const std::vector<u8> before = Image(gvars);
  tess::test::LogCapture log;
  std::vector<u8> shortSnapshot(kSnapshotBytes - 1, 0);
  // Id 6 is the snapshot. One byte short of 3048 must be refused by length before any of it is
  // read as a record.
  EXPECT_FALSE(MessagesIncomingMessage(0, 6, shortSnapshot.data(), kSnapshotBytes - 1));
  EXPECT_TRUE(log.Contains("Problem in message [id = 6, len = 3047]"));
  u8 pos[kPlacingPosBytes] = {};
  // A held position is two 4-byte floats, so 7 bytes are one too few.
  EXPECT_FALSE(MessagesIncomingMessage(0, 4, pos, 7));
  EXPECT_FALSE(MessagesIncomingMessage(0, 3, nullptr, 0));
  EXPECT_TRUE(log.Contains("Unexpected message from opp 0: 3 (len:0)"));

  // A well-formed snapshot whose record fails the check changes nothing.
  GameVars bad = gvars;
  bad.gameType = 9;
  u8 msg[kSnapshotBytes];
  TessaronWriteSnapshot(SNAPSHOT_TILE_PLACED, &bad, msg);
  // The result speaks of the message's form, not of its record: a record that fails the check is
  // dropped, yet the call returns true.
  EXPECT_TRUE(MessagesIncomingMessage(0, 6, msg, kSnapshotBytes));
  EXPECT_TRUE(log.Contains("Ignoring invalid state snapshot [101]"));
  EXPECT_EQ(before, Image(gvars));
}

TEST(NetMessages, GameMessagesGoOnlyToTheOpponentsWithGameIds) {
  NetTwoSides pair(15);
  pair.Use(kClient);
  // Emptied so that the count at the end covers this test's own messages.
  pair.Side(kHost).inbox.clear();
  tess::test::LogCapture log;
  u8 payload[kPlacingPosBytes] = {};
  // Each side has one opponent, number 0, so number 1 is refused even with a valid id and length.
  EXPECT_FALSE(MessagesSendMessage(1, 4, payload, kPlacingPosBytes));
  EXPECT_TRUE(log.Contains("Invalid opp num 1: 4"));
  // Both the id and the opponent number are wrong here; the log line shows that the id is the one
  // complained of.
  EXPECT_FALSE(MessagesSendMessage(-1, 7, payload, kPlacingPosBytes));
  EXPECT_TRUE(log.Contains("Invalid msg id 7: -1"));
  EXPECT_TRUE(pair.Side(kHost).inbox.empty());
  EXPECT_TRUE(MessagesSendMessage(0, 4, payload, kPlacingPosBytes));
  // A request for the state is answered with a snapshot of code 11.
  EXPECT_TRUE(MessagesIncomingMessage(0, 5, nullptr, 0));
  // The two are the position sent above and the answer to the request; the refused sends left
  // nothing.
  ASSERT_EQ(2u, pair.Side(kHost).inbox.size());
  const tess::test::NetMessage& answer = pair.Side(kHost).inbox.back();
  EXPECT_EQ(6, answer.id);
  ASSERT_EQ(kSnapshotBytes, answer.payload.size());
  EXPECT_EQ(SNAPSHOT_ANSWER, EngByteReader(answer.payload.data(), 4).U32LE());
}

TEST(NetMessages, HeldPositionMovesOnlyForTheMoverAndOnlyToFinitePlaces) {
  NetTwoSides pair(7);
  FillHands(pair);
  pair.Use(kClient);
  struct Case {
    bool oppToMove;
    f32 x;
    f32 y;
    bool moves;
  };
  const Case cases[] = {
      {true, 1.25f, -3.5f, true},
      {false, 1.25f, -3.5f, false},
      {true, NAN, 0.0f, false},
      {true, 0.0f, INFINITY, false},
  };
  for (const Case& c : cases) {
    gvars.playerToMove = c.oppToMove ? gvars.oppPlayer : gvars.localPlayer;
    // Nine is a marker that no case sends, so an unchanged value shows that the message was
    // ignored.
    g_TessaronHeld = {9.0f, 9.0f};
    u8 payload[kPlacingPosBytes];
    EngByteWriter(payload, 4).F32BE(c.x);
    EngByteWriter(payload + 4, 4).F32BE(c.y);
    // An ignored position still counts as handled: true comes back in all four cases, and the held
    // place alone tells them apart.
    EXPECT_TRUE(MessagesIncomingMessage(0, 4, payload, kPlacingPosBytes));
    EXPECT_EQ(c.moves ? c.x : 9.0f, g_TessaronHeld.x);
  }
}

TEST(NetMessages, HeldPositionIsSentAtTheProfilesRateClampedToItsRange) {
  struct Case {
    u32 rate;
    f64 interval;
  };
  // The figures fit (102 - rate) / 100 with the rate kept within 1 to 101: 50 gives 0.52, 0 is
  // raised to 1 and gives 1.01, and 400 is lowered to 101 and gives 0.01.
  for (const Case& c : {Case{50, 0.52}, Case{99, 0.03}, Case{0, 1.01}, Case{101, 0.01},
                        Case{400, 0.01}}) {
    EXPECT_NEAR(c.interval, TessaronPlacingPosInterval(c.rate), 1e-9) << c.rate;
  }
  NetTwoSides pair(8);
  FillHands(pair);
  // Positions are sent by the side whose turn it is. Either record may be asked, since both agree
  // after FillHands.
  pair.Use(gvars.playerToMove == 0 ? kHost : kClient);
  const i32 other = 1 - pair.Live();
  gvars.playState = PS_HOLDING_TILE;
  g_TessaronHeld = {2.0f, 3.0f};
  UserProfile.sendRate = 50;
  pair.Side(other).inbox.clear();
  // At rate 50 the interval is 0.52. After the send at 10.0, 10.5 is too early and 10.53 is due;
  // the count then starts again, so 11.0 (0.47 later) waits and 11.1 (0.57 later) goes out.
  for (f64 t : {10.0, 10.2, 10.5, 10.53, 11.0, 11.1}) {
    g_EngMiscCurrentTime = t;
    TessaronSendPlacingPiecePos();
  }
  ASSERT_EQ(3u, pair.Side(other).inbox.size());  // at 10.0, 10.53 and 11.1
  const std::vector<u8>& p = pair.Side(other).inbox.back().payload;
  EXPECT_EQ(4, pair.Side(other).inbox.back().id);
  EXPECT_EQ(2.0f, EngByteReader(p.data(), 4).F32BE());
  EXPECT_EQ(3.0f, EngByteReader(p.data() + 4, 4).F32BE());
}

// Each action code's reaction on the receiver, in play state 2.
TEST(NetSnapshots, ReceiverReactsToEachCode) {
  struct Case {
    u32 code;
    bool oppToMove;
    std::vector<i32> sounds;  // -1: one of the stack sounds 24..26
    std::vector<bool> turnSounds;
  };
  // Codes 4, 5 and 10 are left out here and have tests of their own below. Code 14 stands for an
  // unknown one.
  const Case cases[] = {
      {0, false, {}, {false}},      {1, true, {-1}, {true}},     {1, false, {-1}, {false}},
      {2, false, {12}, {false}},    {3, false, {12}, {false}},   {6, false, {-1}, {false}},
      {7, false, {-1}, {false}},    {8, false, {12}, {false}},   {9, false, {}, {false}},
      {11, false, {}, {false}},     {12, false, {}, {false}},    {13, false, {}, {false}},
      {14, false, {}, {false}},
  };
  for (const Case& c : cases) {
    NetTwoSides pair(9);
    FillHands(pair);
    pair.Use(kClient);
    gvars.playerToMove = c.oppToMove ? gvars.oppPlayer : gvars.localPlayer;
    // The receiver expects the record as the peer keeps it, so the two seats are swapped.
    GameVars record = gvars;
    record.localPlayer = gvars.oppPlayer;
    record.oppPlayer = gvars.localPlayer;
    // A marker that differs from the receiver's own record, to show that the new one was
    // installed.
    record.wins[0] = 2;
    // Forgets the sounds and saves of FillHands, so that the counts below belong to this one
    // message.
    pair.Side(kClient).rec = {};
    tess::test::LogCapture log;
    u8 msg[kSnapshotBytes];
    TessaronWriteSnapshot(c.code, &record, msg);
    ASSERT_TRUE(MessagesIncomingMessage(0, 6, msg, kSnapshotBytes));
    // Every code's record is installed, an unknown one's too: only its reaction is refused,
    // after the record is in, and the game-over test and the save follow as for any code.
    EXPECT_EQ(2, gvars.wins[0]) << c.code;
    if (c.code == 14) {
      const std::vector<std::string> lines = log.Lines();
      const auto at = [&](const char* text) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
          return line.find(text) != std::string::npos;
        });
      };
      // A missing line is found at the end of the log, so this fails if the update was not logged.
      // If the refusal was not logged it would pass, which the check for the same text further
      // down catches.
      EXPECT_LT(at("Update from game vars"), at("Invalid type 14"));
    }
    tess::test::NetRecord& rec = pair.Side(kClient).rec;
    // Must stop the test on failure, because the loop reads as many sounds as the case lists.
    ASSERT_EQ(c.sounds.size(), rec.sounds.size()) << c.code;
    for (size_t i = 0; i < c.sounds.size(); i++) {
      if (c.sounds[i] < 0) {
        EXPECT_GE(rec.sounds[i], 24) << c.code;
        EXPECT_LE(rec.sounds[i], 26) << c.code;
      } else {
        EXPECT_EQ(c.sounds[i], rec.sounds[i]) << c.code;
      }
    }
    EXPECT_EQ(c.turnSounds, rec.turnSounds) << c.code;
    EXPECT_EQ(1u, rec.saves.size()) << c.code;
    EXPECT_EQ(c.code == 14, log.Contains("Invalid type 14"));
    EXPECT_EQ(0, gvars.gameOver) << c.code;
  }
}

// A stone the peer placed (code 5) is replayed: it closes nothing here, so its owner's note
// sounds (the opponent's notes are 34..40).
TEST(NetSnapshots, PeersStoneIsReplayedWithItsOwnersNote) {
  NetTwoSides pair(9);
  FillHands(pair);
  pair.Use(kClient);
  gvars.playerToMove = gvars.oppPlayer;
  GameVars record = gvars;
  record.localPlayer = gvars.oppPlayer;
  record.oppPlayer = gvars.localPlayer;
  // The peer's record has one stone moved from reserve to board, so the receiver can tell from the
  // difference which stone to replay.
  StonesRecord& stones = record.stones[gvars.oppPlayer];
  stones.inReserve = 2;
  stones.onBoard = 1;
  stones.board[0] = {-0.25f, 0.3f};  // on the start tile's top-left corner
  pair.Side(kClient).rec = {};
  u8 msg[kSnapshotBytes];
  TessaronWriteSnapshot(SNAPSHOT_STONE_PLACED, &record, msg);
  ASSERT_TRUE(MessagesIncomingMessage(0, 6, msg, kSnapshotBytes));
  const tess::test::NetRecord& rec = pair.Side(kClient).rec;
  ASSERT_EQ(1u, rec.sounds.size());
  EXPECT_GE(rec.sounds[0], 34);
  EXPECT_LE(rec.sounds[0], 40);
  EXPECT_EQ(1, gvars.stones[gvars.oppPlayer].onBoard);
  EXPECT_EQ(1u, rec.saves.size());
  EXPECT_EQ(0, gvars.gameOver);
}

TEST(NetSnapshots, PeersPlacementIsReplayedAndItsEndOfGameWordedHere) {
  NetTwoSides pair(14);
  FillHands(pair);
  // The deal decides who moves first, so the roles are read from the record instead of being fixed
  // to host and client.
  const i32 mover = pair.Side(kHost).vars.playerToMove == 0 ? kHost : kClient;
  const i32 watcher = 1 - mover;
  pair.Use(mover);
  ASSERT_TRUE(PlaceATile());
  pair.Side(watcher).rec = {};
  pair.Deliver(watcher);
  EXPECT_EQ(1, pair.Side(watcher).rec.connectionSounds);

  // The mover's side empties the main core: its end of the game goes out as code 10.
  pair.Use(mover);
  // Deals the tiles to the two cores in turn, n going up with each tile, so neither core has to
  // take them all.
  for (i32 p = 0, n = 0; p < kNumPiles; p++) {
    while (gvars.mainCore.piles[p].count > 0) {
      i32 t = StacksRemovePiece(&gvars.mainCore, nullptr, p, 0);
      StacksAddPieceToCore(&gvars.cores[n++ % 2], nullptr, -1, t);
    }
  }
  TessaronCheckForGameOver(false);
  ASSERT_EQ(1, gvars.gameOver);
  // Taken after the mover has counted the result. The watcher must end with the same numbers, so
  // counting the game a second time would show.
  const i32 wins[2] = {gvars.wins[0], gvars.wins[1]};
  pair.Side(watcher).rec = {};
  TessaronEndOfGameReset();  // each program counts its own result; here both share the module
  pair.Deliver(watcher);
  EXPECT_EQ(1, gvars.gameOver);
  EXPECT_EQ(1, gvars.resultCounted[gvars.localPlayer]);
  EXPECT_EQ(wins[0], gvars.wins[0]);
  EXPECT_EQ(wins[1], gvars.wins[1]);
  EXPECT_EQ(0, strncmp(g_TessaronResultText, "Game Over - ", 12)) << g_TessaronResultText;
  const std::vector<i32>& sounds = pair.Side(watcher).rec.sounds;
  // Exactly one end-of-game sound is expected; any of the three will do, since the winner depends
  // on the deal.
  EXPECT_EQ(1, std::count_if(sounds.begin(), sounds.end(), [](i32 s) { return s == 8 || s == 9 || s == 10; }));
  EXPECT_TRUE(pair.Side(watcher).rec.saves.empty());  // a finished game is not saved
}

TEST(NetSnapshots, PlacementReachesThePeerWhichKeepsItsSeatsRotationsAndCountedResult) {
  NetTwoSides pair(10);
  FillHands(pair);
  const i32 mover = pair.Side(kHost).vars.playerToMove == 0 ? kHost : kClient;
  const i32 watcher = 1 - mover;
  pair.Use(watcher);
  const i32 handTile = gvars.hands[gvars.localPlayer].tile[0];
  // Turns a tile in the watcher's own hand without telling the mover, whose snapshot therefore
  // carries the old rotation.
  PiecesRotatePiece(handTile, 1);
  const i8 rotation = gvars.pieces[handTile].rotation;
  // A second marker that the mover's record does not carry; installing the snapshot must not wipe
  // it.
  gvars.resultCounted[gvars.localPlayer] = 1;
  const i8 seat = gvars.localPlayer;

  pair.Use(mover);
  ASSERT_TRUE(PlaceATile());
  pair.DeliverAll();
  pair.Use(watcher);
  EXPECT_EQ(seat, gvars.localPlayer);
  EXPECT_EQ(rotation, gvars.pieces[handTile].rotation);
  EXPECT_EQ(1, gvars.resultCounted[gvars.localPlayer]);
  EXPECT_EQ(0, gvars.gameOver);
  std::vector<u8> a = Image(pair.Side(mover).vars);
  std::vector<u8> b = Image(gvars);
  // Bytes 16 to 2319 hold the board, and the tile records follow at 2320. Those are left out
  // because the rotation set above differs between the sides.
  EXPECT_EQ(0, memcmp(a.data() + 16, b.data() + 16, 2304));  // the same board
}

TEST(NetSnapshots, AProblemFoundOnOneSideAbortsTheGameOnBoth) {
  NetTwoSides pair(11);
  FillHands(pair);
  // The host's record claims a tile of the client's hand for the main core's place on the
  // board: the client finds that its hand disagrees.
  pair.Use(kHost);
  GameVars record = gvars;
  const i32 clientTile = record.hands[1].tile[0];
  // The last tile fills the gap in slot 0 and the count drops to 5, so the hand has no hole and
  // still holds each tile once.
  record.hands[1].tile[0] = record.hands[1].tile[5];
  record.hands[1].count = 5;
  // Location, pile and total are changed together, so the record agrees with itself and the fault
  // shows only against the client's own hand.
  record.pieces[clientTile].location = LOC_MAIN_CORE;
  StackPile& pile = record.mainCore.piles[0];
  // A pile holds at most 8 tiles; this makes sure there is room before one more is written.
  ASSERT_LT(pile.count, 8);
  pile.tile[pile.count++] = static_cast<i8>(clientTile);
  record.mainCore.total++;
  pair.Use(kClient);
  pair.Side(kClient).rec = {};
  pair.Side(kHost).rec = {};
  tess::test::LogCapture log;
  u8 msg[kSnapshotBytes];
  TessaronWriteSnapshot(SNAPSHOT_TILE_MOVED, &record, msg);
  ASSERT_TRUE(MessagesIncomingMessage(0, 6, msg, kSnapshotBytes));
  EXPECT_TRUE(log.Contains("Piece problem"));
  // Four stands for an aborted game, as against 1 for a finished one and 2 for a problem found.
  EXPECT_EQ(4, gvars.gameOver);
  tess::test::NetRecord& client = pair.Side(kClient).rec;
  EXPECT_EQ(1u, client.popups.size());
  EXPECT_EQ(1, client.preGame);
  EXPECT_EQ(1, client.resets);
  ASSERT_EQ(1u, pair.Side(kHost).inbox.size());  // the client's code 10
  EXPECT_EQ(SNAPSHOT_GAME_ENDED,
            EngByteReader(pair.Side(kHost).inbox.front().payload.data(), 4).U32LE());

  pair.Deliver(kHost);
  EXPECT_EQ(4, gvars.gameOver);
  tess::test::NetRecord& host = pair.Side(kHost).rec;
  EXPECT_EQ(1u, host.popups.size());
  EXPECT_EQ(1, host.preGame);
  EXPECT_TRUE(pair.Side(kClient).inbox.empty());  // the host does not answer
  EXPECT_TRUE(host.saves.empty());

  // Had the host found a problem at the same time, its code 10 changes nothing any more.
  pair.Use(kHost);
  // Built from the host's record with the state a side has when it found the problem itself, so it
  // differs from the 4 the client already holds.
  GameVars late = gvars;
  late.gameOver = 2;
  TessaronWriteSnapshot(SNAPSHOT_GAME_ENDED, &late, msg);
  pair.Use(kClient);
  ASSERT_TRUE(MessagesIncomingMessage(0, 6, msg, kSnapshotBytes));
  EXPECT_EQ(4, gvars.gameOver);
  // Still the one popup from the first abort: a game that is over is not ended again.
  EXPECT_EQ(1u, pair.Side(kClient).rec.popups.size());
}

TEST(NetSavedGames, SavedAfterAMoveThenConvertedVerifiedAndResumed) {
  NetTwoSides pair(12);
  FillHands(pair);
  snprintf(UserProfile.name, sizeof(UserProfile.name), "%s", "Alice");
  const i32 mover = pair.Side(kHost).vars.playerToMove == 0 ? kHost : kClient;
  pair.Use(mover);
  // Drops the saves made before the move, so that the last one is the save made by PlaceATile.
  pair.Side(mover).rec = {};
  ASSERT_TRUE(PlaceATile());
  ASSERT_FALSE(pair.Side(mover).rec.saves.empty());
  std::vector<u8> data = pair.Side(mover).rec.saves.back();
  ASSERT_EQ(kSavedGameBytes, data.size());
  EXPECT_EQ(mover == kHost, TessaronSavedGameByHost(data.data()));
  EXPECT_EQ(gvars.localPlayer, TessaronSavedGameLocalPlayer(data.data()));
  EXPECT_TRUE(TessaronMpVerifySavedGameOkCB(data.data(), kSavedGameBytes));
  const GameVars saved = gvars;

  std::vector<u8> net = data;
  ASSERT_TRUE(TessaronMpConvertSavedGameCB(net.data(), kSavedGameBytes, true));
  // Without this the round trip would also pass for a conversion that does nothing.
  EXPECT_NE(data, net);
  ASSERT_TRUE(TessaronMpConvertSavedGameCB(net.data(), kSavedGameBytes, false));
  EXPECT_EQ(data, net);
  EXPECT_FALSE(TessaronMpConvertSavedGameCB(net.data(), kSavedGameBytes - 1, true));

  {
    tess::test::LogCapture log;
    std::vector<u8> wrong = data;
    // The version is the float in the first four bytes; any other value must be refused before the
    // record is looked at.
    EngByteWriter(wrong.data(), 4).F32LE(1.5f);
    EXPECT_FALSE(TessaronMpVerifySavedGameOkCB(wrong.data(), kSavedGameBytes));
    EXPECT_TRUE(log.Contains("Invalid version"));
    wrong = data;
    // The record starts at byte 22 and the game type lies 4 bytes into it, so this is byte 26 of
    // the saved data.
    wrong[22 + 4] = 7;  // gameType 7
    EXPECT_FALSE(TessaronMpVerifySavedGameOkCB(wrong.data(), kSavedGameBytes));
    EXPECT_TRUE(log.Contains("GameVars not ok [101]"));
    EXPECT_FALSE(TessaronMpVerifySavedGameOkCB(data.data(), kSavedGameBytes + 1));
    // The last argument asks for a check without a start, and it must refuse the same data as the
    // verification does.
    EXPECT_FALSE(TessaronMpStartGameFromSavedGameCB(true, wrong.data(), kSavedGameBytes, true));
    // The saver's seat chooses the seats on resume: one outside 0..1 is refused.
    wrong = data;
    // Byte 21 is the saver's seat, the last byte of the head.
    wrong[21] = 7;
    EXPECT_FALSE(TessaronMpStartGameFromSavedGameCB(false, wrong.data(), kSavedGameBytes, true));
    EXPECT_TRUE(log.Contains("Invalid saved seat 7"));
  }

  // The check alone changes nothing; the resume installs the saved game and tells the peer.
  gvars.gameType = GAME_IDLE;
  const std::vector<u8> before = Image(gvars);
  EXPECT_TRUE(TessaronMpStartGameFromSavedGameCB(true, data.data(), kSavedGameBytes, true));
  EXPECT_EQ(before, Image(gvars));
  const i32 other = 1 - mover;
  pair.Side(other).inbox.clear();
  ASSERT_TRUE(TessaronMpStartGameFromSavedGameCB(true, data.data(), kSavedGameBytes, false));
  EXPECT_EQ(GAME_NETWORK, gvars.gameType);
  EXPECT_EQ(saved.localPlayer, gvars.localPlayer);
  std::vector<u8> a = Image(saved);
  std::vector<u8> b = Image(gvars);
  // The first 16 bytes hold the seats and the game type, which are checked by name above; the rest
  // must match the saved game byte for byte.
  EXPECT_EQ(0, memcmp(a.data() + 16, b.data() + 16, kGameVarsBytes - 16));
  ASSERT_EQ(1u, pair.Side(other).inbox.size());
  EXPECT_EQ(SNAPSHOT_RESUMED,
            EngByteReader(pair.Side(other).inbox.back().payload.data(), 4).U32LE());
}

TEST(NetSavedGames, ResumeSeatsFollowWhoSavedNotTheNames) {
  struct Case {
    bool expectOwn;
    i8 savedLocal;
    const char* saver;
    i8 local;
    const char* log;
  };
  // With the flag true the saved seat is kept, with false it is turned round: seat 1 saved by the
  // opponent puts us on 1 - 1 = 0. In the last two rows the name contradicts the flag, which adds
  // a log line but does not change the seat.
  const Case cases[] = {
      {true, 1, "Alice", 1, "Saved by us:"},
      {false, 1, "Bob", 0, "Saved by opp:"},
      {true, 0, "Alice", 0, "Saved by us:"},
      {false, 0, "Bob", 1, "Saved by opp:"},
      // Both players carry the same name: the pre-game's flag still decides.
      {false, 1, "Alice", 0, "Local saved game"},
      {true, 1, "Bob", 1, "Not local saved game"},
  };
  for (const Case& c : cases) {
    NetTwoSides pair(13);
    FillHands(pair);
    pair.Use(kHost);
    snprintf(UserProfile.name, sizeof(UserProfile.name), "%s", "Alice");
    MpSavedGameData data;
    // The host flag is true in all cases, so the seats cannot be following it.
    TessaronWriteSavedGame(kSavedGameVersion, true, c.saver, c.savedLocal, &gvars, &data);
    tess::test::LogCapture log;
    ASSERT_TRUE(TessaronMpStartGameFromSavedGameCB(c.expectOwn, data.bytes, kSavedGameBytes, false));
    EXPECT_EQ(c.local, gvars.localPlayer) << c.saver << c.expectOwn;
    EXPECT_EQ(1 - c.local, gvars.oppPlayer);
    EXPECT_TRUE(log.Contains(c.log)) << c.log;
    EXPECT_EQ(0, gvars.gameOver);
  }
}

// What the real start would refuse or abort on, the check-only start and the verification
// refuse first: the saved record must be a network game still being played.
TEST(NetSavedGames, TheCheckOnlyStartRefusesWhatTheStartWouldAbortOn) {
  struct Case {
    const char* what;
    i32 gameType;
    i8 gameOver;
    const char* log;
  };
  // The first two rows fail on the kind of game; the other three are network games with a nonzero
  // gameOver, whose value must appear in the log.
  const Case cases[] = {
      {"a game against the computer", GAME_COMPUTER, 0, "Unexpected game state 4"},
      {"no game", GAME_NONE, 0, "Unexpected game state 0"},
      {"a problem found by its saver", GAME_NETWORK, 2, "Saved game is over [2]"},
      {"an aborted game", GAME_NETWORK, 4, "Saved game is over [4]"},
      {"a finished game", GAME_NETWORK, 1, "Saved game is over [1]"},
  };
  for (const Case& c : cases) {
    NetTwoSides pair(13);
    FillHands(pair);
    pair.Use(kHost);
    GameVars record = gvars;
    record.gameType = c.gameType;
    // Set in the copy, so the live game stays in play and a refusal cannot come from its state.
    record.gameOver = c.gameOver;
    MpSavedGameData data;
    TessaronWriteSavedGame(kSavedGameVersion, true, "Alice", gvars.localPlayer, &record, &data);
    tess::test::LogCapture log;
    EXPECT_FALSE(TessaronMpVerifySavedGameOkCB(data.bytes, kSavedGameBytes)) << c.what;
    EXPECT_FALSE(TessaronMpStartGameFromSavedGameCB(true, data.bytes, kSavedGameBytes, true))
        << c.what;
    EXPECT_TRUE(log.Contains(c.log)) << c.what;
    // The real start refuses it the same way, before anything changes.
    const std::vector<u8> before = Image(gvars);
    EXPECT_FALSE(TessaronMpStartGameFromSavedGameCB(true, data.bytes, kSavedGameBytes, false));
    EXPECT_EQ(before, Image(gvars)) << c.what;
    // FillHands left this inbox empty, so anything in it would be a snapshot sent by a start that
    // should have been refused.
    EXPECT_TRUE(pair.Side(kClient).inbox.empty()) << c.what;
  }
}

}  // namespace
