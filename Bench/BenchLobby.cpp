#include "Bench/BenchLobby.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>

#include "Tests/Support/Lobby/Processes.h"

namespace tess::bench {

namespace {

const char* const kNames[] = {"Astrid",  "Bruno", "Chiara",  "Dmitri", "Elif",  "Farid", "Greta",
                              "Hiroshi", "Ines",  "Jonas",   "Kalani", "Lucia", "Mateo", "Nadia",
                              "Oskar",   "Priya", "Quentin", "Rosa",   "Sven",  "Tamsin"};
// Seen only by the second client, so that the first is known to be in before the second comes.
const char* const kProbeName = "Probe";
constexpr u16 kProbeUserId = 199;
constexpr u16 kFirstClientUserId = 200;
// A client stays this long should the benchmark end without taking it down.
constexpr int kClientSeconds = 120;
// A log-in with its NAT-type test and the list fetched, on a loaded machine.
constexpr int kLoginMs = 5000;
constexpr int kServerStartMs = 5000;
constexpr int kStopMs = 3000;
const char* const kSettings[] = {"TESSARON_LOBBY_PORT", "TESSARON_STUN_SERVER",
                                 "TESSARON_LOBBY_FALLBACK_ADDRESS", "TESSARON_LOCAL_ADDRESS"};

}  // namespace

BenchLobby::~BenchLobby() {
  for (Child& c : clients_) Stop(&c, SIGKILL);
  Stop(&server_, SIGTERM);
  for (const char* name : kSettings) unsetenv(name);
}

void BenchLobby::Stop(Child* child, int signal) {
  if (child->pid > 0) {
    kill(child->pid, signal);
    tess::test::WaitExit(child->pid, kStopMs);
  }
  if (child->out >= 0) close(child->out);
  *child = Child{};
}

bool BenchLobby::AddClient(u16 userId, const char* name, const char* after, Child* child) {
  child->pid =
      tess::test::Spawn({TESS_LOBBY_CLIENT, "--port", std::to_string(tess::test::FreePortPair()),
                         "--user", std::to_string(userId), "--name", name, "--expect", after,
                         "--seconds", std::to_string(kClientSeconds), "--stay"},
                        &child->out);
  return child->pid > 0;
}

bool BenchLobby::Sees(const Child& child, const char* name) {
  return tess::test::ReadLine(child.out, kLoginMs).rfind(std::string("SAW ") + name + " ", 0) == 0;
}

bool BenchLobby::Start(int players, std::string* why) {
  if (players < 1 || players > static_cast<int>(std::size(kNames))) {
    *why = "the lobby has no names for so many players";
    return false;
  }
  if (!stun_.Start(tess::test::FreePortPair())) {
    *why = "no STUN server (stund) on the loopback network";
    return false;
  }
  server_.pid = tess::test::Spawn({TESS_LOBBY_SERVER, "--port", "0"}, &server_.out);
  const std::string line = server_.pid > 0 ? tess::test::ReadLine(server_.out, kServerStartMs) : "";
  if (line.rfind("PORT ", 0) != 0) {
    *why = "the lobby server did not start";
    return false;
  }
  // Everything the program and the clients reach lies on this machine.
  const std::string values[] = {line.substr(5), stun_.name(), "127.0.0.1", "127.0.0.1"};
  for (size_t i = 0; i < std::size(kSettings); ++i) setenv(kSettings[i], values[i].c_str(), 1);
  // The list comes in the order the players came. The first is seen by a probe that then logs
  // out; each other client is in once it sees the one before.
  clients_.resize(static_cast<size_t>(players));
  Child probe;
  bool in = AddClient(kFirstClientUserId, kNames[0], "(nobody)", &clients_[0]) &&
            AddClient(kProbeUserId, kProbeName, kNames[0], &probe) && Sees(probe, kNames[0]);
  Stop(&probe, SIGUSR1);
  for (int i = 1; in && i < players; ++i) {
    Child& client = clients_[static_cast<size_t>(i)];
    in = AddClient(static_cast<u16>(kFirstClientUserId + i), kNames[i], kNames[i - 1], &client) &&
         Sees(client, kNames[i - 1]);
  }
  if (!in) *why = "a headless lobby client did not log in";
  return in;
}

}  // namespace tess::bench
