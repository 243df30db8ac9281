// The graphics device on the GL implementation in an SDL window (hidden, W x H pixels unless
// the test asks for another size or a shown window, which is what a real X server puts on
// screen), with the stand-in host of the recording tests; skipped where there is no video or
// no GL.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Engine/Device/EngDevice.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Tests/Support/DeviceFixture.h"

namespace tess::test {

class GlDeviceTest : public ::testing::Test {
 protected:
  static constexpr int W = 64, H = 48;
  explicit GlDeviceTest(int width = W, int height = H, bool shown = false)
      : width_(width), height_(height), shown_(shown) {}
  void SetUp() override;
  void TearDown() override;
  // The pixel at (x, y), y from the top, within 2 of the colour.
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

// The program object with its main window on the GL implementation, as the game starts it
// (the mode list first, then the window; the device is the test's to make). Everything goes
// when it does.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  // false, with nothing started, where there is no video or no GL.
  bool Start();
  EngWindow* MakeWindow(i32 width, i32 height, i32 samples);

  EngProgram* program = nullptr;

 private:
  bool glLoaded_ = false;
};

}  // namespace tess::test
