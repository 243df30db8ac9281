// The window procedure: Win32-shaped messages become the engine's seven input events, the
// key-state table follows the keys and buttons, and the drawn mouse cursor is set up here.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Platform/PlatMsg.h"

class EngWindow;

enum EngInputEvent : i32 {
  EIE_MOUSE_MOVE = 1,          // a x, b y (client pixels)
  EIE_MOUSE_BUTTON = 2,        // a button 0 left 1 right 2 middle, b 1 down 0 up
  EIE_MOUSE_DOUBLE_CLICK = 3,  // a 0 (left), b 0
  EIE_MOUSE_WHEEL = 4,         // a notches x scroll lines, b 2
  EIE_KEY_DOWN = 5,            // a virtual-key code
  EIE_KEY_UP = 6,
  EIE_CHAR = 7,  // a character code (8-bit code page)
};

// Indexed by virtual-key code: 2 while down, 0 when up. Readers test for a value above 1.
extern u8 EngKeyStateTable[256];

int64_t ComDxWinWndProc(void* user, const plat::Msg& msg);
int64_t ComDxWinWindowProc(EngWindow* window, const plat::Msg& msg);
i32 ComDxWinDoPumpMessage();  // 1 none waiting, 0 quit, 2 dispatched
i32 ComDxWinPumpMessage();    // -1 quit, 0 none, 1 dispatched
void ComDxWinPollMouse(EngWindow* window);
bool ComDxWinSetupTextureCursor(EngWindow* window, const char* file, u8 fileType, u8 alphaType,
                                i32 width, i32 height, u8 sizesInPixels, i32 hotX, i32 hotY);
void ComDxWinSetTextureCursorOutside(EngWindow* window, u8 outside);
void ComDxWinDrawTextureCursor(EngWindow* window);
// The cursor image's life with the device: loaded into the window's cursor texture at each
// creation (false when it cannot be), released with the device.
bool ComDxWinLoadTextureCursorImage(EngWindow* window);
void ComDxWinReleaseTextureCursorImage(EngWindow* window);
