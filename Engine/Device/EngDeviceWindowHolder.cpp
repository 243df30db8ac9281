/*
 * Adapts the window's device interface to the engine: creation, release and the created test go to
 * the held device, while viewport, clear, sync and swap go to free functions that take no device.
 */
#include "Engine/Device/EngDeviceWindowHolder.h"

#include <new>

bool EngDeviceWindowHolder::Create(u8 windowed, u32 width, u32 height, i32 bitsPerPixel,
                                   u32 refreshRate) {
  return device.Create(windowed, width, height, bitsPerPixel, refreshRate);
}

void EngDeviceWindowHolder::Release() { device.Release(); }

bool EngDeviceWindowHolder::IsCreated() const { return device.created != 0; }

void EngDeviceWindowHolder::UpdateFullScreenViewport() { EngDeviceUpdateFullScreenViewport(); }

void EngDeviceWindowHolder::ClearTargetAndDepth(f32 r, f32 g, f32 b) {
  EngDeviceSetClearColour(r, g, b);
  EngDeviceClearScreenAndZBuffer();
}

void EngDeviceWindowHolder::SyncWithGPU() { EngDeviceSyncWithGPU(); }

void EngDeviceWindowHolder::SwapBuffers() { EngDeviceSwapBuffers(); }

// Returns null when memory runs out, since the allocation does not throw.
EngDeviceHolder* EngDeviceMakeWindowHolder(EngWindow* window) {
  return new (std::nothrow) EngDeviceWindowHolder(window);
}
