/*
 * Builds the lobby messages that tests send and runs the lobby client through a test's life. The
 * STUN server is shared by the suite, while the settings, the client's port and the lobby server
 * belong to one test. SetUp leaves the lobby port setting at a port just released, so StartServer
 * has to come before a log-in that is to succeed. After that the tick helpers poll the client,
 * which moves on only when it is ticked.
 */
#include "Tests/Multiplayer/Lobby/MpSystemFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "Tests/Support/LoopbackHttpServer.h"

namespace tess::test {

// Starts at the largest size and shrinks to the count written; a refused write returns 0 and gives
// an empty vector.
LobbyBytes WriteLobby(const MpLobbyMessage& m) {
  LobbyBytes out(MP_LOBBY_MAX_MESSAGE);
  out.resize(MpLobbyMessageWrite(&m, out.data(), static_cast<u32>(out.size())));
  return out;
}

LobbyBytes Response(u16 fromTable, u16 fromUser, u8 status, u16 toUser, const char* localIp,
                    u16 localPort) {
  MpLobbyMessage m{};
  m.id = MP_LOBBY_CONNECTION_RESPONSE;
  m.response.addressee = {1, toUser};
  m.response.sender = {fromTable, fromUser};
  snprintf(m.response.addresses.local.ip, 64, "%s", localIp);
  m.response.addresses.local.port = localPort;
  m.response.status = status;
  return WriteLobby(m);
}

LobbyBytes Requested(u16 fromTable, u16 fromUser, u16 toTable, u16 toUser, const char* localIp,
                     u16 localPort) {
  MpLobbyMessage m{};
  m.id = MP_LOBBY_CONNECTION_REQUESTED;
  m.requested.requester = {fromTable, fromUser};
  snprintf(m.requested.requesterAddresses.local.ip, 64, "%s", localIp);
  m.requested.requesterAddresses.local.port = localPort;
  m.requested.addressee = {toTable, toUser};
  return WriteLobby(m);
}

StunServer* MpSystemFixture::stun_ = nullptr;

void MpSystemFixture::SetUpTestSuite() {
  stun_ = new StunServer;
  // After a failed start the pointer is null again, and SetUp fails each test on it before using
  // it.
  if (!stun_->Start(FreePortPair())) {
    delete stun_;
    stun_ = nullptr;
  }
}

void MpSystemFixture::TearDownTestSuite() {
  delete stun_;
  stun_ = nullptr;
}

void MpSystemFixture::SetUp() {
  ASSERT_NE(stun_, nullptr) << "stund did not come up";
  // Hides the fixture's own set() within this function and takes a std::string, so built values
  // can be passed.
  auto set = [this](const char* name, const std::string& value) {
    env_.push_back(std::make_unique<ScopedEnv>(name, value.c_str()));
  };
  set("TESSARON_STUN_SERVER", stun_->name());
  set("TESSARON_WEB_SCRIPTS_SERVER",
      "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()));
  set("TESSARON_LOBBY_FALLBACK_ADDRESS", "127.0.0.1");
  set("TESSARON_LOCAL_ADDRESS", kLocalAddress);
  set("TESSARON_LOBBY_STEP_WAIT_MS", "400");
  set("TESSARON_LOBBY_LIST_WAIT_MS", "400");
  // Nothing listens there until a test starts its server.
  int unused = UdpSocket(0x7F000001, 0);
  // The port is read while the socket still holds it; the close that follows frees it.
  lobbyPort_ =
      std::make_unique<ScopedEnv>("TESSARON_LOBBY_PORT", std::to_string(PortOf(unused)).c_str());
  close(unused);
  clientPort_ = FreePortPair();
}

void MpSystemFixture::TearDown() {
  // The client is shut down while its server still runs. A test that never started one has a null
  // server_.
  MpSystemCleanUp();
  MpSystemClearPlayersList();
  if (server_) server_->Stop();
}

void MpSystemFixture::StartServer(const std::function<void(LobbyServerOptions&)>& change) {
  LobbyServerOptions options;
  if (change) change(options);
  server_ = std::make_unique<LobbyServer>(options);
  ASSERT_TRUE(server_->Start());
  // Assigning over the old object would build the new one first, and the old one's destructor
  // would then undo the new setting.
  lobbyPort_.reset();  // puts the old value back first
  lobbyPort_ =
      std::make_unique<ScopedEnv>("TESSARON_LOBBY_PORT", std::to_string(server_->port()).c_str());
}

u16 MpSystemFixture::LogIn(u16 userId, const char* name) {
  return MpSystemLoginAtQuorvaneServer(kGame, 1.6f, serverAddress_, userId, name, kCountry,
                                       clientPort_, nullptr, nullptr, nullptr, &tooOld_, error_);
}

// Returns 0 when the time runs out, and at once on a code, without the pause. With ms at 0 it does
// not poll at all.
int MpSystemFixture::TickUntilCode(int ms, MpSystemPlayerInfo* out) {
  MpSystemPlayerInfo info{};
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int code = 0;
  while (code == 0 && std::chrono::steady_clock::now() < until) {
    code = MpSystemTick(kUser, out ? out : &info);
    if (code == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return code;
}

// Zeros are left out, so a quiet stretch gives an empty vector.
std::vector<int> MpSystemFixture::TickFor(int ms) {
  std::vector<int> codes;
  MpSystemPlayerInfo info{};
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    int code = MpSystemTick(kUser, &info);
    if (code != 0) codes.push_back(code);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return codes;
}

}  // namespace tess::test
