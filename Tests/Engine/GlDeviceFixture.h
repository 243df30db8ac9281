// The graphics device on the GL implementation in a hidden SDL window of kW x kH pixels, with
// the stand-in host of the recording tests; skipped where there is no video or no GL.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Engine/Device/EngDevice.h"
#include "Engine/EngProgram.h"
#include "Engine/EngWindow.h"
#include "Tests/Engine/DeviceFixture.h"

namespace tess::test {

class GlDeviceTest : public ::testing::Test {
 protected:
  static constexpr int W = 64, H = 48;
  void SetUp() override;
  void TearDown() override;
  // The pixel at (x, y), y from the top, within 2 of the colour.
  void ExpectPixel(int x, int y, int r, int g, int b, const std::string& what);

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
