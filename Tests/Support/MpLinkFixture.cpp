/*
 * Runs several ends of a link in one process by pointing the multiplayer modules at one Side's
 * records at a time. Calls into those modules act on the side last put in use, and the recorders
 * write into that same side. Host and Join prepare the ends, and Pump services them in turn until
 * a condition holds. Connect combines these and installs the message recorder; ConnectPreGames
 * then hands the link to the pre-game.
 */
#include "Tests/Support/MpLinkFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstring>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Multiplayer/PreGame/MpPreGameResume.h"
#include "Tests/Support/OnFakeClock.h"

namespace mptest {

namespace {
// The recorders use this without a null check, so a side must be in use before any of them can
// run.
Side* g_current = nullptr;
}

// Each side's floor wired as the program wires its own at start-up: the transport into the
// envelope, the envelope into the pre-game and the chat, the link into the pre-game.
Side::Side() : transport{}, messages{}, link{}, pregame{}, savedGames{}, chat{} {
  transport.waitLimitMs = 20;
  transport.bindHost = Loopback();
  // The hooks go straight into this side's own records, so building a Side does not change which
  // one is in use.
  MpPreGameFillFloorHooks(&transport.hooks, &messages.hooks, &link.hooks);
}

// All the records must switch together, or one side's transport would feed another's state. A
// record added to Side needs a line here and one in TearDown.
void Side::Use() {
  g_current = this;
  MpSystemMainUseState(&transport);
  MpMessagesUseState(&messages);
  MpMainUseState(&link);
  MpPreGameUseState(&pregame);
  MpSaveGameUseState(&savedGames);
  MpMainChatUseState(&chat);
}

Side* Current() { return g_current; }

// Leaves b in use afterwards. When a answers false, b is switched to but not asked.
bool OnBoth(Side& a, Side& b, bool (*query)()) {
  a.Use();
  const bool first = query();
  b.Use();
  return first && query();
}

void FillLocalFromSide(pl_vars* rec) {
  Side* side = Current();
  // With no side in use the record is left as it came.
  if (!side) return;
  rec->userId = side->userId;
  EngSafeStrcpy(rec->name, side->name.c_str(), sizeof rec->name);
  rec->country = side->country;
  rec->platform = 'W';
}
void Use(Side& side) { side.Use(); }

bool RecordGameMessage(int opp, i32 id, const u8* payload, u32 len) {
  Message m{opp, id, {}};
  // The bytes are copied so the record outlives the callback; a null payload is kept as an empty
  // one.
  if (payload) m.payload.assign(payload, payload + len);
  g_current->gameMessages.push_back(m);
  return true;
}

void RecordPacket(int opp, const u8* data, u32 len) {
  g_current->packets.push_back(Packet{opp, std::vector<u8>(data, data + len)});
}

void RecordConnectionLost() { ++g_current->connectionLost; }

bool RecordDataCorruption(int opp) {
  g_current->dataCorruption.push_back(opp);
  return false;
}

u32 Loopback() {
  ENetAddress address{};
  MpSystemMainParseIpv4("127.0.0.1", &address);
  return address.host;
}

void SetUpLink() {
  MpMainHooks hooks;
  hooks.connectionLost = RecordConnectionLost;
  hooks.dataCorruption = RecordDataCorruption;
  MpMainSetHooks(&hooks);
  MpMainSetup();
  SetTransport(MpMessagesIncomingMessageCB);
}

void WireToThePreGame() {
  MpSystemMainHooks transport;
  MpMessagesHooks messages;
  MpMainHooks link;
  // Fills three sets, but only the link's hooks and the envelope's incoming function are taken
  // from them; the transport keeps its present wiring.
  MpPreGameFillFloorHooks(&transport, &messages, &link);
  MpMainSetHooks(&link);
  SetGameHandler(messages.incoming);
}

void SetTransport(void (*incoming)(int opp, const u8* data, u32 len)) {
  MpSystemMainHooks hooks;
  hooks.incoming = incoming;
  hooks.disconnected = MpMainOppDisconnectedCB;
  MpSystemMainSetHooks(&hooks);
}

void SetGameHandler(bool (*incoming)(int opp, i32 id, const u8* payload, u32 len)) {
  // Starts from the hooks in place so that changing one field keeps the rest, unlike SetTransport,
  // which builds a fresh set.
  MpMessagesHooks hooks = MpMessagesGetHooks();
  hooks.incoming = incoming;
  MpMessagesSetHooks(&hooks);
}

void LinkTest::SetUp() {
  // Set before the call because UseFakeClock starts the program clock at zero and then restores
  // this value, making program time read 1000 s.
  clock.seconds = 1000.0;
  tess::test::UseFakeClock(&clock);
}

// Each transport is shut down with its own side in use. The modules are then detached, since the
// Side objects die with the fixture and the pointers would dangle.
void LinkTest::TearDown() {
  for (Side* side : {&third, &client, &server}) {
    side->Use();
    MpSystemMainShutdown();
    MpPreGameForgetSavedGames();
  }
  MpSystemMainUseState(nullptr);
  MpMessagesUseState(nullptr);
  MpMainUseState(nullptr);
  MpPreGameUseState(nullptr);
  MpSaveGameUseState(nullptr);
  MpMainChatUseState(nullptr);
  g_current = nullptr;
  plat::test::SetClock(nullptr);
}

void LinkTest::AdvanceClock(f64 seconds) {
  clock.seconds += seconds;
  EngMiscUpdateTime();
}

u16 LinkTest::Host(Side& side) {
  side.Use();
  SetUpLink();
  MpMainSetConnection(1, 1);
  EXPECT_TRUE(MpSystemMainInit());
  // A port of its own for each test process, so that parallel runs do not meet.
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Candidates lie from 20000 to 59999. Process 1000 tries 31000 first (131000 % 40000 = 11000),
    // then 31977, and so on.
    u16 candidate = static_cast<u16>(20000 + (getpid() * 131 + attempt * 977) % 40000);
    if (MpSystemMainCreateServer(1, candidate)) return candidate;
  }
  ADD_FAILURE() << "no free port";
  return 0;
}

// Only starts the search; the link comes about while Pump services both ends.
void LinkTest::Join(Side& side, u16 toPort) {
  side.Use();
  SetUpLink();
  MpMainSetConnection(0, 1);
  EXPECT_TRUE(MpSystemMainInit());
  EXPECT_TRUE(MpSystemMainCreateClient());
  EXPECT_TRUE(MpSystemMainClientStartSearchForHost("127.0.0.1", toPort, 1));
}

// Tests done() after a full round, so it runs at least one round before succeeding. done() may
// switch sides, so callers must choose a side again afterwards. The ten-second limit uses the real
// clock, as the fake one moves only when advanced.
bool LinkTest::Pump(const std::function<bool()>& done, int rounds, f64 step) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int round = 0; round < rounds && std::chrono::steady_clock::now() < deadline; ++round) {
    for (Side* side : {&server, &client, &third}) {
      if (side == &third && !third.transport.initialised) continue;
      side->Use();
      MpSystemMainRunHostLoop(serviceWaitMs);
      if (perRound) perRound();
    }
    if (step > 0.0) AdvanceClock(step);
    if (done()) return true;
  }
  return false;
}

void LinkTest::Settle(int rounds, f64 step) {
  // The condition never holds, so all the rounds run unless the real-time limit comes first.
  Pump([] { return false; }, rounds, step);
}

void LinkTest::Connect() {
  port = Host(server);
  Join(client, port);
  // The condition selects each side before asking it. If it never holds, ASSERT_TRUE leaves
  // Connect before the recorders below are installed.
  ASSERT_TRUE(Pump([this] {
    server.Use();
    const bool hostSees = MpSystemMainServerIsClientConnected() == 1;
    client.Use();
    return hostSees && MpSystemMainClientDidSearchFindHost() == 1;
  }));
  for (Side* side : {&server, &client}) {
    side->Use();
    SetGameHandler(RecordGameMessage);
  }
}

void LinkTest::ConnectPreGames() {
  Connect();
  for (Side* side : {&server, &client}) {
    side->Use();
    WireToThePreGame();
  }
}

}  // namespace mptest
