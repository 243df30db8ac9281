// Top-level windows over SDL2: creation, style (windowed or full screen), minimise and
// restore, rectangles, title, the desktop work area, the cursor's display count, pointer
// position and warp, and the real button states. A fake back end serves the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PlatMsg.h"

struct SDL_Window;

namespace plat {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowDesc {
  const char* title = "";  // in the fonts' code page, as every text of the program
  int x = 0, y = 0;           // outer top-left corner (windowed)
  int width = 0, height = 0;  // client size (windowed) or screen size (full screen)
  bool fullscreen = false;
  bool doubleClicks = false;
  int msaaSamples = 0;
  bool openGl = true;
};

// Messages the creation itself causes get default handling. 0 on failure, also when the
// display cannot take the full-screen mode (the closest it offers to the size asked). A
// full-screen window covers the mode whether or not a window manager places it.
WinId CreateWindow(const WindowDesc& desc, WndProc proc, void* user);
// Sends WM_DESTROY inside the call, then destroys the window. A window kept by RetainWindow
// (a GL context made on it) is only hidden until the last ReleaseWindow.
void DestroyWindow(WinId win);
bool WindowExists(WinId win);
void RetainWindow(WinId win);
void ReleaseWindow(WinId win);
SDL_Window* SdlWindowOf(WinId win);

// Style change; the size and activation messages it causes arrive inside the call.
bool SetWindowFullscreen(WinId win, bool fullscreen, int width, int height);
void MinimiseWindow(WinId win);
void RestoreWindow(WinId win);
bool GetClientSize(WinId win, int* width, int* height);
// The outer rectangle in the same convention that CreateWindow takes its position in.
bool GetOuterRect(WinId win, Rect* rect);
// The client size grown by the frame that windows get.
void AdjustWindowRect(int* width, int* height, bool fullscreen);
void SetTitle(WinId win, const char* title);  // title in the fonts' code page

// The desktop without the task bar; DesktopRect when it cannot be read.
bool WorkArea(Rect* rect);
bool DesktopRect(Rect* rect);

// Win32's cursor display counter: shown while the count is 0 or more; returns the new count.
int ShowCursor(bool show);
// Pointer position relative to the window's client area (win 0: the screen).
bool CursorPos(WinId win, int* x, int* y);
bool SetCursorPos(WinId win, int x, int y);
enum : uint32_t { kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };
uint32_t GlobalButtons();

namespace test {
// While on, windows are records without SDL: the tests script sizes, work area and pointer.
void UseFakeWindows(bool on);
bool FakeWindows();
void SetWorkArea(const Rect& rect);
// The frame (title bar and borders) that windowed fake windows get around their client area.
void SetFrame(int top, int left, int bottom, int right);
void SetPointer(int screenX, int screenY, uint32_t buttons);
// The client size the fake window reports from now on (a user's resize).
void SetClientSize(WinId win, int width, int height);
void FailNextCreateWindow();
// What the fake windows were asked to do, one line each ("create 1024x768 windowed", ...).
std::vector<std::string>& WindowLog();
int CursorCount();
}  // namespace test

}  // namespace plat
