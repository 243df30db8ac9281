// A lobby on the loopback network for the program's Network screen: the tests' STUN server
// (stund), their lobby server program and headless lobby clients logged in as other players,
// each a process of its own so that their work is not counted in the program's process. The
// program is pointed at them through its settings' environment variables, which the clients
// read as well.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "Engine/Core/EngTypes.h"
#include "Tests/Support/Lobby/StunFixture.h"

namespace tess::bench {

class BenchLobby {
 public:
  BenchLobby() = default;
  ~BenchLobby();
  BenchLobby(const BenchLobby&) = delete;
  BenchLobby& operator=(const BenchLobby&) = delete;
  // The servers and `players` clients started, each client logged in after the one before so
  // that the list shows them in the same order every time; otherwise why not, for the
  // benchmark's skip.
  bool Start(int players, std::string* why);
  // The user id the program logs in with, apart from the clients'.
  static constexpr u16 kProgramUserId = 100;

 private:
  struct Child {
    pid_t pid = -1;
    int out = -1;  // its standard output
  };
  // A client logged in as name, which says so once it sees after listed, then stays until it
  // is let go (SIGUSR1); false when it did not start.
  bool AddClient(u16 userId, const char* name, const char* after, Child* child);
  // The client has said it sees name listed.
  static bool Sees(const Child& child, const char* name);
  static void Stop(Child* child, int signal);

  tess::test::StunServer stun_;
  Child server_;
  std::vector<Child> clients_;
};

}  // namespace tess::bench
