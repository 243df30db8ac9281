// The lobby client against the tests' lobby server in this process: every address the client
// reaches (the server, its fallback, the web scripts, STUN) is on the loopback network, and the
// waits are short.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Multiplayer/Lobby/MpSystem.h"
#include "Tests/Support/Lobby/LobbyServer.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {

constexpr u16 kUser = 4242;
constexpr const char* kGame = "Tessaron";
constexpr const char* kName = "Alice";
constexpr const char* kCountry = "Norway";
constexpr const char* kLocalAddress = "127.0.0.5";

LobbyBytes WriteLobby(const MpLobbyMessage& m);
// An answer from fromUser to this player, as the server relays it, with the answerer's local
// address.
LobbyBytes Response(u16 fromTable, u16 fromUser, u8 status, u16 toUser = kUser,
                    const char* localIp = "127.0.0.12", u16 localPort = 4000);
// A play request from fromUser to this player (table 1, the first log-in's), as the server
// relays it, with the requester's local address.
LobbyBytes Requested(u16 fromTable, u16 fromUser, u16 toTable = 1, u16 toUser = kUser,
                     const char* localIp = "127.0.0.13", u16 localPort = 4001);

class MpSystemFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Starts the tests' lobby server, its options changed by change, and points the lobby port
  // at it.
  void StartServer(const std::function<void(LobbyServerOptions&)>& change = {});
  u16 LogIn(u16 userId = kUser, const char* name = kName);
  // A setting's environment variable for the test's life.
  void set(const char* name, const char* value) {
    env_.push_back(std::make_unique<ScopedEnv>(name, value));
  }
  // Frame polls until a code other than 0 or ms passed; the last code.
  int TickUntilCode(int ms, MpSystemPlayerInfo* out = nullptr);
  // Frame polls for ms, every code counted.
  std::vector<int> TickFor(int ms);

  std::unique_ptr<LobbyServer> server_;
  std::unique_ptr<ScopedEnv> lobbyPort_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
  u16 clientPort_ = 0;
  char serverAddress_[MPSYSTEM_SERVER_ADDRESS_SIZE] = "127.0.0.1";
  char error_[MPSYSTEM_ERROR_SIZE] = "";
  u8 tooOld_ = 0;
  static StunServer* stun_;
};

}  // namespace tess::test
