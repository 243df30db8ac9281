// What the graphics device needs from the window and the program that own it. An entry
// left empty goes to the main window (EngWindow) and the program object; a test fills the
// entries its stand-in window answers.
#pragma once
#include "Engine/EngTypes.h"
#include "Platform/Gfx/GfxTypes.h"

class EngWindow;

struct EngDeviceHost {
  i32 (*graphicsType)();
  // The system window the device draws into.
  plat::gfx::WindowHandle (*windowHandle)(EngWindow* window);
  // The program-wide windowed flag.
  bool (*isWindowed)();
  // The client rectangle of the window in windowed mode; false when there is none.
  bool (*clientRect)(EngWindow* window, i32* x, i32* y, i32* width, i32* height);
  void (*multisample)(EngWindow* window, i32* type, i32* quality);
  void (*setScreenGlobals)(i8 windowed, i32 width, i32 height, i32 bitsPerPixel, i32 refresh);
  void (*requestDeviceRecreate)(EngWindow* window);
  // The program's synchronisation settings; programExists false skips the synchronisation.
  bool (*programExists)();
  i32 (*gpuSyncMethod)();
  void (*setGpuSyncMethod)(i32 method);
  bool (*gpuSyncFallback)();
  // Sets the window's texture cursor up after each creation (empty: the window's own
  // cursor record, through the cursor image loader below).
  void (*setUpTextureCursor)(EngWindow* window);
  // Loads the cursor's image into the window's cursor texture; false when it cannot.
  bool (*loadCursorImage)(EngWindow* window);
  // Releases the cursor texture and the screen-dimming quad with the device.
  void (*releaseTextureCursor)(EngWindow* window);
  void (*releaseDimQuad)();
  // Shows a box; answers the button pressed.
  i32 (*messageBox)(i32 type, const char* title, const char* text);
};

// Replaces the table (nullptr empties it, except for the graphics-object entries below).
void EngDeviceSetHost(const EngDeviceHost* host);
// The texture module's and the dimming module's entries.
void EngDeviceSetGraphicsObjectHooks(bool (*loadCursorImage)(EngWindow* window),
                                     void (*releaseTextureCursor)(EngWindow* window),
                                     void (*releaseDimQuad)());
const EngDeviceHost& EngDeviceGetHost();

// The entries, or the main window's and the program's answers.
i32 EngDeviceHostGraphicsType();
plat::gfx::WindowHandle EngDeviceHostWindowHandle(EngWindow* window);
bool EngDeviceHostIsWindowed();
bool EngDeviceHostClientRect(EngWindow* window, i32* x, i32* y, i32* width, i32* height);
void EngDeviceHostMultisample(EngWindow* window, i32* type, i32* quality);
void EngDeviceHostSetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                                   i32 refresh);
void EngDeviceHostRequestDeviceRecreate(EngWindow* window);
bool EngDeviceHostProgramExists();
i32 EngDeviceHostGpuSyncMethod();
void EngDeviceHostSetGpuSyncMethod(i32 method);
bool EngDeviceHostGpuSyncFallback();
void EngDeviceHostSetUpTextureCursor(EngWindow* window);
bool EngDeviceHostLoadCursorImage(EngWindow* window);
void EngDeviceHostReleaseTextureCursor(EngWindow* window);
void EngDeviceHostReleaseDimQuad();
i32 EngDeviceHostMessageBox(i32 type, const char* title, const char* text);
