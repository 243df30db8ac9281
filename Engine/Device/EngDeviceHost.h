// What the graphics device needs from the window and the program that own it. The main
// window's holder (EngDeviceWindowHolder) is the program's host; tests give the device a fake
// host of their own. The device keeps the host it was made with.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Platform/Gfx/GfxTypes.h"

class EngWindow;

class EngDeviceHost {
 public:
  virtual ~EngDeviceHost() = default;
  virtual i32 GraphicsType() const = 0;
  // The system window the device draws into (nullptr: none).
  virtual plat::gfx::WindowHandle WindowHandle() const = 0;
  // The program-wide windowed flag.
  virtual bool IsWindowed() const = 0;
  // The client rectangle of the window in windowed mode; false when there is none.
  virtual bool ClientRect(i32* x, i32* y, i32* width, i32* height) const = 0;
  virtual void Multisample(i32* type, i32* quality) const = 0;
  virtual void SetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                                i32 refresh) = 0;
  virtual void RequestDeviceRecreate() = 0;
  // The program's synchronisation settings; false skips the synchronisation.
  virtual bool ProgramExists() const = 0;
  virtual i32 GpuSyncMethod() const = 0;
  virtual void SetGpuSyncMethod(i32 method) = 0;
  virtual bool GpuSyncFallback() const = 0;
  // The window's texture cursor: set up after each creation, released with the device.
  virtual void SetUpTextureCursor() = 0;
  virtual void ReleaseTextureCursor() = 0;
  // Shows a box; answers the button pressed.
  virtual i32 MessageBox(i32 type, const char* title, const char* text) = 0;
};

// The graphics objects of the modules above the device that live and die with it: the
// cursor's texture (the texture module) and the screen-dimming quad (the dimming module).
// Each slot starts at its empty answer: no image loads, nothing is released.
struct EngDeviceHooks {
  // Loads the cursor's image into the window's cursor texture; false when it cannot.
  bool (*loadCursorImage)(EngWindow* window) = [](EngWindow*) { return false; };
  void (*releaseTextureCursor)(EngWindow* window) = [](EngWindow*) {};
  void (*releaseDimQuad)() = [] {};
};
// Replaces the device's table with a copy of hooks; nullptr restores the empty answers.
void EngDeviceSetHooks(const EngDeviceHooks* hooks);
extern const EngDeviceHooks& g_EngDeviceHooks;

// The host of the device that exists (nullptr while none does); a device installs its host
// while it lives.
EngDeviceHost* EngDeviceActiveHost();
void EngDeviceSetActiveHost(EngDeviceHost* host);
// The program's graphics type: 0 none, 1 the Direct3D 9 layer (the only back end). The program
// object and the main window set it; the device and what draws on it read it.
extern i32 g_EngGraphicsType;
// The active host's graphics type, else the program's.
i32 EngDeviceGraphicsType();
// A box of the device's free functions (the enumeration, the settings search, the platform's
// graphics start-up): through the device's host, or the program's own box while none exists.
i32 EngDeviceMessageBox(i32 type, const char* title, const char* text);
