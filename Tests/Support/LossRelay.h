// UDP helpers for network tests, on the loopback network only: a relay that stands between a client
// and its host and loses datagrams, and a stranger that floods a port with datagrams a link must
// survive.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace tess::test {

// Listens on 127.0.0.1 on a port of the system's choosing and forwards every datagram of its first
// sender (the client) to 127.0.0.1:targetPort, and the answers back. A fraction of the datagrams is
// dropped each way, at random from a fixed seed; a pause drops all of them for a while (an outage).
// It runs on a thread of its own from Start until it is destroyed, and stops by itself after
// maxSeconds.
class LossRelay {
 public:
  LossRelay(uint16_t targetPort, uint32_t seed, double maxSeconds = 600.0);
  // The same between other addresses of the loopback network (host order): it listens on
  // listenIp, forwards from a socket on upstreamIp, to targetIp:targetPort. Two players' routers
  // in one: the client sees the host at the listening address, the host the client at the
  // upstream one.
  LossRelay(uint32_t listenIp, uint32_t upstreamIp, uint32_t targetIp, uint16_t targetPort,
            uint32_t seed, double maxSeconds = 600.0);
  ~LossRelay();
  LossRelay(const LossRelay&) = delete;
  LossRelay& operator=(const LossRelay&) = delete;

  bool ok() const { return listen_ >= 0 && upstream_ >= 0; }
  uint16_t port() const { return port_; }
  uint16_t upstreamPort() const { return upstreamPort_; }
  void Start();
  // Fractions 0..1 of the datagrams dropped toward the host and toward the client.
  void SetLoss(double towardHost, double towardClient);
  // Drops every datagram both ways from now for that long.
  void Pause(double seconds);
  // Drops every datagram toward the host that holds these bytes, from now for that long: one
  // message lost again and again while all else passes.
  void DropContaining(const std::string& bytes, double seconds);

  struct Counts {
    uint64_t forwarded[2];  // [0] toward the host, [1] toward the client
    uint64_t dropped[2];
  };
  Counts counts() const;

 private:
  void Run();
  bool Dropped(int way, const char* data, size_t size);

  int listen_ = -1;
  int upstream_ = -1;
  uint16_t port_ = 0;
  uint16_t upstreamPort_ = 0;
  uint16_t target_ = 0;
  uint32_t targetIp_ = 0x7F000001;
  double maxSeconds_;
  uint64_t random_;
  std::atomic<uint32_t> loss_[2] = {0, 0};  // in millionths
  std::atomic<int64_t> pausedUntilUs_{0};
  std::atomic<uint64_t> forwarded_[2] = {0, 0};
  std::atomic<uint64_t> dropped_[2] = {0, 0};
  std::mutex patternMutex_;
  std::string pattern_;
  int64_t patternUntilUs_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Microseconds of the system's monotonic clock, the same in every process of the machine.
int64_t MonotonicUs();

// Sends count datagrams of size bytes (0: empty) from a socket of its own to 127.0.0.1:port; false
// when the socket cannot be made.
bool SendDatagrams(uint16_t port, int count, size_t size);

}  // namespace tess::test
