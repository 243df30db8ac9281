// A graphics device on the recording implementation, with a stand-in window that records
// what the device asks of it (boxes, re-creation requests, the synchronisation method).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/EngMisc.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {

struct FakeHost {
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

  static FakeHost* current;
  static EngWindow* Window() { return reinterpret_cast<EngWindow*>(&current->windowTag); }
  char windowTag = 0;

  void Install();
};

class RecordingDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes the device again as the window does after a lost device.
  bool Recreate();
  EngDeviceDX9* Back() { return g_EngDeviceDX9; }

  plat::gfx::Recorder rec;
  FakeHost host;
  LogCapture log;
  EngDevice* device = nullptr;
};

}  // namespace tess::test
