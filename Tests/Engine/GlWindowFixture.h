// A graphics device on the GL implementation in a hidden SDL window of a given size (under
// the offscreen driver in the test runs), read back pixel by pixel. Skips when the machine
// has no video or no GL.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Engine/Device/EngDevice.h"
#include "Tests/Engine/DeviceFixture.h"

struct SDL_Window;

namespace tess::test {

class GlWindowDeviceTest : public ::testing::Test {
 protected:
  // A shown window is what a real X server puts on screen.
  GlWindowDeviceTest(int width, int height, bool shown = false)
      : width_(width), height_(height), shown_(shown) {}
  void SetUp() override;
  void TearDown() override;
  // The pixel at (x, y) from the top-left corner of the back buffer, within 2 per channel.
  void ExpectPixel(int x, int y, int r, int g, int b, const std::string& what);
  // The back buffer's rows from the top, 4 bytes (RGBA) a pixel.
  std::string ReadPixels();

  int width_;
  int height_;
  bool shown_;
  bool videoUp_ = false;
  bool glLoaded_ = false;
  SDL_Window* window_ = nullptr;
  FakeHost host_;
  EngDevice* device_ = nullptr;
};

}  // namespace tess::test
