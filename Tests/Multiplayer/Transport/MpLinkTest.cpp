// The transport, the envelope and the link state between a host and a client on the loopback
// network.
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <tuple>

#include "Platform/PlatMsg.h"
#include "Tests/Support/LossRelay.h"
#include "Tests/Support/MpLinkFixture.h"

using namespace mptest;

namespace {

std::vector<u8> Bytes(const char* text) { return std::vector<u8>(text, text + strlen(text)); }

bool Send(Side& side, int opp, i32 id, const std::vector<u8>& payload) {
  side.Use();
  return MpMessagesSendMessage(opp, id, payload.empty() ? nullptr : payload.data(),
                               static_cast<u32>(payload.size()));
}

// A program that is not part of the link: a bare ENet client of its own.
struct Stranger {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool connected = false;
  bool refused = false;

  Stranger(u16 port) {
    ENetAddress local{Loopback(), 0};
    host = enet_host_create(&local, 1, 1, 0, 0);
    ENetAddress address{Loopback(), port};
    peer = host ? enet_host_connect(host, &address, 1, 0) : nullptr;
  }
  ~Stranger() {
    if (host) enet_host_destroy(host);
  }
  void Service() {
    ENetEvent event;
    while (host && enet_host_service(host, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) refused = true;
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  void SendEnvelope(i32 id) {
    const u8 envelope[4] = {0, static_cast<u8>(id), 'x', 'y'};
    enet_peer_send(peer, 0,
                   enet_packet_create(envelope, sizeof(envelope), ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(host);
  }
};

}  // namespace

TEST_F(LinkTest, EnvelopesCrossBothWaysWithTheRightOpponentNumbers) {
  Connect();
  ASSERT_TRUE(Send(server, 0, 5, Bytes("to client")));
  ASSERT_TRUE(Send(client, 0, 6, Bytes("to server")));
  ASSERT_TRUE(Send(server, -1, 4, {}));
  ASSERT_TRUE(
      Pump([this] { return client.gameMessages.size() == 2 && server.gameMessages.size() == 1; }));

  EXPECT_EQ(client.gameMessages[0].opp, 0);
  EXPECT_EQ(client.gameMessages[0].id, 5);
  EXPECT_EQ(client.gameMessages[0].payload, Bytes("to client"));
  EXPECT_EQ(client.gameMessages[1].id, 4);
  EXPECT_TRUE(client.gameMessages[1].payload.empty());
  EXPECT_EQ(server.gameMessages[0].opp, 0);
  EXPECT_EQ(server.gameMessages[0].id, 6);
  EXPECT_EQ(server.gameMessages[0].payload, Bytes("to server"));

  server.Use();
  EXPECT_STREQ(MpSystemMainGetClientIp(0), "127.0.0.1");
  EXPECT_EQ(MpSystemMainGetClientIp(1), nullptr);
  EXPECT_EQ(MpSystemMainGetClientIp(4), nullptr);
}

TEST_F(LinkTest, TheWireImageIsTheAddresseeTheIdAndThePayload) {
  Connect();
  client.Use();
  SetTransport(RecordPacket);
  ASSERT_TRUE(Send(server, -1, 99, Bytes("hi")));
  ASSERT_TRUE(Send(server, 0, 0, {}));  // an id out of range goes all the same
  ASSERT_TRUE(Pump([this] { return client.packets.size() == 2; }));
  EXPECT_EQ(client.packets[0].bytes, (std::vector<u8>{0, 99, 'h', 'i'}));
  EXPECT_EQ(client.packets[1].bytes, (std::vector<u8>{0, 0}));
  EXPECT_TRUE(log.Contains("Invalid id: 0.  Sending anyway..."));
}

TEST_F(LinkTest, AStrangerIsRefusedAndNothingItSendsReachesTheGame) {
  Connect();
  Stranger stranger(port);
  perRound = [&] {
    stranger.Service();
    if (stranger.connected && !stranger.refused) stranger.SendEnvelope(5);
  };
  ASSERT_TRUE(Pump([&] { return stranger.refused; }));
  EXPECT_TRUE(stranger.connected);  // it had its chance to send
  Settle();
  EXPECT_TRUE(log.Contains("Got connection but opponent already connected <no peer data>"));
  // Its address is logged as a maintainer reads it.
  EXPECT_TRUE(log.Contains("MPSM> A new connection from 127.0.0.1:"));
  EXPECT_TRUE(server.gameMessages.empty());
  EXPECT_TRUE(server.dataCorruption.empty());
  server.Use();
  for (size_t i = 0; i < server.transport.serverHost->peerCount; ++i) {
    const ENetPeer& peer = server.transport.serverHost->peers[i];
    if (&peer != server.transport.oppPeers[0]) {
      EXPECT_EQ(peer.data, nullptr);
    }
  }
  // The real opponent is still heard.
  ASSERT_TRUE(Send(client, 0, 3, Bytes("still here")));
  ASSERT_TRUE(Pump([this] { return server.gameMessages.size() == 1; }));
  EXPECT_EQ(server.gameMessages[0].payload, Bytes("still here"));
  EXPECT_EQ(server.connectionLost, 0);
}

TEST_F(LinkTest, AClientAcceptsOnlyTheHostItSearchedFor) {
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "linked" : "still searching");
    if (linked) {
      Connect();
    } else {
      Join(client, 9);  // nobody hosts there
      SetGameHandler(RecordGameMessage);
      MpSystemMainRunHostLoop(0);  // the search's first packet binds the client's port
    }
    client.Use();
    ENetAddress own{};
    ASSERT_EQ(enet_socket_get_address(client.transport.clientHost->socket, &own), 0);
    Stranger stranger(own.port);
    perRound = [&] {
      stranger.Service();
      if (stranger.connected && !stranger.refused) stranger.SendEnvelope(5);
    };
    ASSERT_TRUE(Pump([&] { return stranger.refused; }));
    EXPECT_TRUE(stranger.connected);  // it had its chance to send
    perRound = nullptr;
    client.Use();
    EXPECT_TRUE(client.gameMessages.empty());
    EXPECT_EQ(client.connectionLost, 0);
    EXPECT_EQ(client.transport.connected, linked ? 1 : 0);
    EXPECT_EQ(MpSystemMainClientDidSearchFindHost(), linked ? 1 : 0);
    MpSystemMainShutdown();
  }
}

TEST_F(LinkTest, ALinkClosedByEitherSideIsNoticedByTheOther) {
  for (bool serverLeaves : {false, true}) {
    SCOPED_TRACE(serverLeaves ? "server leaves" : "client leaves");
    server.connectionLost = client.connectionLost = 0;
    Connect();
    Side& leaving = serverLeaves ? server : client;
    Side& staying = serverLeaves ? client : server;
    leaving.Use();
    MpSystemMainShutdown();
    ASSERT_TRUE(Pump([&] { return staying.connectionLost == 1; }));
    staying.Use();
    EXPECT_EQ(MpMainGetRole(), MP_ROLE_NONE);
    EXPECT_FALSE(MpSystemMainIsInit());
    EXPECT_EQ(leaving.connectionLost, 0);
    EXPECT_TRUE(log.Contains("MPSM> Opp 0 (" +
                             std::string(serverLeaves ? "MPSM_SERVER" : "MPSM_CLIENT") +
                             ") disconnected."));
  }
}

// A peer that takes the close goes away at once, so a close whose acknowledgement was lost is
// never answered: once every message is acknowledged, the closing side waits for the close no
// longer than its wait, not the link's time-out of silence.
TEST_F(LinkTest, AnUnansweredCloseIsWaitedForAsLongAsTheCloseAsks) {
  Connect();
  client.transport.waitLimitMs = MpSystemMainState{}.waitLimitMs;
  ASSERT_TRUE(Pump([this] {
    const ENetPeer* peer = client.transport.serverPeer;
    return peer && enet_list_empty(&peer->sentReliableCommands) &&
           enet_list_empty(&peer->outgoingCommands);
  }));
  client.Use();
  const auto start = std::chrono::steady_clock::now();
  MpSystemMainDisconnectOpponent(0, 300);  // the server is not serviced meanwhile
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::milliseconds(client.transport.peerTimeoutMs / 2))
      << "300 ms, not the link's time-out";
  EXPECT_TRUE(log.Contains("MPSM> Peer <MPSM_SERVER> forced to reset"));
}

// At the program's end a close is over by the end's deadline: an opponent that acknowledges
// nothing more (its messages still owed) is let go then, not after the link's time-out of
// silence, and is told at once, so that it hears of the leave as soon as it listens again.
TEST_F(LinkTest, AtTheEndASilentOpponentIsToldAndLetGoByTheDeadline) {
  Connect();
  client.transport.waitLimitMs = MpSystemMainState{}.waitLimitMs;
  ASSERT_TRUE(Send(client, 0, 1, Bytes("never acknowledged")));  // the server is not serviced
  client.Use();
  const auto start = std::chrono::steady_clock::now();
  MpSystemMainCloseWithin(300);
  MpSystemMainShutdown();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::milliseconds(1500)) << "the deadline, not the link's time-out";
  EXPECT_GE(waited, std::chrono::milliseconds(250)) << "the message was given its time";
  EXPECT_TRUE(Pump([this] { return server.connectionLost == 1; }, 50));
}

// Before the end, a close waits for the opponent like any blocking wait; a request to end (the
// window's close here) puts it under the end's deadline: the opponent is told at once, not
// after the link's time-out of silence.
TEST_F(LinkTest, ARequestToEndDuringACloseToASilentOpponentCutsItShort) {
  Connect();
  client.transport.waitLimitMs = MpSystemMainState{}.waitLimitMs;
  ASSERT_TRUE(Send(client, 0, 1, Bytes("never acknowledged")));  // the server is not serviced
  client.Use();
  plat::test::InjectMsg(plat::Msg{1, plat::WM_CLOSE, 0, 0});
  const auto start = std::chrono::steady_clock::now();
  MpSystemMainShutdown();
  const auto waited = std::chrono::steady_clock::now() - start;
  plat::test::ClearQueue();
  EXPECT_LT(waited, std::chrono::milliseconds(MPSM_SHUTDOWN_WAIT_MS + 500))
      << "the end's deadline, not the link's time-out";
  EXPECT_TRUE(Pump([this] { return server.connectionLost == 1; }, 50));
}

TEST_F(LinkTest, ALinkThatGoesSilentIsLostOnBothSides) {
  server.transport.peerTimeoutMs = client.transport.peerTimeoutMs = 300;
  Connect();
  // The server stops answering; the client's time-out ends the link, then the server's.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (client.connectionLost == 0 && std::chrono::steady_clock::now() < deadline) {
    client.Use();
    MpSystemMainRunHostLoop(5);
  }
  ASSERT_EQ(client.connectionLost, 1);
  ASSERT_TRUE(Pump([this] { return server.connectionLost == 1; }, 4000));
}

// The link between the two through the tests' loss relay, which loses nothing until told.
class RelayedLinkTest : public LinkTest {
 protected:
  // The host's limit on a peer's waiting data is set before the link is made.
  void ConnectThroughRelay(size_t hostWaitingLimit = MPSM_MAX_WAITING_DATA) {
    port = Host(server);
    server.transport.serverHost->maximumWaitingData = hostWaitingLimit;
    relay = std::make_unique<tess::test::LossRelay>(port, 1);
    ASSERT_TRUE(relay->ok());
    relay->Start();
    Join(client, relay->port());
    ASSERT_TRUE(Pump([this] {
      client.Use();
      return MpSystemMainClientDidSearchFindHost() == 1;
    }));
    for (Side* side : {&server, &client}) {
      side->Use();
      SetGameHandler(RecordGameMessage);
    }
  }

  std::unique_ptr<tess::test::LossRelay> relay;
};

// ENet doubles a reliable message's resend time-out at each of its losses; at heavy loss one
// message now and then waits tens of seconds, and everything sent after it waits with it. A
// path that still acknowledges gets a lost message again within ENet's ping interval.
TEST_F(RelayedLinkTest, AMessageLostOnAPathThatStillAnswersIsResentSoon) {
  ConnectThroughRelay();
  relay->Pause(0.3);
  ASSERT_TRUE(Send(server, 0, 4, Bytes("held")));
  // The message is lost, and ENet has backed off as far as after a long run of losses.
  ENetPeer* peer = server.transport.oppPeers[0];
  ASSERT_NE(peer, nullptr);
  ASSERT_FALSE(enet_list_empty(&peer->sentReliableCommands));
  reinterpret_cast<ENetOutgoingCommand*>(enet_list_back(&peer->sentReliableCommands))
      ->roundTripTimeout = ENET_PEER_TIMEOUT_MAXIMUM;
  EXPECT_TRUE(Pump([this] { return !client.gameMessages.empty(); }, 1 << 20))
      << "within the pump's 10 s, not ENet's 30";
  EXPECT_EQ(client.connectionLost + server.connectionLost, 0);
}

// What arrives behind a lost message waits for it; once that reaches the host's limit ENet
// refuses every further command, the lost one's resends included, while the pings still pass:
// the link is counted lost instead of carrying nothing more.
TEST_F(RelayedLinkTest, ALinkThatCanDeliverNothingMoreIsLost) {
  ConnectThroughRelay(1000);
  // The client is not serviced until the second message is out, so nothing is sent again
  // before it.
  relay->Pause(0.2);
  ASSERT_TRUE(Send(client, 0, 4, Bytes("lost")));
  usleep(300000);
  ASSERT_GE(relay->counts().dropped[0], 1u);
  ASSERT_TRUE(Send(client, 0, 5, std::vector<u8>(1200, 'x')));  // waits behind it
  EXPECT_TRUE(Pump([this] { return server.connectionLost == 1; }, 1 << 20));
  EXPECT_TRUE(log.Contains("it can never deliver - counted as disconnected"));
}

// ENet reports the client's connection made once the host's answer arrives, but the host makes
// its side only when the client's acknowledgement of that answer reaches it: the client counts
// the link up only once the host has acknowledged something.
TEST_F(RelayedLinkTest, TheClientsLinkIsUpOnlyOnceTheHostHasMadeItsSide) {
  port = Host(server);
  relay = std::make_unique<tess::test::LossRelay>(port, 1);
  ASSERT_TRUE(relay->ok());
  relay->Start();
  Join(client, relay->port());
  MpSystemMainRunHostLoop(0);  // the request goes out
  ENetHost* host = server.transport.serverHost;
  auto answered = [host] {
    for (size_t i = 0; i < host->peerCount; ++i)
      if (host->peers[i].state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) return true;
    return false;
  };
  server.Use();
  for (int i = 0; i < 400 && !answered(); ++i) MpSystemMainRunHostLoop(5);
  ASSERT_TRUE(answered());
  relay->SetLoss(1.0, 0.0);  // nothing of the client's reaches the host now
  ASSERT_TRUE(Pump([this] {
    const ENetPeer* peer = client.transport.serverPeer;
    return peer && peer->state == ENET_PEER_STATE_CONNECTED;
  }));
  Settle(200);
  EXPECT_EQ(client.transport.connected, 0) << "ENet's connection is made, the host's side not";
  relay->SetLoss(0.0, 0.0);
  ASSERT_TRUE(Pump([this] { return client.transport.connected == 1; }, 1 << 20));
  server.Use();
  SetGameHandler(RecordGameMessage);
  ASSERT_TRUE(Send(client, 0, 4, Bytes("first")));
  ASSERT_TRUE(Pump([this] { return !server.gameMessages.empty(); }));
  EXPECT_EQ(server.gameMessages[0].payload, Bytes("first"));
}

// The most a peer can have sent behind one lost message, several times the old limit of four
// ENet windows (256 KiB), waits for it and is delivered once it comes.
TEST_F(RelayedLinkTest, EverythingSentBehindAMessageLostForSecondsIsDelivered) {
  ConnectThroughRelay();
  relay->DropContaining("lost again", 2.0);
  ASSERT_TRUE(Send(client, 0, 4, Bytes("lost again")));
  const std::vector<u8> snapshot(3048, 's');
  constexpr int kBehind = 120;  // 366 KB
  for (int i = 0; i < kBehind; ++i) ASSERT_TRUE(Send(client, 0, 6, snapshot));
  ASSERT_TRUE(Pump([this] { return server.gameMessages.size() == kBehind + 1; }, 1 << 20));
  EXPECT_EQ(server.gameMessages[0].payload, Bytes("lost again"));
  for (int i = 1; i <= kBehind; ++i) EXPECT_EQ(server.gameMessages[i].id, 6);
  EXPECT_GE(relay->counts().dropped[0], 2u) << "the message and a resend were lost";
  EXPECT_EQ(client.connectionLost + server.connectionLost, 0);
  EXPECT_FALSE(log.Contains("it can never deliver"));
}

// While ENet holds the held item's positions unsent (its window is full of what the peer has
// not acknowledged), each newer one takes the place of the one before it: the peer gets the
// newest of each run, everything else once and in order.
TEST_F(LinkTest, APositionNotYetSentGivesWayToTheNewest) {
  Connect();
  client.Use();
  auto position = [](u8 n) {
    const u8 xy[8] = {n, n, n, n, 0, 0, 0, n};
    return MpMessagesSendLatestMessage(0, 4, xy, sizeof(xy));
  };
  const std::vector<u8> snapshot(3048, 's');
  constexpr int kSnapshots = 25;  // more than ENet's window, and the server answers nothing
  for (int i = 0; i < kSnapshots; ++i) ASSERT_TRUE(Send(client, 0, 6, snapshot));
  for (u8 n = 1; n <= 5; ++n) ASSERT_TRUE(position(n));
  ASSERT_TRUE(Send(client, 0, 5, Bytes("between")));
  for (u8 n = 6; n <= 9; ++n) ASSERT_TRUE(position(n));
  ASSERT_TRUE(Pump([this] { return server.gameMessages.size() >= kSnapshots + 3; }));
  Pump([] { return false; }, 20);  // nothing more comes
  ASSERT_EQ(server.gameMessages.size(), kSnapshots + 3u);
  const std::vector<u8> five = {5, 5, 5, 5, 0, 0, 0, 5}, nine = {9, 9, 9, 9, 0, 0, 0, 9};
  EXPECT_EQ(server.gameMessages[kSnapshots].id, 4);
  EXPECT_EQ(server.gameMessages[kSnapshots].payload, five);
  EXPECT_EQ(server.gameMessages[kSnapshots + 1].payload, Bytes("between"));
  EXPECT_EQ(server.gameMessages[kSnapshots + 2].id, 4);
  EXPECT_EQ(server.gameMessages[kSnapshots + 2].payload, nine);
}

// The link reads and writes ENet's records of the commands it holds for a peer (the resend
// bound, the newest position), for which ENet has no call. This holds where the library keeps
// them: the version built against is the one linked, a message beyond the window waits unsent
// at the end of the outgoing list with its packet, one sent waits in the sent list with its
// attempt, time and time-out, and an acknowledgement empties both and stamps the peer.
TEST_F(LinkTest, EnetKeepsTheCommandRecordsWhereTheLinkReadsThem) {
  EXPECT_EQ(enet_linked_version(), static_cast<ENetVersion>(ENET_VERSION));
  Connect();
  ENetPeer* peer = client.transport.serverPeer;
  ASSERT_NE(peer, nullptr);
  const std::vector<u8> snapshot(3048, 's');
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(Send(client, 0, 6, snapshot));
  ASSERT_TRUE(Send(client, 0, 4, Bytes("last")));
  ASSERT_FALSE(enet_list_empty(&peer->outgoingCommands));
  const auto* last = reinterpret_cast<const ENetOutgoingCommand*>(
      enet_list_previous(enet_list_end(&peer->outgoingCommands)));
  ASSERT_NE(last->packet, nullptr);
  EXPECT_EQ(last->sendAttempts, 0);
  EXPECT_EQ(last->command.header.channelID, 0);
  EXPECT_EQ(last->fragmentLength, 6u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(last->packet->data) + 2, 4), "last");
  ASSERT_FALSE(enet_list_empty(&peer->sentReliableCommands));
  const auto* sent =
      reinterpret_cast<const ENetOutgoingCommand*>(enet_list_begin(&peer->sentReliableCommands));
  EXPECT_EQ(sent->sendAttempts, 1);
  EXPECT_EQ(sent->command.header.channelID, 0);
  EXPECT_GT(sent->roundTripTimeout, 0u);
  EXPECT_LE(peer->host->serviceTime - sent->sentTime, 1000u);
  const u32 heard = peer->lastReceiveTime;
  usleep(2000);
  ASSERT_TRUE(Pump([peer] {
    return enet_list_empty(&peer->sentReliableCommands) && enet_list_empty(&peer->outgoingCommands);
  }));
  EXPECT_NE(peer->lastReceiveTime, heard);
}

TEST_F(LinkTest, DataCorruptionReachesTheCallbackOnBothSides) {
  struct Case {
    const char* what;
    bool fromServer;
    std::function<void()> raise;  // runs on the side that finds the corruption
  };
  const Case cases[] = {
      {"local corruption on the server", true, [] { MpMainLocalDataCorruption(); }},
      {"local corruption on the client", false, [] { MpMainLocalDataCorruption(); }},
      {"a 98 with a payload", false,
       [] {
         const u8 bad[3] = {0, 98, 1};
         MpMessagesIncomingMessage(0, bad, sizeof(bad));
       }},
      {"an id nobody handles", true,
       [] {
         const u8 bad[2] = {0, 0x85};  // byte 133 is id -123
         SetGameHandler([](int, i32, const u8*, u32) { return false; });
         MpMessagesIncomingMessage(0, bad, sizeof(bad));
       }},
      {"a packet without an id", true,
       [] {
         const u8 bad[1] = {0};
         MpMessagesIncomingMessage(0, bad, sizeof(bad));
       }},
  };
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.dataCorruption.clear();
    client.dataCorruption.clear();
    Side& finder = c.fromServer ? server : client;
    Side& other = c.fromServer ? client : server;
    finder.Use();
    c.raise();
    SetGameHandler(RecordGameMessage);
    ASSERT_TRUE(Pump([&] { return !other.dataCorruption.empty(); }));
    EXPECT_EQ(finder.dataCorruption, std::vector<int>{-1});
    EXPECT_EQ(other.dataCorruption, std::vector<int>{0});
  }
  EXPECT_TRUE(log.Contains("MPMAIN> OUT> DataCorruption"));
  EXPECT_TRUE(log.Contains("MPMAIN>  IN> [0] DataCorruption"));
  EXPECT_TRUE(server.gameMessages.empty());
  EXPECT_TRUE(client.gameMessages.empty());
}

TEST_F(LinkTest, EnvelopesThatAreNotForTheGameAreSortedOut) {
  Connect();
  server.Use();
  const u8 lobby[3] = {0, 110, 7};
  MpMessagesIncomingMessage(0, lobby, sizeof(lobby));
  SetGameHandler(RecordGameMessage);
  const u8 stranger[2] = {0, 5};
  MpMessagesIncomingMessage(1, stranger, sizeof(stranger));  // no such opponent
  MpMessagesIncomingMessage(-1, stranger, sizeof(stranger));
  EXPECT_EQ(server.gameMessages.size(), 1u);  // the lobby id reached the function, which took it
  EXPECT_TRUE(server.dataCorruption.empty());

  SetGameHandler([](int, i32, const u8*, u32) { return false; });
  MpMessagesIncomingMessage(0, lobby, sizeof(lobby));
  EXPECT_TRUE(log.Contains("MpMessagesIncomingMessage - Ignoring MpSystemMessage 110"));
  EXPECT_TRUE(server.dataCorruption.empty());
}

TEST_F(LinkTest, MessagesTooLongForTheLinkAreRefused) {
  Connect();
  std::vector<u8> big(MPSM_MAX_PACKET_SIZE - 1);
  EXPECT_FALSE(Send(server, 0, 5, big));
  big.resize(3070 - 2);  // a saved game is the largest message
  EXPECT_TRUE(Send(server, 0, 85, big));
  ASSERT_TRUE(Pump([this] { return client.gameMessages.size() == 1; }));
  EXPECT_EQ(client.gameMessages[0].payload.size(), big.size());

  // A peer that sends more than the limit anyway is not heard: the host refuses the packet.
  ENetHost* host = client.transport.clientHost;
  host->maximumPacketSize = ENET_HOST_DEFAULT_MAXIMUM_PACKET_SIZE;
  std::vector<u8> huge(MPSM_MAX_PACKET_SIZE + 2, 0);
  huge[1] = 5;
  ASSERT_EQ(enet_peer_send(client.transport.serverPeer, 0,
                           enet_packet_create(huge.data(), huge.size(), ENET_PACKET_FLAG_RELIABLE)),
            0);
  enet_host_flush(host);
  Settle(100);
  EXPECT_TRUE(server.gameMessages.empty());
}

TEST_F(LinkTest, ASearchIsRestartedWhenTheHostDoesNotAnswer) {
  Join(client, 9);  // nobody hosts there
  client.Use();
  AdvanceClock(10.0);
  EXPECT_EQ(MpSystemMainClientDidSearchFindHost(), 0);
  EXPECT_FALSE(log.Contains("MPSM> Client restarting Search"));
  AdvanceClock(0.01);
  EXPECT_EQ(MpSystemMainClientDidSearchFindHost(), 0);
  EXPECT_TRUE(log.Contains("MPSM> Client restarting Search"));
  EXPECT_TRUE(MpSystemMainClientStartSearchForHost("127.0.0.1", 9, 1));
  EXPECT_TRUE(log.Contains("MPSM> Warning - Client already searching"));
}

TEST_F(LinkTest, ASearchWhoseAttemptFailsStartsAgainAtOnce) {
  client.transport.peerTimeoutMs = 100;
  Join(client, 9);  // nobody answers there
  ASSERT_TRUE(
      Pump([this] { return log.Contains("MPSM> Got disconnect - restarting search"); }, 4000));
  client.Use();
  EXPECT_EQ(client.transport.searching, 1);
  EXPECT_NE(client.transport.searchPeer, nullptr);
  EXPECT_EQ(MpSystemMainClientDidSearchFindHost(), 0);
  EXPECT_FALSE(log.Contains("Got disconnect though not connected"));
}

TEST_F(LinkTest, OnlyDottedAddressesAndRealPortsAreUsed) {
  struct Case {
    const char* ip;
    u16 port;
    bool ok;
  };
  const Case cases[] = {
      {"127.0.0.1", 4088, true},  {"255.255.255.255", 1, true}, {"010.0.0.1", 65535, true},
      {"localhost", 4088, false}, {"127.0.0", 4088, false},     {"127.0.0.1.", 4088, false},
      {"256.0.0.1", 4088, false}, {"1.2.3.4 ", 4088, false},    {"", 4088, false},
      {"1..2.3", 4088, false},    {"0001.2.3.4", 4088, false},  {"127.0.0.1", 0, false},
  };
  Join(client, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ip);
    EXPECT_EQ(MpSystemMainClientStartSearchForHost(c.ip, c.port, 1), c.ok);
  }
  EXPECT_FALSE(MpSystemMainClientStartSearchForHost(nullptr, 4088, 1));
  EXPECT_FALSE(MpSystemMainClientStartSearchForHost("127.0.0.1", 4088, 2));
  EXPECT_FALSE(MpSystemMainCreateServer(1, 0));
}

TEST_F(LinkTest, SendsWithoutAnOpponentFailQuietly) {
  server.Use();
  SetUpLink();
  EXPECT_TRUE(MpMessagesSendMessage(-1, 5, nullptr, 0));  // no opponents: nothing to send
  Join(client, 9);
  log.Clear();
  EXPECT_FALSE(MpSystemMainDoSendMessage(-1, nullptr, 0, 0, true));
  EXPECT_TRUE(log.Lines().empty());
}

namespace {

// A lobby host of the loopback network on a port of the system's choosing.
ENetHost* LobbyHost(u16* port) {
  ENetAddress address{};
  address.host = Loopback();
  ENetHost* host = enet_host_create(&address, 64, 2, 0, 0);
  ENetAddress bound{};
  if (host && enet_socket_get_address(host->socket, &bound) == 0) *port = bound.port;
  return host;
}

// Opens a connection from one lobby host to another; its two ends once both have seen it.
bool OpenConnection(ENetHost* from, ENetHost* to, u16 toPort, ENetPeer** out, ENetPeer** in) {
  ENetAddress address{Loopback(), toPort};
  *out = enet_host_connect(from, &address, 2, 0);
  *in = nullptr;
  bool outConnected = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(outConnected && *in) && std::chrono::steady_clock::now() < deadline) {
    ENetEvent event;
    while (enet_host_service(from, &event, 1) > 0)
      if (event.type == ENET_EVENT_TYPE_CONNECT && event.peer == *out) outConnected = true;
    while (enet_host_service(to, &event, 1) > 0)
      if (event.type == ENET_EVENT_TYPE_CONNECT) *in = event.peer;
  }
  return outConnected && *in;
}

}  // namespace

TEST_F(LinkTest, PeersTakenOverFromTheLobbyJoinCarryTheLink) {
  // The join leaves both lobby hosts connected to each other both ways.
  u16 portA = 0, portB = 0;
  ENetHost* hostA = LobbyHost(&portA);
  ENetHost* hostB = LobbyHost(&portB);
  ASSERT_TRUE(hostA && hostB && portA && portB);
  ENetPeer *aOut, *aIn, *bOut, *bIn;
  ASSERT_TRUE(OpenConnection(hostA, hostB, portB, &aOut, &bIn));
  ASSERT_TRUE(OpenConnection(hostB, hostA, portA, &bOut, &aIn));

  server.Use();
  SetUpLink();
  MpMainSetConnection(1, 1);
  ENetPeer* peers[MPSM_MAX_OPPS] = {aIn, nullptr, nullptr, nullptr};
  MpSystemMainOverwriteVarsForServer(hostA, peers);
  SetGameHandler(RecordGameMessage);
  client.Use();
  SetUpLink();
  MpMainSetConnection(0, 1);
  MpSystemMainOverwriteVarsForClient(hostB, bOut, bIn);
  SetGameHandler(RecordGameMessage);

  // Each side sends on its game peer, so each message arrives on the other connection.
  ASSERT_TRUE(Send(server, 0, 5, Bytes("from the host")));
  ASSERT_TRUE(Send(client, 0, 6, Bytes("from the client")));
  ASSERT_TRUE(
      Pump([this] { return server.gameMessages.size() == 1 && client.gameMessages.size() == 1; }));
  EXPECT_EQ(server.gameMessages[0].opp, 0);
  EXPECT_EQ(server.gameMessages[0].payload, Bytes("from the client"));
  EXPECT_EQ(client.gameMessages[0].payload, Bytes("from the host"));
  EXPECT_TRUE(log.Contains("from the address of opp 0 accepted"));

  Stranger stranger(portA);
  perRound = [&] { stranger.Service(); };
  ASSERT_TRUE(Pump([&] { return stranger.refused; }));
  perRound = nullptr;

  client.Use();
  MpSystemMainShutdown();
  ASSERT_TRUE(Pump([this] { return server.connectionLost == 1; }));
}

TEST_F(LinkTest, ALobbyPeerTheLinkDidNotTakeOverIsNotHeard) {
  u16 portA = 0, portB = 0, portC = 0;
  ENetHost* hostA = LobbyHost(&portA);
  ENetHost* hostB = LobbyHost(&portB);
  ENetHost* hostC = LobbyHost(&portC);  // still connected to the host when the join ends
  ASSERT_TRUE(hostA && hostB && hostC);
  ENetPeer *aOut, *bIn, *cOut, *aFromC;
  ASSERT_TRUE(OpenConnection(hostA, hostB, portB, &aOut, &bIn));
  ASSERT_TRUE(OpenConnection(hostC, hostA, portA, &cOut, &aFromC));
  server.Use();
  SetUpLink();
  MpMainSetConnection(1, 1);
  ENetPeer* peers[MPSM_MAX_OPPS] = {aOut, nullptr, nullptr, nullptr};
  MpSystemMainOverwriteVarsForServer(hostA, peers);
  SetGameHandler(RecordGameMessage);
  client.Use();
  SetUpLink();
  MpMainSetConnection(0, 1);
  MpSystemMainOverwriteVarsForClient(hostB, nullptr, bIn);

  const u8 envelope[3] = {0, 5, 'c'};
  enet_peer_send(cOut, 0,
                 enet_packet_create(envelope, sizeof(envelope), ENET_PACKET_FLAG_RELIABLE));
  enet_peer_disconnect_later(cOut, 0);
  bool gone = false;
  perRound = [&] {
    ENetEvent event;
    while (enet_host_service(hostC, &event, 0) > 0)
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) gone = true;
  };
  ASSERT_TRUE(Pump([&] { return gone; }));
  Settle();
  perRound = nullptr;
  EXPECT_TRUE(log.Contains("MPSM> Unknown opp num in msg"));  // it came, and went no further
  EXPECT_TRUE(server.gameMessages.empty());
  EXPECT_EQ(server.connectionLost, 0);
  EXPECT_TRUE(log.Contains("MPSM> Server got incoming disconnect for unknown peer"));
  ASSERT_TRUE(Send(client, 0, 6, Bytes("still linked")));
  ASSERT_TRUE(Pump([this] { return server.gameMessages.size() == 1; }));
  enet_host_destroy(hostC);
}

TEST_F(LinkTest, AServerWithTwoOpponentsAddressesEachByItsNumber) {
  u16 portA = 0, portB = 0, portC = 0;
  ENetHost* hostA = LobbyHost(&portA);
  ENetHost* hostB = LobbyHost(&portB);
  ENetHost* hostC = LobbyHost(&portC);
  ASSERT_TRUE(hostA && hostB && hostC);
  ENetPeer *toB, *fromA1, *toC, *fromA2;
  ASSERT_TRUE(OpenConnection(hostA, hostB, portB, &toB, &fromA1));
  ASSERT_TRUE(OpenConnection(hostA, hostC, portC, &toC, &fromA2));
  server.Use();
  SetUpLink();
  MpMainSetConnection(1, 2);
  ENetPeer* peers[MPSM_MAX_OPPS] = {toB, toC, nullptr, nullptr};
  MpSystemMainOverwriteVarsForServer(hostA, peers);
  SetGameHandler(RecordGameMessage);
  for (auto [side, host, peer] :
       {std::tuple{&client, hostB, fromA1}, std::tuple{&third, hostC, fromA2}}) {
    side->Use();
    SetUpLink();
    MpMainSetConnection(0, 1);
    MpSystemMainOverwriteVarsForClient(host, nullptr, peer);
    SetTransport(RecordPacket);
  }

  ASSERT_TRUE(Send(server, -1, 6, Bytes("all")));
  ASSERT_TRUE(Pump([this] { return client.packets.size() == 1 && third.packets.size() == 1; }));
  EXPECT_EQ(client.packets[0].bytes, (std::vector<u8>{0, 6, 'a', 'l', 'l'}));
  EXPECT_EQ(third.packets[0].bytes, (std::vector<u8>{1, 6, 'a', 'l', 'l'}));

  ASSERT_TRUE(Send(third, 0, 4, Bytes("c")));
  ASSERT_TRUE(Send(client, 0, 4, Bytes("b")));
  ASSERT_TRUE(Pump([this] { return server.gameMessages.size() == 2; }));
  for (const Message& m : server.gameMessages) EXPECT_EQ(m.opp, m.payload == Bytes("b") ? 0 : 1);

  // Losing one opponent closes the whole link.
  third.Use();
  MpSystemMainShutdown();
  ASSERT_TRUE(Pump([this] { return server.connectionLost == 1; }));
  server.Use();
  EXPECT_EQ(MpMainGetRole(), MP_ROLE_NONE);
}

TEST_F(LinkTest, TheLinksTimeOutIsTheBuildSetting) {
  struct Case {
    const char* value;  // of TESSARON_PEER_TIMEOUT_MS; none: the build's
    u32 linkMs;
    bool logged;
  };
  const Case cases[] = {
      {nullptr, 10000, false}, {"2500", 2500, false}, {"abc", 30000, true}, {"0", 30000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "build");
    if (c.value)
      setenv("TESSARON_PEER_TIMEOUT_MS", c.value, 1);
    else
      unsetenv("TESSARON_PEER_TIMEOUT_MS");
    log.Clear();
    server = Side();
    client = Side();
    Connect();
    for (Side* side : {&server, &client}) {
      side->Use();
      EXPECT_EQ(side->transport.peerTimeoutMs, c.linkMs);
      const ENetPeer* peer =
          side == &server ? side->transport.oppPeers[0] : side->transport.serverPeer;
      ASSERT_NE(peer, nullptr);
      EXPECT_EQ(peer->timeoutMinimum, 3 * c.linkMs);  // ENet's own never decides first
      EXPECT_EQ(peer->timeoutMaximum, 3 * c.linkMs);
      MpSystemMainShutdown();
    }
    EXPECT_EQ(log.Contains("Invalid PEER_TIMEOUT_MS setting"), c.logged);
  }
  unsetenv("TESSARON_PEER_TIMEOUT_MS");
}
