/*
 * Starts programs with posix_spawn, reads their output through a pipe and collects their exit
 * codes. HeadlessPlayers builds on Spawn and remembers each process id by the order of the Add
 * calls, so that Kill or the destructor can end and reap it.
 */
#include "Tests/Support/Lobby/Processes.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "Tests/Support/Lobby/StunFixture.h"

extern char** environ;

namespace tess::test {

pid_t Spawn(const std::vector<std::string>& args, int* out) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out && pipe(fds) == 0) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
  }
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (out) {
    // The child has its own copy of the write end. Were ours left open, a reader would not see the
    // end of the output when the child exits.
    close(fds[1]);
    *out = fds[0];
  }
  return pid;
}

// The time limit holds for each byte, not for the line as a whole.
std::string ReadLine(int fd, int ms) {
  std::string line;
  pollfd p{fd, POLLIN, 0};
  char c;
  while (poll(&p, 1, ms) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

int WaitExit(pid_t pid, int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    int status = 0;
    // A process ended by a signal has no exit code and gives -1 as well.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

HeadlessPlayers::~HeadlessPlayers() {
  for (size_t i = 0; i < pids_.size(); ++i) Kill(i);
}

bool HeadlessPlayers::Add(const char* client, u16 userId, const std::string& name,
                          double seconds, const char* mode, const std::string& other) {
  // Without a mode the client stays until it sees other, by default a name that never comes.
  std::vector<std::string> args = {client, "--port", std::to_string(FreePortPair()), "--user",
                                   std::to_string(userId), "--name", name, "--expect", other,
                                   "--seconds", std::to_string(seconds)};
  if (mode) args.push_back(mode);
  pid_t pid = Spawn(args, nullptr);
  // Kept even when the start failed, so indexes still match the Add calls; Kill skips such an
  // entry.
  pids_.push_back(pid);
  return pid > 0;
}

void HeadlessPlayers::Kill(size_t index) {
  if (index >= pids_.size() || pids_[index] <= 0) return;
  kill(pids_[index], SIGKILL);
  waitpid(pids_[index], nullptr, 0);
  // Makes a second Kill, or the destructor after it, leave this entry alone.
  pids_[index] = -1;
}

}  // namespace tess::test
