// The internet test's network share on the loopback network: the game port's server, the
// client's search, a port already in use, and no address.
#include "Multiplayer/Lobby/MpInternetTest.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Transport/MpSystemMain.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;

class InternetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    transport_.waitLimitMs = 20;
    transport_.bindHost = htonl(INADDR_LOOPBACK);
    // Both modules get the fixture's own members as their state. gtest builds a new fixture object
    // for each test, so no test starts from what an earlier one left in them.
    MpSystemMainUseState(&transport_);
    MpMainUseState(&link_);
  }
  void TearDown() override {
    // The modules let go of the states here, before the members go with the fixture object.
    MpSystemMainUseState(nullptr);
    MpMainUseState(nullptr);
  }
  // A port of the process's own, so that parallel runs do not meet.
  static u16 Port(int n) { return static_cast<u16>(21000 + (getpid() * 37 + n * 101) % 30000); }
  MpSystemMainState transport_{};
  MpMainState link_{};
};

TEST_F(InternetTest, TheServerBindsTheGamePortAndTheClientSearches) {
  // It comes before the variable that carries its URL, and as locals go in reverse order, the
  // variable is put back before the server goes.
  tess::test::LoopbackHttpServer scripts(200, "127.0.0.9");
  tess::test::ScopedEnv web("TESSARON_WEB_SCRIPTS_SERVER", scripts.url("").c_str());
  LogCapture log;
  MpInternetTestRun("127.0.0.1", Port(1));
  EXPECT_EQ(scripts.requests(), 1) << "the public address asked of the web script";
  EXPECT_NE(scripts.lastRequest().find("GET /cgi-bin/common/GetIPAddress.cgi HTTP"),
            std::string::npos);
  EXPECT_TRUE(log.Contains("MPSM> Created server"));
  EXPECT_FALSE(log.Contains("enet_host_create() failed"));
  EXPECT_TRUE(log.Contains("MPSM> Client disconnecting client search peer"));
  EXPECT_FALSE(MpSystemMainIsInit());
}

TEST_F(InternetTest, APortInUseIsLoggedAndPassedOver) {
  const u16 port = Port(2);
  // ENet runs over UDP, so a datagram socket on the same address and port is enough to make the
  // server's bind fail.
  int held = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  LogCapture log;
  MpInternetTestRun("127.0.0.1", port);
  // Held until the run is over, so the port is taken for the whole of the server step.
  close(held);
  EXPECT_TRUE(log.Contains("( MpSystemMainCreateServer )    enet_host_create() failed"));
  // The client's search still runs after the server step has failed.
  EXPECT_TRUE(log.Contains("MPSM> Client disconnecting client search peer"));
  EXPECT_FALSE(MpSystemMainIsInit());
}

TEST_F(InternetTest, WithoutAnAddressTheClientStepIsSkipped) {
  // The cast gives both elements the type const char*; a bare nullptr would leave the list without
  // a common type.
  for (const char* address : {"", static_cast<const char*>(nullptr)}) {
    // A capture for each pass, so the first pass's lines cannot satisfy the second's checks.
    LogCapture log;
    // Both passes use the same port, so the second also needs the first to have released it.
    MpInternetTestRun(address, Port(3));
    EXPECT_TRUE(log.Contains("MPSM> Created server"));
    EXPECT_FALSE(log.Contains("search"));
    EXPECT_FALSE(MpSystemMainIsInit());
  }
}

}  // namespace
