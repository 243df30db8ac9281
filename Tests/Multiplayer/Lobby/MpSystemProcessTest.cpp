// The tests' lobby server as a program of its own, and two clients logging in from two more
// processes: each sees the other in its players list.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <memory>
#include <sstream>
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

// One headless player of a run: its output, its log and how it ended.
struct Played {
  int exit = -1;
  std::string out, log;
};

struct PlayerArgs {
  std::string name;
  u16 user;
  std::string local;  // the injected local address
  u16 port;
  const char* mode;    // "--request" or "--accept"
  std::string expect;  // the other players, comma-separated
  std::vector<std::string> more = {};  // further arguments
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

// An ENet host at an address of the loopback network that takes every connection and drops it
// at once, as a program that wants none does.
class Refuser {
 public:
  explicit Refuser(const char* ip) {
    ENetAddress bind{};
    enet_address_set_host_ip(&bind, ip);
    host_ = enet_host_create(&bind, 4, 2, 0, 0);
    if (host_) port_ = host_->address.port;
    thread_ = std::thread([this] {
      ENetEvent event;
      while (host_ && !stop_)
        while (enet_host_service(host_, &event, 5) > 0) {
          if (event.type == ENET_EVENT_TYPE_CONNECT) {
            enet_peer_disconnect_now(event.peer, 0);
            ++refused_;
          }
          if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    });
  }
  ~Refuser() {
    stop_ = true;
    thread_.join();
    if (host_) enet_host_destroy(host_);
  }
  u16 port() const { return port_; }
  int refused() const { return refused_; }

 private:
  ENetHost* host_ = nullptr;
  u16 port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> refused_{0};
  std::thread thread_;
};

// Ports for the players of one run: each free with the one above it (a player's NAT test takes
// both, on every address), and none within two of another's, which a free port alone does not
// rule out.
std::vector<u16> PlayerPorts(size_t count) {
  std::vector<u16> ports;
  for (int tries = 0; ports.size() < count && tries < 200; ++tries) {
    const u16 port = FreePortPair();
    bool apart = port != 0;
    for (u16 other : ports) apart = apart && std::abs(port - other) > 2;
    if (apart) ports.push_back(port);
  }
  ports.resize(count, 0);
  return ports;
}

// The players' programs run side by side, each staying for seconds at most; a program that
// overstays by far is killed (its exit is then -1).
std::vector<Played> RunPlayers(LobbyProcesses& lobby, const std::vector<PlayerArgs>& players,
                               double seconds) {
  TempDir dir;
  std::vector<pid_t> pids(players.size(), -1);
  std::vector<int> outs(players.size(), -1);
  // The accepters first, each until it holds the players list: a request that reaches a player
  // whose list does not show the requester yet is not taken, and the tests' server never
  // answers the asker for that player.
  for (const char* mode : {"--accept", "--request"}) {
    for (size_t i = 0; i < players.size(); ++i) {
      const PlayerArgs& p = players[i];
      if (strcmp(p.mode, mode) != 0) continue;
      const std::string log = dir.file(p.name + ".log");
      std::vector<std::string> args = {"--user",    std::to_string(p.user),
                                       "--name",    p.name,
                                       "--expect",  p.expect,
                                       "--seconds", std::to_string(seconds),
                                       p.mode,      "--log",
                                       log};
      args.insert(args.end(), p.more.begin(), p.more.end());
      pids[i] = lobby.Client(p.local, p.port, args, &outs[i]);
      for (int waited = 0; strcmp(mode, "--accept") == 0 && waited < 100; ++waited) {
        if (ReadFile(log).find("Received LIST_END") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }
  std::vector<Played> runs(players.size());
  const int bound = static_cast<int>(seconds * 1000) + 15000;
  for (size_t i = 0; i < players.size(); ++i) {
    runs[i].exit = pids[i] > 0 ? WaitExit(pids[i], bound) : -1;
    runs[i].out = ReadAll(outs[i]);
    runs[i].log = ReadFile(dir.file(players[i].name + ".log"));
  }
  return runs;
}

// Anna asks Bert for a game and Bert accepts; both join, run the pre-game over the kept link
// and send each other a snapshot, or play a whole game of that many turns. A stranger keeps
// knocking at Anna's port all the while when asked.
std::vector<Played> RunJoin(LobbyProcesses& lobby, const std::string& localA,
                            const std::string& localB, bool stranger = false,
                            const std::vector<u16>& ports = PlayerPorts(2), double seconds = 15,
                            int turns = 0) {
  std::unique_ptr<Stranger> knocking;
  if (stranger) knocking = std::make_unique<Stranger>(localA, ports[0]);
  std::vector<std::string> more;
  if (turns > 0) more = {"--turns", std::to_string(turns)};
  return RunPlayers(lobby,
                    {{"Anna", 11, localA, ports[0], "--request", "Bert", more},
                     {"Bert", 12, localB, ports[1], "--accept", "Anna", more}},
                    seconds);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Both played the game's start: the pre-game over the kept link and a good snapshot each way
// (or a whole game, when turns are given).
void ExpectPlayed(const std::vector<Played>& run, int turns = 0) {
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0].exit, 0) << run[0].out << run[0].log;
  EXPECT_EQ(run[1].exit, 0) << run[1].out << run[1].log;
  EXPECT_TRUE(Has(run[0].out, "JOINED server")) << run[0].out;
  EXPECT_TRUE(Has(run[1].out, "JOINED client")) << run[1].out;
  EXPECT_TRUE(Has(run[0].out, "STARTED server")) << run[0].out;
  EXPECT_TRUE(Has(run[1].out, "STARTED client")) << run[1].out;
  if (turns == 0) {
    EXPECT_TRUE(Has(run[0].out, "SNAPSHOT from Bert")) << run[0].out;
    EXPECT_TRUE(Has(run[1].out, "SNAPSHOT from Anna")) << run[1].out;
  }
  for (const Played& p : run) {
    EXPECT_FALSE(Has(p.out, "BAD SNAPSHOTS")) << p.out;
    EXPECT_TRUE(Has(p.log, "MPSYSTEM> Disconnecting unused connections..."));
    EXPECT_FALSE(Has(p.log, "User was logged out"));
  }
}

TEST(MpSystemProcess, TwoPlayersJoinAndStartAGameOverTheKeptLink) {
  LobbyProcesses lobby;
  ASSERT_TRUE(lobby.Start());
  std::vector<Played> run = RunJoin(lobby, "127.0.0.11", "127.0.0.12", true);
  ExpectPlayed(run);
  for (const Played& p : run) EXPECT_TRUE(Has(p.log, "Local connection successful!"));
  EXPECT_TRUE(Has(run[0].log, "MPSM> --- OVERWRITE VARS FOR SERVER ---"));
  EXPECT_TRUE(Has(run[1].log, "MPSM> --- OVERWRITE VARS FOR CLIENT ---"));
  // The stranger was refused in the lobby and in the join, and the link refuses it after.
  EXPECT_TRUE(Has(run[0].log, "MPSYSTEM> Refusing a connection from")) << run[0].log;
  EXPECT_TRUE(Has(run[0].log, "MPSYSTEM> JOIN got connect for unknown peer [127.0.0.30:"));
  // The lobby's peers keep no tag once gone: a stranger on a reused peer is no "server".
  EXPECT_FALSE(Has(run[0].log, "(MPS QV SERVER)."));
  // Without a toolkit the join's status texts are only logged.
  EXPECT_TRUE(Has(run[0].log, "MPSYSTEM> * Connected OK *"));
  EXPECT_TRUE(Has(run[0].log, "Cannot show message"));
}

// Each player's public address is a router of the loss relay (10 % lost each way): both the
// local and the public connections stand, the local one is kept and the public one dropped.
TEST(MpSystemProcess, BothKindsConnectAndTheLocalOneIsKept) {
  const std::vector<u16> ports = PlayerPorts(2);
  LossRelay routers(0x7F000015, 0x7F000016, 0x7F00000B, ports[0], 7);  // 127.0.0.21/.22 -> .11
  ASSERT_TRUE(routers.ok());
  routers.SetLoss(0.1, 0.1);
  routers.Start();
  LobbyProcesses lobby;
  ASSERT_TRUE(
      lobby.Start({"--public-of", "11=127.0.0.21:" + std::to_string(routers.port()), "--public-of",
                   "12=127.0.0.22:" + std::to_string(routers.upstreamPort())}));
  std::vector<Played> run = RunJoin(lobby, "127.0.0.11", "127.0.0.12", false, ports);
  ExpectPlayed(run);
  EXPECT_TRUE(Has(run[0].log, "Using net address: 127.0.0.22"));
  EXPECT_TRUE(Has(run[1].log, "Using net address: 127.0.0.21"));
  for (const Played& p : run) {
    EXPECT_TRUE(Has(p.log, "Local connection successful!"));
    EXPECT_TRUE(Has(p.log, "NET JOIN"));  // the public connection stood as well
  }
  // The public connection goes at the first hand-over, whichever side's it is; the other side
  // may still be in its join's last second, and its disconnection clears that pair alone.
  auto droppedBy = [](const std::string& log, const std::string& role) {
    return Has(log, "MPSM> Disconnecting peer <MPS." + role + " OPP 1 NET JOIN>") ||
           Has(log, "MPSM> Disconnecting peer <MPS." + role + " JOIN PEER NET 1>");
  };
  EXPECT_TRUE(droppedBy(run[0].log, "S") || droppedBy(run[1].log, "C"))
      << run[0].log << run[1].log;
  LossRelay::Counts counts = routers.counts();
  EXPECT_GT(counts.forwarded[0], 0u);
  EXPECT_GT(counts.forwarded[1], 0u);
}

// What each side's "GAME OVER" line tells of the other's stream after a whole game of 24 turns
// (each side's 12: a tile picked up, 10 positions, turned, laid, the turn or game ended; the
// last is Bert's, and Anna answers its end): every snapshot, and every position or the newer
// one that took its place.
void ExpectWholeGame(const Played& p, const std::string& from, int snapshots) {
  unsigned turns = 0, got = 0, positions = 0, superseded = 0;
  char name[16] = "";
  const size_t at = p.out.find("GAME OVER after ");
  ASSERT_NE(at, std::string::npos) << p.out;
  ASSERT_EQ(sscanf(p.out.c_str() + at,
                   "GAME OVER after %u turns: %u snapshots and %u positions from %15s %u",
                   &turns, &got, &positions, name, &superseded),
            5)
      << p.out;
  EXPECT_EQ(turns, 24u);
  EXPECT_EQ(got, static_cast<unsigned>(snapshots));
  EXPECT_EQ(positions + superseded, 12u * 10u);
  EXPECT_EQ(std::string(name), from + ",");
}

// The players' local addresses cannot be reached from the other side (nobody answers there),
// so the join and then the game link go through the loss relay at 10 % each way: the pre-game
// and a whole game's snapshots and held tiles arrive whole, once and in order, all the same.
TEST(MpSystemProcess, TheJoinAndAWholeGameCrossTheLossRelay) {
  const std::vector<u16> ports = PlayerPorts(2);
  int nobodyA = UdpSocket(0x7F000029, 0), nobodyB = UdpSocket(0x7F00002A, 0);
  ASSERT_GE(nobodyA, 0);
  ASSERT_GE(nobodyB, 0);
  LossRelay routers(0x7F000015, 0x7F000016, 0x7F00000B, ports[0], 8);
  ASSERT_TRUE(routers.ok());
  routers.SetLoss(0.1, 0.1);
  routers.Start();
  LobbyProcesses lobby;
  ASSERT_TRUE(lobby.Start(
      {"--public-of", "11=127.0.0.21:" + std::to_string(routers.port()), "--public-of",
       "12=127.0.0.22:" + std::to_string(routers.upstreamPort()), "--local-of",
       "11=127.0.0.41:" + std::to_string(PortOf(nobodyA)), "--local-of",
       "12=127.0.0.42:" + std::to_string(PortOf(nobodyB))}));
  std::vector<Played> run = RunJoin(lobby, "127.0.0.11", "127.0.0.12", false, ports, 60, 24);
  const LossRelay::Counts counts = routers.counts();
  close(nobodyA);
  close(nobodyB);
  ExpectPlayed(run, 24);
  ExpectWholeGame(run[0], "Bert", 12 * 4);
  ExpectWholeGame(run[1], "Anna", 12 * 4 + 1);
  EXPECT_TRUE(Has(run[0].log, "Using local address: 127.0.0.42"));
  EXPECT_TRUE(Has(run[1].log, "Using local address: 127.0.0.41"));
  for (const Played& p : run) {
    EXPECT_TRUE(Has(p.log, "Net connection successful!")) << p.log;
    EXPECT_FALSE(Has(p.log, "Local connection successful!"));
  }
  // The game's snapshots (3,048 bytes each, at least three datagrams of ENet's 1,400-byte
  // frames) crossed it, and it lost some of what it carried.
  constexpr size_t kSnapshotDatagrams =
      (3048 + ENET_HOST_DEFAULT_MTU - 1) / ENET_HOST_DEFAULT_MTU;
  EXPECT_GT(counts.forwarded[0], 48 * kSnapshotDatagrams);
  EXPECT_GT(counts.forwarded[1], 48 * kSnapshotDatagrams);
  EXPECT_GT(counts.dropped[0] + counts.dropped[1], 0u);
}

// Anna's connection attempt to Bert's public address is never answered, and the server holds
// the join's confirmations back until ENet has given that attempt up: its disconnection clears
// that pair alone, nobody is logged out, and the join goes on over the local connection.
TEST(MpSystemProcess, AJoinAttemptENetGivesUpOnEndsOnlyThatPair) {
  int nobody = UdpSocket(0x7F00002A, 0);
  ASSERT_GE(nobody, 0);
  LobbyProcesses lobby;
  // ENet gives up on an attempt nobody answers at its first resend past its longest time-out
  // (30 s), 31.5 s after the attempt: the confirmations are held back beyond that.
  ASSERT_TRUE(lobby.Start({"--public-of", "12=127.0.0.42:" + std::to_string(PortOf(nobody)),
                           "--hold-join-done", "34"}));
  lobby.Set("TESSARON_LOBBY_JOIN_MS", "45000");
  std::vector<Played> run =
      RunJoin(lobby, "127.0.0.11", "127.0.0.12", false, PlayerPorts(2), 48);
  close(nobody);
  ExpectPlayed(run);
  EXPECT_TRUE(Has(run[0].log, "Using net address: 127.0.0.42"));
  EXPECT_TRUE(Has(run[0].log, "MPSYSTEM> Join peer <MPS.S JOIN PEER NET 1> disconnected"))
      << run[0].log;
  for (const Played& p : run) EXPECT_TRUE(Has(p.log, "Local connection successful!"));
}

// Anna's connection to Bert's public address is taken and dropped at once by a program there:
// its disconnection clears that pair alone, nobody is logged out, and the join goes on over the
// local connection.
TEST(MpSystemProcess, AJoinAttemptRefusedEndsOnlyThatPair) {
  Refuser refuser("127.0.0.42");
  ASSERT_NE(refuser.port(), 0);
  LobbyProcesses lobby;
  ASSERT_TRUE(lobby.Start({"--public-of", "12=127.0.0.42:" + std::to_string(refuser.port())}));
  std::vector<Played> run = RunJoin(lobby, "127.0.0.11", "127.0.0.12");
  ExpectPlayed(run);
  EXPECT_GE(refuser.refused(), 1);
  EXPECT_TRUE(Has(run[0].log, "Using net address: 127.0.0.42"));
  EXPECT_TRUE(Has(run[0].log, "MPSYSTEM> JOIN got connect for peer 0:1"));
  EXPECT_TRUE(Has(run[0].log, "MPSYSTEM> Join peer <MPS.S OPP 1 NET JOIN> disconnected"))
      << run[0].log;
  for (const Played& p : run) EXPECT_TRUE(Has(p.log, "Local connection successful!"));
  // The dropped peer's record keeps no tag for the link that takes the host over.
  std::istringstream lines(run[0].log);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(Has(line, "host peer") && Has(line, "NET JOIN")) << line;
}

// Bert's only addresses are 127.0.0.1: Anna never connects to it, and Bert's own connection
// reaches Anna from an address she did not connect to, so it is refused as a stranger's.
TEST(MpSystemProcess, OnlyTheLoopbackAddressOfferedFailsTheJoin) {
  LobbyProcesses lobby;
  ASSERT_TRUE(lobby.Start());
  lobby.Set("TESSARON_LOBBY_JOIN_MS", "3000");
  std::vector<Played> run = RunJoin(lobby, "127.0.0.11", "127.0.0.1");
  EXPECT_EQ(run[0].exit, 4) << run[0].out;
  EXPECT_EQ(run[1].exit, 4) << run[1].out;
  for (const Played& p : run) {
    EXPECT_TRUE(Has(p.log, "MPSYSTEM> Final part of join did not complete."));
    EXPECT_FALSE(Has(p.log, "User was logged out"));
  }
  EXPECT_FALSE(Has(run[0].log, "Join peer [0:0] Using local address"));
  EXPECT_TRUE(Has(run[0].out, "JOIN FAILED: Final part of join did not complete.")) << run[0].out;
  EXPECT_TRUE(Has(run[0].log, "MPSYSTEM> JOIN got connect for unknown peer"));
}

// Anna asks Bert and Cara, both accept, and the join's exchange completes with both; the
// hand-over takes one opponent only, so Anna's join fails there and no game starts.
TEST(MpSystemProcess, AJoinWithTwoOpponentsFailsAtTheHandOver) {
  LobbyProcesses lobby;
  ASSERT_TRUE(lobby.Start());
  // The accepter the refused hand-over leaves behind waits no longer than this for its join.
  lobby.Set("TESSARON_LOBBY_JOIN_MS", "8000");
  const std::vector<u16> ports = PlayerPorts(3);
  std::vector<Played> run =
      RunPlayers(lobby,
                 {{"Anna", 11, "127.0.0.11", ports[0], "--request", "Bert,Cara"},
                  {"Bert", 12, "127.0.0.12", ports[1], "--accept", "Anna"},
                  {"Cara", 13, "127.0.0.13", ports[2], "--accept", "Anna"}},
                 15);
  EXPECT_EQ(run[0].exit, 4) << run[0].out << run[1].out << run[2].out;
  EXPECT_TRUE(Has(run[0].log, "PEER_JOIN recieved (opp num joined: 1, all joined: 1)"));
  EXPECT_TRUE(Has(run[0].log, "MPSYSTEM> RECEIVED JOIN_DONE from opp 1 (num opps: 2)"));
  EXPECT_TRUE(Has(run[0].log, "Not setup yet for > 1 opps")) << run[0].log;
  // The failure's popup names the hand-over's reason.
  EXPECT_TRUE(Has(run[0].out, "JOIN FAILED: Not setup yet for > 1 opps")) << run[0].out;
  EXPECT_TRUE(Has(run[0].log, "MpSystemJoinAtQVServer() failed."));
  EXPECT_FALSE(Has(run[0].log, "MPSM> --- OVERWRITE VARS FOR SERVER ---"));
  // The accepters' games never start: their requester is gone.
  for (size_t i = 1; i < run.size(); ++i) {
    EXPECT_NE(run[i].exit, 0) << run[i].out;
    EXPECT_FALSE(Has(run[i].out, "STARTED")) << run[i].out;
  }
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

  const std::vector<u16> ports = PlayerPorts(2);
  std::string portA = std::to_string(ports[0]), portB = std::to_string(ports[1]);
  // Each stays until both have said whom they saw: a client whose log-in is slow under load
  // still finds the other in the lobby.
  int outA = -1, outB = -1;
  pid_t a = Spawn({TESS_LOBBY_CLIENT, "--port", portA, "--user", "11", "--name", "Anna", "--expect",
                   "Bert", "--seconds", "15", "--stay"},
                  &outA);
  pid_t b = Spawn({TESS_LOBBY_CLIENT, "--port", portB, "--user", "12", "--name", "Bert", "--expect",
                   "Anna", "--seconds", "15", "--stay"},
                  &outB);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(ReadLine(outA, 15000).rfind("SAW Bert", 0), 0u);
  EXPECT_EQ(ReadLine(outB, 15000).rfind("SAW Anna", 0), 0u);
  kill(a, SIGUSR1);
  kill(b, SIGUSR1);
  EXPECT_EQ(WaitExit(a, 20000), 0);
  EXPECT_EQ(WaitExit(b, 20000), 0);
  close(outA);
  close(outB);
  kill(server, SIGTERM);
  EXPECT_EQ(WaitExit(server, 5000), 0);
  close(out);
}

}  // namespace
}  // namespace tess::test
