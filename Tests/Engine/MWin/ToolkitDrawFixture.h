// The toolkit with the game's UI font as "Main", on the two devices its drawing is tested on;
// what a test draws on it is its own.
#pragma once
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinWindow.h"
#include "Tests/Support/DeviceFixture.h"
#include "Tests/Support/GlDeviceFixture.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {

inline constexpr int GlToolkitScreenW = 640, GlToolkitScreenH = 480;

// On the recording device, with one 64 x 64 picture as the texture "Skin" (missing characters
// not logged); the test adds its looks and its window.
class RecordingToolkitTest : public RecordingDeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Quads drawn by one render, each glyph of a text counted as one.
  int Rendered();

  TempDir dir;
  EngFont font;
  MWin* mw = nullptr;
  MWinWindow* window = nullptr;
};

// On the GL device at 640 x 480, hidden or shown on a real X server, with the background mode
// the screens use.
class GlToolkitTest : public GlDeviceTest {
 protected:
  static constexpr int kScreenW = GlToolkitScreenW, kScreenH = GlToolkitScreenH;
  explicit GlToolkitTest(bool shown) : GlDeviceTest(kScreenW, kScreenH, shown) {}
  // Derived set-ups go on only when this one neither skipped nor failed.
  void SetUp() override;
  void TearDown() override;
  bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

  EngFont font_;
  MWin* mw_ = nullptr;
};

}  // namespace tess::test
