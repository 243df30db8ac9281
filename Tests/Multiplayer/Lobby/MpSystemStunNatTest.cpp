// The NAT-type test against a real STUN server on the loopback network (its two addresses
// 127.0.0.1 and 127.0.0.2, ports of its own), against a port where nothing answers, and
// against a responder of the test's own that answers test I in ways the test must weigh.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Multiplayer/Lobby/MpSystemStun.h"
#include "Platform/PlatTime.h"
#include "Tests/Support/Lobby/StunFixture.h"
#include "Tests/Support/TestSupport.h"

// Drives the STUN client through two entrances: MpSystemStunRunNatTest, which is handed the
// server's address, and MpSystemGetNetAddressFromStunServer, which finds its server through an
// environment variable and reports by text address, port and log. The peers are sockets opened
// here or by the shared fixture, so a result depends on which datagrams come back, from which port
// and with which id. The client also needs the port above its local one, so local ports come from
// FreePortPair. The last two tests check server names, random ports and transaction ids without
// running a NAT test.
extern char** environ;

namespace {
using tess::test::FreePortPair;
using tess::test::LogCapture;
using tess::test::PortOf;
using tess::test::StunServer;
using tess::test::UdpSocket;
// In host byte order, as the client's address structures hold it; those list the port first, then
// the address.
constexpr u32 kLoopback = 0x7F000001;

// Sets the server for one scope. The destructor removes the variable and does not bring back an
// earlier value, so two of these must not overlap.
class ScopedStunSetting {
 public:
  explicit ScopedStunSetting(const std::string& value) {
    setenv("TESSARON_STUN_SERVER", value.c_str(), 1);
  }
  ~ScopedStunSetting() { unsetenv("TESSARON_STUN_SERVER"); }
};

TEST(MpSystemStunNat, RealServerOnLoopbackGivesOpenAndTheMappedAddress) {
  u16 serverPort = FreePortPair();
  StunServer server;
  ASSERT_TRUE(server.Start(serverPort));
  u16 local = FreePortPair();
  ASSERT_NE(local, 0);

  MpSystemStunAddress address{serverPort, kLoopback};
  bool preserves = false, hairpin = false;
  MpSystemStunAddress mapped{};
  // Nothing translates addresses on loopback, so the server must see exactly the local port that
  // was passed in.
  EXPECT_EQ(MpSystemStunRunNatTest(&address, false, &preserves, &hairpin, local, &mapped),
            MP_STUN_NAT_OPEN);
  EXPECT_EQ(mapped.addr, kLoopback);
  EXPECT_EQ(mapped.port, local);
  EXPECT_TRUE(preserves);
  EXPECT_TRUE(hairpin);

  ScopedStunSetting setting(server.name());
  LogCapture log;
  char ip[64] = "";
  u16 port = 0;
  EXPECT_TRUE(MpSystemGetNetAddressFromStunServer(local, ip, &port));
  EXPECT_STREQ(ip, "127.0.0.1");
  EXPECT_EQ(port, local);
  EXPECT_TRUE(log.Contains("STUN client version: 0.96"));
  EXPECT_TRUE(log.Contains("STUN> Primary"));
  EXPECT_TRUE(log.Contains("STUN> Open"));
}

TEST(MpSystemStunNat, SilentPortIsBlocked) {
  // The socket stays bound but is never read, so requests vanish without a reply. A closed port
  // could instead be reported as unreachable by the system, which is a different case.
  int silent = UdpSocket(kLoopback, 0);
  ScopedStunSetting setting("127.0.0.1:" + std::to_string(PortOf(silent)));
  LogCapture log;
  char ip[64] = "untouched";
  u16 port = 7;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(MpSystemGetNetAddressFromStunServer(FreePortPair(), ip, &port));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_STREQ(ip, "0.0.0.0");
  EXPECT_EQ(port, 0);
  EXPECT_TRUE(log.Contains("STUN> Blocked or could not reach STUN server"));
  EXPECT_LT(seconds, 2.0);
  close(silent);
}

TEST(MpSystemStunNat, TakenPortAboveFailsWithoutWritingTheAddress) {
  u16 local = FreePortPair();
  // Address 0 binds on all interfaces, so the client cannot get this port whichever local address
  // it uses.
  int taken = UdpSocket(0, local + 1);
  ASSERT_GE(taken, 0);
  MpSystemStunAddress address{3478, kLoopback};
  testing::internal::CaptureStderr();
  // The three null pointers also show that the caller may leave out these results.
  EXPECT_EQ(MpSystemStunRunNatTest(&address, false, nullptr, nullptr, local, nullptr),
            MP_STUN_NAT_FAILURE);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Port " + std::to_string(local + 1) + " for receiving UDP is in use"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Some problem opening port/interface to send on"), std::string::npos) << err;

  int silent = UdpSocket(kLoopback, 0);
  ScopedStunSetting setting("127.0.0.1:" + std::to_string(PortOf(silent)));
  LogCapture log;
  // Unlike the blocked case, a failure to open the ports must leave both outputs as they were.
  char ip[64] = "untouched";
  u16 port = 7;
  EXPECT_FALSE(MpSystemGetNetAddressFromStunServer(local, ip, &port));
  EXPECT_STREQ(ip, "untouched");
  EXPECT_EQ(port, 7);
  EXPECT_TRUE(log.Contains("Some stun error detetecting NAT type"));
  close(taken);
  close(silent);
}

// Answers every plain request (test I) with a MAPPED-ADDRESS, the way the case asks.
class Responder {
 public:
  enum Mode { kAnswer, kOtherId, kOtherPort, kGarbage };
  Responder(Mode mode)
      : mode_(mode), socket_(UdpSocket(kLoopback, 0)), other_(UdpSocket(kLoopback, 0)) {
    // Started in the body, when the sockets, the flag and the counter that Serve uses are already
    // initialised.
    thread_ = std::thread([this] { Serve(); });
  }
  ~Responder() {
    stop_ = true;
    // The join comes before the closes because Serve still uses both sockets. It can take about 2
    // s in garbage mode, whose sending loop does not look at stop_.
    thread_.join();
    close(socket_);
    close(other_);
  }
  u16 port() const { return PortOf(socket_); }
  int requests() const { return requests_; }

 private:
  void Serve() {
    // A limit of its own, checked between requests, in case the destructor is late in stopping the
    // thread.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      pollfd p{socket_, POLLIN, 0};
      // The 10 ms wait bounds how long an idle thread takes to notice stop_.
      if (poll(&p, 1, 10) <= 0) continue;
      u8 in[2048];
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = recvfrom(socket_, in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &len);
      MpSystemStunMessage request;
      if (n <= 0 || !MpSystemStunDecodeMessage(in, static_cast<u32>(n), &request, false)) continue;
      // Counted before the next check, so requests that get no answer are included.
      ++requests_;
      // Silence here stands for a firewall: the client hears from the address it wrote to, but not
      // from another one.
      if (request.changeRequest != 0) continue;
      MpSystemStunMessage answer{};
      answer.msgType = MP_STUN_BINDING_RESPONSE;
      memcpy(answer.id, request.id, 16);
      // Flipping one bit guarantees a different id, while the rest of the answer stays valid.
      if (mode_ == kOtherId) answer.id[15] ^= 1;
      answer.hasMappedAddress = true;
      answer.mappedAddress = {0, 1, {4321, 0x7F000009}};
      u8 out[256];
      u32 size = MpSystemStunEncodeMessage(&answer, out, sizeof out, nullptr, false);
      // Both sockets have the same address, so only the source port tells this answer from a
      // proper one.
      int via = mode_ == kOtherPort ? other_ : socket_;
      // 400 sends with 5 ms pauses last at least 2 s. Each carries 7 bytes, less than the 20-byte
      // STUN header, so none can be decoded. A client that restarted its wait at every datagram
      // would be held up by the stream.
      for (int i = 0; i < (mode_ == kGarbage ? 400 : 1); ++i) {
        if (mode_ == kGarbage) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sendto(via, out, mode_ == kGarbage ? 7 : size, 0, reinterpret_cast<sockaddr*>(&from), len);
      }
    }
  }
  Mode mode_;
  int socket_;
  int other_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

TEST(MpSystemStunNat, OnlyTheRightAnswerFromTheServerCounts) {
  struct Case {
    const char* name;
    Responder::Mode mode;
    MpSystemNatType type;
    u32 mappedAddr;
  };
  const Case cases[] = {
      // No NAT (the mapped address is this computer's) and no answer from the other address.
      {"answers test I only", Responder::kAnswer, MP_STUN_NAT_FIREWALL, 0x7F000009},
      {"another transaction id", Responder::kOtherId, MP_STUN_NAT_BLOCKED, 0},
      {"from another port", Responder::kOtherPort, MP_STUN_NAT_BLOCKED, 0},
      // Datagrams that are no answers keep coming: the test still ends by itself.
      {"a stream of garbage", Responder::kGarbage, MP_STUN_NAT_BLOCKED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new responder for each case gives fresh ports and a request count starting at 0.
    Responder responder(c.mode);
    MpSystemStunAddress server{responder.port(), kLoopback};
    MpSystemStunAddress mapped{};
    auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    EXPECT_EQ(MpSystemStunRunNatTest(&server, false, nullptr, nullptr, FreePortPair(), &mapped),
              c.type);
    testing::internal::GetCapturedStderr();
    // Taken before the responder is destroyed, so the wait for its thread is not counted.
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(mapped.addr, c.mappedAddr);
    // Shows that a blocked result came from the replies being turned down, not from a request that
    // never arrived.
    EXPECT_GE(responder.requests(), 1);
    EXPECT_LT(seconds, 2.5);
  }
}

TEST(MpSystemStunNat, ServerNamesAndPorts) {
  struct Case {
    const char* text;
    bool ok;
    u32 ip;
    u16 port;
  };
  // Ports 80 and 65535 are refused while 1024 is accepted. Text that is not wholly a number, as in
  // "12ab", falls back to the default port, just as a missing port does.
  const Case cases[] = {
      {"127.0.0.2", true, 0x7F000002, 3478},      {"127.0.0.2:3479", true, 0x7F000002, 3479},
      {"127.0.0.2:1024", true, 0x7F000002, 1024}, {"127.0.0.2:80", false, 0, 0},
      {"127.0.0.2:65535", false, 0, 0},           {"127.0.0.2:12ab", true, 0x7F000002, 3478},
      {"localhost:4000", true, 0x7F000001, 4000}, {"1.2.3", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    u32 ip = 0;
    u16 port = 0;
    EXPECT_EQ(MpSystemStunResolveHostAndPort(c.text, &ip, &port, MP_STUN_PORT), c.ok);
    // The outputs are compared only on success; the table makes no promise about them after a
    // refusal.
    if (c.ok) {
      EXPECT_EQ(ip, c.ip);
      EXPECT_EQ(port, c.port);
    }
  }
  MpSystemStunAddress server{};
  EXPECT_FALSE(MpSystemStunResolveServer("127.0.0.1:80", &server));
  // A refused server leaves 65535 as its port, a value the table above shows is not accepted from
  // text.
  EXPECT_EQ(server.port, 65535);
}

TEST(MpSystemStunNat, RandomPortsHaveBit14AndIdsCarryTheTest) {
  // The game's own generator is neither seeded nor advanced by the STUN client.
  plat::CrtSrand(1);
  for (int i = 0; i < 64; ++i) {
    u32 port = MpSystemStunRandomPort();
    // 16384 is 0x4000 and 32767 is 0x7FFF, so bit 14 is set and bit 15 clear: random low bits of 5
    // would give 16389.
    EXPECT_GE(port, 16384u);
    EXPECT_LE(port, 32767u);
  }
  u8 a[16], b[16];
  MpSystemStunNewTransactionId(a, MP_STUN_TEST_I2);
  // The same test number is used twice, so the first bytes agree and the difference must come from
  // the other 15.
  MpSystemStunNewTransactionId(b, MP_STUN_TEST_I2);
  EXPECT_EQ(a[0], 10);
  EXPECT_NE(memcmp(a, b, 16), 0);
  // Seed 1 yields 41 and then 18467. Had the client drawn one number in between, 18467 would come
  // first here.
  EXPECT_EQ(plat::CrtRand(), 41);
  EXPECT_EQ(plat::CrtRand(), 18467);
}

}  // namespace
