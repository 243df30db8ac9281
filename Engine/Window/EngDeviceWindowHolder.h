// The graphics device as the main window holds it, and the device's host for that window: the
// window's makeDevice hook makes one of these around an EngDevice. The program puts
// EngDeviceMakeWindowHolder in that slot at start-up (EngWindowSetHooks).
#pragma once
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/EngWindow.h"

class EngDeviceWindowHolder : public EngDeviceHolder, public EngDeviceHost {
 public:
  explicit EngDeviceWindowHolder(EngWindow* windowIn) : window(windowIn), device(*this) {}

  // The holder.
  bool Create(u8 windowed, u32 width, u32 height, i32 bitsPerPixel, u32 refreshRate) override;
  void Release() override;
  bool IsCreated() const override;
  void UpdateFullScreenViewport() override;
  void ClearTargetAndDepth(f32 r, f32 g, f32 b) override;
  void SyncWithGPU() override;
  void SwapBuffers() override;

  // The host: the window and the program object.
  i32 GraphicsType() const override;
  plat::gfx::WindowHandle WindowHandle() const override;
  bool IsWindowed() const override;
  bool ClientRect(i32* x, i32* y, i32* width, i32* height) const override;
  void Multisample(i32* type, i32* quality) const override;
  void SetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                        i32 refresh) override;
  void RequestDeviceRecreate() override;
  bool ProgramExists() const override;
  i32 GpuSyncMethod() const override;
  void SetGpuSyncMethod(i32 method) override;
  bool GpuSyncFallback() const override;
  // The image loaded (through the device's hooks), its drawn size and hot spot in pixels;
  // when it cannot be loaded the system cursor takes over.
  void SetUpTextureCursor() override;
  void ReleaseTextureCursor() override;
  i32 MessageBox(i32 type, const char* title, const char* text) override;

  EngWindow* window;
  EngDevice device;
};

EngDeviceHolder* EngDeviceMakeWindowHolder(EngWindow* window);
