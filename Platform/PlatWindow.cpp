/*
 * Keeps a table of window records by id and carries out each request either through SDL or, while
 * the fake back end is on, on the record alone. CreateWindow stores a record, and later calls look
 * it up with detail::FindWindow, which hides destroyed windows. Calls that change a real window's
 * state then deliver the resulting SDL events before they return, so window procedures can run
 * inside them. Destruction has two steps: the record is marked destroyed, and it is erased once no
 * RetainWindow count holds it. The state in g has no lock.
 */
#include "Platform/PlatWindow.h"

#include <SDL.h>

#include <cstdio>
#include <map>

#include "Platform/PlatCodePage.h"
#include "Platform/PlatCore.h"
#include "Platform/PlatWindowTable.h"

namespace plat {
namespace {

struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
};

struct State {
  std::map<WinId, detail::WindowRec> windows;
  WinId nextId = 1;
  int cursorCount = 0;
  // Serves as the guess for the next window's frame and as the growth in AdjustWindowRect; it is
  // all zero until a framed window has been measured.
  Borders borders;  // the frame the last framed window got
  bool fake = false;
  Borders fakeFrame;  // the frame fake windowed windows get
  bool failNextCreate = false;
  Rect workArea{0, 0, 1280, 1024};
  int pointerX = 0, pointerY = 0;
  uint32_t buttons = 0;
  std::vector<std::string> log;
};
State g;

void Log(const char* what) {
  if (g.fake) g.log.emplace_back(what);
}

void LogSize(const char* what, int width, int height) {
  if (!g.fake) return;
  char line[128];
  snprintf(line, sizeof line, "%s %dx%d", what, width, height);
  g.log.emplace_back(line);
}

// Win32 hands the messages of a window's creation to the default procedure.
int64_t CreationProc(void*, const Msg& msg) { return DefaultProc(msg); }

// SDL reads these attributes when it creates the window, so they must be set first. They persist
// between windows, which is why zero samples are written out too: otherwise an earlier window's
// multisampling would carry over.
void SetGlAttributes(int samples) {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

bool ReadBorders(SDL_Window* sdl, Borders* b) {
  return SDL_GetWindowBordersSize(sdl, &b->top, &b->left, &b->bottom, &b->right) == 0;
}

// The mode a full-screen window takes: the display's closest to the size asked, else (none
// as large) the desktop's, as SDL itself would choose.
bool FullScreenMode(int width, int height, SDL_DisplayMode* mode) {
  // Zero format and refresh rate leave the size as the request's only demand.
  const SDL_DisplayMode want{0, width, height, 0, nullptr};
  return SDL_GetClosestDisplayMode(0, &want, mode) || SDL_GetDesktopDisplayMode(0, mode) == 0;
}

// A full-screen window over the whole mode, or none when the display cannot take the mode.
// Where no window manager puts a full-screen window over the screen (a bare X server), it
// keeps the place and size it was made with while SDL reports the mode's size, and a device
// drawing that many pixels would ask the server for more than the window has: so it is made
// at the display's corner with the mode's size.
SDL_Window* CreateFullScreen(const char* title, int width, int height, Uint32 flags) {
  SDL_DisplayMode mode{};
  SDL_Rect bounds{};
  if (!FullScreenMode(width, height, &mode) || SDL_GetDisplayBounds(0, &bounds) != 0)
    return nullptr;
  SDL_Window* sdl =
      SDL_CreateWindow(title, bounds.x, bounds.y, mode.w, mode.h, flags | SDL_WINDOW_FULLSCREEN);
  if (!sdl) return nullptr;
  SDL_DisplayMode now{};
  // The mode is read back after the request, since a display left at another size would not match
  // the window made for this mode. The window is then destroyed and the caller gets none.
  if (SDL_SetWindowDisplayMode(sdl, &mode) != 0 || SDL_GetCurrentDisplayMode(0, &now) != 0 ||
      now.w != mode.w || now.h != mode.h) {
    SDL_DestroyWindow(sdl);
    return nullptr;
  }
  return sdl;
}

SDL_Window* CreateSdlWindow(const WindowDesc& d) {
  if (!VideoInit()) return nullptr;
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (d.openGl) {
    SetGlAttributes(d.msaaSamples);
    flags |= SDL_WINDOW_OPENGL;
  }
  // The program's texts are in the fonts' code page; the system shows UTF-8.
  std::string title = Cp1252ToUtf8(d.title);
  if (d.fullscreen) return CreateFullScreen(title.c_str(), d.width, d.height, flags);
  // SDL places the client area, so the outer corner is shifted by the frame known so far, which
  // may still be zero.
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), d.x + g.borders.left, d.y + g.borders.top,
                                     d.width, d.height, flags | SDL_WINDOW_RESIZABLE);
  if (!sdl) return nullptr;
  // Positions are given as the outer corner: once the frame is known, put the client area
  // where that corner asks, so that a saved position comes back unchanged.
  Borders real;
  // Moves the window only if the guess was wrong. Asked for 100,100 with a guess of zero and a
  // real frame of left 4 and top 28, the client area moves to 104,128 and the outer corner lands
  // on 100,100.
  if (ReadBorders(sdl, &real) && (real.left != g.borders.left || real.top != g.borders.top)) {
    SDL_SetWindowPosition(sdl, d.x + real.left, d.y + real.top);
  }
  // Read again after the move; when the frame cannot be read, the earlier value stays as the next
  // guess.
  if (ReadBorders(sdl, &real)) g.borders = real;
  return sdl;
}

// A fake window keeps its outer corner; its client area lies inside the frame.
Borders FakeFrameOf(const detail::WindowRec& rec) {
  return rec.fullscreen ? Borders{} : g.fakeFrame;
}

// The reference is dead after the erase, so callers must not touch the record again.
void FinishDestroy(detail::WindowRec& rec) {
  if (rec.sdl) SDL_DestroyWindow(rec.sdl);
  g.windows.erase(rec.id);
}

}  // namespace

namespace detail {
// A retained window that was destroyed still has a record but is not found here, so ordinary calls
// treat it as gone.
WindowRec* FindWindow(WinId win) {
  auto it = g.windows.find(win);
  if (it == g.windows.end() || it->second.destroyed) return nullptr;
  return &it->second;
}

WindowRec* FindBySdlId(uint32_t sdlId) {
  for (auto& [id, rec] : g.windows)
    if (rec.sdl && rec.sdlId == sdlId && !rec.destroyed) return &rec;
  return nullptr;
}

// The map is ordered by id and ids only grow, so this is the oldest window still standing.
WinId FirstWindow() {
  for (auto& [id, rec] : g.windows)
    if (!rec.destroyed) return id;
  return 0;
}
}  // namespace detail

WinId CreateWindow(const WindowDesc& desc, WndProc proc, void* user) {
  if (g.failNextCreate) {
    g.failNextCreate = false;
    return 0;
  }
  detail::WindowRec rec;
  rec.id = g.nextId;
  // Stands in until creation is over, so the caller's procedure does not see messages before its
  // user pointer is set.
  rec.proc = CreationProc;
  rec.doubleClicks = desc.doubleClicks;
  rec.fullscreen = desc.fullscreen;
  rec.x = desc.fullscreen ? 0 : desc.x;
  rec.y = desc.fullscreen ? 0 : desc.y;
  rec.width = desc.width;
  rec.height = desc.height;
  if (!g.fake) {
    rec.sdl = CreateSdlWindow(desc);
    if (!rec.sdl) return 0;
    rec.sdlId = SDL_GetWindowID(rec.sdl);
  }
  // The id is used up only on success; a failed creation leaves it for the next window.
  g.nextId++;
  g.windows[rec.id] = rec;
  LogSize(desc.fullscreen ? "create fullscreen" : "create windowed", desc.width, desc.height);
  detail::DeliverSentWindowEvents(rec.id);
  // Looked up again because handling the creation events may have destroyed the window, in which
  // case the caller gets 0.
  detail::WindowRec* stored = detail::FindWindow(rec.id);
  if (!stored) return 0;
  stored->proc = proc;
  stored->user = user;
  return rec.id;
}

void DestroyWindow(WinId win) {
  detail::WindowRec* rec = detail::FindWindow(win);
  if (!rec) return;
  Log("destroy");
  SendMsg(win, WM_DESTROY, 0, 0);
  // The window procedure has just run and may have removed the record, so the pointer from before
  // SendMsg cannot be used.
  rec = detail::FindWindow(win);
  if (!rec) return;
  // Marked before anything else so that lookups fail from here on, even if the record stays for a
  // retained window.
  rec->destroyed = true;
  detail::DropQueuedMessages(win);
  if (rec->retained > 0) {
    if (rec->sdl) SDL_HideWindow(rec->sdl);
    return;
  }
  FinishDestroy(*rec);
}

bool WindowExists(WinId win) { return detail::FindWindow(win) != nullptr; }

// Searches the table directly, as ReleaseWindow does, because the count must still work on a
// window already marked destroyed.
void RetainWindow(WinId win) {
  auto it = g.windows.find(win);
  if (it != g.windows.end()) it->second.retained++;
}

void ReleaseWindow(WinId win) {
  auto it = g.windows.find(win);
  if (it == g.windows.end() || it->second.retained < 1) return;
  // The last release finishes a destruction that DestroyWindow put off; on a living window it only
  // brings the count to 0.
  if (--it->second.retained == 0 && it->second.destroyed) FinishDestroy(it->second);
}

// Also answers for a destroyed window that is still retained, so its holder can reach it until the
// release. Fake windows give nullptr.
SDL_Window* SdlWindowOf(WinId win) {
  auto it = g.windows.find(win);
  return it == g.windows.end() ? nullptr : it->second.sdl;
}

bool SetWindowFullscreen(WinId win, bool fullscreen, int width, int height) {
  detail::WindowRec* rec = detail::FindWindow(win);
  if (!rec) return false;
  rec->fullscreen = fullscreen;
  if (g.fake) {
    Log(fullscreen ? "style fullscreen" : "style windowed");
    return true;
  }
  if (fullscreen && width > 0 && height > 0) {
    // The mode must be chosen before the switch below, which applies it. A width or height of 0 or
    // less keeps the mode the window already has.
    SDL_DisplayMode want{0, width, height, 0, nullptr}, got{};
    if (SDL_GetClosestDisplayMode(0, &want, &got)) SDL_SetWindowDisplayMode(rec->sdl, &got);
  }
  bool ok = SDL_SetWindowFullscreen(rec->sdl, fullscreen ? SDL_WINDOW_FULLSCREEN : 0) == 0;
  detail::DeliverSentWindowEvents(win);
  return ok;
}

void MinimiseWindow(WinId win) {
  detail::WindowRec* rec = detail::FindWindow(win);
  if (!rec) return;
  if (g.fake) {
    Log("minimise");
    // Set before the message goes out, so a handler that calls GetClientSize already gets 0 by 0.
    rec->minimised = true;
    SendMsg(win, WM_SIZE, SIZE_MINIMIZED, 0);
    return;
  }
  SDL_MinimizeWindow(rec->sdl);
  detail::DeliverSentWindowEvents(win);
}

void RestoreWindow(WinId win) {
  detail::WindowRec* rec = detail::FindWindow(win);
  if (!rec) return;
  if (g.fake) {
    Log("restore");
    // As on Win32, only a minimised window has a size message to send.
    if (!rec->minimised) return;
    rec->minimised = false;
    SendMsg(win, WM_SIZE, SIZE_RESTORED, 0);
    return;
  }
  SDL_RestoreWindow(rec->sdl);
  detail::DeliverSentWindowEvents(win);
}

bool GetClientSize(WinId win, int* width, int* height) {
  detail::WindowRec* rec = detail::FindWindow(win);
  if (!rec) return false;
  int w = rec->minimised ? 0 : rec->width, h = rec->minimised ? 0 : rec->height;
  if (rec->sdl) {
    if (SDL_GetWindowFlags(rec->sdl) & SDL_WINDOW_MINIMIZED) {
      w = h = 0;
    } else if (SDL_GetWindowFlags(rec->sdl) & SDL_WINDOW_OPENGL) {
      // Drawing needs pixels, and on a scaled display the drawable can be larger than the window's
      // size in screen units.
      SDL_GL_GetDrawableSize(rec->sdl, &w, &h);
    } else {
      SDL_GetWindowSize(rec->sdl, &w, &h);
    }
  }
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

bool GetOuterRect(WinId win, Rect* rect) {
  detail::WindowRec* rec = detail::FindWindow(win);
  if (!rec || !rect) return false;
  if (!rec->sdl) {
    // A fake window at 100,50 of 800x600 with a frame of 30 on top and 8 elsewhere gives right
    // 100+8+800+8 = 916 and bottom 50+30+600+8 = 688.
    Borders f = FakeFrameOf(*rec);
    *rect = Rect{rec->x, rec->y, rec->x + f.left + rec->width + f.right,
                 rec->y + f.top + rec->height + f.bottom};
    return true;
  }
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(rec->sdl, &x, &y);
  SDL_GetWindowSize(rec->sdl, &w, &h);
  Borders b;
  if (!ReadBorders(rec->sdl, &b)) b = Borders{};
  *rect = Rect{x - b.left, y - b.top, x + w + b.right, y + h + b.bottom};
  return true;
}

void AdjustWindowRect(int* width, int* height, bool fullscreen) {
  if (fullscreen) return;
  // With 8 at each side, 30 on top and 8 below, 1024x768 grows to 1040x806.
  const Borders& b = g.fake ? g.fakeFrame : g.borders;
  if (width) *width += b.left + b.right;
  if (height) *height += b.top + b.bottom;
}

void SetTitle(WinId win, const char* title) {
  detail::WindowRec* rec = detail::FindWindow(win);
  if (rec && rec->sdl) SDL_SetWindowTitle(rec->sdl, Cp1252ToUtf8(title).c_str());
}

bool DesktopRect(Rect* rect) {
  if (!rect) return false;
  if (g.fake) {
    *rect = g.workArea;
    return true;
  }
  SDL_Rect r;
  if (!VideoInit() || SDL_GetDisplayBounds(0, &r) != 0) return false;
  *rect = Rect{r.x, r.y, r.x + r.w, r.y + r.h};
  return true;
}

bool WorkArea(Rect* rect) {
  if (!rect) return false;
  if (g.fake) {
    *rect = g.workArea;
    return true;
  }
  SDL_Rect r;
  // An empty usable area counts as unreadable and falls through to the whole display.
  if (VideoInit() && SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) {
    *rect = Rect{r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
  }
  return DesktopRect(rect);
}

int ShowCursor(bool show) {
  // Calls nest: two hides take the count from 0 to -2, and the cursor returns only after two
  // shows.
  g.cursorCount += show ? 1 : -1;
  if (!g.fake && VideoReady()) SDL_ShowCursor(g.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return g.cursorCount;
}

bool CursorPos(WinId win, int* x, int* y) {
  int gx = g.pointerX, gy = g.pointerY, ox = 0, oy = 0;
  detail::WindowRec* rec = win ? detail::FindWindow(win) : nullptr;
  // Window 0 means the screen, while an unknown or destroyed window is a failure and leaves the
  // outputs alone.
  if (win && !rec) return false;
  if (!g.fake) {
    if (!VideoReady()) return false;
    SDL_GetGlobalMouseState(&gx, &gy);
    if (rec && rec->sdl) SDL_GetWindowPosition(rec->sdl, &ox, &oy);
  } else if (rec) {
    // Takes the client corner from the outer one: window 100,50 with frame left 8 and top 30 puts
    // a pointer at 120,90 at client 12,10.
    ox = rec->x + FakeFrameOf(*rec).left;
    oy = rec->y + FakeFrameOf(*rec).top;
  }
  if (x) *x = gx - ox;
  if (y) *y = gy - oy;
  return true;
}

bool SetCursorPos(WinId win, int x, int y) {
  detail::WindowRec* rec = win ? detail::FindWindow(win) : nullptr;
  if (win && !rec) return false;
  if (g.fake) {
    // The inverse of CursorPos: the stored pointer is in screen coordinates, so the client corner
    // is added back.
    g.pointerX = x + (rec ? rec->x + FakeFrameOf(*rec).left : 0);
    g.pointerY = y + (rec ? rec->y + FakeFrameOf(*rec).top : 0);
    return true;
  }
  if (!VideoReady()) return false;
  if (rec && rec->sdl) {
    SDL_WarpMouseInWindow(rec->sdl, x, y);
    return true;
  }
  return SDL_WarpMouseGlobal(x, y) == 0;
}

uint32_t GlobalButtons() {
  if (g.fake) return g.buttons;
  if (!VideoReady()) return 0;
  Uint32 b = SDL_GetGlobalMouseState(nullptr, nullptr);
  uint32_t out = 0;
  // Mapped bit by bit because the orders differ: SDL's right button is bit 4 and its middle one 2,
  // the reverse of the values here.
  if (b & SDL_BUTTON_LMASK) out |= kButtonLeft;
  if (b & SDL_BUTTON_RMASK) out |= kButtonRight;
  if (b & SDL_BUTTON_MMASK) out |= kButtonMiddle;
  return out;
}

namespace test {
// Resets the scripted state whether turned on or off. Window records and the id counter stay, so
// windows left by an earlier test must be destroyed first.
void UseFakeWindows(bool on) {
  g.fake = on;
  g.log.clear();
  g.cursorCount = 0;
  g.buttons = 0;
  g.pointerX = g.pointerY = 0;
  g.failNextCreate = false;
  g.workArea = Rect{0, 0, 1280, 1024};
  g.fakeFrame = Borders{};
}
bool FakeWindows() { return g.fake; }
void SetWorkArea(const Rect& rect) { g.workArea = rect; }
void SetFrame(int top, int left, int bottom, int right) {
  g.fakeFrame = Borders{top, left, bottom, right};
}
void SetPointer(int screenX, int screenY, uint32_t buttons) {
  g.pointerX = screenX;
  g.pointerY = screenY;
  g.buttons = buttons;
}
// Changes the record alone and sends no WM_SIZE; a test that wants the program to react must send
// one itself.
void SetClientSize(WinId win, int width, int height) {
  detail::WindowRec* rec = detail::FindWindow(win);
  if (!rec) return;
  rec->width = width;
  rec->height = height;
}
void FailNextCreateWindow() { g.failNextCreate = true; }
std::vector<std::string>& WindowLog() { return g.log; }
int CursorCount() { return g.cursorCount; }
}  // namespace test

}  // namespace plat
