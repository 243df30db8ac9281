// The chat under what reaches it from outside: message 99 from a peer through the envelope and
// the player's typing, in any order. Byte 0 picks the side (bit 0: this program is the server
// of three clients); then records of a tag byte and its bytes: tag % 4 = 0 a packet (length
// byte, then that many bytes), 1 a typed character, 2 a key, 3 the clock moved on (byte / 8 s).
#include <cstring>

#include "Engine/Core/EngClock.h"
#include "Fuzz/FuzzTarget.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Chat/MpMainChat.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Platform/PlatTime.h"

namespace {

plat::test::FakeClock g_clock;

// Every slot up to the input line ends within its bytes, the lines keep their slots' places
// and the input line holds its prefix and no more than it may.
void RequireSound() {
  const MpMainChatState& s = MpMainChatGetState();
  FUZZ_REQUIRE(s.count >= 0 && s.count < MP_CHAT_MAX_LINES, "line count out of range");
  for (i32 i = 0; i <= s.count; ++i)
    FUZZ_REQUIRE(memchr(s.lines[i].text, 0, MP_CHAT_LINE_SIZE) != nullptr, "unended line");
  for (i32 i = 0; i < s.count; ++i) {
    FUZZ_REQUIRE(s.lines[i].y == MP_CHAT_TOP + MP_CHAT_LINE_HEIGHT * static_cast<f32>(i),
                 "a line off its slot");
    FUZZ_REQUIRE(s.lines[i].y < MP_CHAT_BOTTOM, "a line below the list's room");
  }
  const char* input = s.lines[s.count].text;
  FUZZ_REQUIRE(strncmp(input, ": ", 2) == 0, "the input line lost its prefix");
  FUZZ_REQUIRE(static_cast<i32>(strlen(input)) == s.inputLength, "input length astray");
  FUZZ_REQUIRE(s.inputLength <= MP_CHAT_INPUT_MAX, "input line too long");
}

}  // namespace

TESS_FUZZ_TARGET(chat) {
  FuzzLogRestart();
  if (size == 0) return 0;
  g_clock.seconds = 100.0;
  plat::test::SetClock(&g_clock);
  EngMiscUpdateTime();
  MpMessagesHooks messages;
  messages.chat = MpMainIncomingChatMessage;  // the chat takes message 99, as the program wires it
  MpMessagesSetHooks(&messages);
  MpMainSetHooks(nullptr);
  MpMainSetup();
  MpMainSetConnection((data[0] & 1) ? 1 : 0, (data[0] & 1) ? 3 : 1);
  MpMainResetChat("Alice", false);
  MpMainOpenChatInput();
  size_t at = 1;
  while (at < size) {
    const u8 tag = data[at++] % 4;
    if (at >= size) break;
    if (tag == 0) {
      const size_t len = data[at++];
      const size_t n = len < size - at ? len : size - at;
      MpMessagesIncomingMessage(0, data + at, static_cast<u32>(n));
      at += n;
    } else if (tag == 1) {
      MpMainChatCharInput(data[at++]);
    } else if (tag == 2) {
      const u8 key = data[at++];
      MpMainChatKeyInput(key);
      if (!MpMainIsChatInputOpen()) MpMainOpenChatInput();
    } else {
      g_clock.seconds += data[at++] / 8.0;
      EngMiscUpdateTime();
      MpMainTickChat();
    }
    RequireSound();
  }
  plat::test::SetClock(nullptr);
  return 0;
}
