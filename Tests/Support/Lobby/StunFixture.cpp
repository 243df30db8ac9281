/*
 * Opens UDP sockets, finds a pair of neighbouring free ports and runs a STUN server on them as a
 * child process. Start spawns the server and then sends it binding requests through Answers,
 * because a process that has been started may not be listening yet.
 */
#include "Tests/Support/Lobby/StunFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Multiplayer/Lobby/MpSystemStun.h"

extern char** environ;

namespace tess::test {
namespace {
constexpr u32 kLoopback = 0x7F000001;
}  // namespace

int UdpSocket(u32 ip, u16 port) {
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(ip);
  a.sin_port = htons(port);
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// The way to learn the port of a socket that was bound to port 0.
u16 PortOf(int s) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

// A port whose port + 1 is free as well, for the test's two sockets.
u16 FreePortPair() {
  for (int tries = 0; tries < 50; ++tries) {
    u16 port = static_cast<u16>(MpSystemStunRandomPort());
    // Bound on every interface, so a port in use at either loopback address fails the try. After
    // fifty failed tries the result is 0.
    int a = UdpSocket(0, port), b = UdpSocket(0, port + 1);
    bool free = a >= 0 && b >= 0;
    if (a >= 0) close(a);
    if (b >= 0) close(b);
    if (free) return port;
  }
  return 0;
}

bool StunServer::Start(u16 port) {
  port_ = port;
  std::string p = std::to_string(port), o = std::to_string(port + 1);
  const char* argv[] = {"/usr/sbin/stund", "-h", "127.0.0.1", "-a",   "127.0.0.2", "-p",
                        p.c_str(),         "-o", o.c_str(),   nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Keeps the server's standard output out of the test's own.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    return false;
  }
  return Answers();
}

StunServer::~StunServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Reaps the child, and so waits until it has really gone and its ports are free again.
    waitpid(pid_, nullptr, 0);
  }
}

// Asks for a binding until the server answers, for at most two seconds.
bool StunServer::Answers() {
  int s = UdpSocket(kLoopback, 0);
  u8 id[16];
  MpSystemStunNewTransactionId(id, 0);
  MpSystemStunMessage m;
  MpSystemStunBuildBindingRequest(&m, nullptr, false, false, id);
  u8 wire[64];
  u32 n = MpSystemStunEncodeMessage(&m, wire, sizeof wire, nullptr, false);
  bool up = false;
  // Forty tries of 50 ms make the two seconds. The request is sent anew each time, since a
  // datagram sent before the server listens is lost.
  for (int i = 0; i < 40 && !up; ++i) {
    MpSystemStunSendDatagram(s, wire, static_cast<i32>(n), kLoopback, port_, false);
    pollfd p{s, POLLIN, 0};
    // Any datagram that arrives counts as the answer; its content is not read.
    up = poll(&p, 1, 50) > 0;
  }
  close(s);
  return up;
}

}  // namespace tess::test
