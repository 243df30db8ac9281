// A graphics device on the recording implementation, with the stand-in host of FakeHost.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Device/EngVertexBufferDX9.h"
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

  // The four bytes at offset of vertex number vertex in a triangle list's or a quad's buffer,
  // as a word or a float, and a quad vertex's colour word.
  template <class Buffer>
  static u32 VertexWord(const Buffer& b, u32 vertex, u32 offset) {
    return VertexWordAt(b.vertexBuffer, b.stride, vertex, offset);
  }
  template <class Buffer>
  static f32 VertexFloat(const Buffer& b, u32 vertex, u32 offset) {
    const u32 word = VertexWord(b, vertex, offset);
    f32 f;
    memcpy(&f, &word, sizeof f);
    return f;
  }
  static u32 VertexColour(const EngVertexBufferDX9& q, u32 vertex);

  plat::gfx::Recorder rec;
  FakeHost host;
  LogCapture log;
  EngDevice* device = nullptr;

 private:
  static u32 VertexWordAt(plat::gfx::VertexBuffer* buffer, u32 stride, u32 vertex, u32 offset);
};

}  // namespace tess::test
