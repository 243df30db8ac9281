// The lobby panel on the GL device over the Network screen as the game builds it: the skin,
// the UI font as "Main", the panel's atlas and the flags from the built Data folder, the panel
// set up with the screen's three buttons.
#pragma once
#include <string>

#include "Engine/Font/EngFont.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"
#include "Tests/Support/GlDeviceFixture.h"

namespace tess::test {

class LobbyPanelGl : public GlDeviceTest {
 protected:
  LobbyPanelGl() : GlDeviceTest(640, 480) {}
  void SetUp() override;
  void TearDown() override;
  // One frame: the toolkit, then the panel's drawing; the pixels read back (and written to
  // TESSARON_SCREENSHOT_FILE when it is set).
  std::string Frame(void (*panel)());
  // The number of different colours in a rectangle (every second pixel).
  static i32 Distinct(const std::string& pixels, const MpscRect& r);

  EngFont font_;
  MWin* mw_ = nullptr;
  MpSystemControlSettings settings_{};
};

}  // namespace tess::test
