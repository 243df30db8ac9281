// The tests' lobby server as a program of its own, and two clients logging in from two more
// processes: each sees the other in its players list.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TestSupport.h"

extern char** environ;

namespace tess::test {
namespace {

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
    close(fds[1]);
    *out = fds[0];
  }
  return pid;
}

// The exit code, or -1 when the process had to be killed after ms.
int WaitExit(pid_t pid, int ms) {
  for (int waited = 0; waited < ms; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

std::string ReadLine(int fd, int ms) {
  std::string line;
  pollfd p{fd, POLLIN, 0};
  char c;
  while (poll(&p, 1, ms) > 0 && read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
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

  std::string portA = std::to_string(FreePortPair()), portB = std::to_string(FreePortPair());
  pid_t a = Spawn({TESS_LOBBY_CLIENT, "--port", portA, "--user", "11", "--name", "Anna", "--expect",
                   "Bert", "--seconds", "10"},
                  nullptr);
  pid_t b = Spawn({TESS_LOBBY_CLIENT, "--port", portB, "--user", "12", "--name", "Bert", "--expect",
                   "Anna", "--seconds", "10"},
                  nullptr);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(WaitExit(a, 20000), 0);
  EXPECT_EQ(WaitExit(b, 20000), 0);
  kill(server, SIGTERM);
  EXPECT_EQ(WaitExit(server, 5000), 0);
  close(out);
}

}  // namespace
}  // namespace tess::test
