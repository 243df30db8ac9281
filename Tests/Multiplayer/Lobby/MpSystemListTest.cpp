// The players list, the tick's events, the keep-alive rule and the server's departure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Tests/Multiplayer/Lobby/MpSystemFixture.h"
#include "Tests/Support/OnFakeClock.h"

namespace tess::test {
namespace {

// Drives the lobby client against a scripted server and checks the players list it builds, the
// codes its tick returns and the moments it takes itself for logged out. A test starts the server
// and logs in, then either fetches the list from a script of messages or has the server send raw
// messages on connection 0 and ticks until a code comes out. The two log-out tests call the log-in
// themselves, because they pass a callback that counts. Tests that loop over cases stop the server
// at the end of each one, since the next case starts its own.
class MpSystemList : public MpSystemFixture {
 protected:
  // The ASSERT leaves only this helper when the log-in fails; the calling test runs on. Table id 1
  // becomes the player's own, so the scripts give other players higher ids.
  void LogInWithList(std::vector<LobbyBytes> script) {
    StartServer([&script](LobbyServerOptions& o) { o.listScript = script; });
    ASSERT_EQ(LogIn(), 1);
  }
  // Joins the names in list order, so a comparison checks the order as well as the members. An
  // empty list gives an empty string.
  std::string Names() {
    std::string names;
    for (int i = 0; i < MpSystemGetPlayerCount(); ++i)
      names += std::string(names.empty() ? "" : ",") + MpSystemGetPlayer(i)->name;
    return names;
  }
};

LobbyBytes Entry(u16 table, u16 user, const std::string& name) {
  return LobbyServer::Player(MP_LOBBY_LIST_RESPONSE, table, user, name, kCountry);
}
const LobbyBytes kEnd{MP_LOBBY_LIST_END};

TEST_F(MpSystemList, ListsAreTakenAsTheServerSendsThem) {
  struct Case {
    const char* what;
    std::vector<LobbyBytes> script;
    bool result;
    int count;
    std::string names;
  };
  std::vector<LobbyBytes> hundred, hundredOne;
  // Table ids run from 2, since 1 is the player's own. The 101st entry goes to hundredOne alone,
  // while the first hundred are copied there in turn, so both lists start P1 to P100 in the same
  // order.
  for (u16 i = 1; i <= 101; ++i) {
    (i <= 100 ? hundred : hundredOne).push_back(Entry(i + 1, i + 500, "P" + std::to_string(i)));
    if (i <= 100) hundredOne.push_back(hundred.back());
  }
  hundred.push_back(kEnd);
  hundredOne.push_back(kEnd);
  // The failures differ in what they leave behind: a join message in mid-list empties the list,
  // Bob included, while a missing end keeps the entry already taken. Overflow is no failure: with
  // 101 entries the call succeeds and P101 is dropped. For a repeated table id the first entry
  // stays.
  const Case cases[] = {
      {"empty", {kEnd}, true, 0, ""},
      {"one", {Entry(5, 50, "Bob"), kEnd}, true, 1, "Bob"},
      {"hundred", hundred, true, 100, ""},
      {"hundred and one", hundredOne, true, 100, ""},
      {"duplicate table id", {Entry(5, 50, "Bob"), Entry(5, 51, "Carl"), kEnd}, true, 1, "Bob"},
      {"own entry", {Entry(1, kUser, kName), Entry(6, 60, "Dora"), kEnd}, true, 1, "Dora"},
      {"joined mid-list",
       {Entry(5, 50, "Bob"), LobbyServer::Player(MP_LOBBY_PLAYER_JOINED, 7, 70, "Eve", kCountry),
        kEnd},
       false,
       0,
       ""},
      {"no end", {Entry(5, 50, "Bob")}, false, 1, "Bob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogInWithList(c.script);
    // Emptied so that a text left by an earlier case cannot pass for this one's.
    error_[0] = 0;
    EXPECT_EQ(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_), c.result);
    EXPECT_EQ(MpSystemGetPlayerCount(), c.count);
    // The two cases of a hundred give no names here and are checked by their last entry instead.
    if (!c.names.empty()) {
      EXPECT_EQ(Names(), c.names);
    }
    if (c.count == 100) {
      EXPECT_STREQ(MpSystemGetPlayer(99)->name, "P100");
    }
    // Applies to "no end" alone: the join in mid-list fails with a count of 0, so its text is not
    // checked.
    if (!c.result && c.count) {
      EXPECT_STREQ(error_, "Problem getting list from the server.");
    }
    MpSystemCleanUp();
    MpSystemClearPlayersList();
    server_->Stop();
  }
}

TEST_F(MpSystemList, TwoClientsSeeEachOther) {
  StartServer();
  ASSERT_EQ(LogIn(), 1);
  EXPECT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
  EXPECT_EQ(MpSystemGetPlayerCount(), 0);
  // A second player arrives through the server's broadcast.
  server_->SendRaw(0, LobbyServer::Player(MP_LOBBY_PLAYER_JOINED, 9, 90, "Bob", kCountry, 'M'));
  MpSystemPlayerInfo info{};
  EXPECT_EQ(TickUntilCode(2000, &info), MPSYSTEM_PLAYER_JOINED);
  EXPECT_STREQ(info.name, "Bob");
  EXPECT_EQ(info.platform, 'M');
  ASSERT_EQ(MpSystemGetPlayerCount(), 1);
  EXPECT_EQ(MpSystemGetPlayer(0)->tableId, 9);

  // The same player again: fetch the list; under a new table id: moved, and not taken.
  server_->SendRaw(0, LobbyServer::Player(MP_LOBBY_PLAYER_JOINED, 9, 90, "Bob", kCountry, 'M'));
  // Table id 9 and user 90 both match the entry held, which the client answers by asking for a
  // fresh list rather than adding a second Bob.
  EXPECT_EQ(TickUntilCode(2000), MPSYSTEM_FETCH_LIST);
  LogCapture log;
  server_->SendRaw(0, LobbyServer::Player(MP_LOBBY_PLAYER_JOINED, 11, 90, "Bob", kCountry, 'M'));
  EXPECT_EQ(TickFor(300), std::vector<int>{});
  // The entry was found by its user id, 90, and took the new table id although the tick reported
  // nothing.
  EXPECT_EQ(MpSystemGetPlayer(0)->tableId, 11);
  EXPECT_TRUE(log.Contains("Got unexpected message: 107 [136]"));
  // The own table id changes nothing.
  server_->SendRaw(0, LobbyServer::Player(MP_LOBBY_PLAYER_JOINED, 1, 91, "Me", kCountry));
  server_->SendRaw(0, LobbyServer::Ids(MP_LOBBY_PLAYER_LEFT, 1, kUser));
  EXPECT_EQ(TickFor(300), std::vector<int>{});
  EXPECT_EQ(MpSystemGetPlayerCount(), 1);

  // Bob must now be found under 11, the id he moved to. His name still reaches info although his
  // entry is gone afterwards.
  server_->SendRaw(0, LobbyServer::Ids(MP_LOBBY_PLAYER_LEFT, 11, 90));
  EXPECT_EQ(TickUntilCode(2000, &info), MPSYSTEM_PLAYER_LEFT);
  EXPECT_STREQ(info.name, "Bob");
  EXPECT_EQ(MpSystemGetPlayerCount(), 0);
}

TEST_F(MpSystemList, AHundredPlayersTakeNoMore) {
  std::vector<LobbyBytes> hundred;
  for (u16 i = 1; i <= 100; ++i) hundred.push_back(Entry(i + 1, i + 500, "P" + std::to_string(i)));
  hundred.push_back(kEnd);
  LogInWithList(hundred);
  ASSERT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
  // Neither 300 nor 301 occurs among the hundred (tables 2 to 101, users 501 to 600), so a full
  // list is the only thing that keeps Late out.
  server_->SendRaw(0, LobbyServer::Player(MP_LOBBY_PLAYER_JOINED, 300, 301, "Late", kCountry));
  EXPECT_EQ(TickFor(300), std::vector<int>{});
  EXPECT_EQ(MpSystemGetPlayerCount(), 100);
}

TEST_F(MpSystemList, KeepAlivesAreEchoedForTheOwnIdOnly) {
  StartServer();
  ASSERT_EQ(LogIn(), 1);
  LobbyBytes own = LobbyServer::Ids(MP_LOBBY_KEEP_ALIVE, 1, kUser);
  // The foreign user id goes out before the own one, so an echo of it would show up in the count
  // of one below.
  server_->SendRaw(0, LobbyServer::Ids(MP_LOBBY_KEEP_ALIVE, 1, kUser + 1));
  server_->SendRaw(0, own);
  TickFor(300);
  ASSERT_TRUE(server_->WaitFor(MP_LOBBY_KEEP_ALIVE, 1, 1000));
  EXPECT_EQ(server_->Count(MP_LOBBY_KEEP_ALIVE), 1u);
  // The echo is the received message unchanged, byte for byte.
  for (const LobbyReceived& r : server_->Received())
    if (r.bytes[0] == MP_LOBBY_KEEP_ALIVE) {
      EXPECT_EQ(r.bytes, own);
    }
  // During the list's wait one is echoed as well.
  server_->Configure([own](LobbyServerOptions& o) { o.listScript = {own, kEnd}; });
  EXPECT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
  EXPECT_TRUE(server_->WaitFor(MP_LOBBY_KEEP_ALIVE, 2, 1000));
}

// The server's keep-alives come far more often than the list's wait lasts: each is echoed,
// and none lengthens the wait, which runs its own length, with one more granted after an entry.
TEST_F(MpSystemList, KeepAlivesDuringTheListsWaitDoNotLengthenIt) {
  struct Case {
    const char* what;
    bool answer;
    std::vector<LobbyBytes> script;
    // How many full wait lengths the call should last before it fails.
    int waits;
  };
  const Case cases[] = {
      {"no answer", false, {}, 1},
      {"an entry and no end", true, {Entry(5, 50, "Bob")}, 2},
  };
  constexpr int kWaitMs = 1000;
  set("TESSARON_LOBBY_LIST_WAIT_MS", std::to_string(kWaitMs).c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartServer([&c](LobbyServerOptions& o) {
      o.answerList = c.answer;
      o.listScript = c.script;
      // About five keep-alives fall within one wait of 1000 ms; asking for only three echoes
      // leaves room for a slow machine.
      o.keepAliveSeconds = 0.2;
    });
    ASSERT_EQ(LogIn(), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_STREQ(error_, "Problem getting list from the server.");
    // ENet's millisecond clock and this one differ by a tick.
    EXPECT_GT(ms, c.waits * kWaitMs - 20);
    // The windows are 980 to 1700 ms for one wait and 1980 to 2700 ms for two. They do not
    // overlap, so a missing or surplus grant fails the test, as would a wait restarted by
    // keep-alives.
    EXPECT_LT(ms, c.waits * kWaitMs + 700);
    EXPECT_GE(server_->Count(MP_LOBBY_KEEP_ALIVE), 3u);
    MpSystemCleanUp();
    server_->Stop();
  }
}

TEST_F(MpSystemList, ThirtyFiveSecondsWithoutKeepAliveLogOut) {
  StartServer();
  // Must exist before the log-in, so that the first keep-alive stamp is already taken from the
  // fake time.
  OnFakeClock clock;
  // The callback captures nothing, so its counter has to be static; it is set to 0 by hand because
  // a static keeps its value if the test is repeated in one process.
  static int loggedOut;
  loggedOut = 0;
  u16 table = MpSystemLoginAtQuorvaneServer(
      kGame, 1.6f, serverAddress_, kUser, kName, kCountry, clientPort_, nullptr, nullptr,
      [] { ++loggedOut; }, &tooOld_, error_);
  EXPECT_EQ(table, 1);
  f64 start = mpsystem_test::LastKeepAlive();
  MpSystemPlayerInfo info{};
  // 35 s (less what the clock's ticks cannot tell apart) is not yet more than 35 s.
  constexpr f64 kJustUnder = 35.0 - 1e-6;
  clock.Advance(kJustUnder);
  EXPECT_EQ(MpSystemTick(kUser, &info), MPSYSTEM_NOTHING);
  // An echoed keep-alive moves the time stamp.
  server_->SendRaw(0, LobbyServer::Ids(MP_LOBBY_KEEP_ALIVE, 1, kUser));
  // Up to 10 s of real time: on a loaded machine the server's thread may be slow to send.
  for (int i = 0; i < 5000 && mpsystem_test::LastKeepAlive() == start; ++i) {
    MpSystemTick(kUser, &info);
    usleep(2000);
  }
  EXPECT_NEAR(mpsystem_test::LastKeepAlive(), start + 35.0, 1e-3);
  clock.Advance(kJustUnder);
  EXPECT_EQ(MpSystemTick(kUser, &info), MPSYSTEM_NOTHING);
  // Now 35.009999 s have passed since the second stamp, just over the limit.
  clock.Advance(0.01);
  EXPECT_EQ(MpSystemTick(kUser, &info), MPSYSTEM_LOGGED_OUT);
  EXPECT_EQ(loggedOut, 1);
  // The time-out releases the host by itself, with no clean-up call from the test.
  EXPECT_EQ(mpsystem_test::Host(), nullptr);
}

TEST_F(MpSystemList, TheServersGoingLogsOut) {
  struct Case {
    const char* what;
    bool disconnect;
  };
  for (const Case& c : {Case{"disconnect", true}, Case{"logout", false}}) {
    SCOPED_TRACE(c.what);
    StartServer();
    static int loggedOut;
    loggedOut = 0;
    ASSERT_EQ(MpSystemLoginAtQuorvaneServer(
                  kGame, 1.6f, serverAddress_, kUser, kName, kCountry, clientPort_, nullptr,
                  nullptr, [] { ++loggedOut; }, &tooOld_, error_),
              1);
    if (c.disconnect) {
      server_->Disconnect(0);
    } else {
      // A log-out naming another user must be ignored, so no code may come out before the one with
      // the own id is sent.
      server_->SendRaw(0, LobbyServer::Ids(MP_LOBBY_LOGOUT, 1, kUser + 1));
      EXPECT_EQ(TickFor(200), std::vector<int>{});
      server_->SendRaw(0, LobbyServer::Ids(MP_LOBBY_LOGOUT, 1, kUser));
    }
    EXPECT_EQ(TickUntilCode(3000), MPSYSTEM_LOGGED_OUT);
    // Either way of leaving must call back exactly once, not again on later ticks.
    EXPECT_EQ(loggedOut, 1);
    EXPECT_FALSE(MpSystemIsLoggedIn());
    EXPECT_EQ(mpsystem_test::ServerPeer(), nullptr);
    server_->Stop();
  }
}

}  // namespace
}  // namespace tess::test
