// The chat of a network game and of the MpPreGame screen: a list of recent lines at the top
// left, an input line at the bottom, each finished line sent to the opponents as message 99,
// received lines in another colour, old lines faded out after 40 seconds, and on the server the
// lines of one client passed on to the others. Typed characters arrive as the fonts' single
// bytes (the platform turns the system's typed text into that code page).
#pragma once
#include "Engine/Core/EngTypes.h"

class EngFont;

constexpr i32 MP_CHAT_MAX_LINES = 210;
constexpr i32 MP_CHAT_LINE_SIZE = 80;
constexpr i32 MP_CHAT_NAME_SIZE = 32;
constexpr i32 MP_CHAT_TEXT_MAX = 40;        // characters of one line's text
constexpr i32 MP_CHAT_INPUT_MAX = 39;       // characters of the input line, prefix included
constexpr u32 MP_CHAT_PAYLOAD_SIZE = 78;
constexpr u32 MP_CHAT_PAYLOAD_TEXT_AT = 35;
constexpr u32 MP_CHAT_PAYLOAD_TEXT_SIZE = 43;
constexpr f32 MP_CHAT_X = 5.0f;
constexpr f32 MP_CHAT_TOP = 30.0f;
constexpr f32 MP_CHAT_LINE_HEIGHT = 18.0f;
constexpr f32 MP_CHAT_BOTTOM = 430.0f;      // a line that would reach it scrolls the oldest out
constexpr f32 MP_CHAT_INPUT_Y = 458.0f;
constexpr f64 MP_CHAT_FADE_AFTER = 40.0;    // seconds before a line fades, over one second
// The opponent number of the local player's own lines.
constexpr int MP_CHAT_OWN_LINE = -2;

struct MpChatLine {
  char text[MP_CHAT_LINE_SIZE];
  f64 time;  // clock seconds when it was added or last typed into
  f32 y;     // the slot's screen position
  f32 alpha;
  u8 own;    // the local player's line (the input line too)
};

struct MpMainChatState {
  char name[MP_CHAT_NAME_SIZE];     // the local player's name, at most 31 characters
  MpChatLine lines[MP_CHAT_MAX_LINES];  // 0 .. count - 1 the lines, count the input line
  i32 count;
  u8 inputOpen;
  i32 inputLength;  // characters of the input line, the prefix ": " included
  f32 inputWidth;   // x of the cursor
  f32 cursorPhase;
  f32 lineHeight;
  f32 top = MP_CHAT_TOP;  // the first line's y: under the title of a menu screen that has one
};

// What the chat reaches above it: the game's text font it draws with (none: the chat keeps
// its lines but draws nothing and measures nothing).
struct MpMainChatHooks {
  EngFont* (*font)() = [] { return static_cast<EngFont*>(nullptr); };
};

// Selects the record the operations below work on; nullptr selects the program's own.
void MpMainChatUseState(MpMainChatState* state);
MpMainChatState& MpMainChatGetState();
// Replaces the table with a copy of hooks; nullptr restores the empty answers.
void MpMainChatSetHooks(const MpMainChatHooks* hooks);
// The hooks' font when it is created, else none.
EngFont* MpMainChatFont();

// With keepIfNamed and a name already set only the line height is reset; otherwise the name
// is stored (cut to 31 characters; none empties it), the list emptied, the input closed with a
// fresh line.
void MpMainResetChat(const char* name, bool keepIfNamed);
bool MpMainHasChatName();
void MpMainClearChatName();
void MpMainResetChatLineHeight();
// The first line's slot at y top, as the screen's layout leaves room for it: the lines move
// with it, and the oldest go until the list is as long as adding lines under that top leaves it.
void MpMainSetChatTop(f32 top);
void MpMainOpenChatInput();
bool MpMainIsChatInputOpen();
// Both answer false while the input is closed, else true (the key or character is the
// chat's, taken or not).
bool MpMainChatKeyInput(i32 key);
bool MpMainChatCharInput(u8 character);
// Fade, scroll and the Down key: every frame from the menus', the game's and the pre-game's
// ticks.
void MpMainTickChat();
// With ownFrame it begins and ends the device's frame itself.
void MpMainRenderChat(bool ownFrame);

// opp -1 sends to every opponent.
bool MpMainSendChatText(int opp, const char* name, const char* text);
// The handler of message 99: false for a payload that is not 78 bytes (a data corruption).
bool MpMainIncomingChatText(int opp, const u8* payload, u32 len);
// The envelope's handler of message 99 (its chat slot).
bool MpMainIncomingChatMessage(int opp, i32 id, const u8* payload, u32 len);
// opp: the opponent it came from, MP_CHAT_OWN_LINE for the local player's. Lines with a
// missing or over-long name or text are ignored.
void MpMainAddChatLine(int opp, const char* name, const char* text, u8 own);
void MpMainDropOldestChatLine();
void MpMainNewChatInputLine(bool sendCurrent);
