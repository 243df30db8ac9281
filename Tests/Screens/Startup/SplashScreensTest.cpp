// The splash behind the player screens, on the recording device with the splash's pictures in
// the program's Data folder: the Users screen starts it in its hold, each button that leaves
// stops it, and it follows the device's graphics while it is on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Engine/Core/EngEncryption.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Draw/EngParticles.h"
#include "Engine/Texture/EngTexture.h"
#include "Engine/Window/EngScreen.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Screens/Players/UserScreens.h"
#include "Services/Users.h"
#include "Tests/Screens/ScreensFixture.h"
#include "Tests/Support/FakeHost.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/OnFakeClock.h"

namespace {

class SplashScreens : public tess::test::ScreensTest {
 protected:
  void SetUp() override {
    plat::gfx::test::UseRecording(&rec_);
    EngDeviceDX9ForgetKeptSettings();
    device_ = new EngDevice(host_);
    ASSERT_TRUE(device_->Create(1, 640, 480, 32, 60));
    ASSERT_TRUE(EngParticleSystemCreateGraphics());
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    cwd_ = cwd;
    ASSERT_EQ(mkdir(program_.file("Data").c_str(), 0700), 0);
    const std::string tga =
        tess::test::TgaBytes(tess::test::PatternImage(8, 8, false), 32, false, true);
    for (i32 n = 1200; n <= 1204; ++n)
      tess::test::WriteFile(program_.file("Data/" + std::to_string(n) + ".dat"), tga);
    ASSERT_EQ(chdir(program_.path().c_str()), 0);
    ScreensTest::SetUp();
  }
  void TearDown() override {
    ScreensTest::TearDown();
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    EngParticleSystemDestroyGraphics();
    delete device_;
    EXPECT_EQ(rec_.liveObjects, 0);
    plat::gfx::test::UseRecording(nullptr);
    EngDeviceDX9ForgetKeptSettings();
  }
  MWinButton* Users(const char* id) { return Button("Users", "MainWin", id); }
  bool PicturesLoaded() {
    for (i32 i = 0; i < 4; ++i)
      if (!splash_test::Texture(i)->IsCreated()) return false;
    return true;
  }

  tess::test::OnFakeClock clock_;
  tess::test::TempDir program_;
  plat::gfx::Recorder rec_;
  tess::test::FakeHost host_;
  EngDevice* device_ = nullptr;
  std::string cwd_;
};

// Shown at once, squared about (210, 115, 220, 240), and held however long the screen stays.
TEST_F(SplashScreens, TheUsersScreenHoldsItUntilAButtonLeaves) {
  SaveUser("Solo One", "Scotland");
  const struct {
    const char* button;
    i32* screen;
  } rows[] = {{"New", &g_ScreenUserNew}, {"Load", &g_ScreenUserLoad},
              {"Continue", &g_ScreenMain}, {"Exit", &g_ScreenUsers}};
  for (const auto& r : rows) {
    if (EngScreenIsStarted())
      ScreensGoto(g_ScreenUsers);
    else
      ScreensStart();
    ASSERT_TRUE(SplashIsOn()) << r.button;
    EXPECT_EQ(splash_test::State(), SPLASH_HOLD);
    EXPECT_EQ(splash_test::Alpha(), 1.0f);
    EXPECT_TRUE(PicturesLoaded());
    const f32* a = splash_test::Area();
    EXPECT_FLOAT_EQ(a[0], 200.0f);
    EXPECT_FLOAT_EQ(a[2], 240.0f);
    for (i32 i = 0; i < 600; ++i) {
      clock_.Advance(0.1);
      EXPECT_TRUE(SplashTick());
    }
    ClickButton(Users(r.button));
    EXPECT_FALSE(SplashIsOn()) << r.button;
    EXPECT_FALSE(splash_test::Texture(0)->IsCreated()) << r.button;
    EXPECT_EQ(ScreensGetCurrent(), *r.screen) << r.button;
  }
}

// A lost device takes the pictures while the screen stays; the device's return brings them back.
TEST_F(SplashScreens, ItFollowsTheGraphicsOfTheDevice) {
  ScreensStart();
  ASSERT_TRUE(SplashIsOn());
  UsersControlDestroyGraphics();
  EXPECT_TRUE(SplashIsOn());
  EXPECT_FALSE(splash_test::Texture(0)->IsCreated());
  EXPECT_TRUE(UsersControlCreateGraphics());
  EXPECT_TRUE(PicturesLoaded());
  // Back from UserNew, the Users screen starts it again.
  ClickButton(Users("New"));
  ASSERT_FALSE(SplashIsOn());
  ScreensGoBack();
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUsers);
  EXPECT_TRUE(SplashIsOn());
}

// A record that asks to continue at once is loaded by the screen's first tick, not from inside
// its start; the splash, whose frames would hold that tick back, is stopped for it.
TEST_F(SplashScreens, ContinueAtOnceWaitsForTheTick) {
  SaveUser("Quick", "Wales");
  ASSERT_TRUE(UserLoad("Quick", 0, nullptr));
  UserProfile.continueAtOnce = 1;
  UserProfileRecord record = UserProfile;
  u8 bytes[USER_PROFILE_SIZE];
  UserProfileToBytes(&record, bytes);
  // Written past the program's own save, which always writes the byte as 0.
  ASSERT_TRUE(UserMakeFilename("Quick"));
  {
    EngFile file;
    ASSERT_TRUE(file.CreateForWriting(UserGetFilename(), false));
    ASSERT_TRUE(EngEncryptionEncryptAndWriteToOpenFile(&file, bytes, USER_PROFILE_SIZE));
  }
  UserProfile = UserProfileRecord{};
  UserLoad("", 1, nullptr);
  ScreensSetCurrentAndStart(g_ScreenUsers);
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenUsers);
  EXPECT_FALSE(Users("New")->shown);
  EXPECT_FALSE(Users("Exit")->shown);
  EXPECT_FALSE(SplashTick()) << "the splash does not hold the screen's tick back";
  ScreensTick();
  EXPECT_EQ(ScreensGetCurrent(), g_ScreenMain);
  EXPECT_STREQ(UserProfile.name, "Quick");
}

}  // namespace
