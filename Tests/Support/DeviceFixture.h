// A graphics device on the recording implementation, with the stand-in host of FakeHost.
#pragma once
#include <gtest/gtest.h>

#include "Engine/Core/EngMisc.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {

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
