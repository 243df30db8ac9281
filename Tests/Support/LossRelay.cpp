/*
 * Passes datagrams between two UDP sockets on one thread: the client talks to listen_, the host to
 * upstream_. Index 0 means toward the host and 1 toward the client in the loss rates, the counters
 * and the poll set alike. The sockets are bound in the constructor, so the ports are known before
 * Start. Tests steer a running relay through atomics and a locked pattern, which Dropped consults
 * for each datagram it is given.
 */
#include "Tests/Support/LossRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <string_view>
#include <vector>

namespace tess::test {

namespace {

sockaddr_in Loopback(uint16_t port, uint32_t ip = INADDR_LOOPBACK) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(ip);
  address.sin_port = htons(port);
  return address;
}

// A UDP socket bound to ip (127.0.0.1 by default) on a port of the system's choosing; its port
// in *port.
int BoundSocket(uint16_t* port, uint32_t ip = INADDR_LOOPBACK) {
  // Non-blocking, because Run reads until recvfrom fails; a blocking socket would hold the thread
  // there once the queue was empty.
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in address = Loopback(0, ip);
  socklen_t size = sizeof(address);
  // Binding to port 0 lets the system choose, and getsockname reads the choice back into address.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return -1;
  }
  if (port) *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int64_t MonotonicUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before multiplying so the product is 64-bit: 2 s and 3500 ns give 2000003.
  return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

bool SendDatagrams(uint16_t port, int count, size_t size) {
  int fd = BoundSocket(nullptr);
  if (fd < 0) return false;
  const sockaddr_in to = Loopback(port);
  // Keeps one byte of storage even for size 0, while sendto still gets the size asked for and
  // sends an empty datagram.
  std::vector<char> data(size > 0 ? size : 1, 'x');
  for (int i = 0; i < count; ++i)
    sendto(fd, data.data(), size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
  close(fd);
  return true;
}

// The product wraps at 32 bits and spreads neighbouring seeds apart: 0 starts at 1, 1 at
// 2654435762, 2 at 1013904227.
LossRelay::LossRelay(uint16_t targetPort, uint32_t seed, double maxSeconds)
    : target_(targetPort), maxSeconds_(maxSeconds), random_(seed * 2654435761u + 1) {
  listen_ = BoundSocket(&port_);
  upstream_ = BoundSocket(&upstreamPort_);
}

LossRelay::LossRelay(uint32_t listenIp, uint32_t upstreamIp, uint32_t targetIp,
                     uint16_t targetPort, uint32_t seed, double maxSeconds)
    : target_(targetPort), targetIp_(targetIp), maxSeconds_(maxSeconds),
      random_(seed * 2654435761u + 1) {
  listen_ = BoundSocket(&port_, listenIp);
  upstream_ = BoundSocket(&upstreamPort_, upstreamIp);
}

LossRelay::~LossRelay() {
  // The thread must be joined before the sockets close, since it still polls and sends on them.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_ >= 0) close(listen_);
  if (upstream_ >= 0) close(upstream_);
}

// A second call does nothing, even after the time limit has ended the loop, because a finished
// thread stays joinable until it is joined.
void LossRelay::Start() {
  if (ok() && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

// A rate of 0.25 becomes 250000. Draws run from 0 to 999999, so 0 drops nothing and 1.0 drops
// everything.
void LossRelay::SetLoss(double towardHost, double towardClient) {
  loss_[0] = static_cast<uint32_t>(towardHost * 1e6);
  loss_[1] = static_cast<uint32_t>(towardClient * 1e6);
}

// Each call replaces the earlier end time, so Pause(0) ends an outage at once.
void LossRelay::Pause(double seconds) {
  pausedUntilUs_ = MonotonicUs() + static_cast<int64_t>(seconds * 1e6);
}

// The four counters are read one after another, so a reading taken during traffic need not show a
// single moment.
LossRelay::Counts LossRelay::counts() const {
  return Counts{{forwarded_[0], forwarded_[1]}, {dropped_[0], dropped_[1]}};
}

void LossRelay::DropContaining(const std::string& bytes, double seconds) {
  // Pattern and deadline change under one lock, so the relay thread cannot pair a new pattern with
  // an old deadline.
  std::lock_guard<std::mutex> lock(patternMutex_);
  pattern_ = bytes;
  patternUntilUs_ = MonotonicUs() + static_cast<int64_t>(seconds * 1e6);
}

// Asks the pause first, then the pattern, then chance. Datagrams lost to the first two leave the
// random sequence where it was.
bool LossRelay::Dropped(int way, const char* data, size_t size) {
  const int64_t now = MonotonicUs();
  if (now < pausedUntilUs_) return true;
  if (way == 0) {
    std::lock_guard<std::mutex> lock(patternMutex_);
    if (now < patternUntilUs_ && !pattern_.empty() &&
        std::string_view(data, size).find(pattern_) != std::string_view::npos)
      return true;
  }
  // A linear congruential step modulo 2^64. Its low bits repeat quickly, so the draw uses the top
  // 31.
  random_ = random_ * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<uint32_t>((random_ >> 33) % 1000000) < loss_[way];
}

void LossRelay::Run() {
  const int64_t end = MonotonicUs() + static_cast<int64_t>(maxSeconds_ * 1e6);
  const sockaddr_in host = Loopback(target_, targetIp_);
  sockaddr_in client{};
  bool haveClient = false;
  char buffer[65536];
  pollfd fds[2] = {{listen_, POLLIN, 0}, {upstream_, POLLIN, 0}};
  while (!stop_ && MonotonicUs() < end) {
    // The 5 ms limit lets the loop notice stop_ and the end time when no traffic comes.
    if (poll(fds, 2, 5) <= 0) continue;
    for (int way = 0; way < 2; ++way) {
      if (!(fds[way].revents & POLLIN)) continue;
      // The cap of 256 keeps a steady stream one way from starving the other or delaying the stop
      // check.
      for (int burst = 0; burst < 256; ++burst) {  // drain, then look at the other way
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        const ssize_t got = recvfrom(fds[way].fd, buffer, sizeof(buffer), 0,
                                     reinterpret_cast<sockaddr*>(&from), &size);
        if (got < 0) break;
        if (way == 0) {
          // The first sender is fixed here before the loss test, so it becomes the client even if
          // this datagram is dropped.
          if (!haveClient) {
            client = from;
            haveClient = true;
          }
          if (from.sin_port != client.sin_port || from.sin_addr.s_addr != client.sin_addr.s_addr)
            continue;  // the relay serves one client
        }
        if (Dropped(way, buffer, static_cast<size_t>(got))) {
          ++dropped_[way];
          continue;
        }
        if (way == 1 && !haveClient) continue;
        const sockaddr_in& to = way == 0 ? host : client;
        // Sending to the host from upstream_ brings its answers back there; sending to the client
        // from listen_ makes them come from the address it wrote to.
        sendto(way == 0 ? upstream_ : listen_, buffer, static_cast<size_t>(got), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        ++forwarded_[way];
      }
    }
  }
}

}  // namespace tess::test
