// The address services: private ranges, the sort of the public and the local address, names.
#include <gtest/gtest.h>

#include <string>

#include "Multiplayer/Lobby/MpSystem.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {
namespace {

TEST(MpSystemAddress, PrivateRanges) {
  // The 172 block is private only from 16 to 31 in its second number; the next list has 15 and 32,
  // just outside it.
  for (const char* ip : {"10.0.0.1", "172.16.0.1", "172.31.5.5", "192.168.1.1"})
    EXPECT_TRUE(MpSystemIsPrivateIpAddress(ip)) << ip;
  for (const char* ip : {"172.32.0.1", "172.15.0.1", "100.1.2.3", "192.169.0.1", "", "11.0.0.1"})
    EXPECT_FALSE(MpSystemIsPrivateIpAddress(ip)) << ip;
  EXPECT_FALSE(MpSystemIsPrivateIpAddress(nullptr));
}

TEST(MpSystemAddress, PublicAndLocalAreSorted) {
  struct Case {
    std::string answer, local, internet, inside;
    bool result;
  };
  // The script's answer comes first for the side it belongs to, and the local address fills the
  // other side if it is of that kind. A trailing newline is dropped, and text that is no address
  // counts as no answer. The result is true once either side is filled.
  const Case cases[] = {
      {"", "", "", "", false},
      {"", "10.1.1.1", "", "10.1.1.1", true},
      {"", "127.0.0.9", "127.0.0.9", "", true},
      {"192.168.0.2", "", "", "192.168.0.2", true},
      {"127.0.0.8\n", "", "127.0.0.8", "", true},
      {"192.168.0.2", "10.1.1.1", "", "192.168.0.2", true},
      {"127.0.0.8", "127.0.0.9", "127.0.0.8", "", true},
      {"127.0.0.8", "10.1.1.1", "127.0.0.8", "10.1.1.1", true},
      {"192.168.0.2", "127.0.0.9", "127.0.0.9", "192.168.0.2", true},
      {"127.0.0.1", "127.0.0.1", "", "", false},
      {"not an address", "", "", "", false},
      {"1234.123.123.1", "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer + " / " + c.local);
    // An empty answer is served as a 404, so those rows also cover a failed request.
    LoopbackHttpServer web(c.answer.empty() ? 404 : 200, c.answer);
    ScopedEnv scripts("TESSARON_WEB_SCRIPTS_SERVER",
                      ("http://127.0.0.1:" + std::to_string(web.port())).c_str());
    // An address no interface of a test machine has stands for "none".
    ScopedEnv local("TESSARON_LOCAL_ADDRESS", c.local.empty() ? "none" : c.local.c_str());
    // Filled beforehand, so an empty result proves that the call cleared the buffer.
    char internet[MPSYSTEM_ADDRESS_SIZE] = "x", inside[MPSYSTEM_ADDRESS_SIZE] = "x";
    char host[MPSYSTEM_HOST_NAME_SIZE], error[MPSYSTEM_ERROR_SIZE];
    EXPECT_EQ(MpSystemGetIpAddresses(internet, inside, host, error), c.result);
    EXPECT_EQ(std::string(internet), c.internet);
    EXPECT_EQ(std::string(inside), c.inside);
    EXPECT_NE(web.lastRequest().find("GET /cgi-bin/common/GetIPAddress.cgi"), std::string::npos);
  }
  EXPECT_FALSE(MpSystemGetIpAddresses(nullptr, nullptr, nullptr, nullptr));
}

TEST(MpSystemAddress, NamesLoseTheCharactersALobbyNameMustNotHold) {
  EXPECT_STREQ(MpSytemFormatName("O'Brien (\"Bo\") {x}[y]\\/<>,:;!@#$%^&*~`|z"), "OBrien Bo xyz");
  EXPECT_STREQ(MpSytemFormatName("Plain Name 42"), "Plain Name 42");
  // At 128 characters the name comes back as it was, even its '!', which the first check shows
  // being removed from a shorter name.
  std::string longName(128, 'a');
  longName[0] = '!';
  EXPECT_EQ(std::string(MpSytemFormatName(longName.c_str())), longName);
  u16 word = 0x1234;
  // True turns the word to network order, high byte first in memory; false turns it back.
  MpSystemConvertU16(&word, true);
  EXPECT_EQ(reinterpret_cast<u8*>(&word)[0], 0x12);
  MpSystemConvertU16(&word, false);
  EXPECT_EQ(word, 0x1234);
  u32 dword = 0x01020304;
  MpSystemConvertU32(&dword, true);
  EXPECT_EQ(reinterpret_cast<u8*>(&dword)[0], 0x01);
}

}  // namespace
}  // namespace tess::test
