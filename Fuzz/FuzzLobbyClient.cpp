// A packet from the lobby server's peer through the lobby client's event handler, logged in:
// whatever the handler leaves to its caller is the caller's to destroy.
#include <arpa/inet.h>

#include "Fuzz/FuzzTarget.h"
#include "Multiplayer/Lobby/MpSystem.h"

namespace {
constexpr u16 kTableId = 3;
constexpr u16 kUserId = 0x0102;

ENetPeer* ServerPeer() {
  static ENetPeer* peer = [] {
    enet_initialize();
    ENetHost* host = enet_host_create(nullptr, 4, 1, 0, 0);
    // Never connected: what the handler sends back is refused by ENet and goes nowhere.
    ENetAddress to{htonl(0x7F000001), 9};
    return host ? enet_host_connect(host, &to, 1, 0) : nullptr;
  }();
  return peer;
}
}  // namespace

TESS_FUZZ_TARGET(lobbyclient) {
  FuzzLogRestart();
  ENetPeer* server = ServerPeer();
  FUZZ_REQUIRE(server != nullptr, "no ENet host for the lobby client");
  mpsystem_test::Adopt(server->host, server, kTableId, kUserId);
  MpSystemClearPlayersList();
  ENetEvent event{};
  event.type = ENET_EVENT_TYPE_RECEIVE;
  event.peer = server;
  event.packet = enet_packet_create(data, size, 0);
  MpSystemPlayerInfo info{};
  int code = MpSystemTick(&event, false, kUserId, size % 2 ? &info : nullptr);
  FUZZ_REQUIRE(code >= MPSYSTEM_LOGGED_OUT && code <= MPSYSTEM_NOT_TAKEN,
               "a code outside the table");
  if (code == MPSYSTEM_NOT_TAKEN) enet_packet_destroy(event.packet);
  FUZZ_REQUIRE(MpSystemGetPlayerCount() <= 1, "one packet added more than one player");
  return 0;
}
