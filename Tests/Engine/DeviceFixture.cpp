#include "Tests/Engine/DeviceFixture.h"

namespace tess::test {

FakeHost* FakeHost::current = nullptr;

void FakeHost::Install() {
  current = this;
  EngDeviceHost h{};
  h.graphicsType = [] { return i32(current->graphicsType); };
  h.windowHandle = [](EngWindow*) {
    if (current->sdlWindow) return current->sdlWindow;
    return current->hasWindowHandle ? reinterpret_cast<plat::gfx::WindowHandle>(&current->windowTag)
                                    : nullptr;
  };
  h.isWindowed = [] { return current->windowed; };
  h.clientRect = [](EngWindow*, i32* x, i32* y, i32* w, i32* hh) {
    *x = 0;
    *y = 0;
    *w = current->screenWidth;
    *hh = current->screenHeight;
    return true;
  };
  h.multisample = [](EngWindow*, i32* type, i32* quality) {
    *type = current->multisampleType;
    *quality = current->multisampleQuality;
  };
  h.setScreenGlobals = [](i8, i32 w, i32 hh, i32 bits, i32) {
    if (w > 0) current->screenWidth = w;
    if (hh > 0) current->screenHeight = hh;
    current->screenBits = bits;
  };
  h.requestDeviceRecreate = [](EngWindow*) { ++current->recreateRequests; };
  h.programExists = [] { return true; };
  h.gpuSyncMethod = [] { return i32(current->gpuSyncMethod); };
  h.setGpuSyncMethod = [](i32 m) { current->gpuSyncMethod = m; };
  h.gpuSyncFallback = [] { return current->gpuSyncFallback; };
  h.setUpTextureCursor = [](EngWindow*) {};
  h.messageBox = [](i32, const char* title, const char* text) {
    current->boxes.push_back(std::string(title) + "|" + text);
    return i32(1);
  };
  EngDeviceSetHost(&h);
}

void RecordingDeviceTest::SetUp() {
  plat::gfx::test::UseRecording(&rec);
  EngDeviceDX9ForgetKeptSettings();
  host.Install();
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  device = new EngDevice(FakeHost::Window());
  ASSERT_TRUE(device->Create(1, 640, 480, 32, 60));
  rec.Clear();
  log.Clear();
}

void RecordingDeviceTest::TearDown() {
  delete device;
  EXPECT_EQ(rec.liveObjects, 0);
  EngDeviceSetHost(nullptr);
  plat::gfx::test::UseRecording(nullptr);
  EngDeviceDX9ForgetKeptSettings();
}

bool RecordingDeviceTest::Recreate() {
  device->Release();
  rec.Clear();
  return device->Create(1, 640, 480, 32, 60);
}

}  // namespace tess::test
