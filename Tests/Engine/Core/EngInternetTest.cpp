/*
 * These tests call the internet functions against small loopback HTTP servers and check the return
 * value, the caller's buffer, the length, the error text and the log together. Many go through one
 * helper that fills the outputs with marker values first, so an output the call forgot to set
 * shows up. Others call the function directly where they need null arguments or the raw buffer.
 * The error text is the short message for the caller, while the log carries the detailed cause,
 * which is why failure tests look at both. Hooks are set for the whole process, so the test that
 * installs them has to take them away again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Engine/Core/EngInternet.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;
using tess::test::LoopbackHttpServer;

// One call's outcome, copied out of the helper's local buffers so that it outlives them.
struct Fetch {
  bool ok;
  std::string body;
  u32 length;
  std::string error;
};

// The buffer has one byte more than the size passed on, because a body that fills the size exactly
// gets its zero byte at buffer[size]. The '#' bytes, "untouched" and 12345 are markers: seeing one
// in a result means the call left that output alone.
Fetch Get(const std::string& url, u32 size, const char* prefix = "Update", i32 timeout = 2) {
  std::vector<char> buffer(size + 1, '#');
  char error[ENG_INTERNET_ERROR_TEXT_SIZE] = "untouched";
  u32 length = 12345;
  bool ok = EngInternetConnectAndReadURL(url.c_str(), buffer.data(), size, &length, error, prefix,
                                         timeout);
  // The length is clipped to the size before the text is built. If the call left 12345 in place,
  // an unclipped copy would read far outside the vector.
  return {ok, std::string(buffer.data(), std::min<size_t>(length, size)), length, error};
}

// The size counts body bytes without the ending zero: 1500 bytes fit a size of 1500 and the zero
// goes to index 1500. With 1499 the last byte has no room and the call fails, although it did
// connect, so the text speaks of communicating and not of connecting.
TEST(EngInternet, BodyUpToTheSizeIsReadAndEndedWithAZeroByte) {
  const std::string body(1500, 'b');  // more than two of the library's chunks
  LoopbackHttpServer server(200, body);
  struct Case {
    u32 size;
    bool ok;
    const char* error;
  };
  const Case cases[] = {
      {1500, true, ""},
      {4000, true, ""},
      {1499, false, "Update - Problem communicating with internet site"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    LogCapture log;
    std::vector<char> buffer(c.size + 1, '#');
    char error[ENG_INTERNET_ERROR_TEXT_SIZE];
    u32 length = 0;
    bool ok = EngInternetConnectAndReadURL(server.url().c_str(), buffer.data(), c.size, &length,
                                           error, "Update", 2);
    EXPECT_EQ(ok, c.ok);
    EXPECT_STREQ(error, c.error);
    if (c.ok) {
      EXPECT_EQ(length, 1500u);
      EXPECT_EQ(std::string(buffer.data(), 1500), body);
      EXPECT_EQ(buffer[1500], 0);
    } else {
      // What was read stays, never past the caller's size.
      EXPECT_LE(length, c.size);
      // The extra byte lies outside the promised size. In a failed read nothing may be put there,
      // not even an ending zero.
      EXPECT_EQ(buffer[c.size], '#');
      EXPECT_TRUE(log.Contains("Buffer too small to read entire file"));
    }
  }
}

// Checks the raw request as the server received it. The size of 16 leaves ample room for the
// three-byte answer, so the read itself cannot be what fails.
TEST(EngInternet, TheRequestBypassesCachesAndNamesItsAgent) {
  LoopbackHttpServer server(200, "1.7");
  Fetch f = Get(server.url("/cgi-bin/version.cgi"), 16);
  ASSERT_TRUE(f.ok);
  EXPECT_EQ(f.body, "1.7");
  const std::string r = server.lastRequest();
  // rfind with position 0 can match at the start alone, so this is a "starts with" test: the
  // request line must come first, with path and protocol version intact.
  EXPECT_EQ(r.rfind("GET /cgi-bin/version.cgi HTTP/1.1\r\n", 0), 0u) << r;
  EXPECT_NE(r.find("User-Agent: EngInternetConnectAndReadURL\r\n"), std::string::npos) << r;
  EXPECT_NE(r.find("Cache-Control: no-cache\r\n"), std::string::npos) << r;
  EXPECT_NE(r.find("Pragma: no-cache\r\n"), std::string::npos) << r;
}

// A null prefix and an empty one differ: null drops the separator too, while "" still gives " - "
// before the message. An empty URL is the handiest failure here, as it needs no server.
TEST(EngInternet, ErrorTextStartsWithThePrefix) {
  struct Case {
    const char* prefix;
    const char* error;
  };
  const Case cases[] = {
      {"Version check", "Version check - No URL specified"},
      {"", " - No URL specified"},
      {nullptr, "No URL specified"},
  };
  for (const Case& c : cases) {
    Fetch f = Get("", 8, c.prefix);
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.error, c.error);
  }
  char error[ENG_INTERNET_ERROR_TEXT_SIZE];
  // The URL is well formed here, so the refusal comes from the null pointers passed with a size of
  // 8. The empty prefix again leaves the separator in front.
  EXPECT_FALSE(
      EngInternetConnectAndReadURL("http://127.0.0.1/", nullptr, 8, nullptr, error, "", 1));
  EXPECT_STREQ(error, " - Internal Error");
  // A prefix longer than the text's room is cut, not written past it.
  std::string longPrefix(2000, 'p');
  Fetch f = Get("", 8, longPrefix.c_str());
  // The last byte of the text's room is kept for the ending zero, so the longest error text is one
  // character shorter than the constant.
  EXPECT_EQ(f.error.size(), ENG_INTERNET_ERROR_TEXT_SIZE - 1);
}

// A size of zero still makes a real request, as the server's count of 1 shows, but the body is not
// delivered and that is no error. The buffer needs one byte even so, because the ending zero is
// written to buffer[0]. Error text and prefix may both be null.
TEST(EngInternet, SizeZeroOnlyConnects) {
  LoopbackHttpServer server(200, "a body the caller did not want");
  std::vector<char> buffer(1, '#');
  u32 length = 99;
  EXPECT_TRUE(EngInternetConnectAndReadURL(server.url().c_str(), buffer.data(), 0, &length, nullptr,
                                           nullptr, 2));
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(server.requests(), 1);
}

// Different causes give the caller one and the same error text, so the log line is what tells them
// apart. A file address is stopped in two places: given directly it is refused with a message of
// its own, while a redirect to one fails during the open.
TEST(EngInternet, FailuresToReachTheSite) {
  LoopbackHttpServer missing(404, "<html>Not here</html>");
  LoopbackHttpServer silent(0, "");
  LoopbackHttpServer toFile(302, "", "Location: file:///etc/hostname\r\n");
  // A byte every 300 ms never stalls long enough for the receive time-out.
  LoopbackHttpServer trickle(200, std::string(100, 't'), "", 300);
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/";
  struct Case {
    const char* name;
    std::string url;
    const char* logged;
  };
  const Case cases[] = {
      {"404", missing.url("/nothing"), "404"},
      {"refused", refused, "( InternetOpenUrlA )    Error code: 7 =>"},
      {"never answers", silent.url(), "( InternetOpenUrlA )    Error code: 28 =>"},
      {"trickles for ever", trickle.url(), "( InternetOpenUrlA )    Error code: 28 =>"},
      {"not a web address", "file:///etc/hostname", "Only http and https addresses are fetched"},
      {"redirect out of the web", toFile.url(), "( InternetOpenUrlA )    Error code: 1 =>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    auto start = std::chrono::steady_clock::now();
    // The time-out is one second. The trickling server would need about 30 seconds for its 100
    // bytes at 300 ms apiece, so the call can end early just if the limit covers the whole
    // transfer and not merely the gaps between bytes.
    Fetch f = Get(c.url, 64, "Lobby", 1);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.error, "Lobby - Problem connecting to internet site");
    // Zero must replace the helper's 12345, so the length is set on failure as well.
    EXPECT_EQ(f.length, 0u);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Lines().size();
    // Far above the one-second time-out to allow for a slow machine, yet far below the 30 seconds
    // a full trickle would take.
    EXPECT_LT(seconds, 5.0);
  }
}

// The hook's answer of false must end the call before a connection is tried, which the server's
// request count of 0 proves. The server is running, so without the hook the same fetch succeeds,
// as the last line shows.
TEST(EngInternet, TheApplicationCanSayThereIsNoInternet) {
  LoopbackHttpServer server(200, "x");
  EngInternetHooks offline;
  offline.isInternetAvailable = [] { return false; };
  EngInternetSetHooks(&offline);
  Fetch f = Get(server.url(), 8);
  // Removed before the checks and while the local struct still exists. Left in place, the hook
  // would make later fetches in this process report that there is no internet.
  EngInternetSetHooks(nullptr);
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.error, "Update - No connection to the internet found");
  EXPECT_EQ(server.requests(), 0);
  EXPECT_TRUE(Get(server.url(), 8).ok);
}

// Null handles and names are answered with false or null and a log line. The log is not cleared
// between the calls, but each expected line names its function, so one call's message cannot pass
// for another's.
TEST(EngInternet, ReadRefusesWhatItCannotRead) {
  LogCapture log;
  u8 buffer[4];
  EXPECT_FALSE(EngInternetReadOpenUrl(nullptr, buffer, 4, 0, nullptr, 1));
  EXPECT_TRUE(log.Contains("( EngInternetReadOpenUrl )    No connection exists"));
  EXPECT_EQ(EngInternetInitSession(nullptr), nullptr);
  EXPECT_TRUE(log.Contains("( EngInternetInitSession )    No session name"));
  EXPECT_EQ(EngInternetOpenUrl(nullptr, "http://127.0.0.1/", true, false, 4), nullptr);
  EXPECT_TRUE(log.Contains("( EngInternetOpenUrl )    No session exists"));
}

}  // namespace
