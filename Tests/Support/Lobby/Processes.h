// The tests' programs run as processes of their own: the lobby server and the headless lobby
// clients, spawned with the test's environment (its settings' variables).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "Engine/Core/EngTypes.h"

namespace tess::test {

// Starts the program argv[0]; with out, its standard output comes through a pipe read from
// *out. -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& args, int* out);
// The exit code, or -1 when the process had to be killed after ms.
int WaitExit(pid_t pid, int ms);
// One line of a spawned program's output, without its end; what came when ms passed first.
std::string ReadLine(int fd, int ms);

// Players logged in at the lobby from headless clients (the program at client), each on a
// port of its own, staying online for seconds (or until they go).
class HeadlessPlayers {
 public:
  HeadlessPlayers() = default;
  ~HeadlessPlayers();
  HeadlessPlayers(const HeadlessPlayers&) = delete;
  HeadlessPlayers& operator=(const HeadlessPlayers&) = delete;
  // One player; false when the client could not start. With a mode ("--request" or
  // "--accept") it asks the player named other for a game, or accepts other's request.
  bool Add(const char* client, u16 userId, const std::string& name, double seconds,
           const char* mode = nullptr, const std::string& other = "(nobody)");
  // The player ends its client (its log-out is not waited for).
  void Kill(size_t index);

 private:
  std::vector<pid_t> pids_;
};

}  // namespace tess::test
