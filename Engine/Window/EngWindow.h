// The main window: the program's one top-level window and the owner of its graphics device.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Engine/Texture/EngTexture.h"
#include "Platform/PlatMsg.h"

class EngProgram;
class EngWindow;

struct EngWindowSettings {
  i32 x = -1;  // windowed position; used only when x and y are both >= 0, else centred
  i32 y = -1;
  i32 width = 1024;  // client width (windowed) or screen width (full screen)
  i32 height = 768;
  i32 bitsPerPixel = 32;
  u8 windowed = 1;
  i32 refreshRate = 60;
  i32 reserved = 0;
  i32 multisampleType = 0;
  i32 multisampleQuality = 0;
  u8 doubleClicks = 0;
  i32 cursorId = 0;
  char className[256] = "EngineClass";
};

// The graphics device as the window holds it. The device module supplies the real one
// through the window's hooks (EngWindowSetHooks); tests plug in their own.
class EngDeviceHolder {
 public:
  virtual ~EngDeviceHolder() = default;
  virtual bool Create(u8 windowed, u32 width, u32 height, i32 bitsPerPixel, u32 refreshRate) = 0;
  virtual void Release() = 0;  // the device goes, the holder stays
  virtual bool IsCreated() const = 0;
  virtual void UpdateFullScreenViewport() = 0;
  // The plain EngProgram::Render: clear target and depth with this colour.
  virtual void ClearTargetAndDepth(f32 r, f32 g, f32 b) = 0;
  virtual void SyncWithGPU() = 0;
  virtual void SwapBuffers() = 0;
};
// What the window asks of the modules above it. The empty answer makes no device (the window
// logs that it could not make one).
struct EngWindowHooks {
  EngDeviceHolder* (*makeDevice)(EngWindow* window) = [](EngWindow*) -> EngDeviceHolder* {
    return nullptr;
  };
};
// Replaces the window's table with a copy of hooks; nullptr restores the empty answer.
void EngWindowSetHooks(const EngWindowHooks* hooks);

// The drawn mouse cursor. Its image is loaded with each device creation.
struct EngTextureCursor {
  u8 on = 0;
  char fileName[128] = {};
  u8 fileType = 0;
  u8 alphaType = 0;
  i32 width = 0;
  i32 height = 0;
  u8 sizesInPixels = 0;
  i32 drawnWidth = 0;
  i32 drawnHeight = 0;
  EngTexture texture;
  i32 pointerX = 0;  // the pointer's last position inside the client area, pixels
  i32 pointerY = 0;
  u8 outside = 0;
  i32 hotX = 0;
  i32 hotY = 0;
  i32 drawnHotX = 0;
  i32 drawnHotY = 0;
};

class EngWindow {
 public:
  EngWindow(EngProgram* program, const char* title);
  ~EngWindow();
  EngWindow(const EngWindow&) = delete;
  EngWindow& operator=(const EngWindow&) = delete;

  i8 Create(const EngWindowSettings* settings);
  bool CreateGraphicsDevice();
  bool DoCreateGraphicsDevice();
  void DestroyGraphicsObjects();
  void DestroyGraphicsDevice();
  void DestroyDeviceAndWindow();
  void RequestDeviceRecreate();
  void DoFrameStep();
  bool DoRecreateDevice(i32 graphicsType);
  bool RecreateDevice();
  bool PrepareMode(i8 windowed, i32 width, i32 height, i32 bitsPerPixel, i32 refreshRate,
                   bool styleOnly);
  void MinimiseIfFullScreen(i8 windowed);
  void ClientSizeChanged(i32 width, i32 height);
  bool ToggleFullscreenMode();
  void GotActiveMsg(u8 active);

  i32 PumpMessage();
  void SetTitle(const char* title);
  void SetCursorPos(i32 x, i32 y);
  void SetCursorPosRatioed(f32 x, f32 y);
  void GetCursorPos(i32* x, i32* y);
  void ShowCursor();
  void HideCursor();
  bool GetWindowPos(i32* x, i32* y);
  // A created device exists in the holder.
  bool HasDevice() const;
  // The system window is there to act on: created, and neither closed by the user nor
  // destroyed since.
  bool HasSystemWindow() const;

  EngProgram* program;
  char title[255];
  u8 active = 1;
  u8 recreatingDevice = 0;
  u8 recreateRequested = 0;
  u8 changingMode = 0;
  u8 cursorShown = 1;
  EngDeviceHolder* device = nullptr;
  u32 style = 0;
  plat::WinId systemWindow = 0;
  u8 maximised = 0;
  u8 minimised = 0;
  u8 mouseOutside = 1;
  i32 lastPolledX = 0;
  i32 lastPolledY = 0;
  u8 leftButtonWhenLeaving = 0;
  u8 leftReleasedOutside = 0;
  u8 savedPositionValid = 0;
  i32 savedX = 0;
  i32 savedY = 0;
  // Set when the system window is created, cleared when the window object destroys it; a
  // close by the user clears only the handle, so the waits still see the quit message.
  u8 systemWindowExists = 0;
  EngWindowSettings settings;
  EngTextureCursor cursor;

 private:
  bool CreateSystemWindow(EngWindowSettings s);
  // The system window for the settings, of their style; 0 when it cannot be made.
  plat::WinId OpenSystemWindow(const EngWindowSettings& s);
  void ReleaseDevice();  // at most once per creation
  plat::WinId deviceWindow_ = 0;
};

constexpr u32 kEngStyleWindowed = 0x10CF0000u;    // overlapped window, visible
constexpr u32 kEngStyleFullScreen = 0x90000000u;  // pop-up, visible

// The settings the entry point creates the main window with; the start-up settings fill them.
extern EngWindowSettings g_EngWindowDefaultSettings;

// The main window (nullptr while none exists).
extern EngWindow* g_EngMainWindow;

// Program-wide screen values beside the size and ratios of Engine/Core/EngScreenSize.h.
extern u8 g_EngScreenWindowed;
extern i32 g_EngScreenBitsPerPixel;
extern i32 g_EngScreenRefreshRate;
extern i32 g_EngScreenMultisampleType;
extern i32 g_EngScreenMultisampleQuality;
extern i32 g_EngScreenReserved;

void EngWindowSetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                               i32 refreshRate);
void EngWindowReapplyScreenGlobals();
