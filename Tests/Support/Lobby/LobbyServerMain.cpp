// The tests' lobby server as a program of its own, on the loopback network:
//   tess_lobby_server [--port N] [--keep-alive SECONDS] [--public ADDRESS]
//                     [--public-of USER=ADDRESS:PORT ...] [--local-of USER=ADDRESS:PORT ...]
//                     [--hold-join-done SECONDS]
// It writes "PORT <n>" on a line of its own once it listens and serves until SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Tests/Support/Lobby/LobbyServer.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

// "USER=ADDRESS:PORT" into the map; false when it is not of that form.
bool AddressOfUser(const char* text, std::map<u16, MpLobbyAddress>* into) {
  const char* equals = strchr(text, '=');
  const char* port = strrchr(text, ':');
  if (!equals || !port || port < equals) return false;
  MpLobbyAddress a{};
  snprintf(a.ip, sizeof a.ip, "%.*s", static_cast<int>(port - equals - 1), equals + 1);
  a.port = static_cast<u16>(atoi(port + 1));
  (*into)[static_cast<u16>(atoi(text))] = a;
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  tess::test::LobbyServerOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!strcmp(argv[i], "--port"))
      options.port = static_cast<u16>(atoi(argv[i + 1]));
    else if (!strcmp(argv[i], "--keep-alive"))
      options.keepAliveSeconds = atof(argv[i + 1]);
    else if (!strcmp(argv[i], "--public"))
      options.publicAddress = argv[i + 1];
    else if (!strcmp(argv[i], "--hold-join-done"))
      options.holdJoinDoneSeconds = atof(argv[i + 1]);
    else if (!(!strcmp(argv[i], "--public-of") &&
               AddressOfUser(argv[i + 1], &options.publicOfUser)) &&
             !(!strcmp(argv[i], "--local-of") && AddressOfUser(argv[i + 1], &options.localOfUser))) {
      fprintf(stderr, "unknown argument %s %s\n", argv[i], argv[i + 1]);
      return 2;
    }
  }
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);
  tess::test::LobbyServer server(options);
  if (!server.Bind()) {
    fprintf(stderr, "could not listen on port %u\n", options.port);
    return 1;
  }
  printf("PORT %u\n", server.port());
  fflush(stdout);
  server.Run(&g_stop);
  return 0;
}
