// The chat: typing into the input line, the lines' list and its scrolling, the fade on the
// settable clock, message 99 as it is read and relayed, and two linked programs chatting.
#include <cstring>
#include <string>

#include "Engine/Core/EngClock.h"
#include "Engine/Window/ComDxWin.h"
#include "Tests/Support/MpLinkFixture.h"
#include "Tests/Support/OnFakeClock.h"

using namespace mptest;

namespace {

constexpr i32 kEnter = 13, kBackspace = 8, kEscape = 27, kDown = 40;

std::string Input() {
  const MpMainChatState& s = MpMainChatGetState();
  return s.lines[s.count].text;
}

std::string Line(i32 i) { return MpMainChatGetState().lines[i].text; }
i32 Count() { return MpMainChatGetState().count; }

void Type(const std::string& text) {
  for (char c : text) MpMainChatCharInput(static_cast<u8>(c));
}

std::vector<u8> Payload(const std::string& name, const std::string& text) {
  std::vector<u8> p(MP_CHAT_PAYLOAD_SIZE, 0);
  memcpy(p.data(), name.data(), std::min<size_t>(name.size(), 32));
  memcpy(p.data() + 35, text.data(), std::min<size_t>(text.size(), 43));
  return p;
}

// A chat of its own on the settable clock, with no link.
class ChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock.seconds = 500.0;
    tess::test::UseFakeClock(&clock);
    MpMainChatUseState(&chat);
    MpMessagesUseState(&messages);
    MpMainUseState(&link);
    messages.hooks.chat = MpMainIncomingChatMessage;  // as the program wires it
    MpMainSetup();
    MpMainResetChat("Alice", false);
  }
  void TearDown() override {
    MpMainChatUseState(nullptr);
    MpMessagesUseState(nullptr);
    MpMainUseState(nullptr);
    plat::test::SetClock(nullptr);
    memset(EngKeyStateTable, 0, sizeof EngKeyStateTable);
  }
  void Advance(f64 seconds) {
    clock.seconds += seconds;
    EngMiscUpdateTime();
  }

  MpMainChatState chat{};
  MpMessagesState messages{};
  MpMainState link{};
  plat::test::FakeClock clock;
  tess::test::LogCapture log;
};

}  // namespace

TEST_F(ChatTest, TheInputTakesKeysAndCharactersOnlyWhileOpen) {
  EXPECT_FALSE(MpMainChatCharInput('a'));
  EXPECT_FALSE(MpMainChatKeyInput(kEnter));
  MpMainOpenChatInput();
  EXPECT_TRUE(MpMainIsChatInputOpen());
  struct Case {
    const char* what;
    std::string typed;
    std::string input;
  };
  const Case cases[] = {
      {"letters", "hi", ": hi"},
      {"a blank right behind the prefix", " hi", ": hi"},
      {"a blank later", "a b", ": a b"},
      {"control characters and '('", "a\x01(\x1f" "b", ": ab"},
      {"the code page's high bytes", "\xe9\xfc", ": \xe9\xfc"},
      {"37 characters without a blank fill the line", std::string(40, 'x'),
       ": " + std::string(37, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MpMainChatKeyInput(kEscape);
    MpMainOpenChatInput();
    Type(c.typed);
    EXPECT_EQ(Input(), c.input);
    EXPECT_EQ(MpMainChatGetState().inputLength, static_cast<i32>(c.input.size()));
  }
  // A full line without a blank takes nothing more until Backspace makes room.
  MpMainChatKeyInput(kBackspace);
  Type("yz");
  EXPECT_EQ(Input(), ": " + std::string(36, 'x') + "y");
  EXPECT_EQ(Count(), 0);
  // Backspace stops at the prefix.
  for (int i = 0; i < 50; ++i) MpMainChatKeyInput(kBackspace);
  EXPECT_EQ(Input(), ": ");
}

TEST_F(ChatTest, AFullLineWithABlankIsSentUpToItsLastBlankAndTypingGoesOn) {
  MpMainOpenChatInput();
  const std::string first = "the quick brown fox jumps over a";  // 32 characters
  Type(first + " lazy");                                         // 37 + prefix = 39
  EXPECT_EQ(MpMainChatGetState().inputLength, 39);
  Type("d");
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Line(0), "Alice: " + first);
  EXPECT_TRUE(MpMainChatGetState().lines[0].own);
  EXPECT_EQ(Input(), ": lazyd");
  EXPECT_TRUE(MpMainIsChatInputOpen());
}

TEST_F(ChatTest, EnterSendsAndClosesEscapeDropsTheTextAndHidesItsKeyFromTheGame) {
  MpMainOpenChatInput();
  Type("hello");
  EXPECT_TRUE(MpMainChatKeyInput(kEnter));
  EXPECT_FALSE(MpMainIsChatInputOpen());
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Line(0), "Alice: hello");
  EXPECT_EQ(Input(), ": ");

  MpMainOpenChatInput();
  Type("never sent");
  EngKeyStateTable[kEscape] = 2;
  EXPECT_TRUE(MpMainChatKeyInput(kEscape));
  EXPECT_FALSE(MpMainIsChatInputOpen());
  EXPECT_EQ(EngKeyStateTable[kEscape], 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Input(), ": ");

  // Enter on an empty line sends nothing.
  MpMainOpenChatInput();
  MpMainChatKeyInput(kEnter);
  EXPECT_EQ(Count(), 1);
}

TEST_F(ChatTest, TheTwentyFirstLineScrollsTheOldestOut) {
  for (int i = 0; i < 21; ++i) MpMainAddChatLine(-2, "Alice", std::to_string(i).c_str(), 1);
  const MpMainChatState& s = MpMainChatGetState();
  ASSERT_EQ(s.count, 20);
  EXPECT_EQ(Line(0), "Alice: 1");
  EXPECT_EQ(Line(19), "Alice: 20");
  for (i32 i = 0; i < s.count; ++i) EXPECT_FLOAT_EQ(s.lines[i].y, 30.0f + 18.0f * i);
  EXPECT_FLOAT_EQ(s.lines[s.count].y, 30.0f + 18.0f * 20);
  // Down drops the oldest; with no lines left the input line stays.
  MpMainOpenChatInput();
  Type("typing");
  for (int i = 0; i < 25; ++i) MpMainChatKeyInput(kDown);
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(Input(), ": typing");
  EXPECT_FLOAT_EQ(s.lines[0].y, 30.0f);
}

// Under a screen's title the lines start lower: they move down with their top, the oldest
// going as they would have scrolled out had the lines come there, and back up with it.
TEST_F(ChatTest, TheLinesMoveWithTheirTopAndTheOldestMakeRoom) {
  for (int i = 0; i < 20; ++i) MpMainAddChatLine(-2, "Alice", std::to_string(i).c_str(), 1);
  const MpMainChatState& s = MpMainChatGetState();
  MpMainSetChatTop(84.0f);
  ASSERT_EQ(s.count, 17);
  EXPECT_EQ(Line(0), "Alice: 3");
  EXPECT_EQ(Line(16), "Alice: 19");
  for (i32 i = 0; i <= s.count; ++i) EXPECT_FLOAT_EQ(s.lines[i].y, 84.0f + 18.0f * i);
  MpMainAddChatLine(-2, "Alice", "20", 1);
  EXPECT_EQ(s.count, 17);
  EXPECT_EQ(Line(16), "Alice: 20");
  MpMainSetChatTop(MP_CHAT_TOP);
  EXPECT_EQ(s.count, 17);
  for (i32 i = 0; i <= s.count; ++i) EXPECT_FLOAT_EQ(s.lines[i].y, 30.0f + 18.0f * i);
}

TEST_F(ChatTest, LinesFadeAfterFortySecondsOverOneSecond) {
  MpMainAddChatLine(0, "Bob", "first", 0);
  Advance(5.0);
  MpMainAddChatLine(0, "Bob", "second", 0);
  const MpMainChatState& s = MpMainChatGetState();
  struct Step {
    f64 at;  // seconds since the first line
    i32 count;
    f32 firstAlpha;
  };
  const Step steps[] = {
      {39.9, 2, 1.0f}, {40.0, 2, 1.0f}, {40.25, 2, 0.75f}, {40.75, 2, 0.25f},
      {41.0, 1, 1.0f},  // the first is gone; the second has 4 s to go
      {45.5, 1, 0.5f},  {46.0, 0, 1.0f},
  };
  f64 now = 5.0;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.at);
    Advance(st.at - now);
    now = st.at;
    MpMainTickChat();
    EXPECT_EQ(s.count, st.count);
    if (s.count) {
      EXPECT_NEAR(s.lines[0].alpha, st.firstAlpha, 1e-4);
    }
  }
  // The Down key held drops the oldest line in the tick and is taken from the key table.
  MpMainAddChatLine(0, "Bob", "third", 0);
  EngKeyStateTable[kDown] = 2;
  MpMainTickChat();
  EXPECT_EQ(s.count, 0);
  EXPECT_EQ(EngKeyStateTable[kDown], 0);
}

TEST_F(ChatTest, AResetKeepsANameOnlyWhenAsked) {
  MpMainAddChatLine(0, "Bob", "hi", 0);
  MpMainResetChat("Carol", true);
  EXPECT_EQ(Count(), 1);
  EXPECT_STREQ(MpMainChatGetState().name, "Alice");
  MpMainClearChatName();
  EXPECT_FALSE(MpMainHasChatName());
  MpMainResetChat("A name longer than thirty-one characters", true);
  EXPECT_EQ(Count(), 0);
  EXPECT_STREQ(MpMainChatGetState().name, "A name longer than thirty-one c");
  MpMainResetChat(nullptr, false);
  EXPECT_FALSE(MpMainHasChatName());
}

TEST_F(ChatTest, AReceivedLineIsBoundedAndShownOnlyAsText) {
  MpMainSetConnection(0, 1);  // a client: nothing is passed on
  int corruptions = 0;
  static int* s_corruptions;
  s_corruptions = &corruptions;
  MpMainHooks hooks;
  hooks.dataCorruption = [](int) {
    ++*s_corruptions;
    return false;
  };
  MpMainSetHooks(&hooks);
  struct Case {
    const char* what;
    std::vector<u8> payload;
    bool corrupt;
    std::string shown;  // empty: nothing added
  };
  std::vector<u8> unterminatedName = Payload(std::string(32, 'N'), "hi");
  std::vector<u8> noTextEnd = Payload("Bob", std::string(43, 't'));
  std::vector<u8> junkBetween = Payload("Bob", "hi");
  junkBetween[32] = junkBetween[33] = junkBetween[34] = 0xAA;
  std::vector<u8> shortOne = Payload("Bob", "hi");
  shortOne.pop_back();
  std::vector<u8> longOne = Payload("Bob", "hi");
  longOne.push_back(0);
  const Case cases[] = {
      {"a line", Payload("Bob", "hi"), false, "Bob: hi"},
      {"40 characters", Payload("Bob", std::string(40, 'x')), false, "Bob: " + std::string(40, 'x')},
      {"41 characters", Payload("Bob", std::string(41, 'x')), false, ""},
      {"a text without its end", noTextEnd, false, ""},
      {"a name without its end", unterminatedName, false, std::string(31, 'N') + ": hi"},
      {"no name", Payload("", "hi"), false, ": hi"},
      {"a format in the text", Payload("%s%n", "%s%s%n%x"), false, "%s%n: %s%s%n%x"},
      {"the unused bytes", junkBetween, false, "Bob: hi"},
      {"77 bytes", shortOne, true, ""},
      {"79 bytes", longOne, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MpMainResetChat("Alice", false);
    corruptions = 0;
    log.Clear();
    std::vector<u8> envelope(2 + c.payload.size());
    envelope[1] = MP_MSG_CHAT;
    memcpy(envelope.data() + 2, c.payload.data(), c.payload.size());
    MpMessagesIncomingMessage(0, envelope.data(), static_cast<u32>(envelope.size()));
    EXPECT_EQ(corruptions, c.corrupt ? 1 : 0);
    EXPECT_EQ(log.Contains("Invalid data size"), c.corrupt);
    EXPECT_EQ(Count(), c.shown.empty() ? 0 : 1);
    if (!c.shown.empty()) {
      EXPECT_EQ(Line(0), c.shown);
      EXPECT_FALSE(MpMainChatGetState().lines[0].own);
    }
    // A received line is never written to the log.
    for (const std::string& line : log.Lines())
      EXPECT_EQ(line.find("hi"), std::string::npos) << line;
  }
}

TEST_F(ChatTest, TheServerPassesALineOnToEveryOtherClient) {
  // A server with three clients and no transport: each copy it sends is logged as not sent,
  // which tells whom it was meant for.
  MpMainSetConnection(1, 3);
  MpMainAddChatLine(1, "Bob", "hello", 0);
  EXPECT_TRUE(log.Contains("Incoming chat from opp 1, sending to others [3]"));
  EXPECT_TRUE(log.Contains("Message 99 not send to opp 0"));
  EXPECT_FALSE(log.Contains("Message 99 not send to opp 1"));
  EXPECT_TRUE(log.Contains("Message 99 not send to opp 2"));
  // Its own lines go to all once, and are not passed on again.
  log.Clear();
  MpMainOpenChatInput();
  Type("mine");
  MpMainChatKeyInput(kEnter);
  EXPECT_FALSE(log.Contains("Incoming chat"));
  for (int k = 0; k < 3; ++k)
    EXPECT_TRUE(log.Contains("Message 99 not send to opp " + std::to_string(k)));
  // A client passes nothing on.
  log.Clear();
  MpMainSetConnection(0, 1);
  MpMainAddChatLine(0, "Bob", "hello", 0);
  EXPECT_FALSE(log.Contains("Message 99"));
}

TEST_F(LinkTest, TwoLinkedProgramsChatBothWays) {
  server.Use();
  MpMainResetChat("Alice", false);
  client.Use();
  MpMainResetChat("Bob", false);
  Connect();
  // What goes on the wire: the name, three unused bytes, the text.
  client.Use();
  SetTransport(RecordPacket);
  server.Use();
  MpMainOpenChatInput();
  for (char c : std::string("hello Bob")) MpMainChatCharInput(static_cast<u8>(c));
  MpMainChatKeyInput(13);
  ASSERT_TRUE(Pump([this] { return client.packets.size() == 1; }));
  std::vector<u8> expected{0, 99};
  std::vector<u8> payload = Payload("Alice", "hello Bob");
  expected.insert(expected.end(), payload.begin(), payload.end());
  EXPECT_EQ(client.packets[0].bytes, expected);
  client.Use();
  SetTransport(MpMessagesIncomingMessageCB);
  MpMessagesIncomingMessage(0, expected.data(), static_cast<u32>(expected.size()));
  EXPECT_EQ(Line(0), "Alice: hello Bob");

  MpMainOpenChatInput();
  for (char c : std::string("hi Alice")) MpMainChatCharInput(static_cast<u8>(c));
  MpMainChatKeyInput(13);
  ASSERT_TRUE(Pump([this] {
    server.Use();
    return Count() == 2;
  }));
  server.Use();
  EXPECT_EQ(Line(0), "Alice: hello Bob");
  EXPECT_TRUE(MpMainChatGetState().lines[0].own);
  EXPECT_EQ(Line(1), "Bob: hi Alice");
  EXPECT_FALSE(MpMainChatGetState().lines[1].own);
  EXPECT_TRUE(server.dataCorruption.empty());
  EXPECT_TRUE(client.dataCorruption.empty());
}
