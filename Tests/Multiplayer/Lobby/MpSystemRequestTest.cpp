// Play requests: the requester's slots with the server's acknowledgements and the answers, the
// addressee's one incoming request, and the join type.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "Multiplayer/Lobby/MpLobbyMessages.h"
#include "Platform/PlatMsg.h"
#include "Tests/Multiplayer/Lobby/MpSystemFixture.h"

namespace tess::test {
namespace {

constexpr u16 kBobTable = 5, kBobUser = 50, kCarlTable = 6, kCarlUser = 60;

struct Answer {
  int slot;
  u8 status;
  std::string text;
};
std::vector<Answer> g_answers;

class MpSystemRequest : public MpSystemFixture {
 protected:
  void SetUp() override {
    MpSystemFixture::SetUp();
    set("TESSARON_LOBBY_ACK_WAIT_MS", "300");
  }
  void LogInWithOthers(const std::function<void(LobbyServerOptions&)>& change = {}) {
    StartServer([&](LobbyServerOptions& o) {
      o.passUnknownRequests = true;
      o.listScript = {
          LobbyServer::Player(MP_LOBBY_LIST_RESPONSE, kBobTable, kBobUser, "Bob", kCountry),
          LobbyServer::Player(MP_LOBBY_LIST_RESPONSE, kCarlTable, kCarlUser, "Carl", kCountry),
          LobbyBytes{MP_LOBBY_LIST_END}};
      if (change) change(o);
    });
    g_answers.clear();
    ASSERT_EQ(MpSystemLoginAtQuorvaneServer(
                  kGame, 1.6f, serverAddress_, kUser, kName, kCountry, clientPort_, nullptr,
                  [](int slot, u8 status, const char* text) {
                    g_answers.push_back({slot, status, text});
                  },
                  nullptr, &tooOld_, error_),
              1);
    ASSERT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
    ASSERT_EQ(MpSystemGetPlayerCount(), 2);
  }
  bool Request(int count) {
    const MpSystemPlayer* opponents[] = {MpSystemGetPlayer(0), MpSystemGetPlayer(1)};
    return MpSystemRequestConnections(1, kUser, count, opponents, error_);
  }
  // The CONNECTION_RESPONSEs the client sent: addressee user id and status.
  std::vector<std::pair<u16, u8>> Sent() {
    std::vector<std::pair<u16, u8>> out;
    for (const LobbyReceived& r : server_->Received())
      if (r.bytes[0] == MP_LOBBY_CONNECTION_RESPONSE && r.bytes.size() == 210)
        out.push_back({static_cast<u16>(r.bytes[4] << 8 | r.bytes[5]), r.bytes[208]});
    return out;
  }
  using Sends = std::vector<std::pair<u16, u8>>;
};

TEST_F(MpSystemRequest, AnswersFinishTheirSlots) {
  struct Case {
    const char* what;
    u8 status;
    int code;
    std::string text;
    u8 slot0;
    Sends sent;  // the cancels that follow
  };
  const Case cases[] = {
      {"accepted", 1, 0, "Connection Accepted", MPSYSTEM_SLOT_ACCEPTED, {}},
      {"refused", 2, 0, "Connection Refused by Player", MPSYSTEM_SLOT_NONE, {{kCarlUser, 5}}},
      {"busy",
       3,
       0,
       "Player is busy doing another connection.",
       MPSYSTEM_SLOT_NONE,
       {{kCarlUser, 5}}},
      {"no answer",
       4,
       0,
       "Player did not respond to your request.",
       MPSYSTEM_SLOT_NONE,
       {{kCarlUser, 5}}},
      {"cancelled",
       5,
       0,
       "The connection was cancelled by the server.",
       MPSYSTEM_SLOT_NONE,
       {{kCarlUser, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogInWithOthers();
    ASSERT_TRUE(Request(2)) << error_;
    EXPECT_EQ(MpSystemGetSlotState(0), MPSYSTEM_SLOT_WAITING);
    EXPECT_EQ(MpSystemGetSlotState(1), MPSYSTEM_SLOT_WAITING);
    // An answer from someone no slot asked changes nothing.
    server_->SendRaw(0, Response(9, 90, c.status));
    server_->SendRaw(0, Response(kBobTable, kBobUser, c.status));
    EXPECT_EQ(TickFor(300), std::vector<int>{});
    ASSERT_EQ(g_answers.size(), 1u);
    EXPECT_EQ(g_answers[0].slot, 0);
    EXPECT_EQ(g_answers[0].status, c.status);
    EXPECT_EQ(g_answers[0].text, c.text);
    EXPECT_EQ(MpSystemGetSlotState(0), c.slot0);
    EXPECT_EQ(Sent(), c.sent);
    if (c.status == 1) {
      // Carl accepts as well: all players are ready.
      server_->SendRaw(0, Response(kCarlTable, kCarlUser, 1));
      TickFor(200);
      MpSystemSendAllPlayersReadyMessages();
      EXPECT_EQ(MpSystemGetSlotState(0), MPSYSTEM_SLOT_ALL_READY);
      EXPECT_TRUE(server_->WaitFor(MP_LOBBY_CONNECTION_RESPONSE, 2, 1000));
      EXPECT_EQ(Sent(), (Sends{{kBobUser, 1}, {kCarlUser, 1}}));
    }
    MpSystemCleanUp();
    MpSystemClearPlayersList();
    server_->Stop();
  }
}

TEST_F(MpSystemRequest, RequestsThatFailBeforeOrDuringTheirWait) {
  LogInWithOthers([](LobbyServerOptions& o) { o.requestAcks = 1; });
  LogCapture log;
  const MpSystemPlayer* five[5] = {};
  EXPECT_FALSE(MpSystemRequestConnections(1, kUser, 5, five, error_));
  EXPECT_TRUE(log.Contains("Invalid num opponents: 5"));
  EXPECT_EQ(server_->Count(MP_LOBBY_REQUEST_CONNECT), 0u);
  // Only the first request is acknowledged: the wait ends in a time-out and only the
  // acknowledged slot is cancelled.
  EXPECT_FALSE(Request(2));
  EXPECT_STREQ(error_, "No reponse from the server.");
  EXPECT_TRUE(server_->WaitFor(MP_LOBBY_CONNECTION_RESPONSE, 1, 1000));
  EXPECT_EQ(Sent(), (Sends{{kBobUser, 5}}));
  EXPECT_EQ(MpSystemGetRequestCount(), 0);

  // A busy answer during the wait ends it with the busy text.
  server_->Configure([](LobbyServerOptions& o) { o.requestAcks = 0; });
  server_->SendRaw(0, Response(kBobTable, kBobUser, 3));
  usleep(100000);
  EXPECT_FALSE(Request(1));
  EXPECT_STREQ(error_, "Player is busy doing another connection.");
  ASSERT_FALSE(g_answers.empty());
  EXPECT_EQ(g_answers.back().status, 3);

  // A refusal by the server.
  server_->Configure([](LobbyServerOptions& o) {
    o.requestAcks = -1;
    o.passUnknownRequests = false;
  });
  EXPECT_FALSE(Request(1));
  EXPECT_STREQ(error_, "Problem Connecting.");
}

// A close waiting for the program's window (the window's close, or a signal's) ends each of
// the lobby's blocking waits at its first look, though the server would answer: the program
// is to end, and nothing may hold it.
TEST_F(MpSystemRequest, AWaitingCloseEndsEveryLobbyWaitAtOnce) {
  LogInWithOthers();
  struct Case {
    const char* what;
    std::function<void()> before;  // before the close comes: its own closes would take it
    std::function<bool()> wait;
  };
  const Case cases[] = {
      {"the players list", [] {},
       [this] { return MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_); }},
      {"the requests' acknowledgements", [] {}, [this] { return Request(2); }},
      {"the log-in", [] { MpSystemCleanUp(); }, [this] { return LogIn() != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    plat::test::InjectMsg(plat::Msg{0, plat::WM_CLOSE, 0, 0});
    error_[0] = 0;
    EXPECT_FALSE(c.wait());
    EXPECT_STREQ(error_, "The program is closing.");
    plat::test::ClearQueue();
  }
  // Nothing was left waiting: the requests ended cancelled, the log-in never went past its
  // connection.
  EXPECT_EQ(MpSystemGetRequestCount(), 0);
  EXPECT_EQ(server_->Count(MP_LOBBY_INIT_REQUEST), 1u);
}

// A player who has just logged in may ask before this side's list names them: the request
// waits for the next list, and is taken then, or dropped when that list still lacks its sender
// or the sender has withdrawn it.
TEST_F(MpSystemRequest, ARequestFromAPlayerNotYetListedWaitsForTheNextList) {
  LogInWithOthers();
  constexpr u16 kDanTable = 7, kDanUser = 70, kEveTable = 8, kEveUser = 80;
  auto list = [this](u16 table, u16 user, const char* name) {
    server_->Configure([&](LobbyServerOptions& o) {
      o.listScript.insert(o.listScript.end() - 1,
                          LobbyServer::Player(MP_LOBBY_LIST_RESPONSE, table, user, name, kCountry));
    });
    ASSERT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
  };
  MpSystemPlayerInfo info{};
  // The next list still lacks the sender: dropped.
  server_->SendRaw(0, Requested(kDanTable, kDanUser));
  EXPECT_EQ(TickUntilCode(1000), MPSYSTEM_FETCH_LIST);
  ASSERT_TRUE(MpSystemGetListOfPlayersOnline(kGame, kUser, kName, error_));
  EXPECT_EQ(MpSystemTakeKeptRequest(kUser, &info), MPSYSTEM_NOTHING);

  // Withdrawn while it waited: not taken, though the next list names its sender.
  server_->SendRaw(0, Requested(kEveTable, kEveUser));
  EXPECT_EQ(TickUntilCode(1000), MPSYSTEM_FETCH_LIST);
  server_->SendRaw(0, Response(kEveTable, kEveUser, 5));
  TickFor(200);
  list(kEveTable, kEveUser, "Eve");
  EXPECT_EQ(MpSystemTakeKeptRequest(kUser, &info), MPSYSTEM_NOTHING);

  // The next list names the sender: taken as if it came now, once.
  server_->SendRaw(0, Requested(kDanTable, kDanUser));
  EXPECT_EQ(TickUntilCode(1000), MPSYSTEM_FETCH_LIST);
  list(kDanTable, kDanUser, "Dan");
  ASSERT_EQ(MpSystemGetPlayerCount(), 4);
  EXPECT_EQ(MpSystemTakeKeptRequest(kUser, &info), MPSYSTEM_REQUEST);
  EXPECT_STREQ(info.name, "Dan");
  u8 state = 0;
  const MpSystemIncomingRequest* in = MpSystemGetIncomingRequest(&state, nullptr);
  EXPECT_EQ(state, MPSYSTEM_INCOMING_PENDING);
  EXPECT_EQ(in->requesterUserId, kDanUser);
  EXPECT_EQ(MpSystemTakeKeptRequest(kUser, &info), MPSYSTEM_NOTHING) << "taken once";
}

TEST_F(MpSystemRequest, TheIncomingRequest) {
  LogInWithOthers();
  MpSystemPlayerInfo info{};
  // For another addressee, from a player not in the list, or naming another user id: not taken.
  server_->SendRaw(0, Requested(kBobTable, kBobUser, 1, kUser + 1));
  server_->SendRaw(0, Requested(kBobTable, kBobUser, 2, kUser));
  EXPECT_EQ(TickFor(200), std::vector<int>{});
  server_->SendRaw(0, Requested(9, 90));
  EXPECT_EQ(TickUntilCode(1000), MPSYSTEM_FETCH_LIST);
  server_->SendRaw(0, Requested(kBobTable, kBobUser + 1));
  EXPECT_EQ(TickUntilCode(1000), MPSYSTEM_FETCH_LIST);
  EXPECT_EQ(Sent(), Sends{});

  server_->SendRaw(0, Requested(kBobTable, kBobUser));
  EXPECT_EQ(TickUntilCode(1000, &info), MPSYSTEM_REQUEST);
  EXPECT_STREQ(info.name, "Bob");
  u8 state = 0;
  const MpSystemIncomingRequest* in = MpSystemGetIncomingRequest(&state, nullptr);
  EXPECT_EQ(state, MPSYSTEM_INCOMING_PENDING);
  EXPECT_STREQ(in->requesterAddresses.local.ip, "127.0.0.13");
  // The same request again is ignored; another player's is answered busy at once.
  server_->SendRaw(0, Requested(kBobTable, kBobUser));
  server_->SendRaw(0, Requested(kCarlTable, kCarlUser));
  EXPECT_EQ(TickFor(300), std::vector<int>{});
  EXPECT_EQ(Sent(), (Sends{{kCarlUser, 3}}));

  // A stray all-ready (before accepting, or from someone else) is dropped.
  server_->SendRaw(0, Response(kBobTable, kBobUser, 1));
  server_->SendRaw(0, Response(kCarlTable, kCarlUser, 1));
  EXPECT_EQ(TickFor(200), std::vector<int>{});
  EXPECT_TRUE(MpSystemAcceptCurrentConnectionRequest());
  server_->SendRaw(0, Response(kCarlTable, kCarlUser, 1));
  server_->SendRaw(0, Response(kBobTable, kBobUser, 1));
  EXPECT_EQ(TickFor(300), std::vector<int>{MPSYSTEM_ALL_READY});
  EXPECT_TRUE(server_->WaitFor(MP_LOBBY_CONNECTION_RESPONSE, 2, 1000));
  EXPECT_EQ(Sent(), (Sends{{kCarlUser, 3}, {kBobUser, 1}}));
  // The requester withdraws.
  server_->SendRaw(0, Response(kBobTable, kBobUser, 5));
  EXPECT_EQ(TickUntilCode(1000), MPSYSTEM_REFUSED);

  // Refused, or left unanswered.
  for (bool timedOut : {false, true}) {
    MpSystemClearIncomingRequest();
    server_->SendRaw(0, Requested(kBobTable, kBobUser));
    ASSERT_EQ(TickUntilCode(1000), MPSYSTEM_REQUEST);
    MpSystemCancelCurrentConnectionRequest(timedOut);
    MpSystemGetIncomingRequest(&state, nullptr);
    EXPECT_EQ(state, MPSYSTEM_INCOMING_NONE);
  }
  EXPECT_TRUE(server_->WaitFor(MP_LOBBY_CONNECTION_RESPONSE, 4, 1000));
  EXPECT_EQ(Sent().back(), (std::pair<u16, u8>{kBobUser, 4}));
  EXPECT_EQ(Sent()[2], (std::pair<u16, u8>{kBobUser, 2}));
}

TEST(MpSystemJoinType, PrivateAddressesAreLocalAndPublicOnesNet) {
  struct Case {
    const char* ip;
    i8 kind, type;
  };
  for (const Case& c : {Case{"192.168.1.5", MPSYSTEM_JOIN_NET, MPSYSTEM_JOIN_LOCAL},
                        Case{"10.0.0.5", MPSYSTEM_JOIN_STUN, MPSYSTEM_JOIN_LOCAL},
                        Case{"10.0.0.5", MPSYSTEM_JOIN_LOCAL, MPSYSTEM_JOIN_LOCAL},
                        Case{"127.0.0.11", MPSYSTEM_JOIN_LOCAL, MPSYSTEM_JOIN_NET},
                        Case{"127.0.0.11", MPSYSTEM_JOIN_NET, MPSYSTEM_JOIN_NET},
                        Case{"127.0.0.11", MPSYSTEM_JOIN_STUN, MPSYSTEM_JOIN_STUN}}) {
    SCOPED_TRACE(std::string(c.ip) + " " + std::to_string(c.kind));
    MpSystemSetJoinType(c.ip, c.kind);
    EXPECT_EQ(MpSystemGetJoinType(), c.type);
  }
  MpSystemSetJoinType("", MPSYSTEM_JOIN_LOCAL);  // no address: nothing recorded
  EXPECT_EQ(MpSystemGetJoinType(), MPSYSTEM_JOIN_STUN);
}

}  // namespace
}  // namespace tess::test
