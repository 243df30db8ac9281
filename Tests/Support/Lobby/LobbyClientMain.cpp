// A headless lobby client of the tests: the multiplayer library with a stand-in game, driven by
// its arguments, its addresses and servers taken from the settings' environment variables.
//   tess_lobby_client --port P --user U --name NAME --expect OTHER[,OTHER...] [--seconds S]
//                     [--request | --accept | --stay] [--turns N] [--log FILE]
// It logs in at the lobby, then fetches the players list and polls until every OTHER is in it.
// With --stay it then keeps its place in the lobby until SIGUSR1 (or the time is up), so that a
// test that has read every client's "SAW" line lets them go only once each saw the others.
// With --request it asks them all for a game and, once they accepted, joins as the game's
// server; with --accept it accepts OTHER's request and joins as its client. After the join both
// sides run the pre-game exchange over the kept link, and each sends the other one state
// snapshot once its game has started, or with --turns they play a whole game of N turns (both
// sides' together; the requester moves first). The exit codes are HeadlessExit's.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Core/Debug.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Tests/Support/Lobby/HeadlessGame.h"

using tess::test::kHeadlessDone;
using tess::test::kHeadlessJoinFailed;
using tess::test::kHeadlessLoginFailed;
using tess::test::kHeadlessRequestFailed;
using tess::test::kHeadlessTimeUp;

namespace {
using Clock = std::chrono::steady_clock;

struct Options {
  u16 port = 0, user = 0;
  std::string name, mode;
  std::vector<std::string> expect;
  double seconds = 10;
  bool stay = false;
  int turns = 0;
};

std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream in(list);
  for (std::string name; std::getline(in, name, ',');) names.push_back(name);
  return names;
}

const MpSystemPlayer* Find(const std::string& name) {
  for (int i = 0; i < MpSystemGetPlayerCount(); ++i)
    if (name == MpSystemGetPlayer(i)->name) return MpSystemGetPlayer(i);
  return nullptr;
}

int g_accepted = 0;
bool g_refused = false;
volatile sig_atomic_t g_mayLeave = 0;

void OnMayLeave(int) { g_mayLeave = 1; }

// Polls the lobby until done() or the time passes; a list that must be fetched again is (and
// the list first when it is not yet listed).
template <class Done>
bool Poll(const Options& o, Clock::time_point until, Done done, int* lastCode = nullptr,
          bool listed = true) {
  char error[MPSYSTEM_ERROR_SIZE];
  while (!done() && Clock::now() < until) {
    MpSystemPlayerInfo info{};
    int code = MpSystemTick(o.user, &info);
    if (lastCode && code != MPSYSTEM_NOTHING) *lastCode = code;
    if (code == MPSYSTEM_FETCH_LIST) listed = false;
    if (code == MPSYSTEM_LOGGED_OUT) return false;
    if (!listed) listed = MpSystemGetListOfPlayersOnline("Tessaron", o.user, o.name.c_str(), error);
    usleep(2000);
  }
  return done();
}

int Join(const Options& o, u16 table, Clock::time_point until) {
  if (o.mode == "request") {
    // An opponent still fetching its list answers busy: they are all asked again.
    for (;;) {
      std::vector<const MpSystemPlayer*> opponents;
      for (const std::string& name : o.expect) opponents.push_back(Find(name));
      char error[MPSYSTEM_ERROR_SIZE] = "";
      g_refused = false;
      g_accepted = 0;
      const int count = static_cast<int>(opponents.size());
      bool asked = MpSystemRequestConnections(table, o.user, count, opponents.data(), error);
      if (asked && !Poll(o, until, [count] { return g_accepted == count || g_refused; }))
        return kHeadlessRequestFailed;
      if (asked && g_accepted == count) break;
      if (Clock::now() >= until) return kHeadlessRequestFailed;
      Poll(o, Clock::now() + std::chrono::milliseconds(200), [] { return false; });
    }
    MpSystemSendAllPlayersReadyMessages();
  } else {
    int code = 0;
    u8 state = 0;
    if (!Poll(o, until, [&] { return MpSystemGetIncomingRequest(&state, nullptr) && state != 0; }))
      return kHeadlessRequestFailed;
    if (!MpSystemAcceptCurrentConnectionRequest()) return kHeadlessRequestFailed;
    if (!Poll(
            o, until, [&] { return code == MPSYSTEM_ALL_READY; }, &code))
      return kHeadlessRequestFailed;
  }
  u8 role = 0;
  char error[MPSYSTEM_ERROR_SIZE] = "";
  if (!MpSystemConnectToOpponents(&role, error)) {
    tess::test::HeadlessSay("JOIN FAILED: %s", error);
    return kHeadlessJoinFailed;
  }
  const bool server = role == MPSYSTEM_ROLE_SERVER;
  tess::test::HeadlessSay("JOINED %s type %d", server ? "server" : "client", MpSystemGetJoinType());
  return tess::test::HeadlessGamePlay({o.user, o.name, server, o.turns}, until);
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string key = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (key == "--request" || key == "--accept") {
      o.mode = key.substr(2);
      continue;
    }
    if (key == "--stay") {
      o.stay = true;
      continue;
    }
    ++i;
    if (key == "--port") o.port = static_cast<u16>(atoi(value));
    if (key == "--user") o.user = static_cast<u16>(atoi(value));
    if (key == "--name") o.name = value;
    if (key == "--expect") o.expect = Names(value);
    if (key == "--seconds") o.seconds = atof(value);
    if (key == "--turns") o.turns = atoi(value);
    if (key == "--log") DebugSetLogFilename(value, true);
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  signal(SIGUSR1, OnMayLeave);
  char address[MPSYSTEM_SERVER_ADDRESS_SIZE] = "127.0.0.1";
  char error[MPSYSTEM_ERROR_SIZE] = "";
  u8 tooOld = 0;
  u16 table = MpSystemLoginAtQuorvaneServer(
      "Tessaron", 1.6f, address, o.user, o.name.c_str(), "Norway", o.port, nullptr,
      [](int, u8 status, const char*) {
        if (status == 1)
          ++g_accepted;
        else
          g_refused = true;
      },
      nullptr, &tooOld, error);
  if (table == 0) {
    fprintf(stderr, "log-in failed: %s\n", error);
    return kHeadlessLoginFailed;
  }
  Clock::time_point until =
      Clock::now() + std::chrono::milliseconds(static_cast<long>(o.seconds * 1000));
  bool saw = Poll(
      o, until,
      [&] {
        for (const std::string& name : o.expect)
          if (!Find(name)) return false;
        return true;
      },
      nullptr, false);
  if (saw)
    for (const std::string& name : o.expect) tess::test::HeadlessSay("SAW %s", name.c_str());
  int result = saw ? kHeadlessDone : kHeadlessTimeUp;
  if (saw && !o.mode.empty()) {
    result = Join(o, table, until);
  } else {
    // Stays a moment, or until it is let go, so that the other clients see this one as well.
    Clock::time_point stay = o.stay ? until : Clock::now() + std::chrono::milliseconds(500);
    Poll(o, stay, [] { return g_mayLeave != 0; });
    MpSystemLogoutAtQuorvaneServer(table, o.user, true, true);
  }
  MpSystemCleanUp();
  tess::test::HeadlessSay("EXIT %d", result);
  return result;
}
