// A stand-in host for the graphics device: it records what the device asks of it (boxes,
// re-creation requests, the synchronisation method) and answers from its fields. Needs no
// test framework, so the benchmarks use it too.
#pragma once
#include <string>
#include <vector>

#include "Engine/Device/EngDeviceHost.h"
#include "Platform/Gfx/GfxTypes.h"

namespace tess::test {

// A hidden window of SDL's offscreen driver, made when first asked for: the recording device
// needs a real handle but never draws into it.
class OffscreenWindow {
 public:
  OffscreenWindow() = default;
  ~OffscreenWindow();
  OffscreenWindow(const OffscreenWindow&) = delete;
  OffscreenWindow& operator=(const OffscreenWindow&) = delete;
  plat::gfx::WindowHandle Handle();

 private:
  plat::gfx::WindowHandle window_ = nullptr;
  bool videoUp_ = false;
};

class FakeHost : public EngDeviceHost {
 public:
  std::vector<std::string> boxes;  // "title|text"
  int recreateRequests = 0;
  int graphicsType = 1;
  bool windowed = true;
  int multisampleType = 0;
  int multisampleQuality = 0;
  int gpuSyncMethod = -1;
  bool gpuSyncFallback = false;
  bool hasWindowHandle = true;
  plat::gfx::WindowHandle sdlWindow = nullptr;  // a real window to draw into, when set
  int screenWidth = 640;
  int screenHeight = 480;
  int screenBits = 0;

  // The host of the device's free functions before a device exists (a device made with this
  // host installs it too).
  void Install() { EngDeviceSetActiveHost(this); }

  i32 GraphicsType() const override { return graphicsType; }
  plat::gfx::WindowHandle WindowHandle() const override;
  bool IsWindowed() const override { return windowed; }
  bool ClientRect(i32* x, i32* y, i32* width, i32* height) const override;
  void Multisample(i32* type, i32* quality) const override;
  void SetScreenGlobals(i8 windowed, i32 width, i32 height, i32 bitsPerPixel,
                        i32 refresh) override;
  void RequestDeviceRecreate() override { ++recreateRequests; }
  bool ProgramExists() const override { return true; }
  i32 GpuSyncMethod() const override { return gpuSyncMethod; }
  void SetGpuSyncMethod(i32 method) override { gpuSyncMethod = method; }
  bool GpuSyncFallback() const override { return gpuSyncFallback; }
  void SetUpTextureCursor() override {}
  void ReleaseTextureCursor() override {}
  i32 MessageBox(i32 type, const char* title, const char* text) override;

 private:
  mutable OffscreenWindow window_;
};

}  // namespace tess::test
