/*
 * Sets up a device over a recorder for each test and reads vertex words back out of its buffers.
 * The recorder goes in before the device is created and comes out after the device is deleted, so
 * it sees the device's whole life.
 */
#include "Tests/Support/DeviceFixture.h"
#include "Engine/Core/EngScreenSize.h"

namespace tess::test {

void RecordingDeviceTest::SetUp() {
  plat::gfx::test::UseRecording(&rec);
  EngDeviceDX9ForgetKeptSettings();
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  device = new EngDevice(host);
  ASSERT_TRUE(device->Create(1, 640, 480, 32, 60));
  // Drops what creation itself recorded, so a test starts from an empty record.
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

u32 RecordingDeviceTest::VertexWordAt(plat::gfx::VertexBuffer* buffer, u32 stride, u32 vertex,
                                      u32 offset) {
  void* data = nullptr;
  EXPECT_EQ(buffer->Lock(0, 0, &data, 0), plat::gfx::kOk);
  buffer->Unlock();
  u32 word = 0;
  // With stride 24, vertex 2 and offset 12 this reads bytes 60 to 63.
  if (data) memcpy(&word, static_cast<const u8*>(data) + size_t(vertex) * stride + offset, 4);
  return word;
}

u32 RecordingDeviceTest::VertexColour(const EngVertexBufferDX9& q, u32 vertex) {
  return VertexWord(q, vertex, EngVertexTypeGetInfo(i32(q.type))->colourOffset);
}

}  // namespace tess::test
