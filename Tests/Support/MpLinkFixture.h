// Two ends of a network link in one test process over the loopback network: each side has its
// own records of the transport, the envelope, the link state, the pre-game and the saved games,
// and the fixture switches between them as it services one side or the other. The program
// clock is a fake one.
#pragma once
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/PreGame/MpPreGame.h"
#include "Multiplayer/Save/MpSaveGame.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Platform/PlatTime.h"
#include "Tests/Support/TestSupport.h"

namespace mptest {

struct Message {
  int opp;
  i32 id;
  std::vector<u8> payload;
};

struct Packet {
  int opp;
  std::vector<u8> bytes;
};

struct Side {
  MpSystemMainState transport;
  MpMessagesState messages;
  MpMainState link;
  MpPreGameState pregame;
  MpSaveGameState savedGames;
  MpMainChatState chat;
  // What reached this side's game.
  std::vector<Message> gameMessages;
  std::vector<Packet> packets;  // raw packets, when the capture is on
  int connectionLost = 0;
  std::vector<int> dataCorruption;
  bool screenShown = true;
  int started = 0;
  std::vector<i32> playersEnded;
  u8 startedAs = 255;
  u16 userId = 0;
  std::string name;
  i16 country = 0;

  Side();
  void Use();
};

// The side being serviced: callbacks record into it.
Side* Current();
void Use(Side& side);

// Recorders the tests register.
bool RecordGameMessage(int opp, i32 id, const u8* payload, u32 len);
void RecordPacket(int opp, const u8* data, u32 len);
void RecordConnectionLost();
bool RecordDataCorruption(int opp);

u32 Loopback();

// The query's answer on each of the two sides, and both.
bool OnBoth(Side& a, Side& b, bool (*query)());
// The pre-game's local player record from the side being serviced (its id, name, country).
void FillLocalFromSide(pl_vars* rec);

// The link state reports to the recorders; the transport feeds the envelope.
void SetUpLink();
// The current side's game messages and link failures go to its pre-game, as the program wires
// them (a side starts so; SetUpLink and Connect take them for the recorders).
void WireToThePreGame();
// The transport hands its packets to incoming (the link state still hears disconnections).
void SetTransport(void (*incoming)(int opp, const u8* data, u32 len));
// The envelope's incoming-messages function (the chat handler stays).
void SetGameHandler(bool (*incoming)(int opp, i32 id, const u8* payload, u32 len));

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The server side hosts on a free port of the loopback network; the client finds it.
  u16 Host(Side& side);
  void Join(Side& side, u16 port);
  // Services both sides (one event each per round, the fake clock advancing by step) until
  // done() holds; bounded in rounds and in real time.
  bool Pump(const std::function<bool()>& done, int rounds = 400, f64 step = 0.0);
  // Services both sides for a number of rounds.
  void Settle(int rounds = 40, f64 step = 0.0);
  void AdvanceClock(f64 seconds);
  // A link with the envelope and link state registered on both sides (server: 1 opponent).
  void Connect();
  // Connect, then each side's link and game messages handed to its pre-game.
  void ConnectPreGames();

  Side server;
  Side client;
  Side third;  // a second client, serviced once its transport runs
  u16 port = 0;
  plat::test::FakeClock clock;
  tess::test::LogCapture log;
  std::function<void()> perRound;  // runs for each side during Pump, after its host loop
  u32 serviceWaitMs = 1;           // each side's service in Pump (the program's frame waits 0)
};

// The link run by hand inside another fixture (the screens' tests).
class HandLink : public LinkTest {
 public:
  void TestBody() override {}
  using LinkTest::Connect;
  using LinkTest::ConnectPreGames;
  using LinkTest::Pump;
  using LinkTest::SetUp;
  using LinkTest::Settle;
  using LinkTest::TearDown;
  using LinkTest::client;
  using LinkTest::clock;
  using LinkTest::log;
  using LinkTest::perRound;
  using LinkTest::server;
};

}  // namespace mptest
