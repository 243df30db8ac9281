// The peer join against the tests' lobby server in this process, the opponent played by the
// test: its lobby messages go through the server as the server relays them, and its end of the
// direct connection is an ENet host of the test's own, at the local address of its request.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Platform/PlatMsg.h"
#include "Tests/Multiplayer/Lobby/MpSystemFixture.h"

namespace tess::test {
namespace {

constexpr u16 kBobTable = 5, kBobUser = 50;
constexpr const char* kBobAddress = "127.0.0.13";

LobbyBytes FromBob(u8 id) {
  MpLobbyMessage m{};
  m.id = id;
  m.pair.from = {kBobTable, kBobUser};
  m.pair.to = {1, kUser};
  return WriteLobby(m);
}

LobbyBytes PeerJoinOfBob(u16 bobPort) {
  MpLobbyMessage m{};
  m.id = MP_LOBBY_PEER_JOIN;
  m.peerJoin.opponent = {kBobTable, kBobUser};
  m.peerJoin.addressee = {1, kUser};
  snprintf(m.peerJoin.opponentAddresses.local.ip, 64, "%s", kBobAddress);
  m.peerJoin.opponentAddresses.local.port = bobPort;
  return WriteLobby(m);
}

// Waits up to ms for done().
bool WaitUntil(const std::function<bool()>& done, int ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

// Bob's end of the direct connection: an ENet host at his address that connects to this side
// at once and answers it, serviced on a thread of its own until it goes; each pass runs step.
class BobHost {
 public:
  BobHost(u16 port, u16 toPort, std::function<void(const BobHost&)> step) {
    thread_ = std::thread([this, port, toPort, step] {
      ENetAddress at{}, to{};
      enet_address_set_host_ip(&at, kBobAddress);
      at.port = port;
      enet_address_set_host_ip(&to, kLocalAddress);
      to.port = toPort;
      ENetHost* host = enet_host_create(&at, 4, 2, 0, 0);
      if (!host) return;
      enet_host_connect(host, &to, 2, 0);
      while (!stop_) {
        ENetEvent event;
        while (enet_host_service(host, &event, 5) > 0) {
          if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
          if (event.type == ENET_EVENT_TYPE_CONNECT) ++connects_;
          if (event.type == ENET_EVENT_TYPE_DISCONNECT) ++disconnects_;
        }
        step(*this);
      }
      enet_host_destroy(host);
    });
  }
  ~BobHost() {
    stop_ = true;
    thread_.join();
  }
  // The connections made with this side, and those it closed.
  int connects() const { return connects_; }
  int disconnects() const { return disconnects_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> connects_{0};
  std::atomic<int> disconnects_{0};
  std::thread thread_;
};

class MpSystemJoin : public MpSystemFixture {
 protected:
  // Logged in with Bob in the list, Bob's request accepted and his all-ready heard: the join
  // as Bob's client may start.
  void AcceptBob(u16 bobPort, const char* bobAddress = kBobAddress) {
    StartServer([](LobbyServerOptions& o) {
      o.listScript = {
          LobbyServer::Player(MP_LOBBY_LIST_RESPONSE, kBobTable, kBobUser, "Bob", kCountry),
          LobbyBytes{MP_LOBBY_LIST_END}};
    });
    ASSERT_EQ(LogIn(), 1);
    ASSERT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
    server_->SendRaw(0, Requested(kBobTable, kBobUser, 1, kUser, bobAddress, bobPort));
    ASSERT_EQ(TickUntilCode(2000), MPSYSTEM_REQUEST);
    ASSERT_TRUE(MpSystemAcceptCurrentConnectionRequest());
    server_->SendRaw(0, Response(kBobTable, kBobUser, 1));
    ASSERT_EQ(TickUntilCode(2000), MPSYSTEM_ALL_READY);
  }
};

// Bob's JOIN_DONE comes while this side is not yet connected, so it draws no JOIN_COMPLETE;
// once connected this side says it is done, and Bob completes. This side must complete in
// turn: Bob hands his link over a second after his JOIN_COMPLETE, and without this side's he
// would be waiting for it when this side had already gone over to the game.
TEST_F(MpSystemJoin, AJoinCompleteThatComesFirstIsAnswered) {
  LogCapture log;
  const u16 bobPort = FreePortPair();
  AcceptBob(bobPort);
  std::unique_ptr<BobHost> host;
  bool completed = false;
  std::thread bob([&] {
    if (!server_->WaitFor(MP_LOBBY_JOIN, 1, 5000)) return;
    server_->SendRaw(0, PeerJoinOfBob(bobPort));
    server_->SendRaw(0, FromBob(MP_LOBBY_JOIN_DONE));
    // Nobody answers at Bob's address until his JOIN_DONE has been taken.
    if (!WaitUntil([&] { return log.Contains("RECEIVED JOIN_DONE from opp 0"); }, 5000)) return;
    host = std::make_unique<BobHost>(bobPort, clientPort_, [&](const BobHost&) {
      if (!completed && server_->Count(MP_LOBBY_JOIN_DONE) > 0) {
        server_->SendRaw(0, FromBob(MP_LOBBY_JOIN_COMPLETE));
        completed = true;
      }
    });
  });
  u8 role = 255;
  const bool joined = MpSystemConnectToOpponents(&role, error_);
  bob.join();
  MpSystemCleanUp();  // while Bob still answers, so that the link closes at once
  host.reset();
  EXPECT_TRUE(joined) << error_;
  EXPECT_EQ(role, MPSYSTEM_ROLE_CLIENT);
  EXPECT_TRUE(log.Contains("MPSYSTEM> RECEIVED JOIN_COMPLETE from opp 0 (num opps: 1)"));
  EXPECT_EQ(server_->Count(MP_LOBBY_JOIN_COMPLETE), 1u);
}

// As the game's server: the join leaves Bob connected once each way, and the link taken over
// holds both connections as Bob's, so that closing it closes both. A connection left open
// would keep Bob's side waiting out the link's time-out when it closes its own end.
TEST_F(MpSystemJoin, TheServerTakesOverBothOfTheOpponentsConnections) {
  LogCapture log;
  const u16 bobPort = FreePortPair();
  StartServer([](LobbyServerOptions& o) {
    o.passUnknownRequests = true;
    o.listScript = {
        LobbyServer::Player(MP_LOBBY_LIST_RESPONSE, kBobTable, kBobUser, "Bob", kCountry),
        LobbyBytes{MP_LOBBY_LIST_END}};
  });
  ASSERT_EQ(MpSystemLoginAtQuorvaneServer(kGame, 1.6f, serverAddress_, kUser, kName, kCountry,
                                          clientPort_, nullptr, [](int, u8, const char*) {},
                                          nullptr, &tooOld_, error_),
            1);
  ASSERT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
  const MpSystemPlayer* bobPlayer[] = {MpSystemGetPlayer(0)};
  ASSERT_TRUE(MpSystemRequestConnections(1, kUser, 1, bobPlayer, error_));
  server_->SendRaw(0, Response(kBobTable, kBobUser, 1, kUser, kBobAddress, bobPort));
  TickFor(300);
  MpSystemSendAllPlayersReadyMessages();
  std::unique_ptr<BobHost> host;
  bool confirmed = false;
  std::thread bob([&] {
    if (!server_->WaitFor(MP_LOBBY_JOIN, 1, 5000)) return;
    server_->SendRaw(0, PeerJoinOfBob(bobPort));
    // Bob connects once this side knows his address (before, his connection is a stranger's)
    // and confirms once both connections stand: this side's attempt may have to be resent when
    // it came before Bob's host was up.
    if (!WaitUntil([&] { return log.Contains("Created join peer 0:0"); }, 5000)) return;
    host = std::make_unique<BobHost>(bobPort, clientPort_, [&](const BobHost& self) {
      if (!confirmed && self.connects() - self.disconnects() == 2 &&
          server_->Count(MP_LOBBY_JOIN_DONE) > 0) {
        server_->SendRaw(0, FromBob(MP_LOBBY_JOIN_DONE));
        server_->SendRaw(0, FromBob(MP_LOBBY_JOIN_COMPLETE));
        confirmed = true;
      }
    });
  });
  u8 role = 255;
  const bool joined = MpSystemConnectToOpponents(&role, error_);
  bob.join();
  ASSERT_TRUE(joined) << error_;
  EXPECT_EQ(role, MPSYSTEM_ROLE_SERVER);
  int held = 0;
  for (const ENetPeer* p : MpSystemMainGetState()->accepted[0]) held += p != nullptr;
  EXPECT_EQ(held, 2);
  MpSystemCleanUp();
  EXPECT_TRUE(WaitUntil([&] { return host->disconnects() == 2; }, 3000)) << host->disconnects();
  host.reset();
}

// How a join ends when the opponent's half is missing: each case's reason in the log and in the
// error text, nothing handed over, and the lobby client shut down after it. An opponent whose
// address is this side's own (its address and port) is never connected to.
TEST_F(MpSystemJoin, AJoinWithoutTheOpponentsHalfFailsWithItsReason) {
  set("TESSARON_LOBBY_JOIN_MS", "1500");
  struct Case {
    const char* what;
    std::vector<u8> fromBob;  // sent once the join asks for the opponent
    bool serverGoes;
    bool ownAddress;  // Bob's local address is this side's own
    const char* reason;
    bool closing = false;  // the program's window is to close when the join starts
  } cases[] = {
      {"no PEER_JOIN", {}, false, false, "Host did not join to all"},
      {"nobody answers", {MP_LOBBY_PEER_JOIN}, false, false,
       "Final part of join did not complete."},
      {"done, but nobody answers",
       {MP_LOBBY_PEER_JOIN, MP_LOBBY_JOIN_DONE, MP_LOBBY_JOIN_COMPLETE}, false, false,
       "Peer connected, but we did not."},
      {"this side's own address", {MP_LOBBY_PEER_JOIN}, false, true,
       "Final part of join did not complete."},
      {"the server goes", {}, true, false, "User was logged out"},
      {"the program is to end", {}, false, false, "The program is closing.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    const u16 bobPort = c.ownAddress ? clientPort_ : FreePortPair();  // nobody answers there
    AcceptBob(bobPort, c.ownAddress ? kLocalAddress : kBobAddress);
    std::thread bob([&] {
      if (!server_->WaitFor(MP_LOBBY_JOIN, 1, 5000)) return;
      for (u8 id : c.fromBob)
        server_->SendRaw(0, id == MP_LOBBY_PEER_JOIN ? PeerJoinOfBob(bobPort) : FromBob(id));
      if (c.serverGoes) server_->Disconnect(0);
    });
    u8 role = 255;
    if (c.closing) plat::test::InjectMsg(plat::Msg{0, plat::WM_CLOSE, 0, 0});
    const bool joined = MpSystemConnectToOpponents(&role, error_);
    plat::test::ClearQueue();
    bob.join();
    EXPECT_FALSE(joined);
    EXPECT_STREQ(error_, c.reason);
    EXPECT_TRUE(log.Contains(c.reason));
    EXPECT_TRUE(log.Contains("MpSystemJoinAtQVServer() failed."));
    EXPECT_FALSE(log.Contains("OVERWRITE VARS"));
    EXPECT_EQ(log.Contains("Created join peer"), !c.ownAddress && !c.fromBob.empty());
    EXPECT_FALSE(MpSystemIsLoggedIn());
    server_->Stop();
  }
}

}  // namespace
}  // namespace tess::test
