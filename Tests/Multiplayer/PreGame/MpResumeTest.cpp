// Resuming a saved network game between a host and a client of the link fixture: the questions
// answered by a scripted player, the saved game sent, checked and resumed on both sides from the
// same bytes, and the refusals, failures and crossings on the way.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>

#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngMaths.h"
#include "Multiplayer/PreGame/MpPreGameResume.h"
#include "Platform/PlatTime.h"
#include "Services/PrefFolder.h"
#include "Tests/Multiplayer/PreGame/MpPreGameFixture.h"

using namespace mptest;

namespace {

constexpr u32 kDataSize = 3068;
const plat::LocalTime kSaved = {2026, 12, 24, 16, 35, 22};
const plat::LocalTime kMeeting = {2026, 12, 25, 9, 5, 7};

// The MpPreGame screen's popups as a scripted player meets them, and the game's resumed start.
struct Screen {
  std::vector<std::string> shown;  // "? " a question, "! " a message, "2.0 s: " a timed one
  void (*question)(int) = nullptr;  // the open question's answer
  bool messageOpen = false;
  std::deque<int> answers;  // the player's answers to the next questions
  int verifyFailures = 0;   // the game's next checks of a saved game that fail
  bool startCheckFails = false;
  int resumed = 0;
  std::vector<u8> resumedFrom;
  u8 resumedOwn = 255;
};

// A saved game's data as the stand-in game keeps it: its version first, as the game's own.
std::vector<u8> Data(u8 seed) {
  std::vector<u8> data(kDataSize);
  for (u32 i = 0; i < kDataSize; ++i) data[i] = static_cast<u8>(seed + i * 13);
  EngByteWriter(data.data(), 4).F32LE(1.6f);
  return data;
}

class ResumeTest : public PreGameTest {
 protected:
  void SetUp() override {
    PreGameTest::SetUp();
    s_test = this;
    PrefFolderSetup("Tessaron", 0, nullptr);
    plat::test::SetLocalTime(&kSaved);
  }

  void TearDown() override {
    plat::test::SetLocalTime(nullptr);
    PreGameTest::TearDown();
    s_test = nullptr;
  }

  MpPreGameHooks Hooks() override {
    MpPreGameHooks hooks = PreGameHooks();
    MpPreGameFillResumeHooks(&hooks);
    hooks.savedGameQuery = [](u32* id, f32* version, u32* size) {
      *id = Current()->userId;
      *version = 1.6f;
      *size = kDataSize;
      return true;
    };
    hooks.convertSavedGame = [](u8* data, u32 size, bool) {
      if (size != kDataSize) return false;
      std::reverse(data, data + 4);  // the version travels big-endian
      return true;
    };
    hooks.verifySavedGame = [](const u8* data, u32 size) {
      if (X().verifyFailures > 0) {
        --X().verifyFailures;
        return false;
      }
      return size == kDataSize &&
             EngMiscAreFloatsNearlyEqual(EngByteReader(data, 4).F32LE(), 1.6f);
    };
    hooks.startFromSavedGame = [](u8, u8 own, const u8* data, u32 size, bool checkOnly) {
      if (checkOnly) return !X().startCheckFails;
      ++X().resumed;
      X().resumedFrom.assign(data, data + size);
      X().resumedOwn = own;
      Current()->screenShown = false;  // the game view takes over
      return true;
    };
    hooks.popupYesNo = [](const char* text, void (*answer)(int)) {
      X().shown.push_back(std::string("? ") + text);
      X().question = answer;
      X().messageOpen = false;
    };
    hooks.popupOk = [](const char* text) {
      X().shown.push_back(std::string("! ") + text);
      X().question = nullptr;
      X().messageOpen = true;
    };
    hooks.popupForSeconds = PopupForSeconds;
    hooks.closePopup = [] {
      X().question = nullptr;
      X().messageOpen = false;
    };
    hooks.screenInfo = [](i32* on, i32* screen) {
      *on = Current()->screenShown ? 1 : 0;
      *screen = 42;
    };
    return hooks;
  }

  // The timed message blocks its program for its time, then goes.
  static void PopupForSeconds(const char* text, f64 seconds) {
    char line[512];
    snprintf(line, sizeof(line), "%.1f s: %s", seconds, text);
    X().shown.push_back(line);
    X().question = nullptr;
    X().messageOpen = false;
    s_test->AdvanceClock(seconds);
  }

  static Screen& X() { return Current() == &s_test->server ? s_test->serverScreen : s_test->clientScreen; }

  // The screen's frame: a popup that is up is answered (a question only when the script has
  // an answer) and holds the exchange; else the resume resends, else the exchange and Start.
  void DriveResume(bool pressStart) {
    perRound = [pressStart] {
      if (!Current()->screenShown) return;
      Screen& x = X();
      if (x.messageOpen) {
        x.messageOpen = false;
        return;
      }
      if (x.question) {
        if (x.answers.empty()) return;
        void (*answer)(int) = x.question;
        x.question = nullptr;
        const int given = x.answers.front();
        x.answers.pop_front();
        answer(given);
        return;
      }
      if (MpPreGameTickResume() || MpPreGameTickExchange()) return;
      bool enabled = false;
      MpPreGameGetStatusText(&enabled);
      if (pressStart && enabled) MpPreGamePressStart();
    };
  }

  // The owner's saved game against the opponent, as the program writes it.
  void Seed(Side& owner, const pl_vars& opponent, const std::vector<u8>& data) {
    MpSaveGameState saves{};
    MpPreGameState pregame{};
    MpSaveGameUseState(&saves);
    MpPreGameUseState(&pregame);
    pregame.details.players = 2;
    pregame.details.player[1] = opponent;
    ASSERT_TRUE(MpSaveGameSetup(owner.userId, 1.6f, kDataSize));
    MpSaveGameIsSavedGameAvailableForMpOpponent(1);
    ASSERT_TRUE(MpSaveGameInitNewSavedGame());
    ASSERT_TRUE(MpSaveGameSaveCurrentGame(data.data(), kDataSize));
    MpSaveGameExit();
    MpSaveGameUseState(nullptr);
    MpPreGameUseState(nullptr);
  }
  void SeedServer(const std::vector<u8>& data) { Seed(server, Player(1, 202, "Bob", 34), data); }
  void SeedClient(const std::vector<u8>& data) { Seed(client, Player(0, 101, "Alice", 12), data); }

  // The two programs meet again a day later.
  void Meet() {
    plat::test::SetLocalTime(&kMeeting);
    StartLink();
  }

  static i32 State(Side& side) {
    side.Use();
    return MpPreGameGetResumeState();
  }

  bool BothResumed() { return serverScreen.resumed && clientScreen.resumed; }

  std::set<std::string> SavedFiles() const {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& e :
         std::filesystem::directory_iterator(home_.path() + "/Quorvane/Tessaron/MpSavedGames", error))
      names.insert(e.path().filename());
    return names;
  }

  tess::test::TempDir home_;
  tess::test::ScopedEnv xdg_{"XDG_DATA_HOME", home_.path().c_str()};
  Screen serverScreen;
  Screen clientScreen;
  static ResumeTest* s_test;
};

ResumeTest* ResumeTest::s_test = nullptr;

const char* const kOwnQuestion = "? Do you wish to resume a previously played game ?";
const char* const kOppQuestion =
    "? Your opponent wants to resume a previous played game.\n\nDo you want to resume this game?";

}  // namespace

TEST_F(ResumeTest, BothSidesResumeFromTheSameBytes) {
  const std::vector<u8> saved = Data(1);
  SeedServer(saved);
  Meet();
  serverScreen.answers = {1};
  DriveResume(false);
  ASSERT_TRUE(Pump([this] { return clientScreen.question != nullptr; }, 2000, 0.05));
  EXPECT_EQ(Status(server), "Waiting for opponent...");
  EXPECT_EQ(Status(client), "");
  // The request is resent while the player thinks; the question stays as it is.
  Settle(100, 0.05);
  EXPECT_EQ(clientScreen.shown, (std::vector<std::string>{kOppQuestion}));
  clientScreen.answers = {1};
  ASSERT_TRUE(Pump([this] { return State(server) == 7 && State(client) == 7; }, 2000, 0.05));
  EXPECT_EQ(Status(server), "Press the resume button to begin the game.");
  EXPECT_EQ(Status(client), "Press the resume button to begin the game.");
  // Details sent again once the resume is ready change nothing of it.
  client.Use();
  MpPreGameSendOurDetailsToServer();
  Settle(20, 0.05);
  EXPECT_EQ(State(server), 7);

  DriveResume(true);
  ASSERT_TRUE(Pump([this] { return BothResumed(); }, 2000, 0.05));
  EXPECT_EQ(serverScreen.resumedFrom, saved);
  EXPECT_EQ(clientScreen.resumedFrom, saved);
  EXPECT_EQ(serverScreen.resumedOwn, 1);
  EXPECT_EQ(clientScreen.resumedOwn, 0);
  EXPECT_EQ(server.started + client.started, 0);
  EXPECT_EQ(serverScreen.shown, (std::vector<std::string>{kOwnQuestion}));
  EXPECT_EQ(clientScreen.shown, (std::vector<std::string>{kOppQuestion}));
  EXPECT_FALSE(log.Contains("unexpected"));

  // The game that was resumed stays on disk until the resumed game's first save.
  EXPECT_EQ(SavedFiles(), (std::set<std::string>{"101_24_12_2026_16_35_22.game"}));
  for (Side* side : {&server, &client}) {
    side->Use();
    ASSERT_TRUE(MpSaveGameSaveCurrentGame(saved.data(), kDataSize));
  }
  EXPECT_EQ(SavedFiles(), (std::set<std::string>{"101_25_12_2026_09_05_07.game",
                                                 "202_25_12_2026_09_05_07.game"}));
}

TEST_F(ResumeTest, AUserWhoDeclinesTheOwnGameLosesItAndANewGameStarts) {
  SeedServer(Data(1));
  Meet();
  serverScreen.answers = {0};
  DriveResume(true);
  ASSERT_TRUE(Pump([this] { return server.started && client.started; }, 2000, 0.05));
  EXPECT_EQ(serverScreen.shown, (std::vector<std::string>{kOwnQuestion}));
  EXPECT_TRUE(clientScreen.shown.empty());
  EXPECT_TRUE(SavedFiles().empty());
  server.Use();
  EXPECT_TRUE(MpPreGameIsResumeDeclined());
}

TEST_F(ResumeTest, AnOpponentWhoDeclinesIsNotAskedAgain) {
  SeedServer(Data(1));
  Meet();
  serverScreen.answers = {1};
  clientScreen.answers = {0};
  DriveResume(false);
  ASSERT_TRUE(Pump([this] { return State(server) == 1 && State(client) == 1; }, 2000, 0.05));
  EXPECT_EQ(serverScreen.shown, (std::vector<std::string>{
                                    kOwnQuestion, "! Your opponent does not want to resume the game"}));
  EXPECT_TRUE(SavedFiles().empty());
  // A request after the decline is answered no at once, with no question.
  std::vector<Packet> got = Capture(
      server, server, [] { MpPreGameSendResumeGameRequest(); }, 1);
  std::vector<std::vector<u8>> answers;
  for (const Packet& p : got)
    if (p.bytes.size() > 1 && p.bytes[1] == MP_PG_RESUME_ANSWER) answers.push_back(p.bytes);
  EXPECT_EQ(answers, (std::vector<std::vector<u8>>{{0, 86, 0}}));
  EXPECT_EQ(clientScreen.shown, (std::vector<std::string>{kOppQuestion}));
  DriveResume(true);
  ASSERT_TRUE(Pump([this] { return server.started && client.started; }, 2000, 0.05));
}

TEST_F(ResumeTest, ASavedGameThatFailsTheCheckIsShownFor2SecondsAndAskedAgain) {
  const std::vector<u8> saved = Data(3);
  SeedServer(saved);
  Meet();
  clientScreen.verifyFailures = 1;
  serverScreen.answers = {1, 1};
  clientScreen.answers = {1, 1};
  DriveResume(true);
  ASSERT_TRUE(Pump([this] { return BothResumed(); }, 4000, 0.05));
  EXPECT_EQ(serverScreen.shown,
            (std::vector<std::string>{kOwnQuestion,
                                      "2.0 s: There was a problem sending the saved game.",
                                      kOwnQuestion}));
  EXPECT_EQ(clientScreen.shown,
            (std::vector<std::string>{kOppQuestion,
                                      "! There was a problem with the incoming game details.",
                                      kOppQuestion}));
  EXPECT_EQ(serverScreen.resumedFrom, saved);
  EXPECT_EQ(clientScreen.resumedFrom, saved);
}

// Both hold the game and both users agree at the same moment: the server's copy is resumed.
TEST_F(ResumeTest, WhenBothAskAtOnceTheClientYields) {
  SeedServer(Data(5));
  SeedClient(Data(6));
  Meet();
  DriveResume(true);
  ASSERT_TRUE(Pump([this] { return serverScreen.question && clientScreen.question; }, 2000, 0.05));
  // Both say yes and both requests are on their way before either arrives.
  for (Side* side : {&server, &client}) {
    side->Use();
    void (*answer)(int) = X().question;
    X().question = nullptr;
    answer(1);
  }
  for (Side* side : {&server, &client}) {
    side->Use();
    MpPreGameTickResume();
  }
  clientScreen.answers = {1};
  ASSERT_TRUE(Pump([this] { return BothResumed(); }, 2000, 0.05));
  EXPECT_TRUE(log.Contains("MP_PREGAME> Both asking to resume : server [1]"));
  EXPECT_TRUE(log.Contains("MP_PREGAME> Both asking to resume : server [0]"));
  EXPECT_EQ(clientScreen.shown, (std::vector<std::string>{kOwnQuestion, kOppQuestion}));
  EXPECT_EQ(serverScreen.shown, (std::vector<std::string>{kOwnQuestion}));
  EXPECT_EQ(serverScreen.resumedFrom, Data(5));
  EXPECT_EQ(clientScreen.resumedFrom, Data(5));
  EXPECT_EQ(clientScreen.resumedOwn, 0);
}

TEST_F(ResumeTest, AResumeWhoseStartCheckFailsClearsEveryStart) {
  SeedServer(Data(1));
  Meet();
  serverScreen.answers = {1};
  clientScreen.answers = {1};
  clientScreen.startCheckFails = true;
  DriveResume(true);
  ASSERT_TRUE(Pump([this] { return !clientScreen.shown.empty() &&
                                   clientScreen.shown.back()[0] == '2'; },
                   2000, 0.05));
  EXPECT_EQ(clientScreen.shown.back(), "2.0 s: There was a problem resuming the game.");
  EXPECT_EQ(clientScreen.resumed, 0);
  EXPECT_EQ(State(client), 1);
  EXPECT_EQ(MpPreGameGetPlayerVars(0)->startPressed, 0);
  EXPECT_EQ(MpPreGameGetPlayerVars(1)->startPressed, 0);
  EXPECT_EQ(Status(client), "Press the start button to begin the game.");
}

// Unasked, a saved game never moves the state; once ready a resend is dropped without a word.
TEST_F(ResumeTest, ASavedGameNobodyAskedForChangesNothing) {
  StartClientAlone();
  client.screenShown = true;
  const std::vector<u8> saved = Data(1);
  for (i32 state : {0, 1, 2, 3, 4, 5, 7}) {
    SCOPED_TRACE(state);
    MpPreGameSetResumeState(state);
    log.Clear();
    Arrive(MP_PG_RESUME_DATA, saved);
    EXPECT_EQ(MpPreGameGetResumeState(), state);
    EXPECT_EQ(MpPreGameGetResumeGameData(nullptr, nullptr), nullptr);
    EXPECT_EQ(log.Contains("Saved game not asked for (state " + std::to_string(state) + ")"),
              state != 7);
    EXPECT_FALSE(log.Contains("Problem in message"));
  }
  // Waited for, it must be as long as the game's data.
  MpPreGameSetResumeState(6);
  Arrive(MP_PG_RESUME_DATA, std::vector<u8>(saved.begin(), saved.end() - 1));
  EXPECT_TRUE(log.Contains("Invalid data size 3067 (expected 3068)"));
  EXPECT_EQ(MpPreGameGetResumeState(), 6);
  EXPECT_TRUE(clientScreen.shown.empty());
}

TEST_F(ResumeTest, ResumeMessagesOutsideTheScreenCloseTheNetworkGame) {
  StartClientAlone();
  const struct {
    const char* what;
    i32 state;
    i32 id;
    std::vector<u8> payload;
    bool closes;
  } cases[] = {
      {"a request", 0, MP_PG_RESUME_REQUEST, {}, true},
      {"an answer while asking", 3, MP_PG_RESUME_ANSWER, {1}, true},
      {"a late yes to a sender that is ready", 7, MP_PG_RESUME_ANSWER, {1}, false},
      {"a late received to a sender that is ready", 7, MP_PG_RESUME_ANSWER, {2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MpPreGameInit();
    client.connectionLost = 0;
    MpPreGameSetResumeState(c.state);
    log.Clear();
    Arrive(c.id, c.payload);
    EXPECT_EQ(client.connectionLost, c.closes ? 1 : 0);
    EXPECT_EQ(log.Contains("unexpected screen: 0:42 - closing connection"), c.closes);
    EXPECT_EQ(MpSaveGameIsSetup(), !c.closes);
  }
}

// While the opponent has not confirmed the saved game, it is sent again every 8 s, not sooner.
TEST_F(ResumeTest, TheSavedGameIsResentEveryEightSeconds) {
  SeedServer(Data(1));
  Meet();
  serverScreen.answers = {1};
  clientScreen.answers = {1};
  DriveResume(false);
  ASSERT_TRUE(Pump([this] { return State(server) == 5; }, 2000, 0.05));
  client.Use();
  client.packets.clear();
  SetTransport(RecordPacket);  // the client hears nothing more
  const f64 from = g_EngMiscCurrentTime;
  Settle(400, 0.05);
  const f64 seconds = g_EngMiscCurrentTime - from;
  int sent = 0;
  for (const Packet& p : client.packets)
    sent += p.bytes.size() == 2 + kDataSize && p.bytes[1] == MP_PG_RESUME_DATA;
  EXPECT_GE(sent, static_cast<int>(seconds / 8.0));
  EXPECT_LE(sent, static_cast<int>(seconds / 8.0) + 1);
  EXPECT_EQ(State(server), 5);
}

// The saved game agreed on is held only while both stand at Resume in this pre-game: every way
// out of it drops the game with the state, so a later Start resumes nothing nobody was asked
// about again. The host, alone, is asked by the guest, agrees and gets the checked game first.
TEST_F(ResumeTest, EveryEndOfAnAgreedResumeDropsTheSavedGame) {
  std::vector<u8> wire = Data(1);
  std::reverse(wire.begin(), wire.begin() + 4);  // the version travels big-endian
  const struct {
    const char* what;
    std::function<void()> end;
  } endings[] = {
      {"the guest ends the pre-game", [] { Arrive(MP_PG_PLAYER_ENDED, {1}); }},
      {"the guest asks again and the host declines",
       [] {
         Arrive(MP_PG_RESUME_REQUEST, {});
         ASSERT_NE(X().question, nullptr);
         X().question(0);
       }},
      {"the guest reports a failed check",
       [] { Arrive(MP_PG_RESUME_ANSWER, {MP_RESUME_ANSWER_FAILED_CHECK}); }},
      {"the link is lost", [] { MpPreGameConnectionLostCB(); }},
      {"the host quits", [] { MpPreGameQuitNetworkGame(); }},
  };
  for (const auto& e : endings) {
    SCOPED_TRACE(e.what);
    Prepare(server, 1.6f);
    server.screenShown = true;
    MpPreGameStartAsServer(1, false);
    Arrive(MP_PG_RESUME_REQUEST, {});
    ASSERT_NE(X().question, nullptr);
    X().question(1);
    Arrive(MP_PG_RESUME_DATA, wire);
    ASSERT_EQ(MpPreGameGetResumeState(), MP_RESUME_READY);
    ASSERT_NE(MpPreGameGetResumeGameData(nullptr, nullptr), nullptr);
    e.end();
    EXPECT_EQ(MpPreGameGetResumeGameData(nullptr, nullptr), nullptr);
    EXPECT_NE(MpPreGameGetResumeState(), MP_RESUME_READY);
  }
}
