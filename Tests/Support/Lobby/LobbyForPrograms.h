// The tests' lobby server in the test's own process and the STUN server, both on the loopback
// network and named in the environment that the programs the test starts from now inherit.
#pragma once
#include <optional>
#include <string>

#include "Tests/Support/Lobby/LobbyServer.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {

struct LobbyForPrograms {
  StunServer stun;
  LobbyServer lobby;
  std::optional<ScopedEnv> lobbyAt, stunAt;

  bool Start() {
    if (!stun.Start(FreePortPair()) || !lobby.Start()) return false;
    lobbyAt.emplace("TESSARON_LOBBY_PORT", std::to_string(lobby.port()).c_str());
    stunAt.emplace("TESSARON_STUN_SERVER", stun.name().c_str());
    return true;
  }
};

}  // namespace tess::test
