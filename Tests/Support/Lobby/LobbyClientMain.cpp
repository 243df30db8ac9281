// A headless lobby client of the tests: the multiplayer library without the game, driven by
// its arguments, its addresses and servers taken from the settings' environment variables.
//   tess_lobby_client --port P --user U --name NAME --expect OTHER [--seconds S]
//                     [--request | --accept] [--log FILE]
// It logs in at the lobby, then fetches the players list and polls until OTHER is in it. With
// --request it asks OTHER for a game and, once accepted, joins as the game's server; with
// --accept it accepts OTHER's request and joins as its client. After the join each side sends
// one envelope-sized message over the game transport and waits for the other's.
// Exit codes: 0 done, 1 the time passed, 2 the log-in failed, 3 the request failed, 4 the join
// failed, 5 no message over the game link.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/Core/Debug.h"
#include "Multiplayer/MpSystem.h"
#include "Multiplayer/MpSystemMain.h"

namespace {
using Clock = std::chrono::steady_clock;

struct Options {
  u16 port = 0, user = 0;
  std::string name, expect, mode;
  double seconds = 10;
};

const MpSystemPlayer* Find(const std::string& name) {
  for (int i = 0; i < MpSystemGetPlayerCount(); ++i)
    if (name == MpSystemGetPlayer(i)->name) return MpSystemGetPlayer(i);
  return nullptr;
}

bool g_accepted = false;
bool g_refused = false;
std::string g_received;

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
    // An opponent still fetching its list answers busy: it is asked again.
    for (;;) {
      const MpSystemPlayer* other = Find(o.expect);
      const MpSystemPlayer* opponents[] = {other};
      char error[MPSYSTEM_ERROR_SIZE] = "";
      g_refused = g_accepted = false;
      bool asked = other && MpSystemRequestConnections(table, o.user, 1, opponents, error);
      if (asked && !Poll(o, until, [] { return g_accepted || g_refused; })) return 3;
      if (asked && g_accepted) break;
      if (Clock::now() >= until) return 3;
      Poll(o, Clock::now() + std::chrono::milliseconds(200), [] { return false; });
    }
    MpSystemSendAllPlayersReadyMessages();
  } else {
    int code = 0;
    u8 state = 0;
    if (!Poll(o, until, [&] { return MpSystemGetIncomingRequest(&state, nullptr) && state != 0; }))
      return 3;
    if (!MpSystemAcceptCurrentConnectionRequest()) return 3;
    if (!Poll(
            o, until, [&] { return code == MPSYSTEM_ALL_READY; }, &code))
      return 3;
  }
  u8 role = 0;
  char error[MPSYSTEM_ERROR_SIZE] = "";
  if (!MpSystemConnectToOpponents(&role, error)) {
    printf("JOIN FAILED: %s\n", error);
    return 4;
  }
  printf("JOINED %s type %d\n", role == MPSYSTEM_ROLE_SERVER ? "server" : "client",
         MpSystemGetJoinType());
  MpSystemMainHooks hooks;
  hooks.incoming = [](int, const u8* data, u32 len) {
    g_received.assign(reinterpret_cast<const char*>(data), len);
  };
  MpSystemMainSetHooks(&hooks);
  std::string text = "hello from " + o.name;
  // An envelope: the addressee and the message id ahead of the text.
  std::string envelope = std::string("\x01\x40", 2) + text;
  // What the other side sends before its own hand-over is not heard: the message goes again
  // every 100 ms, and for a moment after the other's has come.
  Clock::time_point linger = until;
  Clock::time_point next = Clock::now();
  while (Clock::now() < linger) {
    if (Clock::now() >= next) {
      MpSystemMainSendMessage(0, reinterpret_cast<const u8*>(envelope.data()),
                              static_cast<u32>(envelope.size()), 0);
      next = Clock::now() + std::chrono::milliseconds(100);
    }
    MpSystemMainTick();
    if (!g_received.empty() && linger == until) {
      printf("GOT %s\n", g_received.substr(2).c_str());
      linger = Clock::now() + std::chrono::milliseconds(500);
    }
    usleep(2000);
  }
  return g_received.empty() ? 5 : 0;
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
    ++i;
    if (key == "--port") o.port = static_cast<u16>(atoi(value));
    if (key == "--user") o.user = static_cast<u16>(atoi(value));
    if (key == "--name") o.name = value;
    if (key == "--expect") o.expect = value;
    if (key == "--seconds") o.seconds = atof(value);
    if (key == "--log") DebugSetLogFilename(value, true);
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  char address[MPSYSTEM_SERVER_ADDRESS_SIZE] = "127.0.0.1";
  char error[MPSYSTEM_ERROR_SIZE] = "";
  u8 tooOld = 0;
  u16 table = MpSystemLoginAtQuorvaneServer(
      "Tessaron", 1.6f, address, o.user, o.name.c_str(), "Norway", o.port, nullptr,
      [](int, u8 status, const char*) { (status == 1 ? g_accepted : g_refused) = true; }, nullptr,
      &tooOld, error);
  if (table == 0) {
    fprintf(stderr, "log-in failed: %s\n", error);
    return 2;
  }
  Clock::time_point until =
      Clock::now() + std::chrono::milliseconds(static_cast<long>(o.seconds * 1000));
  bool saw = Poll(
      o, until, [&] { return Find(o.expect) != nullptr; }, nullptr, false);
  if (saw) printf("SAW %s\n", o.expect.c_str());
  int result = saw ? 0 : 1;
  if (saw && !o.mode.empty()) {
    result = Join(o, table, until);
  } else {
    // Stays a moment so that the other client sees this one as well.
    Poll(o, Clock::now() + std::chrono::milliseconds(500), [] { return false; });
    MpSystemLogoutAtQuorvaneServer(table, o.user, true, true);
  }
  MpSystemCleanUp();
  return result;
}
