// The window records shared by the window and message modules (not for the engine).
#pragma once
#include <cstdint>

#include "Platform/PlatMsg.h"

struct SDL_Window;
union SDL_Event;

namespace plat::detail {

struct WindowRec {
  WinId id = 0;
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  WndProc proc = nullptr;
  void* user = nullptr;
  bool doubleClicks = false;
  bool fullscreen = false;
  bool trackLeave = false;
  bool outside = false;    // the pointer is out of the client area (moves and buttons dropped)
  bool destroyed = false;  // hidden, waiting for its last ReleaseWindow
  int retained = 0;
  // The fake back end's state.
  int x = 0, y = 0, width = 0, height = 0;
  bool minimised = false;
};

WindowRec* FindWindow(WinId win);  // nullptr for unknown or destroyed windows
WindowRec* FindBySdlId(uint32_t sdlId);
WinId FirstWindow();  // 0 when none exists
// Handles the window events SDL has for this window at once, as Win32's sent messages.
void DeliverSentWindowEvents(WinId win);
// Removes every queued message for the window.
void DropQueuedMessages(WinId win);
// A request to end the program seen where no window's message could carry it (a dialog's own
// loop): the first window is asked to close once one stands.
void NoteQuitRequest();
// The SDL id of the window an event is for; 0 for an event of no window.
uint32_t EventWindowId(const SDL_Event& e);
// An event that a dialog's own loop took from SDL for one of the queue's windows, queued as the
// pump would have queued it (a request to end is kept as well); true when it was the window's
// close, which also asks the program to end.
bool QueueEvent(const SDL_Event& e);

}  // namespace plat::detail
