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

}  // namespace plat::gfx::gl
