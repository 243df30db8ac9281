#include "Tests/Support/DeviceFixture.h"

namespace tess::test {

void RecordingDeviceTest::SetUp() {
  plat::gfx::test::UseRecording(&rec);
  EngDeviceDX9ForgetKeptSettings();
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  device = new EngDevice(host);
  ASSERT_TRUE(device->Create(1, 640, 480, 32, 60));
  rec.Clear();
  log.Clear();
}

void RecordingDeviceTest::TearDown() {
  delete device;
  EXPECT_EQ(rec.liveObjects, 0);
  plat::gfx::test::UseRecording(nullptr);
  EngDeviceDX9ForgetKeptSettings();
}

bool RecordingDeviceTest::Recreate() {
  device->Release();
  rec.Clear();
  return device->Create(1, 640, 480, 32, 60);
}

}  // namespace tess::test
