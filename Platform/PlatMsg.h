// A Win32-shaped message queue over SDL events: Windows' message ids and virtual-key codes,
// one message per pump, mouse moves coalesced, the mouse-leave notification, text input as
// the fonts' 8-bit code page, and messages "sent" inside the call that causes them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

using WinId = uint32_t;

enum : uint32_t {
  WM_DESTROY = 0x0002,
  WM_SIZE = 0x0005,
  WM_ACTIVATE = 0x0006,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_SYSKEYDOWN = 0x0104,
  WM_SYSKEYUP = 0x0105,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_EXITSIZEMOVE = 0x0232,
  WM_MOUSELEAVE = 0x02A3,
};

enum : uint32_t { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2, SIZE_MAXHIDE = 4 };
enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };
constexpr int kWheelDelta = 120;

enum : uint32_t {
  VK_LBUTTON = 1,
  VK_RBUTTON = 2,
  VK_MBUTTON = 4,
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,
  VK_PAUSE = 19,
  VK_CAPITAL = 20,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_SNAPSHOT = 44,
  VK_INSERT = 45,
  VK_DELETE = 46,
  VK_LWIN = 91,
  VK_RWIN = 92,
  VK_APPS = 93,
  VK_NUMPAD0 = 96,
  VK_MULTIPLY = 106,
  VK_ADD = 107,
  VK_SUBTRACT = 109,
  VK_DECIMAL = 110,
  VK_DIVIDE = 111,
  VK_F1 = 112,
  VK_F10 = 121,
  VK_F11 = 122,
  VK_F12 = 123,
  VK_NUMLOCK = 144,
  VK_SCROLL = 145,
  VK_OEM_1 = 186,
  VK_OEM_PLUS = 187,
  VK_OEM_COMMA = 188,
  VK_OEM_MINUS = 189,
  VK_OEM_PERIOD = 190,
  VK_OEM_2 = 191,
  VK_OEM_3 = 192,
  VK_OEM_4 = 219,
  VK_OEM_5 = 220,
  VK_OEM_6 = 221,
  VK_OEM_7 = 222,
};

struct Msg {
  WinId win = 0;
  uint32_t id = 0;
  uint64_t w = 0;
  int64_t l = 0;
};

// Mouse messages carry the client position as Win32 does: x in the low word, y in the high
// word, both signed 16-bit.
constexpr int64_t MakePointParam(int x, int y) {
  return static_cast<int64_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                              static_cast<uint16_t>(x));
}
constexpr int PointX(int64_t l) { return static_cast<int16_t>(l & 0xFFFF); }
constexpr int PointY(int64_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }
// The wheel's signed delta sits in the high word of wparam.
constexpr int WheelDelta(uint64_t w) { return static_cast<int16_t>((w >> 16) & 0xFFFF); }

using WndProc = int64_t (*)(void* user, const Msg& msg);

// Removes one waiting message: 1 none waiting, 0 the quit message (not returned), 2 one in *out.
int PumpOne(Msg* out);
// How many messages are waiting, what SDL has for the program's windows taken in first.
size_t QueuedMessages();
// True while a window procedure handles a message.
bool Dispatching();
// How many times since the start a window was uncovered, shown, restored or resized: each
// time what it shows must be put on the screen again.
uint32_t WindowExposures();
// Hands a message to its window's procedure; a window that no longer exists drops it (0).
int64_t Dispatch(const Msg& msg);
// Default handling: the close message destroys the window; everything else answers 0.
int64_t DefaultProc(const Msg& msg);
// Delivers a message to its window's procedure at once, as Win32's sent messages.
int64_t SendMsg(WinId win, uint32_t id, uint64_t w, int64_t l);
void PostMsg(const Msg& msg);
void PostQuit(int code);
// Removes one waiting message without handling it; false when none was waiting.
bool DiscardOne();
// Removes the first waiting close message (a signal to end closes the first window); false
// when none waits. The messages before it keep their places.
bool TakeClose(Msg* out);
// True once the program was asked from outside to end: by a signal (SIGINT, SIGTERM), or by
// the close of one of its windows while a box or a dialog of its own had the screen. Nothing
// waits for the user from then on: a box is not shown, a dialog ends as if cancelled.
bool EndRequested();
// Asks for one WM_MOUSELEAVE when the pointer next leaves the window's client area.
bool TrackMouseLeave(WinId win);
int WheelScrollLines();

namespace test {
// Puts a message in the queue as if the system had posted it.
void InjectMsg(const Msg& msg);
// Empties the queue and forgets every request to end, as a new program finds them.
void ClearQueue();
void SetWheelScrollLines(int lines);
}  // namespace test

}  // namespace plat
