/*
 * Keeps a list of chat lines with the line being typed in the slot right after them, and exchanges
 * chat with the other players. Key and character input edit that slot while the input is open;
 * Enter sends it and adds it to the list through MpMainNewChatInputLine. Received payloads are
 * checked for size, split into name and text, and added by MpMainAddChatLine, which passes them on
 * when this side is not a client. The tick fades lines and drops them. Everything works on the
 * state g_state points to, so MpMainChatUseState switches all of it at once.
 */
#include "Multiplayer/Chat/MpMainChat.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngText.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Core/Debug.h"
#include "Engine/Font/EngFont.h"
#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Transport/MpMessages.h"
#include "Multiplayer/Transport/MpWireText.h"

namespace {

MpMainChatState g_ownState;
// Never null: MpMainChatUseState falls back to g_ownState. A state passed in is used in place and
// must outlive its use here.
MpMainChatState* g_state = &g_ownState;
MpMainChatHooks g_hooks;

// Key-down codes of the window's key input.
constexpr i32 kKeyBackspace = 8;
constexpr i32 kKeyEnter = 13;
constexpr i32 kKeyEscape = 27;
constexpr i32 kKeyDown = 40;
constexpr const char* kPrefix = ": ";
constexpr i32 kPrefixLength = 2;

// Depends on count, so a reference taken earlier no longer means the input line once a line is
// added or dropped.
MpChatLine& InputLine() { return g_state->lines[g_state->count]; }

// With top 100 and line height 20, slot 3 lies at 160.
f32 SlotY(i32 slot) { return g_state->top + g_state->lineHeight * static_cast<f32>(slot); }

// The table is full, or extraSlots more slots below the lines would reach the bottom of the
// list's room.
bool NoRoomFor(i32 extraSlots) {
  return g_state->count >= MP_CHAT_MAX_LINES ||
         static_cast<f32>(g_state->count + extraSlots) * g_state->lineHeight + g_state->top >=
             MP_CHAT_BOTTOM;
}

void MeasureInput() {
  EngFont* font = MpMainChatFont();
  if (!font) return;
  f32 sx = 1.0f, sy = 1.0f;
  font->GetScale(&sx, &sy);
  // The width is measured at scale 1, and the font's own scale is put back afterwards so other
  // users of the font see no change. Without a font the old width stays.
  font->SetScale(1.0f, 1.0f);
  g_state->inputWidth = MP_CHAT_X + font->GetStringWidth(InputLine().text);
  font->SetScale(sx, sy);
}

void Append(const char* text) {
  MpChatLine& line = InputLine();
  // One byte is kept for the terminator. Text that does not fit is cut without notice, so
  // inputLength never passes MP_CHAT_LINE_SIZE - 1 here.
  const i32 room = MP_CHAT_LINE_SIZE - 1 - g_state->inputLength;
  const i32 n = static_cast<i32>(strnlen(text, MP_CHAT_LINE_SIZE));
  const i32 take = n < room ? n : room;
  memcpy(line.text + g_state->inputLength, text, static_cast<size_t>(take));
  g_state->inputLength += take;
  line.text[g_state->inputLength] = 0;
}

// A full input line is cut at its last blank: the part before it is sent, the rest goes on in
// a new input line. False when the line has no blank to cut at.
bool WrapFullInput() {
  MpChatLine& line = InputLine();
  i32 blank = -1;
  // Stops before the prefix, whose own blank must not count. ": hello big world" is cut at the
  // last blank: "hello big" is sent and the new input line becomes ": world".
  for (i32 i = g_state->inputLength - 1; i >= kPrefixLength; --i)
    if (line.text[i] == ' ') {
      blank = i;
      break;
    }
  if (blank < 0) return false;
  char rest[MP_CHAT_LINE_SIZE] = {};
  // Saved before the new input line is made, because that overwrites the slot the text lies in.
  EngSafeStrcpy(rest, line.text + blank + 1, sizeof rest);
  line.text[blank] = 0;
  g_state->inputLength = blank;
  MpMainNewChatInputLine(true);
  Append(rest);
  return true;
}

}  // namespace

void MpMainChatUseState(MpMainChatState* state) { g_state = state ? state : &g_ownState; }
MpMainChatState& MpMainChatGetState() { return *g_state; }

void MpMainChatSetHooks(const MpMainChatHooks* hooks) {
  g_hooks = hooks ? *hooks : MpMainChatHooks{};
}

EngFont* MpMainChatFont() {
  EngFont* font = g_hooks.font();
  return font && font->IsCreated() ? font : nullptr;
}

bool MpMainIncomingChatMessage(int opp, i32, const u8* payload, u32 len) {
  return MpMainIncomingChatText(opp, payload, len);
}

void MpMainResetChat(const char* name, bool keepIfNamed) {
  g_state->lineHeight = MP_CHAT_LINE_HEIGHT;
  // With a name already set, only the line height is reset; the lines and any typed text survive.
  if (keepIfNamed && MpMainHasChatName()) return;
  g_state->name[0] = 0;
  EngSafeStrcpy(g_state->name, name, MP_CHAT_NAME_SIZE);
  g_state->count = 0;
  g_state->inputOpen = 0;
  MpMainNewChatInputLine(false);
}

bool MpMainHasChatName() { return g_state->name[0] != 0; }
void MpMainClearChatName() { g_state->name[0] = 0; }
void MpMainResetChatLineHeight() { g_state->lineHeight = MP_CHAT_LINE_HEIGHT; }

void MpMainSetChatTop(f32 top) {
  g_state->top = top;
  while (g_state->count > 0 && NoRoomFor(2)) MpMainDropOldestChatLine();
  // Includes slot count, the input line, which moves with the list.
  for (i32 i = 0; i <= g_state->count; ++i) g_state->lines[i].y = SlotY(i);
}

void MpMainOpenChatInput() {
  // Opening twice must not wipe what has been typed.
  if (g_state->inputOpen) return;
  g_state->inputOpen = 1;
  MpMainNewChatInputLine(false);
}

bool MpMainIsChatInputOpen() { return g_state->inputOpen != 0; }

// Returns true for any key while the input is open, even one it ignores, and false when it is
// closed, so the caller can tell whether chat took the key.
bool MpMainChatKeyInput(i32 key) {
  if (!g_state->inputOpen) return false;
  switch (key) {
    case kKeyEnter:
      // Sends before closing. A line holding just the prefix sends nothing.
      MpMainNewChatInputLine(true);
      g_state->inputOpen = 0;
      break;
    case kKeyBackspace:
      // The prefix cannot be erased.
      if (g_state->inputLength > kPrefixLength) {
        InputLine().text[--g_state->inputLength] = 0;
        InputLine().time = g_EngMiscCurrentTime;
      }
      break;
    case kKeyDown:
      MpMainDropOldestChatLine();
      break;
    case kKeyEscape:
      g_state->inputOpen = 0;
      MpMainNewChatInputLine(false);
      EngKeyStateTable[kKeyEscape] = 0;  // the game must not see it
      break;
    default:
      break;
  }
  MeasureInput();
  return true;
}

bool MpMainChatCharInput(u8 character) {
  if (!g_state->inputOpen) return false;
  // Control characters and '(' are swallowed: they count as handled but add nothing.
  if (character < 32 || character == '(') return true;
  // When the line is full and has no blank to cut at, the character is dropped.
  if (g_state->inputLength >= MP_CHAT_INPUT_MAX && !WrapFullInput()) return true;
  // Tested after the wrap, which can itself leave an input line with nothing but the prefix; a
  // message does not start with a blank.
  if (g_state->inputLength == kPrefixLength && character == ' ') return true;
  const char typed[2] = {static_cast<char>(character), 0};
  Append(typed);
  InputLine().time = g_EngMiscCurrentTime;
  InputLine().own = 1;
  MeasureInput();
  return true;
}

void MpMainTickChat() {
  const f64 now = g_EngMiscCurrentTime;
  for (i32 i = 0; i < g_state->count; ++i) {
    MpChatLine& line = g_state->lines[i];
    const f64 age = now - line.time;
    if (age < MP_CHAT_FADE_AFTER) continue;
    // Fades to nothing over one second: 0.25 s past MP_CHAT_FADE_AFTER gives an alpha of 0.75.
    line.alpha = static_cast<f32>(1.0 - (age - MP_CHAT_FADE_AFTER));
    if (line.alpha <= 0.0f) {
      line.alpha = 0.0f;
      MpMainDropOldestChatLine();
      // The drop has shifted the lines under the loop index, so the remaining ones wait for the
      // next tick. The input line is outside the loop and does not fade.
      return;
    }
  }
  if (EngKeyStateTable[kKeyDown] == 2) {
    // Cleared so that the same key state does not drop another line on the next tick.
    EngKeyStateTable[kKeyDown] = 0;
    MpMainDropOldestChatLine();
  }
}

bool MpMainSendChatText(int opp, const char* name, const char* text) {
  u8 payload[MP_CHAT_PAYLOAD_SIZE];
  EngByteWriter put(payload, sizeof payload);
  MpWirePutText(put, name, MP_CHAT_NAME_SIZE);
  // Fills the gap between the name and the fixed offset of the text, so no stale stack bytes are
  // sent.
  MpWirePutZeros(put, MP_CHAT_PAYLOAD_TEXT_AT - MP_CHAT_NAME_SIZE);
  MpWirePutText(put, text, MP_CHAT_PAYLOAD_TEXT_SIZE);
  return MpMessagesSendMessage(opp, MP_MSG_CHAT, payload, sizeof payload);
}

bool MpMainIncomingChatText(int opp, const u8* payload, u32 len) {
  if (!payload || len != MP_CHAT_PAYLOAD_SIZE) {
    DebugError("MpMainIncomingChatText", "Invalid data size");
    return false;
  }
  // Both fields are ended within their bytes: a sender always zeroes the name's last byte, and
  // a text that fills its field is longer than a line may be.
  char name[MP_CHAT_NAME_SIZE];
  // One byte longer than the field, so a text without a terminator can still be ended.
  char text[MP_CHAT_PAYLOAD_TEXT_SIZE + 1];
  memcpy(name, payload, MP_CHAT_NAME_SIZE);
  name[MP_CHAT_NAME_SIZE - 1] = 0;
  memcpy(text, payload + MP_CHAT_PAYLOAD_TEXT_AT, MP_CHAT_PAYLOAD_TEXT_SIZE);
  text[MP_CHAT_PAYLOAD_TEXT_SIZE] = 0;
  MpMainAddChatLine(opp, name, text, 0);
  return true;
}

void MpMainAddChatLine(int opp, const char* name, const char* text, u8 own) {
  if (!name || !text) return;
  // Searching one byte past the limit tells a text of exactly the limit, which passes, from a
  // longer one. Too long a message is dropped whole, not shortened.
  if (strnlen(text, MP_CHAT_TEXT_MAX + 1) > static_cast<size_t>(MP_CHAT_TEXT_MAX) ||
      strnlen(name, MP_CHAT_NAME_SIZE + 1) > static_cast<size_t>(MP_CHAT_NAME_SIZE))
    return;
  // Copied by value, because the new line takes over the slot the input line lies in. It is put
  // back behind the list once count has settled, so typing is not lost when a message arrives.
  const MpChatLine input = InputLine();
  while (g_state->count >= MP_CHAT_MAX_LINES - 1) MpMainDropOldestChatLine();
  MpChatLine& line = g_state->lines[g_state->count];
  // Shown only as text: the name and text are arguments, never the format.
  if (name[0])
    snprintf(line.text, sizeof line.text, "%s: %s", name, text);
  else
    snprintf(line.text, sizeof line.text, ": %s", text);
  line.y = input.y;
  line.alpha = 1.0f;
  line.time = g_EngMiscCurrentTime;
  line.own = own;
  ++g_state->count;
  if (NoRoomFor(2)) MpMainDropOldestChatLine();
  InputLine() = input;
  InputLine().y = SlotY(g_state->count);
  // A client does not pass messages on, and neither does a call with a negative opp.
  if (MpMainGetRole() == MP_ROLE_CLIENT || opp < 0) return;
  DebugInfo("Incoming chat from opp %d, sending to others [%d]", opp, MpMainGetOpponents());
  for (int k = 0; k < MpMainGetOpponents(); ++k)
    if (k != opp) MpMainSendChatText(k, name, text);
}

void MpMainDropOldestChatLine() {
  if (g_state->count <= 0) return;  // the input line stays
  // Moves contents up one slot while each slot keeps its own y. The last step copies the input
  // line as well: with count 3, slot 3 goes to slot 2, which is the input slot once count is 2.
  for (i32 i = 0; i < g_state->count; ++i) {
    MpChatLine& to = g_state->lines[i];
    const f32 y = to.y;
    to = g_state->lines[i + 1];
    to.y = y;
  }
  --g_state->count;
}

// Starts an empty input line. Without sendCurrent, whatever was typed is discarded.
void MpMainNewChatInputLine(bool sendCurrent) {
  if (sendCurrent && g_state->inputLength > kPrefixLength) {
    char text[MP_CHAT_LINE_SIZE];
    // Taken out without the prefix and before the list changes, since MpMainAddChatLine puts its
    // own name and prefix in front and reuses the slot.
    EngSafeStrcpy(text, InputLine().text + kPrefixLength, sizeof text);
    MpMainSendChatText(-1, g_state->name, text);
    MpMainAddChatLine(MP_CHAT_OWN_LINE, g_state->name, text, 1);
  }
  // Checked after the sent line has joined the list, so that the input line's final slot is the
  // one that has to fit.
  if (NoRoomFor(1)) MpMainDropOldestChatLine();
  MpChatLine& line = InputLine();
  EngSafeStrcpy(line.text, kPrefix, sizeof line.text);
  line.y = SlotY(g_state->count);
  line.time = g_EngMiscCurrentTime;
  line.own = 1;
  line.alpha = 1.0f;
  g_state->inputLength = kPrefixLength;
  MeasureInput();
}
