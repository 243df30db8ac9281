// The tests' lobby server as a program of its own, and two clients logging in from two more
// processes: each sees the other in its players list.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/Lobby/Processes.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/LossRelay.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {
namespace {

// The lobby server program and the settings every client process inherits.
class LobbyProcesses {
 public:
  bool Start(const std::vector<std::string>& serverArgs = {}) {
    if (!stun_.Start(FreePortPair())) return false;
    std::vector<std::string> args = {TESS_LOBBY_SERVER, "--port", "0", "--keep-alive", "1"};
    args.insert(args.end(), serverArgs.begin(), serverArgs.end());
    server_ = Spawn(args, &out_);
    std::string line = server_ > 0 ? ReadLine(out_, 5000) : "";
    if (line.rfind("PORT ", 0) != 0) return false;
    Set("TESSARON_LOBBY_PORT", line.substr(5));
    Set("TESSARON_STUN_SERVER", stun_.name());
    Set("TESSARON_WEB_SCRIPTS_SERVER",
        "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()));
    Set("TESSARON_LOBBY_FALLBACK_ADDRESS", "127.0.0.1");
    Set("TESSARON_LOBBY_STEP_WAIT_MS", "2000");
    return true;
  }
  ~LobbyProcesses() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      WaitExit(server_, 5000);
    }
    if (out_ >= 0) close(out_);
  }
  void Set(const char* name, const std::string& value) {
    env_.push_back(std::make_unique<ScopedEnv>(name, value.c_str()));
  }
  // A client at its own local address; its output lines come back through *out.
  pid_t Client(const std::string& local, u16 port, const std::vector<std::string>& args, int* out) {
    ScopedEnv address("TESSARON_LOCAL_ADDRESS", local.c_str());
    std::vector<std::string> all = {TESS_LOBBY_CLIENT, "--port", std::to_string(port)};
    all.insert(all.end(), args.begin(), args.end());
    return Spawn(all, out);
  }

 private:
  StunServer stun_;
  pid_t server_ = -1;
  int out_ = -1;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

std::string ReadAll(int fd) {
  std::string all;
  char buffer[512];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<size_t>(n));
  close(fd);
  return all;
}

struct JoinRun {
  int exitA, exitB;
  std::string outA, outB, logA, logB;
};

// Keeps connecting to a port from another address of the loopback network until stopped.
class Stranger {
 public:
  Stranger(const std::string& ip, u16 port) {
    thread_ = std::thread([this, ip, port] {
      ENetAddress bind{};
      enet_address_set_host_ip(&bind, "127.0.0.30");
      ENetHost* host = enet_host_create(&bind, 1, 2, 0, 0);
      ENetAddress to{};
      enet_address_set_host_ip(&to, ip.c_str());
      to.port = port;
      while (host && !stop_) {
        ENetPeer* peer = enet_host_connect(host, &to, 2, 0);
        ENetEvent event;
        for (int i = 0; i < 20 && !stop_; ++i)
          while (enet_host_service(host, &event, 5) > 0)
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (peer) enet_peer_reset(peer);
      }
      if (host) enet_host_destroy(host);
    });
  }
  ~Stranger() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Anna asks Bert for a game and Bert accepts; both join and talk over the game link. A stranger
// keeps knocking at Anna's port all the while when asked.
JoinRun RunJoin(LobbyProcesses& lobby, const std::string& localA, const std::string& localB,
                bool stranger = false, u16 portA = FreePortPair(), u16 portB = FreePortPair()) {
  TempDir dir;
  int outA = -1, outB = -1;
  std::unique_ptr<Stranger> knocking;
  if (stranger) knocking = std::make_unique<Stranger>(localA, portA);
  pid_t a = lobby.Client(localA, portA,
                         {"--user", "11", "--name", "Anna", "--expect", "Bert", "--seconds", "15",
                          "--request", "--log", dir.file("a.log")},
                         &outA);
  pid_t b = lobby.Client(localB, portB,
                         {"--user", "12", "--name", "Bert", "--expect", "Anna", "--seconds", "15",
                          "--accept", "--log", dir.file("b.log")},
                         &outB);
  JoinRun run;
  run.exitA = a > 0 ? WaitExit(a, 30000) : -1;
  run.exitB = b > 0 ? WaitExit(b, 30000) : -1;
  run.outA = ReadAll(outA);
  run.outB = ReadAll(outB);
  run.logA = ReadFile(dir.file("a.log"));
  run.logB = ReadFile(dir.file("b.log"));
  return run;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(MpSystemProcess, TwoPlayersJoinAndTalkOverTheGameLink) {
  LobbyProcesses lobby;
  ASSERT_TRUE(lobby.Start());
  JoinRun run = RunJoin(lobby, "127.0.0.11", "127.0.0.12", true);
  EXPECT_EQ(run.exitA, 0) << run.outA;
  EXPECT_EQ(run.exitB, 0) << run.outB;
  EXPECT_TRUE(Has(run.outA, "JOINED server")) << run.outA;
  EXPECT_TRUE(Has(run.outB, "JOINED client")) << run.outB;
  EXPECT_TRUE(Has(run.outA, "GOT hello from Bert")) << run.outA;
  EXPECT_TRUE(Has(run.outB, "GOT hello from Anna")) << run.outB;
  for (const std::string* log : {&run.logA, &run.logB}) {
    EXPECT_TRUE(Has(*log, "Local connection successful!"));
    EXPECT_TRUE(Has(*log, "MPSYSTEM> Disconnecting unused connections..."));
    EXPECT_FALSE(Has(*log, "User was logged out"));
  }
  EXPECT_TRUE(Has(run.logA, "MPSM> --- OVERWRITE VARS FOR SERVER ---"));
  EXPECT_TRUE(Has(run.logB, "MPSM> --- OVERWRITE VARS FOR CLIENT ---"));
  // The stranger was refused in the lobby and in the join, and the link refuses it after.
  EXPECT_TRUE(Has(run.logA, "MPSYSTEM> Refusing a connection from")) << run.logA;
  EXPECT_TRUE(Has(run.logA, "MPSYSTEM> JOIN got connect for unknown peer [127.0.0.30:"));
  // The lobby's peers keep no tag once gone: a stranger on a reused peer is no "server".
  EXPECT_FALSE(Has(run.logA, "(MPS QV SERVER)."));
  // Without a toolkit the join's status texts are only logged.
  EXPECT_TRUE(Has(run.logA, "MPSYSTEM> * Connected OK *"));
  EXPECT_TRUE(Has(run.logA, "Cannot show message"));
}

// Each player's public address is a router of the loss relay (10 % lost each way): both the
// local and the public connections stand, the local one is kept and the public one dropped.
TEST(MpSystemProcess, BothKindsConnectAndTheLocalOneIsKept) {
  u16 portA = FreePortPair(), portB = FreePortPair();
  LossRelay routers(0x7F000015, 0x7F000016, 0x7F00000B, portA, 7);  // 127.0.0.21/.22 -> .11
  ASSERT_TRUE(routers.ok());
  routers.SetLoss(0.1, 0.1);
  routers.Start();
  LobbyProcesses lobby;
  ASSERT_TRUE(
      lobby.Start({"--public-of", "11=127.0.0.21:" + std::to_string(routers.port()), "--public-of",
                   "12=127.0.0.22:" + std::to_string(routers.upstreamPort())}));
  JoinRun run = RunJoin(lobby, "127.0.0.11", "127.0.0.12", false, portA, portB);
  EXPECT_EQ(run.exitA, 0) << run.outA;
  EXPECT_EQ(run.exitB, 0) << run.outB;
  EXPECT_TRUE(Has(run.outA, "GOT hello from Bert")) << run.outA;
  EXPECT_TRUE(Has(run.outB, "GOT hello from Anna")) << run.outB;
  EXPECT_TRUE(Has(run.logA, "Using net address: 127.0.0.22"));
  EXPECT_TRUE(Has(run.logB, "Using net address: 127.0.0.21"));
  for (const std::string* log : {&run.logA, &run.logB}) {
    EXPECT_TRUE(Has(*log, "Local connection successful!"));
    EXPECT_TRUE(Has(*log, "NET JOIN"));  // the public connection stood as well
  }
  // The public connection goes at the hand-over.
  EXPECT_TRUE(Has(run.logA, "MPSM> Disconnecting peer <MPS.S OPP 1 NET JOIN>") ||
              Has(run.logA, "MPSM> Disconnecting peer <MPS.S JOIN PEER NET 1>"))
      << run.logA;
  LossRelay::Counts counts = routers.counts();
  EXPECT_GT(counts.forwarded[0], 0u);
  EXPECT_GT(counts.forwarded[1], 0u);
}

// Bert's only addresses are 127.0.0.1: Anna never connects to it, and Bert's own connection
// reaches Anna from an address she did not connect to, so it is refused as a stranger's.
TEST(MpSystemProcess, OnlyTheLoopbackAddressOfferedFailsTheJoin) {
  LobbyProcesses lobby;
  ASSERT_TRUE(lobby.Start());
  lobby.Set("TESSARON_LOBBY_JOIN_MS", "3000");
  JoinRun run = RunJoin(lobby, "127.0.0.11", "127.0.0.1");
  EXPECT_EQ(run.exitA, 4) << run.outA;
  EXPECT_EQ(run.exitB, 4) << run.outB;
  for (const std::string* log : {&run.logA, &run.logB}) {
    EXPECT_TRUE(Has(*log, "MPSYSTEM> Final part of join did not complete."));
    EXPECT_FALSE(Has(*log, "User was logged out"));
  }
  EXPECT_FALSE(Has(run.logA, "Join peer [0:0] Using local address"));
  EXPECT_TRUE(Has(run.outA, "JOIN FAILED: Final part of join did not complete.")) << run.outA;
  EXPECT_TRUE(Has(run.logA, "MPSYSTEM> JOIN got connect for unknown peer"));
}

TEST(MpSystemProcess, TwoClientsInTwoProcessesSeeEachOther) {
  StunServer stun;
  ASSERT_TRUE(stun.Start(FreePortPair()));
  int out = -1;
  pid_t server = Spawn({TESS_LOBBY_SERVER, "--port", "0", "--keep-alive", "1"}, &out);
  ASSERT_GT(server, 0);
  std::string line = ReadLine(out, 5000);
  ASSERT_EQ(line.rfind("PORT ", 0), 0u) << line;
  ScopedEnv port("TESSARON_LOBBY_PORT", line.substr(5).c_str());
  ScopedEnv stunSetting("TESSARON_STUN_SERVER", stun.name().c_str());
  ScopedEnv scripts(
      "TESSARON_WEB_SCRIPTS_SERVER",
      ("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort())).c_str());
  ScopedEnv fallback("TESSARON_LOBBY_FALLBACK_ADDRESS", "127.0.0.1");
  ScopedEnv local("TESSARON_LOCAL_ADDRESS", "127.0.0.6");
  ScopedEnv wait("TESSARON_LOBBY_STEP_WAIT_MS", "2000");

  std::string portA = std::to_string(FreePortPair()), portB = std::to_string(FreePortPair());
  pid_t a = Spawn({TESS_LOBBY_CLIENT, "--port", portA, "--user", "11", "--name", "Anna", "--expect",
                   "Bert", "--seconds", "10"},
                  nullptr);
  pid_t b = Spawn({TESS_LOBBY_CLIENT, "--port", portB, "--user", "12", "--name", "Bert", "--expect",
                   "Anna", "--seconds", "10"},
                  nullptr);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(WaitExit(a, 20000), 0);
  EXPECT_EQ(WaitExit(b, 20000), 0);
  kill(server, SIGTERM);
  EXPECT_EQ(WaitExit(server, 5000), 0);
  close(out);
}

}  // namespace
}  // namespace tess::test
