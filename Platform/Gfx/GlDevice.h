// The GL implementation's device, made by its system object (inside the graphics layer only).
#pragma once
#include "Platform/Gfx/Gfx.h"

namespace plat::gfx::gl {

// The largest texture side the GL devices report and take.
constexpr uint32_t kMaxTextureSize = 8192;

// Makes a GL context on the window for the present parameters; fills in the back-buffer size
// the window really has. Failures: kErrOutOfVideoMemory when multisampling cannot be had,
// kErrNotAvailable otherwise.
Result CreateDevice(uint32_t adapter, WindowHandle window, PresentParameters* params, Device** out);

// The GL device gathers draws and sends them when the frame is ended, presented or fenced;
// this sends them at once, for a reader of GL's own pixels (the tests' pixel checks). Nothing
// for a device of another implementation.
void FlushToGl(Device* device);

// The pixels the GL device's last presentation drew (from the top left, the right and bottom
// edges excluded): the whole window, the part a frame changed, or nothing when the frame was
// on the screen already. Nothing for a device of another implementation.
Rect PresentedPart(Device* device);

}  // namespace plat::gfx::gl
