#include "Platform/PlatMsg.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

#include "Platform/PlatCodePage.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatKeys.h"
#include "Platform/PlatWindow.h"
#include "Platform/PlatWindowTable.h"

namespace plat {
namespace {

struct State {
  std::deque<Msg> queue;
  int wheelLines = 3;
  bool systemChord = false;  // the last key went down with Alt: its text is no character
  uint32_t exposures = 0;
  bool quitPending = false;  // a request to end that no window has been asked to honour yet
  bool endRequested = false;  // a request to end came from outside (see EndRequested)
  int dispatching = 0;       // messages being handled, one inside another
};
State g;

// Adds a message; a move or a finished resize that directly follows one of its kind for the
// same window replaces it, so a burst arrives as one message.
void Enqueue(const Msg& msg) {
  bool mergeable = msg.id == WM_MOUSEMOVE || msg.id == WM_EXITSIZEMOVE || msg.id == WM_PAINT;
  if (mergeable && !g.queue.empty() && g.queue.back().id == msg.id &&
      g.queue.back().win == msg.win) {
    g.queue.back() = msg;
    return;
  }
  g.queue.push_back(msg);
}

bool IsSystemKey(const SDL_Keysym& key, uint32_t vk) {
  if (vk == VK_MENU || vk == VK_F10 || vk == VK_F11 || vk == VK_F12) return true;
  // AltGr (Ctrl+Alt, or the mode key) types characters: those stay ordinary keys.
  return (key.mod & KMOD_ALT) && !(key.mod & KMOD_CTRL) && !(key.mod & KMOD_MODE);
}

void TranslateKey(const SDL_KeyboardEvent& e, detail::WindowRec* rec) {
  uint32_t vk = VirtualKeyFromSdl(e.keysym.scancode, e.keysym.sym);
  bool down = e.type == SDL_KEYDOWN;
  bool sys = IsSystemKey(e.keysym, vk);
  // Every press decides whether its text is typing, also that of a key without a code.
  if (down) g.systemChord = sys;
  if (!vk) return;
  // A held system key repeats nothing: Alt+Enter toggles once per press.
  if (sys && down && e.repeat) return;
  uint32_t id = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  Enqueue(Msg{rec->id, id, vk, 0});
}

void TranslateText(const SDL_TextInputEvent& e, detail::WindowRec* rec) {
  // Win32 makes Alt's letters system characters, which nothing takes as typing.
  if (g.systemChord) return;
  std::string text = Utf8ToCp1252(e.text);
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    if (byte >= 32 && byte != 127) Enqueue(Msg{rec->id, WM_CHAR, byte, 0});
  }
}

bool InClient(const detail::WindowRec* rec, int x, int y) {
  int w = 0, h = 0;
  if (rec->sdl) SDL_GetWindowSize(rec->sdl, &w, &h);
  return !rec->sdl || (x >= 0 && y >= 0 && x < w && y < h);
}

void TranslateButton(const SDL_MouseButtonEvent& e, detail::WindowRec* rec) {
  if (e.which == SDL_TOUCH_MOUSEID) return;
  bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // Only a release comes from outside (the end of a drag that left the window). A press within
  // the client area is the player's, whatever enter or leave came before it: an opener started,
  // a box shown or the focus lost in between can leave a leave without its enter, and the
  // press puts the pairing right.
  if (rec->outside) {
    if (!down || !InClient(rec, e.x, e.y)) return;
    rec->outside = false;
  }
  uint32_t id = 0;
  if (e.button == SDL_BUTTON_LEFT) {
    id = down ? (e.clicks >= 2 && rec->doubleClicks ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN)
              : WM_LBUTTONUP;
  } else if (e.button == SDL_BUTTON_RIGHT) {
    id = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  } else if (e.button == SDL_BUTTON_MIDDLE) {
    id = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  if (id) Enqueue(Msg{rec->id, id, 0, MakePointParam(e.x, e.y)});
}

void TranslateWheel(const SDL_MouseWheelEvent& e, detail::WindowRec* rec) {
  float y = e.preciseY;
  if (e.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
  int delta = static_cast<int>(y * kWheelDelta);
  if (delta == 0) return;
  uint64_t w = static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16;
  Enqueue(Msg{rec->id, WM_MOUSEWHEEL, w, 0});
}

// SDL also reports an entry when a drag that left the window ends outside it: the release
// ends the X server's grab and SDL hands the window the mouse back for a moment, with a
// move at its edge. Only a pointer really over the client area has come back in.
bool PointerOverClient(const detail::WindowRec* rec) {
  if (!rec->sdl) return true;
  int gx = 0, gy = 0, x = 0, y = 0, w = 0, h = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(rec->sdl, &x, &y);
  SDL_GetWindowSize(rec->sdl, &w, &h);
  return gx >= x && gy >= y && gx < x + w && gy < y + h;
}

// The window's own messages; sent ones go straight to the procedure.
void TranslateWindowEvent(const SDL_WindowEvent& e, detail::WindowRec* rec, bool send) {
  Msg msg{rec->id, 0, 0, 0};
  if (e.event == SDL_WINDOWEVENT_EXPOSED || e.event == SDL_WINDOWEVENT_SHOWN ||
      e.event == SDL_WINDOWEVENT_RESTORED || e.event == SDL_WINDOWEVENT_MAXIMIZED ||
      e.event == SDL_WINDOWEVENT_SIZE_CHANGED)
    g.exposures++;
  switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      msg.id = WM_SIZE, msg.w = SIZE_MINIMIZED;
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      msg.id = WM_SIZE, msg.w = SIZE_MAXIMIZED;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      msg.id = WM_SIZE, msg.w = SIZE_RESTORED;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      msg.id = WM_EXITSIZEMOVE;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      msg.id = WM_ACTIVATE, msg.w = WA_ACTIVE;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      msg.id = WM_ACTIVATE, msg.w = WA_INACTIVE;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      msg.id = WM_CLOSE;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      msg.id = WM_PAINT;
      break;
    case SDL_WINDOWEVENT_ENTER:
      rec->outside = !PointerOverClient(rec);
      return;
    case SDL_WINDOWEVENT_LEAVE:
      rec->outside = true;
      if (!rec->trackLeave) return;
      rec->trackLeave = false;
      msg.id = WM_MOUSELEAVE;
      break;
    default:
      return;
  }
  if (send) {
    SendMsg(msg.win, msg.id, msg.w, msg.l);
  } else {
    Enqueue(msg);
  }
}

void Translate(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    detail::NoteQuitRequest();
    return;
  }
  const uint32_t sdlId = detail::EventWindowId(e);
  detail::WindowRec* rec = sdlId ? detail::FindBySdlId(sdlId) : nullptr;
  if (!rec) return;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(e.window, rec, false);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(e.key, rec);
      break;
    case SDL_TEXTINPUT:
      TranslateText(e.text, rec);
      break;
    case SDL_MOUSEMOTION:
      // A move while counted outside is taken only once the pointer is really over the client
      // area, as an entry is.
      if (rec->outside && e.motion.which != SDL_TOUCH_MOUSEID &&
          InClient(rec, e.motion.x, e.motion.y) && PointerOverClient(rec))
        rec->outside = false;
      if (!rec->outside && e.motion.which != SDL_TOUCH_MOUSEID)
        Enqueue(Msg{rec->id, WM_MOUSEMOVE, 0, MakePointParam(e.motion.x, e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      TranslateButton(e.button, rec);
      break;
    case SDL_MOUSEWHEEL:
      TranslateWheel(e.wheel, rec);
      break;
    default:
      break;
  }
}

void FetchSdlEvents() {
  if (!VideoReady() || test::FakeWindows()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
  // A signal to end: the first window is asked to close, as the user would ask; one that came
  // while no window stood (a box or the start-up dialog up) waits for the first one made.
  if (g.quitPending) {
    if (WinId first = detail::FirstWindow()) {
      g.quitPending = false;
      Enqueue(Msg{first, WM_CLOSE, 0, 0});
    }
  }
}

}  // namespace

namespace detail {
void DeliverSentWindowEvents(WinId win) {
  if (!VideoReady() || test::FakeWindows()) return;
  SDL_PumpEvents();
  SDL_Event events[64];
  int n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < n; i++) {
    WindowRec* rec = FindBySdlId(events[i].window.windowID);
    if (!rec) continue;
    TranslateWindowEvent(events[i].window, rec, rec->id == win);
  }
}

void NoteQuitRequest() { g.quitPending = g.endRequested = true; }

uint32_t EventWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

bool QueueEvent(const SDL_Event& e) {
  const bool close = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
                     FindBySdlId(e.window.windowID);
  Translate(e);
  if (close) g.endRequested = true;
  return close;
}

void DropQueuedMessages(WinId win) {
  std::erase_if(g.queue, [win](const Msg& m) { return m.win == win && m.id != WM_QUIT; });
}
}  // namespace detail

uint32_t WindowExposures() { return g.exposures; }

size_t QueuedMessages() {
  FetchSdlEvents();
  return g.queue.size();
}

int PumpOne(Msg* out) {
  FetchSdlEvents();
  if (g.queue.empty()) return 1;
  Msg msg = g.queue.front();
  g.queue.pop_front();
  if (msg.id == WM_QUIT) return 0;
  if (out) *out = msg;
  return 2;
}

int64_t Dispatch(const Msg& msg) {
  detail::WindowRec* rec = detail::FindWindow(msg.win);
  if (!rec || !rec->proc) return 0;
  ++g.dispatching;
  const int64_t result = rec->proc(rec->user, msg);
  --g.dispatching;
  return result;
}

bool Dispatching() { return g.dispatching > 0; }

int64_t DefaultProc(const Msg& msg) {
  if (msg.id == WM_CLOSE) DestroyWindow(msg.win);
  return 0;
}

int64_t SendMsg(WinId win, uint32_t id, uint64_t w, int64_t l) {
  return Dispatch(Msg{win, id, w, l});
}

void PostMsg(const Msg& msg) { Enqueue(msg); }

void PostQuit(int code) { g.queue.push_back(Msg{0, WM_QUIT, static_cast<uint64_t>(code), 0}); }

bool DiscardOne() {
  FetchSdlEvents();
  if (g.queue.empty()) return false;
  g.queue.pop_front();
  return true;
}

bool TakeClose(Msg* out) {
  FetchSdlEvents();
  auto close = std::find_if(g.queue.begin(), g.queue.end(),
                            [](const Msg& m) { return m.id == WM_CLOSE; });
  if (close == g.queue.end()) return false;
  if (out) *out = *close;
  g.queue.erase(close);
  return true;
}

bool EndRequested() { return g.endRequested; }

bool TrackMouseLeave(WinId win) {
  detail::WindowRec* rec = detail::FindWindow(win);
  if (!rec) return false;
  rec->trackLeave = true;
  // Already outside: Win32 posts the leave at once.
  if (rec->outside) {
    rec->trackLeave = false;
    Enqueue(Msg{win, WM_MOUSELEAVE, 0, 0});
  }
  return true;
}

int WheelScrollLines() { return g.wheelLines; }

namespace test {
void InjectMsg(const Msg& msg) { Enqueue(msg); }
void ClearQueue() {
  g.queue.clear();
  g.quitPending = g.endRequested = false;
}
void SetWheelScrollLines(int lines) { g.wheelLines = lines; }
}  // namespace test

}  // namespace plat
