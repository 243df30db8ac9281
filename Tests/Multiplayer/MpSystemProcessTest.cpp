// The tests' lobby server as a program of its own, and two clients logging in from two more
// processes: each sees the other in its players list.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/Lobby/Processes.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {
namespace {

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
