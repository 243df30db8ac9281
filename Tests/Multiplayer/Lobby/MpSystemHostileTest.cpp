// A hostile server and a stranger on the player's port: malformed lobby messages, other users'
// ids and lobby-shaped packets from a peer that is not the server change nothing.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Tests/Multiplayer/Lobby/MpSystemFixture.h"

namespace tess::test {
namespace {

class MpSystemHostile : public MpSystemFixture {
 protected:
  void StartWithBob() {
    StartServer([](LobbyServerOptions& o) {
      o.listScript = {LobbyServer::Player(MP_LOBBY_LIST_RESPONSE, 5, 50, "Bob", kCountry),
                      LobbyBytes{MP_LOBBY_LIST_END}};
    });
  }
  void ExpectUnchanged() {
    EXPECT_TRUE(MpSystemIsLoggedIn());
    EXPECT_EQ(mpsystem_test::TableId(), 1);
    ASSERT_EQ(MpSystemGetPlayerCount(), 1);
    EXPECT_EQ(MpSystemGetPlayer(0)->tableId, 5);
    EXPECT_STREQ(MpSystemGetPlayer(0)->name, "Bob");
  }
};

// Every message id the client knows, at its length and one byte shorter and longer, zero-filled
// but for the id and, where ids lie, another user's; and texts without their end.
std::vector<LobbyBytes> HostileMessages() {
  std::vector<LobbyBytes> out;
  for (int id = 0; id < 256; ++id) {
    u32 size = MpLobbyMessageSize(static_cast<u8>(id));
    if (size == 0) {
      out.push_back({static_cast<u8>(id), 0, 0, 0, 0, 0});
      continue;
    }
    for (u32 n : {size - 1, size, size + 1}) {
      if (n == 0) continue;
      LobbyBytes b(n, 0);
      b[0] = static_cast<u8>(id);
      // Other users' ids wherever a u16 may lie, and an unterminated text behind them.
      for (u32 at = 2; at + 1 < n && at < 10; at += 2) b[at + 1] = 77;
      out.push_back(b);
      LobbyBytes texts(n, 'A');
      texts[0] = static_cast<u8>(id);
      out.push_back(texts);
    }
  }
  return out;
}

TEST_F(MpSystemHostile, MalformedMessagesFromTheServerChangeNothing) {
  StartWithBob();
  ASSERT_EQ(LogIn(), 1);
  ASSERT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
  size_t before = server_->Received().size();
  for (const LobbyBytes& b : HostileMessages()) {
    // PLAYER_JOINED and PLAYER_LEFT for a stranger's ids are ordinary news, not hostile.
    if ((b[0] == MP_LOBBY_PLAYER_JOINED || b[0] == MP_LOBBY_PLAYER_LEFT) &&
        b.size() == MpLobbyMessageSize(b[0]))
      continue;
    server_->SendRaw(0, b);
  }
  std::vector<int> codes = TickFor(1500);
  for (int code : codes) EXPECT_TRUE(code == MPSYSTEM_NOTHING) << code;
  ExpectUnchanged();
  // Nothing was answered: the client sent the server nothing more.
  EXPECT_EQ(server_->Received().size(), before);
}

TEST_F(MpSystemHostile, AStrangersPacketsOnThePlayersPortAreDropped) {
  StartWithBob();
  ASSERT_EQ(LogIn(), 1);
  ASSERT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));

  // A stranger's own ENet host sends lobby-shaped packets straight to the player's port.
  ENetAddress bind{htonl(0x7F000001), 0};
  ENetHost* stranger = enet_host_create(&bind, 1, 1, 0, 0);
  ASSERT_NE(stranger, nullptr);
  ENetAddress to{};
  enet_address_set_host_ip(&to, kLocalAddress);
  to.port = clientPort_;
  ENetPeer* peer = enet_host_connect(stranger, &to, 1, 0);
  ASSERT_NE(peer, nullptr);
  LogCapture log;
  std::vector<LobbyBytes> packets = {
      LobbyServer::Ids(MP_LOBBY_LOGOUT, 1, kUser), LobbyServer::Ids(MP_LOBBY_KEEP_ALIVE, 1, kUser),
      LobbyServer::Ids(MP_LOBBY_PLAYER_LEFT, 5, 50),
      LobbyServer::Player(MP_LOBBY_PLAYER_JOINED, 8, 80, "Mallory", kCountry)};
  size_t before = server_->Received().size();
  bool sent = false;
  for (int i = 0; i < 200; ++i) {
    ENetEvent event;
    while (enet_host_service(stranger, &event, 0) > 0) {
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      // Connected (for as long as the client lets it): the packets go out at once.
      if (event.type == ENET_EVENT_TYPE_CONNECT && !sent) {
        sent = true;
        for (const LobbyBytes& b : packets) {
          ENetPacket* p = enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE);
          if (enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
        }
        enet_host_flush(stranger);
      }
    }
    MpSystemPlayerInfo info{};
    EXPECT_EQ(MpSystemTick(kUser, &info), MPSYSTEM_NOTHING);
    usleep(2000);
  }
  ExpectUnchanged();
  EXPECT_EQ(server_->Received().size(), before);  // no keep-alive echoed
  // The stranger's connection was refused, its address logged as it is read, and its
  // disconnection logs nobody out.
  EXPECT_TRUE(log.Contains("MPSYSTEM> Refusing a connection from 127.0.0.1:"));
  enet_peer_reset(peer);
  enet_host_destroy(stranger);
  EXPECT_EQ(TickFor(200), std::vector<int>{});
  ExpectUnchanged();
}

// What another peer of the lobby host (a player's, a stranger's) sends is never a lobby message,
// and its disconnection logs nobody out; one line a second reports the dropped packets.
TEST_F(MpSystemHostile, OnlyTheServerPeersEventsAreLobbyEvents) {
  StartWithBob();
  ASSERT_EQ(LogIn(), 1);
  ASSERT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
  ENetHost* host = mpsystem_test::Host();
  ENetPeer* other = &host->peers[host->peerCount - 1];
  ASSERT_NE(other, mpsystem_test::ServerPeer());
  LogCapture log;
  for (const LobbyBytes& b : {LobbyServer::Ids(MP_LOBBY_LOGOUT, 1, kUser),
                              LobbyServer::Ids(MP_LOBBY_KEEP_ALIVE, 1, kUser),
                              LobbyServer::Ids(MP_LOBBY_PLAYER_LEFT, 5, 50)}) {
    ENetEvent event{};
    event.type = ENET_EVENT_TYPE_RECEIVE;
    event.peer = other;
    event.packet = enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE);
    MpSystemPlayerInfo info{};
    EXPECT_EQ(MpSystemTick(&event, true, kUser, &info), MPSYSTEM_NOTHING);
  }
  ENetEvent gone{};
  gone.type = ENET_EVENT_TYPE_DISCONNECT;
  gone.peer = other;
  EXPECT_EQ(MpSystemTick(&gone, true, kUser, nullptr), MPSYSTEM_NOTHING);
  ExpectUnchanged();
  int reports = 0;
  for (const std::string& line : log.Lines())
    if (line.find("packets from peers other than the server") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace tess::test
