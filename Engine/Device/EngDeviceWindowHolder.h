// The graphics device as the main window holds it: the window's makeDevice hook makes one of
// these around an EngDevice. The program puts EngDeviceMakeWindowHolder in that slot at
// start-up (EngWindowSetHooks).
#pragma once
#include "Engine/Device/EngDevice.h"
#include "Engine/EngWindow.h"

class EngDeviceWindowHolder final : public EngDeviceHolder {
 public:
  explicit EngDeviceWindowHolder(EngWindow* window) : device(window) {}
  bool Create(u8 windowed, u32 width, u32 height, i32 bitsPerPixel, u32 refreshRate) override;
  void Release() override;
  bool IsCreated() const override;
  void UpdateFullScreenViewport() override;
  void ClearTargetAndDepth(f32 r, f32 g, f32 b) override;
  void SyncWithGPU() override;
  void SwapBuffers() override;

  EngDevice device;
};

EngDeviceHolder* EngDeviceMakeWindowHolder(EngWindow* window);
