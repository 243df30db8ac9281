// SDL keys as Windows virtual-key codes.
#pragma once
#include <cstdint>

namespace plat {

// The virtual-key code for an SDL scancode and key code; 0 for keys Windows has no code for.
// Left and right Shift, Ctrl and Alt give the generic codes, as key messages carry them.
uint32_t VirtualKeyFromSdl(int scancode, int keycode);

}  // namespace plat
