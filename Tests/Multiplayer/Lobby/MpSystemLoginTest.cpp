// Log-in, its refusals and failures, the fallback address from the web script, and log-out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Tests/Multiplayer/Lobby/MpSystemFixture.h"
#include "Tests/Support/LoopbackHttpServer.h"

namespace tess::test {
namespace {

// Checks the log-in from the bytes it sends to the error texts it gives, against a lobby server
// whose answers are set per test. A log-in returns the table id, or 0 with a text in error_. Some
// state outlives a single log-in, namely the STUN address and the count of failed connections, so
// tests that depend on it call ResetRun first. The last test runs without a lobby server and lets
// a local web server give the address instead.
class MpSystemLogin : public MpSystemFixture {};

// Reads up to the first zero byte, so it relies on the field being zero-terminated within the
// message.
std::string TextAt(const LobbyBytes& b, size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at));
}
// High byte first: 0x06 and 0x40 give 0x0640, which is 1600.
u16 U16At(const LobbyBytes& b, size_t at) { return static_cast<u16>(b[at] << 8 | b[at + 1]); }

// Gives an empty message when none with this id came, so a comparison fails cleanly; check the
// size before indexing into the result.
LobbyBytes FirstOf(const LobbyServer& server, u8 id) {
  for (const LobbyReceived& r : server.Received())
    if (r.bytes[0] == id) return r.bytes;
  return {};
}

TEST_F(MpSystemLogin, LogsInWithTheLoginBytesAndLogsOut) {
  StartServer([](LobbyServerOptions& o) { o.firstTableId = 17; });
  // Forgets an address found by an earlier test, so that the STUN test really runs here.
  mpsystem_test::ResetRun();
  LogCapture log;
  EXPECT_EQ(LogIn(), 17);
  EXPECT_TRUE(MpSystemIsLoggedIn());
  EXPECT_EQ(mpsystem_test::TableId(), 17);

  LobbyBytes init = FirstOf(*server_, MP_LOBBY_INIT_REQUEST);
  EXPECT_EQ(init, (LobbyBytes{101, 0, kUser >> 8, kUser & 255}));
  LobbyBytes login = FirstOf(*server_, MP_LOBBY_LOGIN);
  // An ASSERT, because the fixed offsets below reach up to byte 297 and would run past a shorter
  // message.
  ASSERT_EQ(login.size(), 298u);
  EXPECT_EQ(TextAt(login, 1), kGame);
  EXPECT_EQ(login[33], 'W');
  EXPECT_EQ(login[34], 0x06);  // 1.6 as 1600
  EXPECT_EQ(login[35], 0x40);
  EXPECT_EQ(U16At(login, 36), kUser);
  EXPECT_EQ(TextAt(login, 38), kName);
  EXPECT_EQ(TextAt(login, 102), kCountry);
  EXPECT_EQ(TextAt(login, 166), kLocalAddress);
  EXPECT_EQ(U16At(login, 230), clientPort_);
  // The STUN test ran from the player's port before the host took it.
  EXPECT_EQ(TextAt(login, 232), "127.0.0.1");
  EXPECT_NE(U16At(login, 296), 0);
  EXPECT_TRUE(
      log.Contains("MPSYSTEM> Got STUN address:  127.0.0.1:" + std::to_string(U16At(login, 296))));
  // Unused bytes are zero: the end of the game name's field, the name's.
  EXPECT_EQ(login[32], 0);
  EXPECT_EQ(login[101], 0);

  EXPECT_TRUE(MpSystemLogoutAtQuorvaneServer(17, kUser, true, false));
  EXPECT_FALSE(MpSystemIsLoggedIn());
  EXPECT_EQ(mpsystem_test::TableId(), MPSYSTEM_NO_TABLE_ID);
  // The message still has to reach the server, so the test waits for it before looking at its
  // bytes.
  ASSERT_TRUE(server_->WaitFor(MP_LOBBY_LOGOUT, 1, 2000));
  EXPECT_EQ(FirstOf(*server_, MP_LOBBY_LOGOUT),
            (LobbyBytes{106, 0, 0, 17, kUser >> 8, kUser & 255}));
  MpSystemCleanUp();
  EXPECT_EQ(mpsystem_test::Host(), nullptr);
  // The STUN address is kept for the run: the next log-in does not ask again.
  int tries = mpsystem_test::StunTries();
  // The server hands out 18 after 17, which shows that this is a new log-in and not the old one
  // kept.
  EXPECT_EQ(LogIn(), 18);
  EXPECT_EQ(mpsystem_test::StunTries(), tries);
}

TEST_F(MpSystemLogin, EachRefusalGivesItsTextAndCleansUp) {
  struct Case {
    u8 reason;
    std::string text, expected;
    u8 tooOld;
  };
  const std::string full(137, 'x');
  // Only reason 3 passes on the server's own text, here up to 137 characters uncut. Reason 9 is an
  // unknown one: its text is dropped for a general sentence. Reason 2 alone sets the too-old flag.
  for (const Case& c :
       {Case{1, "", "Unknown game specified.", 0},
        Case{2, "", "Your version of the game is too old.", 1},
        Case{3, "Closed for the night", "Closed for the night", 0}, Case{3, full, full, 0},
        Case{9, "ignored", "The server refused your login request.", 0}}) {
    SCOPED_TRACE(c.reason);
    StartServer([&c](LobbyServerOptions& o) {
      o.rejectReason = c.reason;
      o.rejectText = c.text;
    });
    // Neither 0 nor 1, so the check below proves that the log-in wrote the flag in both
    // directions.
    tooOld_ = 7;
    EXPECT_EQ(LogIn(), 0);
    EXPECT_EQ(std::string(error_), c.expected);
    EXPECT_EQ(tooOld_, c.tooOld);
    EXPECT_EQ(mpsystem_test::Host(), nullptr);
    EXPECT_EQ(mpsystem_test::ConnectAttempts(), 0);
    EXPECT_FALSE(MpSystemIsLoggedIn());
    server_->Stop();
  }
}

TEST_F(MpSystemLogin, FailedStepsGiveTheirTexts) {
  // Table id 0 is also the log-in's failure value, so a server that accepts with it must be
  // treated as an error.
  StartServer([](LobbyServerOptions& o) { o.firstTableId = 0; });
  EXPECT_EQ(LogIn(), 0);
  EXPECT_STREQ(error_, "Invalid result returned from the server");
  EXPECT_EQ(mpsystem_test::Host(), nullptr);
  server_->Stop();

  StartServer([](LobbyServerOptions& o) { o.answerInit = false; });
  EXPECT_EQ(LogIn(), 0);
  EXPECT_STREQ(error_, "No reponse received from the server.");
  server_->Stop();

  StartServer([](LobbyServerOptions& o) { o.answerLogin = false; });
  LogCapture log;
  EXPECT_EQ(LogIn(), 0);
  EXPECT_STREQ(error_, "No login reponse received from the server.");
  EXPECT_TRUE(log.Contains("> LOGIN time-out"));
  server_->Stop();

  // The arguments are checked before anything happens.
  char address[16] = "";
  EXPECT_EQ(MpSystemLoginAtQuorvaneServer(kGame, 1.6f, address, kUser, kName, kCountry, 1023,
                                          nullptr, nullptr, nullptr, &tooOld_, error_),
            0);
  EXPECT_STREQ(error_, "Internal Error (BP)");
  // The message's game name field holds 32 bytes, so 32 characters leave no room for the closing
  // zero; 31 is the longest name that fits.
  EXPECT_EQ(MpSystemLoginAtQuorvaneServer(std::string(32, 'g').c_str(), 1.6f, address, kUser, kName,
                                          kCountry, clientPort_, nullptr, nullptr, nullptr,
                                          &tooOld_, error_),
            0);
  EXPECT_STREQ(error_, "Internal Error (BP)");
}

TEST_F(MpSystemLogin, EmptyAddressLogsInAtTheFallback) {
  StartServer();
  // Only the address is emptied; the port and the running server stay as they are, so success
  // shows that another address was filled in.
  serverAddress_[0] = 0;
  EXPECT_EQ(LogIn(), 1);
}

// With no server at all, the third failed connection asks the web script for the address.
TEST_F(MpSystemLogin, ThirdFailedConnectionTakesTheWebScriptsAddress) {
  struct Case {
    std::string answer, written, error;
  };
  const std::string fifteen = "123.123.123.123";
  for (const Case& c :
       {Case{"1.2.3.4\n", "1.2.3.4", "Could not connect to the Quorvane Server."},
        Case{fifteen + "\n", fifteen, "Could not connect to the Quorvane Server."},
        Case{"1.2.3.a\n", "127.0.0.9", "Invalid server address recieved."},
        Case{"1234.123.123.12", "127.0.0.9", "Invalid server address recieved."},
        Case{"1.2.3.4.5.6.7.8\n", "127.0.0.9", "Invalid server address recieved."},
        Case{"1.2.3", "127.0.0.9", "Unexpected error trying to get server's address."}}) {
    SCOPED_TRACE(c.answer);
    LoopbackHttpServer web(200, c.answer);
    ScopedEnv scripts("TESSARON_WEB_SCRIPTS_SERVER",
                      ("http://127.0.0.1:" + std::to_string(web.port())).c_str());
    // Sets the count of failures back, so that the third attempt of this case is the one that
    // asks, whatever the case before left.
    mpsystem_test::ResetRun();
    strcpy(serverAddress_, "127.0.0.9");
    for (int attempt = 1; attempt <= 3; ++attempt) {
      EXPECT_EQ(LogIn(), 0);
      // The first two failures must not reach the web server at all.
      EXPECT_EQ(web.requests(), attempt == 3 ? 1 : 0);
    }
    EXPECT_EQ(std::string(serverAddress_), c.written);
    EXPECT_EQ(std::string(error_), c.error);
    EXPECT_NE(web.lastRequest().find("GET /cgi-bin/mpsystem/V2/GetServerIP.cgi"),
              std::string::npos);
    // Asked once between answers: a fourth failure does not ask again.
    strcpy(serverAddress_, "127.0.0.9");
    EXPECT_EQ(LogIn(), 0);
    EXPECT_EQ(web.requests(), 1);
  }
}

}  // namespace
}  // namespace tess::test
