// The tests' lobby server as a program of its own, on the loopback network:
//   tess_lobby_server [--port N] [--keep-alive SECONDS] [--public ADDRESS]
//                     [--public-of USER=ADDRESS:PORT ...]
// It writes "PORT <n>" on a line of its own once it listens and serves until SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Tests/Support/Lobby/LobbyServer.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }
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
    else if (!strcmp(argv[i], "--public-of") && strchr(argv[i + 1], '=') &&
             strchr(argv[i + 1], ':')) {
      MpLobbyAddress a{};
      const char* ip = strchr(argv[i + 1], '=') + 1;
      const char* port = strrchr(argv[i + 1], ':');
      snprintf(a.ip, sizeof a.ip, "%.*s", static_cast<int>(port - ip), ip);
      a.port = static_cast<u16>(atoi(port + 1));
      options.publicOfUser[static_cast<u16>(atoi(argv[i + 1]))] = a;
    } else {
      fprintf(stderr, "unknown argument %s\n", argv[i]);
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
