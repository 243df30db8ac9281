// The pre-game exchange: its records' byte images, its messages on the wire, the exchange to
// the start of the game between a host and a client, and the records it refuses.
#include <cstring>

#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngClock.h"
#include "Tests/Multiplayer/PreGame/MpPreGameFixture.h"
#include "Tests/Support/LossRelay.h"
#include "Tests/Support/MpLinkFixture.h"

using namespace mptest;

namespace {

// Game details of version 1.6 for two players, Alice the server.
GameDetails TwoPlayerDetails() {
  // The second player's record stays zeroed, for the tests to fill in as they need. The version is
  // held as an integer, 1.6 times 100000.
  GameDetails details{};
  details.version = 160000;
  details.one = 1;
  details.players = 2;
  details.player[0] = Player(0, 101, "Alice", 12);
  return details;
}

std::vector<u8> Image(const pl_vars& p) {
  std::vector<u8> out(MP_PL_VARS_SIZE);
  MpPreGamePlayerVarsToNetOrder(&p, out.data());
  return out;
}

std::vector<u8> Image(const GameDetails& d) {
  std::vector<u8> out(MP_GAME_DETAILS_SIZE);
  MpPreGameGameDetailsToNetOrder(&d, out.data());
  return out;
}

}  // namespace

// Pins the record's layout byte by byte. Numbers of two bytes go high byte first, so user id
// 0x1234 is stored as 12 34 at offset 10, and player number -1 becomes the single byte FF.
TEST(PreGameRecords, PlayerRecordByteImage) {
  pl_vars p = Player(-1, 0x1234, "Bob", 0x00DD);
  p.serverOwn = 1;
  p.inMenu = 1;
  p.lacks[0] = 1;
  p.lacks[4] = 1;
  p.wins = 3;
  p.starter = 7;
  p.startPressed = 1;
  const std::vector<u8> image = Image(p);
  struct Field {
    size_t offset;
    std::vector<u8> bytes;
  };
  const Field fields[] = {
      {0, {0xFF, 1, 1, 1}},     {4, {1, 0, 0, 0, 1, 0}}, {10, {0x12, 0x34}},
      {12, {'B', 'o', 'b', 0}}, {76, {0x00, 0xDD}},      {78, {'W', 3, 0, 0, 0, 0}},
      {84, {7, 1, 0, 0}},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.offset);
    EXPECT_EQ(std::vector<u8>(image.begin() + f.offset, image.begin() + f.offset + f.bytes.size()),
              f.bytes);
  }
  // Reading the image back and writing it again must give the same bytes, which also covers the
  // offsets missing from the table.
  pl_vars back{};
  ASSERT_TRUE(MpPreGamePlayerVarsFromNetOrder(image.data(), &back));
  EXPECT_EQ(Image(back), image);
}

TEST(PreGameRecords, GameDetailsByteImage) {
  GameDetails d{};
  // 1.6 becomes 160000, which is hexadecimal 00027100, hence the leading bytes 00 02 71 00
  // expected below.
  d.version = static_cast<i32>(1.6f * 100000.0f);
  d.one = 1;
  d.players = 2;
  d.player[0] = Player(0, 0x0101, "Alice", 12);
  d.player[1] = Player(1, 0x0202, "Bob", 34);
  d.starter = 1;
  const std::vector<u8> image = Image(d);
  EXPECT_EQ(std::vector<u8>(image.begin(), image.begin() + 9),
            (std::vector<u8>{0x00, 0x02, 0x71, 0x00, 1, 0, 0, 0, 2}));
  // The player records follow a 12-byte head at 88 bytes apiece: the first at 12, the second at
  // 100. Five of them end at 12 + 5 * 88 = 452, which is where the starter is stored.
  EXPECT_EQ(std::vector<u8>(image.begin() + 12, image.begin() + 12 + 88), Image(d.player[0]));
  EXPECT_EQ(std::vector<u8>(image.begin() + 100, image.begin() + 100 + 88), Image(d.player[1]));
  EXPECT_EQ(image[452], 1);
  EXPECT_EQ(image[455], 0);
  GameDetails back{};
  ASSERT_TRUE(MpPreGameGameDetailsFromNetOrder(image.data(), &back));
  EXPECT_EQ(Image(back), image);
}

TEST_F(PreGameTest, BothSidesReachTheStartWithEachOthersDetails) {
  StartLink();
  DriveExchange(true);
  ASSERT_TRUE(Pump([this] { return server.started && client.started; }, 2000, 0.05));
  // The extra rounds give a repeated start the chance to happen, so the counts of exactly 1 mean
  // something.
  Settle(20, 0.05);
  EXPECT_EQ(server.started, 1);
  EXPECT_EQ(server.startedAs, 1);
  EXPECT_EQ(client.started, 1);
  EXPECT_EQ(client.startedAs, 0);

  server.Use();
  // The getters answer for the current side, so the host is asked about player 1 here, and the
  // client about player 0 after the switch.
  const pl_vars* bob = MpPreGameGetPlayerVars(1);
  ASSERT_NE(bob, nullptr);
  EXPECT_STREQ(bob->name, "Bob");
  EXPECT_EQ(bob->userId, 202);
  EXPECT_EQ(bob->country, 34);
  // The host's settings began with starter 1, and both the host's record of Bob and the client's
  // copy of the game details must show it.
  EXPECT_EQ(bob->starter, 1);
  client.Use();
  EXPECT_EQ(MpPreGameGetLocalPlayerNum(), 1);
  const pl_vars* alice = MpPreGameGetPlayerVars(0);
  ASSERT_NE(alice, nullptr);
  EXPECT_STREQ(alice->name, "Alice");
  EXPECT_EQ(alice->userId, 101);
  EXPECT_EQ(alice->country, 12);
  EXPECT_EQ(MpPreGameGetGameDetails()->starter, 1);
  EXPECT_EQ(Status(client), "Waiting for others to press the start button...");
  EXPECT_TRUE(server.dataCorruption.empty());
  EXPECT_TRUE(client.dataCorruption.empty());
}

// One press must not be enough. The host presses alone and waits through 100 rounds without either
// game starting, then the client's press releases both.
TEST_F(PreGameTest, TheStartWaitsForEveryPlayer) {
  ASSERT_TRUE(LinkUntilStartIsOffered());
  server.Use();
  ASSERT_TRUE(MpPreGamePressStart());
  Settle(100, 0.05);
  EXPECT_EQ(Status(server), "Waiting for others to press the start button...");
  EXPECT_EQ(server.started + client.started, 0);
  client.Use();
  ASSERT_TRUE(MpPreGamePressStart());
  ASSERT_TRUE(Pump([this] { return server.started && client.started; }, 200, 0.05));
}

TEST_F(PreGameTest, VersionsMustNearlyAgree) {
  struct Case {
    f32 clientVersion;
    bool agree;
  };
  // A difference of 0.0005 still counts as the same version, while 0.01 does not.
  for (const Case& c : {Case{1.6005f, true}, Case{1.61f, false}}) {
    SCOPED_TRACE(c.clientVersion);
    // The start counters live in the sides and outlast a link, so a start from the first case
    // would otherwise satisfy the second.
    server.started = client.started = 0;
    StartLink(1.6f, c.clientVersion);
    DriveExchange(true);
    // Waiting for either outcome, a mismatch on both sides or a start on both, lets a wrong one
    // fail at the checks below instead of running into the round limit.
    const bool ended = Pump(
        [this] {
          server.Use();
          // The host's answer is kept before the client becomes current, because the same call
          // then reports for the client.
          const bool serverMismatch = MpPreGameIsVersionMismatch();
          client.Use();
          return (serverMismatch && MpPreGameIsVersionMismatch()) ||
                 (server.started && client.started);
        },
        2000, 0.05);
    ASSERT_TRUE(ended);
    if (c.agree) {
      EXPECT_EQ(server.started, 1);
      EXPECT_EQ(client.started, 1);
    } else {
      // A refused link must stay refused, so further rounds run before the start counts are
      // checked.
      Settle(100, 0.05);
      EXPECT_TRUE(log.Contains("Incoming version (1.600000) != as our version (1.610000)"));
      EXPECT_EQ(Status(server), "Version incompatability with one of the opponents");
      EXPECT_EQ(Status(client), "Version incompatability with one of the opponents");
      EXPECT_EQ(server.started + client.started, 0);
    }
    // Both systems are shut down so that the next case can connect from the beginning. The
    // shutdown acts on the current side, which is why each is selected first.
    for (Side* side : {&client, &server}) {
      side->Use();
      MpSystemMainShutdown();
    }
  }
}

TEST_F(PreGameTest, MessagesOnTheWire) {
  // No per-round function is set after this, so the rounds drive no exchange of their own and a
  // capture holds just the message under test.
  StartLink();
  struct Case {
    const char* what;
    bool fromServer;
    std::function<void()> send;
    i32 id;
    u32 len;
  };
  const Case cases[] = {
      {"waiting for you", true, [] { MpPreGameSendWaitingOppInMenuToPlayer(1); }, 97, 0},
      {"need details", true, [] { MpPreGameSendNeedDetailsRequestToPlayer(1); }, 91, 0},
      {"game details", true, [] { MpPreGameSendGameDetailsToPlayer(1); }, 93, 456},
      {"in menu", false, [] { MpPreGameSendOppInMenuMessageToServer(); }, 96, 0},
      {"waiting for server", false, [] { MpPreGameSendWaitingForServerMessageToServer(); }, 95, 0},
      {"my details", false, [] { MpPreGameSendOurDetailsToServer(); }, 92, 88},
  };
  // Messages are sent from the side named by the case and recorded on the other. The envelope adds
  // two bytes, a 0 and the id, so the 456 bytes of game details arrive as 458.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Packet> got =
        Capture(c.fromServer ? client : server, c.fromServer ? server : client, c.send, 1);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].bytes.size(), c.len + 2);
    EXPECT_EQ(got[0].bytes[0], 0);
    EXPECT_EQ(got[0].bytes[1], c.id);
    if (c.id == 93) {
      server.Use();
      // The client must receive exactly the image of the details the host holds at this moment.
      std::vector<u8> expected = Image(*MpPreGameGetGameDetails());
      EXPECT_EQ(std::vector<u8>(got[0].bytes.begin() + 2, got[0].bytes.end()), expected);
      EXPECT_EQ(got[0].bytes[2 + 12 + 10], 0);  // Alice's user id 101, network order
      EXPECT_EQ(got[0].bytes[2 + 12 + 11], 101);
    }
    if (c.id == 92) {
      // Skips the envelope, so the offsets below are those of the player record: number at 0, user
      // id at 10, name at 12, country at 76.
      const u8* rec = got[0].bytes.data() + 2;
      EXPECT_EQ(static_cast<i8>(rec[0]), -1);  // not known yet
      EXPECT_EQ(rec[1], 0);
      EXPECT_EQ(rec[2], 1);  // in the screen
      EXPECT_EQ(rec[3], 1);
      EXPECT_EQ(rec[4], 1);  // lacks the server's details
      EXPECT_EQ((std::vector<u8>(rec + 10, rec + 16)), (std::vector<u8>{0, 202, 'B', 'o', 'b', 0}));
      EXPECT_EQ((std::vector<u8>(rec + 76, rec + 79)), (std::vector<u8>{0, 34, 'W'}));
    }
  }
  // Answers: 95 is answered with 94; a 93 of another version with 84.
  std::vector<Packet> got = Capture(
      client, client, [] { MpPreGameSendWaitingForServerMessageToServer(); }, 1);
  // With the client as both receiver and sender, its question goes out to a host that still
  // listens normally, and the recorded packet is the host's reply.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, (std::vector<u8>{0, 94}));
  // The host's own details with just the version changed to 1.7 are handed directly to the client,
  // so the version is the one thing it can object to. The host's side records the objection.
  server.Use();
  GameDetails other = *MpPreGameGetGameDetails();
  other.version = 170000;
  const std::vector<u8> image = Image(other);
  got = Capture(
      server, client, [&] { MpPreGameIncomingMessage(0, 93, image.data(), 456); }, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, (std::vector<u8>{0, 84}));

  // Start pressed: a client tells the server with 90, the server sends its game details.
  client.pregame.localPlayer = 1;
  client.pregame.details.player[1].inMenu = 1;
  client.pregame.details.player[1].detailsOk = 1;
  got = Capture(
      server, client, [] { EXPECT_TRUE(MpPreGamePressStart()); }, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, (std::vector<u8>{0, 90}));
  got = Capture(
      client, server, [] { EXPECT_TRUE(MpPreGamePressStart()); }, 1);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].bytes.size(), 2u + MP_GAME_DETAILS_SIZE);
  EXPECT_EQ(got[0].bytes[1], 93);
  // The index is 2 for the envelope, 12 for the head of the details and 85 for the pressed flag
  // within player 0's record, so byte 99 of the packet.
  EXPECT_EQ(got[0].bytes[2 + 12 + 85], 1);  // the server's own start pressed
}

// The host's request is fed to the client directly, and the answers are recorded at the host. The
// first request is answered at once, one 1.875 s later is ignored, and one a further 0.125 s later
// is answered again.
TEST_F(PreGameTest, AClientAnswersADetailsRequestAtMostEveryTwoSeconds) {
  StartLink();
  struct Step {
    f64 after;
    size_t answers;
  };
  size_t total = 0;
  // Both waits are exact in binary and add up to exactly 2.0, so the limit itself is tested
  // without a rounding error deciding the result.
  for (const Step& s : {Step{0.0, 1}, Step{1.875, 0}, Step{0.125, 1}}) {
    AdvanceClock(s.after);
    std::vector<Packet> got = Capture(
        server, client, [] { MpPreGameIncomingMessage(0, 91, nullptr, 0); }, s.answers);
    total += s.answers;
    size_t details = 0;
    // Packets with other ids are left out of the count, and the size check keeps the id from being
    // read out of a packet too short to have one.
    for (const Packet& p : got) details += p.bytes.size() > 1 && p.bytes[1] == 92;
    EXPECT_EQ(details, s.answers) << "after " << s.after;
  }
  EXPECT_EQ(total, 2u);
}

namespace {

// One change to an otherwise good payload, which may alter its length too, and whether the result
// must still be accepted.
struct Mutation {
  const char* what;
  bool accepted;
  std::function<void(std::vector<u8>&)> change;
};

// The changed record arrives on a pre-game started afresh; true when it was refused.
bool ArriveChanged(tess::test::LogCapture& log, i32 id, const std::vector<u8>& good,
                   const Mutation& c) {
  // Starting afresh keeps a record accepted in an earlier case from passing for the result of this
  // one. The log is cleared for the same reason.
  MpPreGameInit();
  log.Clear();
  // The change is made to a copy, since the good payload serves all the cases.
  std::vector<u8> payload = good;
  c.change(payload);
  Arrive(id, payload);
  // The length in the logged line is that of the changed payload: a player record cut by one byte
  // is reported with 87, not 88.
  return log.Contains("Problem in message [id = " + std::to_string(id) +
                      ", len = " + std::to_string(payload.size()) + "]");
}

}  // namespace

TEST_F(PreGameTest, AServerRefusesMalformedPlayerDetails) {
  Prepare(server, 1.6f);
  server.screenShown = false;
  MpPreGameStartAsServer(1, false);
  // Number -1 is what a client sends before it knows its own. The host files the record under 1
  // and accepts either of the two, but not 2.
  const std::vector<u8> good = Image(Player(-1, 202, "Bob", 34));
  // The changes work on fixed offsets. The name fills bytes 12 to 75, so 64 letters leave it
  // without a terminator. The country is in bytes 76 and 77, high byte first, so changing byte 77
  // alone turns 34 into 221, the last one accepted, or 222, the first one refused.
  const Mutation cases[] = {
      {"a good record", true, [](std::vector<u8>&) {}},
      {"its own number", true, [](std::vector<u8>& b) { b[0] = 1; }},
      {"the last country", true, [](std::vector<u8>& b) { b[77] = 221; }},
      {"short", false, [](std::vector<u8>& b) { b.pop_back(); }},
      {"long", false, [](std::vector<u8>& b) { b.push_back(0); }},
      {"name not terminated", false, [](std::vector<u8>& b) { memset(b.data() + 12, 'A', 64); }},
      {"empty name", false, [](std::vector<u8>& b) { b[12] = 0; }},
      {"country 222", false, [](std::vector<u8>& b) { b[77] = 222; }},
      {"country -1", false, [](std::vector<u8>& b) { b[76] = b[77] = 0xFF; }},
      {"another player's number", false, [](std::vector<u8>& b) { b[0] = 2; }},
  };
  for (const Mutation& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ArriveChanged(log, MP_PG_MY_DETAILS, good, c), !c.accepted);
    // A refused record must leave no trace: the slot keeps number 1, with an empty name and its
    // details not accepted.
    const pl_vars* rec = MpPreGameGetPlayerVars(1);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->playerNum, 1);
    EXPECT_EQ(rec->detailsOk, c.accepted ? 1 : 0);
    EXPECT_STREQ(rec->name, c.accepted ? "Bob" : "");
  }
  // Refusing a record is handled within the pre-game and does not reach the game's data corruption
  // hook.
  EXPECT_TRUE(server.dataCorruption.empty());
}

TEST_F(PreGameTest, AClientRefusesMalformedGameDetails) {
  StartClientAlone();
  GameDetails details = TwoPlayerDetails();
  // Bob's record carries the client's own name and user id, and once the details are accepted the
  // client's number is 1.
  details.player[1] = Player(1, 202, "Bob", 34);
  details.player[2].playerNum = 2;
  details.starter = 1;
  const std::vector<u8> good = Image(details);
  // The player count is byte 8 and may be 2 to 5. The server's name starts at 12 + 12 = 24, and
  // that of the last record at 12 + 4 * 88 + 12 = 376. The last one is checked even though only
  // two players take part.
  const Mutation cases[] = {
      {"good details", true, [](std::vector<u8>&) {}},
      {"five players", true, [](std::vector<u8>& b) { b[8] = 5; }},
      {"short", false, [](std::vector<u8>& b) { b.pop_back(); }},
      {"long", false, [](std::vector<u8>& b) { b.push_back(0); }},
      {"one player", false, [](std::vector<u8>& b) { b[8] = 1; }},
      {"six players", false, [](std::vector<u8>& b) { b[8] = 6; }},
      {"the server's name not terminated", false,
       [](std::vector<u8>& b) { memset(b.data() + 24, 'A', 64); }},
      {"an unused name not terminated", false,
       [](std::vector<u8>& b) { memset(b.data() + 12 + 4 * 88 + 12, 'A', 64); }},
  };
  for (const Mutation& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ArriveChanged(log, MP_PG_GAME_DETAILS, good, c), !c.accepted);
    // After a refusal the client still has no number and cannot look up the host's record, so
    // nothing of the bad details was kept.
    EXPECT_EQ(MpPreGameGetLocalPlayerNum(), c.accepted ? 1 : -1);
    EXPECT_EQ(MpPreGameGetPlayerVars(0) != nullptr, c.accepted);
  }
  EXPECT_TRUE(client.dataCorruption.empty());
}

TEST_F(PreGameTest, AClientIsNeverTakenForTheServersOwnRecord) {
  client.name = "Alice";  // the same profile on both machines
  client.userId = 101;
  StartClientAlone();
  GameDetails details = TwoPlayerDetails();
  // The second record has a number but no name or user id, so the host's record is the one that
  // matches the client's profile. The client must stay without a number instead of taking 0.
  details.player[1].playerNum = 1;
  Arrive(MP_PG_GAME_DETAILS, Image(details));
  EXPECT_EQ(MpPreGameGetLocalPlayerNum(), -1);
}

TEST_F(PreGameTest, ALostLinkEndsThePreGameOnTheOtherSide) {
  StartLink();
  DriveExchange(false);
  // Lets the exchange get under way without a press, so the link breaks during the pre-game and
  // not after a start.
  Settle(40, 0.05);
  client.Use();
  MpSystemMainShutdown();  // the client's player quits
  ASSERT_TRUE(Pump([this] { return server.connectionLost == 1; }, 400, 0.05));
  server.Use();
  // Losing its opponent has also shut down the host's own multiplayer system, and its game has not
  // started.
  EXPECT_FALSE(MpSystemMainIsInit());
  EXPECT_EQ(server.started, 0);
}

TEST_F(PreGameTest, AnnouncementsAreAnsweredOnlyFromTheScreen) {
  StartLink();
  // The link stays up while the client's screen flag is off, so a missing answer comes from the
  // flag and not from the connection.
  client.screenShown = false;
  std::vector<Packet> got = Capture(
      client, server, [] { MpPreGameSendWaitingOppInMenuToPlayer(1); }, 1);
  ASSERT_EQ(got.size(), 1u);  // the 97 itself
  got = Capture(
      server, server, [] { MpPreGameSendWaitingOppInMenuToPlayer(1); }, 0);
  EXPECT_TRUE(got.empty());  // no 96 from a client that is not in the screen
  // With the flag back on, the same message now brings exactly one 96, which shows that the
  // silence before was not a lost message.
  client.screenShown = true;
  got = Capture(
      server, server, [] { MpPreGameSendWaitingOppInMenuToPlayer(1); }, 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes, (std::vector<u8>{0, 96}));
}

TEST_F(PreGameTest, APeerThatEndsTheGameIsReported) {
  Prepare(client, 1.6f);
  MpPreGameStartAsClient(false);
  // Players 0 and 1 are passed on to the game. Number 2 is logged as invalid and dropped, without
  // a report of corrupt data.
  for (u8 player : {u8{0}, u8{1}, u8{2}}) Arrive(MP_PG_PLAYER_ENDED, {player});
  EXPECT_EQ(client.playersEnded, (std::vector<i32>{0, 1}));
  EXPECT_TRUE(log.Contains("Invalid opp_that_ended_num num: 2"));
  EXPECT_TRUE(client.dataCorruption.empty());
}

TEST_F(PreGameTest, StartPressesThatCrossBothStartTheGame) {
  ASSERT_TRUE(LinkUntilStartIsOffered());
  // Both press before either has heard of the other's press: the host's records, sent on its
  // press, reach the client after the client's own press.
  server.Use();
  ASSERT_TRUE(MpPreGamePressStart());
  client.Use();
  ASSERT_TRUE(MpPreGamePressStart());
  // Neither press may be lost when the host's older view of the client arrives after the client
  // has pressed, otherwise one side would wait for good.
  ASSERT_TRUE(Pump([this] { return server.started && client.started; }, 400, 0.05));
  EXPECT_EQ(Status(client), "Waiting for others to press the start button...");
}

TEST_F(PreGameTest, AStrangersFloodLosesNothingOfThePreGameOrTheGame) {
  StartLink();
  serviceWaitMs = 0;  // as the program's frame services its host
  int floods = 0;
  const auto flood = [this, &floods] {
    // The function runs for both sides in a round, so it floods on the host's turn alone: 40
    // datagrams a time, half of them empty and half 5000 bytes long.
    if (Current() != &server) return;
    ++floods;
    tess::test::SendDatagrams(port, 20, 0);     // empty
    tess::test::SendDatagrams(port, 20, 5000);  // too long for ENet's buffer
  };
  DriveExchange(true);
  // A copy is needed because perRound is replaced on the next line. Calling perRound from inside
  // its own replacement would recurse without end.
  const std::function<void()> drive = perRound;
  perRound = [&] {
    drive();
    flood();
  };
  const f64 start = g_EngMiscCurrentTime;
  ASSERT_TRUE(Pump([this] { return server.started && client.started; }, 2000, 0.05));

  // The game: a snapshot-sized message and a position each way per frame, numbered.
  constexpr u32 kMessages = 150;
  u32 sent = 0;
  // Both games have started, so the exchange is no longer driven. The flood goes on beside the
  // game's messages.
  perRound = [&] {
    flood();
    // Sending on the client's turn gives one batch a round for both directions, and the client is
    // made current again afterwards because the round is still its own.
    if (Current() == &client && sent < kMessages) {
      for (Side* side : {&server, &client}) {
        side->Use();
        for (u32 size : {3048u, 8u}) {
          std::vector<u8> payload(size, static_cast<u8>(sent));
          // The sequence number is written over the first four bytes. The large message goes out
          // first with id 6, then the small one with id 4.
          EngByteWriter(payload.data(), size).U32LE(sent);
          MpMessagesSendMessage(0, size == 8 ? 4 : 6, payload.data(), size);
        }
      }
      ++sent;
      client.Use();
    }
  };
  // Two messages for each of 150 numbers make 300 to arrive on either side.
  ASSERT_TRUE(Pump(
      [&] {
        return server.gameMessages.size() == 2 * kMessages &&
               client.gameMessages.size() == 2 * kMessages;
      },
      2000, 0.05));
  for (Side* side : {&server, &client}) {
    for (size_t i = 0; i < side->gameMessages.size(); ++i) {
      const Message& m = side->gameMessages[i];
      // Even positions must hold id 6 and odd ones id 4, with the number being half the position:
      // position 7 is the small message of number 3. A lost, repeated or swapped message breaks
      // the pattern.
      ASSERT_EQ(m.id, i % 2 == 0 ? 6 : 4);
      EXPECT_EQ(EngByteReader(m.payload.data(), 4).U32LE(), i / 2) << "once each, in order";
    }
    EXPECT_EQ(side->connectionLost, 0);
    EXPECT_TRUE(side->dataCorruption.empty());
  }
  // Makes sure the flood really ran alongside the exchange and the game, as the checks above would
  // prove little without it.
  EXPECT_GT(floods, 100);
  // Counted and reported once a second, never a line per datagram.
  int reports = 0;
  for (const std::string& line : log.Lines())
    if (line.find("MPSM> Dropped ") != std::string::npos) ++reports;
  EXPECT_GE(reports, 2);
  // One report a second, plus one for a second only partly elapsed: after 12.4 s of simulated time
  // 13 are allowed.
  EXPECT_LE(reports, static_cast<int>(g_EngMiscCurrentTime - start) + 1);
}

namespace {

// Whether each game message found this side's game started when it arrived.
std::vector<int> g_startedAtArrival;

// The start count is noted before the message is recorded, so the list shows the game's state at
// the moment of arrival.
bool RecordWithStart(int opp, i32 id, const u8* payload, u32 len) {
  g_startedAtArrival.push_back(Current()->started);
  return RecordGameMessage(opp, id, payload, len);
}

// A host whose game, like the real one, sends its first message (the deal) as it starts.
void StartAndDeal(u8 isServer) {
  ++Current()->started;
  Current()->startedAs = isServer;
  Current()->screenShown = false;
  // The deal is sent from inside the start hook, before the pre-game gets control back, which puts
  // it as close behind the last details as it can be.
  if (isServer) {
    const u8 deal[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    MpMessagesSendMessage(0, 6, deal, sizeof deal);
  }
}

class PreGameStartTest : public PreGameTest {
 protected:
  // Prepare asks this virtual function for the table, so both sides of a link get the two replaced
  // hooks and keep the rest.
  MpPreGameHooks Hooks() override {
    MpPreGameHooks hooks = PreGameHooks();
    hooks.incomingGameMessage = RecordWithStart;
    hooks.startGame = StartAndDeal;
    return hooks;
  }
  void SetUp() override {
    PreGameTest::SetUp();
    // The list is global and not part of a side, so it would otherwise carry entries over from an
    // earlier test.
    g_startedAtArrival.clear();
  }
};

}  // namespace

// The host's last details (every Start pressed) and its game's first message can reach the
// client before the client's pre-game has had a frame to see the details: the client's game
// must have started by the time the message reaches it, or it refuses it and aborts the game.
TEST_F(PreGameStartTest, TheHostsFirstGameMessageFindsTheClientsGameStarted) {
  ASSERT_TRUE(LinkUntilStartIsOffered());
  for (Side* side : {&client, &server}) {
    side->Use();
    ASSERT_TRUE(MpPreGamePressStart());
  }
  // Only the host has frames: both arrive at the client between two of its own.
  perRound = [this] {
    // The client still receives messages during the rounds but gets no tick of its own, so its
    // start has to come from handling the details as they arrive. The screen flag ends the host's
    // ticks once its game has started.
    if (Current() == &server && server.screenShown) MpPreGameTickExchange();
  };
  ASSERT_TRUE(Pump([this] { return client.gameMessages.size() == 1; }, 400, 0.05));
  EXPECT_EQ(server.started, 1);
  // A single 1 means that the client's game had started exactly once when the deal arrived; a 0
  // would mean the deal came first.
  EXPECT_EQ(g_startedAtArrival, std::vector<int>{1});
  // The client's own frames start nothing a second time.
  DriveExchange(false);
  // The client's ticks are back for these rounds, and the counts must stay at 1.
  Settle(40, 0.05);
  EXPECT_EQ(client.started, 1);
  EXPECT_EQ(client.startedAs, 0);
  EXPECT_EQ(server.started, 1);
}
