// The menus' share of the frame on the recording device, the program started into them: with
// the splash on the toolkit still ticks and draws over the splash, the screen's own tick waits
// until the splash is stopped; a new display size keeps the backdrop of what is up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "App/Program.h"
#include "App/ProgramScreens.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Texture/EngTextureDX9.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Engine/Window/EngWindow.h"
#include "Game/View/TessaronSound.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Screens/Players/UserScreens.h"
#include "Services/UserProfile.h"
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/OnFakeClock.h"
#include "Tests/Support/TestSupport.h"

namespace {

class SplashFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(TESS_PROGRAM_DIR), 0);
    setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
    plat::gfx::test::UseRecording(&rec_);
    EngDeviceDX9ForgetKeptSettings();
    device_ = new EngDevice(host_);
    ASSERT_TRUE(device_->Create(1, 640, 480, 32, 60));
    // Left by other tests of the process: the ticker's place and the profile it shows.
    main_control_test::Reset();
    UserProfile = UserProfileRecord{};
    ProgramSetHooks();
    UserScreensSetup();
    ASSERT_EQ(program_.PreDeviceInitCB(), 1);
    ASSERT_TRUE(program_.CreateGraphicsObjectsCB());
    ASSERT_EQ(program_.PostDeviceInitCB(), 1);
  }
  void TearDown() override {
    program_.DestroyGraphicsObjects();
    SoundRelease();  // the start-up step's sound goes as at the program's close
    delete device_;
    program_.Shutdown();
    EXPECT_EQ(rec_.liveObjects, 0);
    EXPECT_FALSE(SplashIsOn());
    plat::gfx::test::UseRecording(nullptr);
    EngDeviceDX9ForgetKeptSettings();
    unsetenv("XDG_DATA_HOME");
  }
  std::string StatsAfterFrames(i32 frames) {
    for (i32 i = 0; i < frames; ++i) {
      clock_.Advance(1.0 / 60);
      g_EngFrameTime = 1.0f / 60;  // what the frame loop measures
      ProgramScreensTick();
    }
    MWinButton* stats = MenuLayoutGetButton(&kMainLayout, "Stats");
    return stats && stats->HasText() ? stats->GetTextP() : "";
  }

  tess::test::OnFakeClock clock_;
  tess::test::TempDir home_;
  plat::gfx::Recorder rec_;
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
  Program program_;
};

TEST_F(SplashFrame, TheScreensTickWaitsWhileTheSplashIsOn) {
  ASSERT_EQ(ScreensGetCurrent(), g_ScreenUsers);
  ASSERT_TRUE(SplashIsOn());
  // The Main screen under a splash left on: its statistics ticker does not move.
  snprintf(UserProfile.name, sizeof UserProfile.name, "%s", "Ticker");
  ScreensGoto(g_ScreenMain);
  ASSERT_TRUE(SplashIsOn());
  const std::string first = StatsAfterFrames(1);
  EXPECT_EQ(StatsAfterFrames(600), first);
  rec_.Clear();
  ProgramScreensRender();
  ASSERT_FALSE(rec_.draws.empty());
  EXPECT_EQ(rec_.draws[0].texture, splash_test::Texture(0)->dx9->texture)
      << "the splash first, the toolkit over it";
  SplashStop();
  EXPECT_NE(StatsAfterFrames(600), first);
}

// The menus stand on black and the game on the player's colour, before a new display size (a
// mode change, a full-screen toggle) and after it.
TEST_F(SplashFrame, ANewDisplaySizeKeepsTheBackdropOfWhatIsUp) {
  SplashStop();
  UserProfile.backgroundColour[0] = 0.3f;
  UserProfile.backgroundColour[1] = 0.31f;
  UserProfile.backgroundColour[2] = 0.38f;
  struct Case {
    const char* name;
    void (*show)();
    const char* clear;
  };
  const Case cases[] = {
      {"the menus", [] {}, "Clear(3, 0xFF000000, 1)"},
      {"the game", [] { ScreensStop(); }, "Clear(3, 0xFF4C4F60, 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    program_.started = true;
    program_.DisplaySizeChanged();
    rec_.Clear();
    program_.Render();
    std::vector<std::string> clears;
    for (const std::string& call : rec_.calls)
      if (call.rfind("Clear(", 0) == 0) clears.push_back(call);
    EXPECT_EQ(clears, std::vector<std::string>{c.clear});
  }
}

}  // namespace
