// The virtual-key codes the toolkit's kinds read.
#pragma once
#include "Engine/Core/EngTypes.h"

enum : i32 {
  MWIN_KEY_BACKSPACE = 8,
  MWIN_KEY_ENTER = 13,
  MWIN_KEY_SHIFT = 0x10,
  MWIN_KEY_CONTROL = 0x11,
  MWIN_KEY_ESCAPE = 27,
  MWIN_KEY_PAGE_UP = 33,
  MWIN_KEY_PAGE_DOWN = 34,
  MWIN_KEY_LEFT = 37,
  MWIN_KEY_UP = 38,
  MWIN_KEY_RIGHT = 39,
  MWIN_KEY_DOWN = 40,
  MWIN_KEY_DELETE = 46,
};

// The key-state table says the key is held.
bool MWinKeyHeld(i32 key);
