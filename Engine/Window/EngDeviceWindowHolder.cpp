/*
 * Joins an EngDevice to the main window by playing two roles. As holder it passes the window's
 * create, clear, sync and swap calls down to the device layer. As host it answers the device's
 * questions from the window, the screen globals and the program object. The program object may be
 * absent, so the host methods that read it test g_EngProgram first.
 */
#include "Engine/Window/EngDeviceWindowHolder.h"

#include <new>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Window/EngProgram.h"
#include "Platform/PlatWindow.h"

bool EngDeviceWindowHolder::Create(u8 windowed, u32 width, u32 height, i32 bitsPerPixel,
                                   u32 refreshRate) {
  return device.Create(windowed, width, height, bitsPerPixel, refreshRate);
}

void EngDeviceWindowHolder::Release() { device.Release(); }

bool EngDeviceWindowHolder::IsCreated() const { return device.created != 0; }

void EngDeviceWindowHolder::UpdateFullScreenViewport() { EngDeviceUpdateFullScreenViewport(); }

// The colour has to be set first, because the clear call takes none and uses the one last set.
void EngDeviceWindowHolder::ClearTargetAndDepth(f32 r, f32 g, f32 b) {
  EngDeviceSetClearColour(r, g, b);
  EngDeviceClearScreenAndZBuffer();
}

void EngDeviceWindowHolder::SyncWithGPU() { EngDeviceSyncWithGPU(); }

void EngDeviceWindowHolder::SwapBuffers() { EngDeviceSwapBuffers(); }

i32 EngDeviceWindowHolder::GraphicsType() const { return g_EngGraphicsType; }

plat::gfx::WindowHandle EngDeviceWindowHolder::WindowHandle() const {
  return plat::SdlWindowOf(window->systemWindow);
}

bool EngDeviceWindowHolder::IsWindowed() const { return g_EngScreenWindowed != 0; }

// The origin is reported as 0, 0, since only the size of the client area is asked for. On failure
// it returns false and leaves the four outputs untouched.
bool EngDeviceWindowHolder::ClientRect(i32* x, i32* y, i32* width, i32* height) const {
  int w = 0, h = 0;
  if (!plat::GetClientSize(window->systemWindow, &w, &h)) return false;
  *x = 0;
  *y = 0;
  *width = w;
  *height = h;
  return true;
}

// A type of zero or less means no multisampling, and then the quality setting is ignored too and
// both outputs stay 0.
void EngDeviceWindowHolder::Multisample(i32* type, i32* quality) const {
  *type = 0;
  *quality = 0;
  if (window->settings.multisampleType > 0) {
    *type = window->settings.multisampleType;
    *quality = window->settings.multisampleQuality;
  }
}

void EngDeviceWindowHolder::SetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                                             i32 refresh) {
  EngWindowSetScreenGlobals(windowed, width, height, bitsPerPixel, refresh);
}

void EngDeviceWindowHolder::RequestDeviceRecreate() { window->RequestDeviceRecreate(); }

bool EngDeviceWindowHolder::ProgramExists() const { return g_EngProgram != nullptr; }

// Without a program object the answer is -1, the same value the program stores when syncing is
// off.
i32 EngDeviceWindowHolder::GpuSyncMethod() const {
  return g_EngProgram ? g_EngProgram->GetGpuSyncMethod() : -1;
}

// A negative method switches syncing off. The fallback flag is passed back unchanged, because the
// program's setter overwrites both values.
void EngDeviceWindowHolder::SetGpuSyncMethod(i32 method) {
  if (g_EngProgram)
    g_EngProgram->SetGpuSyncMethod(method >= 0, method, g_EngProgram->tryOtherSyncMethod != 0);
}

bool EngDeviceWindowHolder::GpuSyncFallback() const {
  return g_EngProgram && g_EngProgram->tryOtherSyncMethod;
}

// Does nothing unless the texture cursor is on. The drawn sizes are worked out only after the
// image has loaded.
void EngDeviceWindowHolder::SetUpTextureCursor() {
  EngTextureCursor& c = window->cursor;
  if (!c.on) return;
  if (g_EngDeviceHooks.loadCursorImage(window)) {
    if (c.sizesInPixels) {
      c.drawnWidth = c.width;
      c.drawnHeight = c.height;
      c.drawnHotX = c.hotX;
      c.drawnHotY = c.hotY;
    } else {
      // Sizes not given in pixels are relative to a 640 x 480 screen. At 1280 x 960 both factors
      // are 2, so a 32 x 32 cursor with its hot spot at 4, 4 is drawn 64 x 64 with the hot spot at
      // 8, 8. Fractions are cut off.
      f32 sx = f32(g_EngMiscScreenWidth) / 640.0f, sy = f32(g_EngMiscScreenHeight) / 480.0f;
      c.drawnWidth = i32(f32(c.width) * sx);
      c.drawnHeight = i32(f32(c.height) * sy);
      c.drawnHotX = i32(f32(c.hotX) * sx);
      c.drawnHotY = i32(f32(c.hotY) * sy);
    }
    return;
  }
  DebugError("EngDeviceDX9::Create", "Could not create texture cursor <%s>", c.fileName);
  c.on = 0;
  // The window hid the system cursor for the texture one: it shows again.
  if (window->cursorShown) {
    window->HideCursor();
    window->ShowCursor();
  }
}

void EngDeviceWindowHolder::ReleaseTextureCursor() {
  g_EngDeviceHooks.releaseTextureCursor(window);
}

i32 EngDeviceWindowHolder::MessageBox(i32 type, const char* title, const char* text) {
  return EngMiscMessageBox(type, title, text);
}

// Gives null instead of throwing when memory runs out, so the result needs a test before use.
EngDeviceHolder* EngDeviceMakeWindowHolder(EngWindow* window) {
  return new (std::nothrow) EngDeviceWindowHolder(window);
}
