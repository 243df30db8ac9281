// A headless lobby client of the tests: the multiplayer library without the game, driven by
// its arguments, its addresses and servers taken from the settings' environment variables.
//   tess_lobby_client --port P --user U --name NAME --expect OTHER [--seconds S]
// It logs in at the lobby, then fetches the players list and polls until OTHER is in it.
// Exit code 0 when it saw OTHER, 1 when the time passed, 2 when the log-in failed.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Multiplayer/MpSystem.h"

namespace {
bool Sees(const std::string& name) {
  for (int i = 0; i < MpSystemGetPlayerCount(); ++i)
    if (name == MpSystemGetPlayer(i)->name) return true;
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  u16 port = 0, user = 0;
  std::string name, expect;
  double seconds = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--port")
      port = static_cast<u16>(atoi(argv[i + 1]));
    else if (key == "--user")
      user = static_cast<u16>(atoi(argv[i + 1]));
    else if (key == "--name")
      name = argv[i + 1];
    else if (key == "--expect")
      expect = argv[i + 1];
    else if (key == "--seconds")
      seconds = atof(argv[i + 1]);
  }
  char address[MPSYSTEM_SERVER_ADDRESS_SIZE] = "127.0.0.1";
  char error[MPSYSTEM_ERROR_SIZE] = "";
  u8 tooOld = 0;
  u16 table = MpSystemLoginAtQuorvaneServer("Tessaron", 1.6f, address, user, name.c_str(), "Norway",
                                            port, nullptr, nullptr, nullptr, &tooOld, error);
  if (table == 0) {
    fprintf(stderr, "log-in failed: %s\n", error);
    return 2;
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // A fetch that a player's arrival interrupts is fetched again, as the lobby panel does.
  bool listed = MpSystemGetListOfPlayersOnline("Tessaron", user, name.c_str(), error);
  while (!Sees(expect) && std::chrono::steady_clock::now() < until) {
    MpSystemPlayerInfo info{};
    int code = MpSystemTick(user, &info);
    if (code == MPSYSTEM_FETCH_LIST) listed = false;
    if (!listed) listed = MpSystemGetListOfPlayersOnline("Tessaron", user, name.c_str(), error);
    if (code == MPSYSTEM_LOGGED_OUT) break;
    usleep(2000);
  }
  bool saw = Sees(expect);
  if (saw) printf("SAW %s\n", expect.c_str());
  // Stays a moment so that the other client sees this one as well.
  auto linger = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < linger) {
    MpSystemPlayerInfo info{};
    MpSystemTick(user, &info);
    usleep(2000);
  }
  MpSystemLogoutAtQuorvaneServer(table, user, true, true);
  MpSystemCleanUp();
  return saw ? 0 : 1;
}
