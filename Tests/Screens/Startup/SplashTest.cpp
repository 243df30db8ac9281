// The splash on the recording device and the settable clock: its set-up checks, the fade, hold
// and fade-out times, the four-picture layout, what one frame draws, the effect made again when
// it dies out, and the textures released with the device and at the stop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Core/EngScreenSize.h"
#include "Engine/Draw/EngParticles.h"
#include "Engine/Texture/EngTexture.h"
#include "Engine/Texture/EngTextureDX9.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Screens/Startup/Splash.h"
#include "Tests/Support/DeviceFixture.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/OnFakeClock.h"

namespace {
using tess::test::TempDir;

// The hold callback is a plain function pointer, so its lambda cannot capture; what the callbacks
// count or read lives at namespace scope, and SetUp resets it for each test.
i32 g_doneCalls = 0;
bool g_endHold = false;

// Runs the splash on the recording device with picture files of its own. A test calls SetUpFour,
// then SplashStart, and moves time with TickFor; it then reads the splash's state through
// splash_test and the frame's draws through rec.
class Splash : public tess::test::RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    g_doneCalls = 0;
    g_endHold = false;
    // The same step that TickFor gives the clock, so what grows by the frame time and what follows
    // the clock stay together.
    g_EngFrameTime = 1.0f / 60.0f;
    ASSERT_TRUE(EngParticleSystemCreateGraphics());
    const std::string tga = tess::test::TgaBytes(tess::test::PatternImage(8, 8, false), 32,
                                                 false, true);
    // All six files hold the same picture, so tests tell them apart by texture object, not by
    // content.
    for (const char* name : {"1", "2", "3", "4", "fx", "logo"})
      tess::test::WriteFile(File(name), tga);
  }
  void TearDown() override {
    // A test may end with the splash still on, so it is reset while the particle graphics and the
    // device still exist.
    splash_test::Reset();
    EngParticleSystemDestroyGraphics();
    // The screen size is global and the layout test changes it; it is put back for the tests that
    // follow.
    g_EngMiscScreenWidth = 640;
    g_EngMiscScreenHeight = 480;
    RecordingDeviceTest::TearDown();
  }
  std::string File(const std::string& name) const { return dir.file(name + ".tga"); }
  // The four quarters and the effect, held by hold (null: the splash's own hold).
  bool SetUpFour(bool (*hold)(f64), const char* logo = nullptr) {
    SplashHooks hooks;
    if (hold) hooks.hold = hold;
    hooks.done = [] { ++g_doneCalls; };
    SplashSetHooks(&hooks);
    return SplashSetup(File("1").c_str(), File("2").c_str(), File("3").c_str(),
                       File("4").c_str(), File("fx").c_str(), logo, nullptr, nullptr, 0, 0);
  }
  // Frames of 1/60 s on the clock until the time has passed.
  void TickFor(f64 seconds) {
    // Adding 0.5 rounds to the nearest whole frame, so a product that lands just under one loses
    // nothing: 0.75 s is 45 frames.
    for (i32 i = 0; i < static_cast<i32>(seconds * 60.0 + 0.5); ++i) {
      clock.Advance(1.0 / 60.0);
      SplashTick();
    }
  }
  // The device's textures of the draws of the last frame, in order.
  std::vector<const plat::gfx::Texture*> Drawn() const {
    // A draw without a texture stays in the list as null, which is how the dim quad is recognised.
    std::vector<const plat::gfx::Texture*> t;
    for (const auto& d : rec.draws) t.push_back(d.texture);
    return t;
  }
  // Indices 0 to 3 are the quarters, 4 the logo and 5 the effect. The pointer is read afresh at
  // each call, so it is right after a reload too.
  const plat::gfx::Texture* Tex(i32 index) { return splash_test::Texture(index)->dx9->texture; }

  TempDir dir;
  tess::test::OnFakeClock clock;
};

TEST_F(Splash, SetUpRefusesWhatItCannotShow) {
  // The directory, a slash and the padding make 127 characters, the longest name that passes the
  // length check, so this one fails only for not existing. The directory's path may have at most
  // 126 characters, or the unsigned subtraction wraps.
  const std::string longName = dir.path() + "/" + std::string(126 - dir.path().size(), 'a');
  const std::string tooLong = longName + "b";  // 128 characters
  const std::string missing = dir.file("missing.tga");
  const std::string one = File("1"), fx = File("fx");
  // In each row after the first, the arguments before the refused one are good, so only the check
  // under test can fail. The rows hold pointers into the strings above, which must outlive them.
  // The log text is compared exactly, spelling included.
  const struct {
    const char *p1, *p3, *effect, *sound;
    std::string line;
  } rows[] = {
      {nullptr, nullptr, nullptr, nullptr, "( SplashSetup )    Parameter error"},
      {tooLong.c_str(), nullptr, nullptr, nullptr,
       "( Spash Setup )    Tex 1 filename too long (" + tooLong + ")"},
      {longName.c_str(), nullptr, nullptr, nullptr,
       "( Spash Setup )    Tex 1 does not exist (" + longName + ")"},
      {one.c_str(), missing.c_str(), nullptr, nullptr,
       "( Spash Setup )    Tex 3 does not exist (" + missing + ")"},
      {one.c_str(), nullptr, tooLong.c_str(), nullptr,
       "( Spash Setup )    Effect Tex filename too long (" + tooLong + ")"},
      {one.c_str(), nullptr, missing.c_str(), nullptr,
       "( Spash Setup )    Effect Tex does not exist (" + missing + ")"},
      {one.c_str(), nullptr, fx.c_str(), tooLong.c_str(),
       "( Spash Setup )    Sound Tex filename too long (" + tooLong + ")"},
      {one.c_str(), nullptr, fx.c_str(), missing.c_str(),
       "( Spash Setup )    Sound file does not exist (" + missing + ")"},
  };
  for (const auto& r : rows) {
    log.Clear();
    EXPECT_FALSE(
        SplashSetup(r.p1, nullptr, r.p3, nullptr, r.effect, nullptr, r.sound, nullptr, 0, 0));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{" <ERROR>  " + r.line});
  }
  EXPECT_FALSE(SplashStart()) << "no set-up succeeded yet";
  EXPECT_TRUE(log.Contains("( SplashStart )    Splash not setup"));
}

TEST_F(Splash, StartNeedsADeviceAndItsPicturesAndRunsOnce) {
  ASSERT_TRUE(SetUpFour(nullptr));
  EngDevice* device = g_EngDeviceCurrent;
  // The checks up to the restore do not end the test on failure, so the device pointer is always
  // put back.
  g_EngDeviceCurrent = nullptr;
  EXPECT_FALSE(SplashStart());
  g_EngDeviceCurrent = device;
  EXPECT_TRUE(log.Contains("( SplashStart )    No device"));

  ASSERT_TRUE(SplashStart());
  EXPECT_EQ(rec.Count("Present"), 2) << "the screen cleared twice";
  // Moves the state on from the fade-in, so that a second start which began the run again would
  // show.
  SplashSkipFadeIn();
  EXPECT_FALSE(SplashStart());
  EXPECT_TRUE(log.Contains("( SplashStart )    Splash is already on"));
  EXPECT_EQ(splash_test::State(), SPLASH_HOLD) << "the second start changed nothing";

  SplashStop();
  // The set-up has already found this file, so only the loading in SplashStart can notice that it
  // is gone. Picture 1 is still there, and its texture must not remain either.
  std::remove(File("3").c_str());
  log.Clear();
  EXPECT_FALSE(SplashStart());
  EXPECT_TRUE(log.Contains("( SplashStart )    Could not load textures"));
  EXPECT_FALSE(SplashIsOn());
  EXPECT_FALSE(splash_test::Texture(0)->IsCreated()) << "nothing kept of a failed start";
}

// 0.8 s black, 1.6 s brightening, 2 s held, 1.5 s fading out; then it stops itself.
TEST_F(Splash, AFullRunFadesInHoldsFadesOutAndStops) {
  ASSERT_TRUE(SetUpFour(nullptr));
  ASSERT_TRUE(SplashStart());
  EXPECT_TRUE(SplashTick()) << "the first tick starts the clock";
  // Each time is added to those before it. At 1.6 s the fade-in is (1.6 - 0.8) / 1.6 = 0.5 done;
  // the extra frame in the third step carries the clock past the end at 2.4 s. The hold then ends
  // near 4.42 s, so at 4.47 s the fade-out stands at 1 - 0.05 / 1.5, about 0.97.
  const struct {
    f64 after;
    i8 state;
    f32 alpha;
  } steps[] = {{0.8, SPLASH_FADE_IN, 0.0f}, {0.8, SPLASH_FADE_IN, 0.5f},
               {0.8 + 1.0 / 60, SPLASH_HOLD, 1.0f}, {1.95, SPLASH_HOLD, 1.0f},
               {0.1, SPLASH_FADE_OUT, 0.97f}, {0.75, SPLASH_FADE_OUT, 0.47f}};
  f64 at = 0.0;
  for (const auto& s : steps) {
    TickFor(s.after);
    at += s.after;
    EXPECT_EQ(splash_test::State(), s.state) << at;
    // One frame changes a fade by about 0.01, so the tolerance allows for a change of state that
    // falls a frame or two off.
    EXPECT_NEAR(splash_test::Alpha(), s.alpha, 0.03f) << at;
  }
  EXPECT_EQ(g_doneCalls, 0);
  // Brings the time to about 5.87 s, just short of the fade-out's end near 5.92 s; the next 0.1 s
  // crosses it.
  TickFor(0.65);
  EXPECT_TRUE(SplashIsOn());
  TickFor(0.1);
  EXPECT_FALSE(SplashIsOn());
  EXPECT_EQ(g_doneCalls, 1);
  EXPECT_FALSE(splash_test::Texture(0)->IsCreated());
  EXPECT_FALSE(splash_test::Effect()->created);
  EXPECT_FALSE(SplashTick());
  EXPECT_FALSE(SplashRender(0));
  ASSERT_TRUE(SplashStart()) << "the set-up stays for another start";
}

// As the Users screen runs it: straight to the hold, which only a stop ends; no logo ever.
TEST_F(Splash, AHoldCallbackHoldsUntilItAnswersTrue) {
  ASSERT_TRUE(SetUpFour([](f64) { return g_endHold; }, File("logo").c_str()));
  ASSERT_TRUE(SplashStart());
  SplashSkipFadeIn();
  // Far longer than the splash's own 2 s hold, which shows that the callback replaces it. The logo
  // stays at 0 because it starts in the fade-in, which was skipped.
  TickFor(60.0);
  EXPECT_EQ(splash_test::State(), SPLASH_HOLD);
  EXPECT_EQ(splash_test::Alpha(), 1.0f);
  EXPECT_EQ(splash_test::LogoScale(), 0.0f);
  g_endHold = true;
  // Six frames are enough to leave the hold but far fewer than the 1.5 s fade-out, so the splash
  // is still on for the stop below.
  TickFor(0.1);
  EXPECT_EQ(splash_test::State(), SPLASH_FADE_OUT);
  SplashStop();
  EXPECT_EQ(g_doneCalls, 1);
  SplashStop();
  EXPECT_EQ(g_doneCalls, 2) << "a stop while off still calls back";
}

// The logo starts once the fade-in is a fifth done and grows to 0.9 by the frame time.
TEST_F(Splash, TheLogoGrowsInDuringTheFadeIn) {
  ASSERT_TRUE(SetUpFour(nullptr, File("logo").c_str()));
  ASSERT_TRUE(SplashStart());
  SplashTick();
  // The logo is due at 0.8 + 1.6 / 5 = 1.12 s. Frame 66, at 1.1 s, is before that; frame 69, at
  // 1.15 s, is just after.
  TickFor(1.1);
  EXPECT_EQ(splash_test::LogoScale(), 0.0f);
  TickFor(0.05);
  EXPECT_GT(splash_test::LogoScale(), 0.3f);
  // At 1.85 s the fade-in is still running, so the dim is still drawn last and the logo comes
  // right before it.
  TickFor(0.7);
  EXPECT_EQ(splash_test::LogoScale(), 0.9f);
  EXPECT_EQ(splash_test::LogoAlpha(), 1.0f);
  rec.Clear();
  SplashRender(0);
  const std::vector<const plat::gfx::Texture*> drawn = Drawn();
  ASSERT_GE(drawn.size(), 6u);
  EXPECT_EQ(drawn[drawn.size() - 2], Tex(4)) << "the logo over everything but the dim";
}

TEST_F(Splash, FourPicturesSquareInPixelsAboutTheRectangle) {
  // The height and the centre are kept, and the width is chosen to make the area square in pixels.
  // At 1280x720 a unit is 2 pixels wide and 1.5 high: 240 units of height are 360 pixels, so the
  // width is 180 and the left edge 320 - 90 = 230.
  const struct {
    i32 width, height;
    f32 rect[4];
    f32 area[4];
  } rows[] = {{800, 600, {210, 115, 220, 240}, {200, 115, 240, 240}},
              {1280, 720, {210, 115, 220, 240}, {230, 115, 180, 240}},
              {640, 480, {0, 0, 0, 0}, {195, 115, 250, 250}}};  // the default rectangle
  ASSERT_TRUE(SetUpFour(nullptr));
  ASSERT_TRUE(SplashStart());
  for (const auto& r : rows) {
    g_EngMiscScreenWidth = r.width;
    g_EngMiscScreenHeight = r.height;
    SplashSetRect(r.rect[0], r.rect[1], r.rect[2], r.rect[3]);
    const f32* a = splash_test::Area();
    for (i32 i = 0; i < 4; ++i) EXPECT_NEAR(a[i], r.area[i], 1e-3f) << r.width << " " << i;
    // Quarters in reading order, in the quads' clip units.
    const f32 hw = a[2] / 2, hh = a[3] / 2;
    for (i32 q = 0; q < 4; ++q) {
      const f32* quad = splash_test::Texture(q)->dx9->quadRect;
      // Maps 0 to 640 onto -1 to 1; q % 2 is the column and q / 2 the row. At 800x600 the second
      // quarter starts at (200 + 120) / 320 - 1 = 0.
      EXPECT_NEAR(quad[0], (a[0] + (q % 2) * hw) / 320 - 1, 1e-5f) << q;
      EXPECT_NEAR(quad[1], (a[1] + (q / 2) * hh) / 240 - 1, 1e-5f) << q;
      EXPECT_NEAR(quad[2], hw / 320, 1e-5f) << q;
    }
    // The effect's origin at the area's centre, scaled with the area.
    const f32* m = splash_test::EffectMatrix();
    EXPECT_NEAR(m[0], a[2] / 220 * SPLASH_EFFECT_SCALE[0], 1e-6f);
    EXPECT_NEAR(m[5], a[3] / 240 * SPLASH_EFFECT_SCALE[1], 1e-6f);
    EXPECT_NEAR(m[12], (a[0] + a[2] / 2 - 320) / 320, 1e-6f);
    // Up is positive here, opposite to the quads' rectangles: a centre at y 235 gives 5 / 240.
    EXPECT_NEAR(m[13], (240 - (a[1] + a[3] / 2)) / 240, 1e-6f);
  }
}

// One frame: the quarters in order, the effect's particles under its own world matrix, the dim
// last, all in the 2-D set-up it undoes; it answers true while on even with nothing loaded.
TEST_F(Splash, AFrameDrawsThePicturesTheEffectAndTheFade) {
  ASSERT_TRUE(SetUpFour(nullptr));
  ASSERT_TRUE(SplashStart());
  SplashTick();
  // Half faded in, the dim is still needed and the effect has had time to put out particles.
  TickFor(1.6);  // half faded in
  rec.Clear();
  ASSERT_TRUE(EngDeviceBeginRendering());
  EXPECT_TRUE(SplashRender(0));
  EngDeviceEndRendering();
  const std::vector<const plat::gfx::Texture*> drawn = Drawn();
  // Six draws at least also mean that the loop over the particles below runs at least once.
  ASSERT_GE(drawn.size(), 6u) << "four pictures, some particles and the dim";
  for (i32 q = 0; q < 4; ++q) EXPECT_EQ(drawn[q], Tex(q)) << q;
  for (size_t i = 4; i + 1 < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i], Tex(5)) << i;
    EXPECT_FLOAT_EQ(rec.draws[i].world.m[0], splash_test::EffectMatrix()[0]);
  }
  EXPECT_EQ(drawn.back(), nullptr) << "the dim quad";
  EXPECT_FALSE(EngDeviceIsPreparedFor2D());
  EXPECT_EQ(rec.Count("Clear"), 0) << "begin mode 0 clears nothing";
  for (u8 mode : {1, 2}) {
    rec.Clear();
    SplashRender(mode);
    EXPECT_EQ(rec.Count("Clear"), 1) << int(mode);
  }
  // A lost device: the textures go, the splash stays on and still answers for the frame.
  SplashReleaseTextures();
  rec.Clear();
  EXPECT_TRUE(SplashRender(0));
  EXPECT_TRUE(rec.draws.empty());
  EXPECT_TRUE(SplashIsOn());
  EXPECT_TRUE(splash_test::Effect()->created) << "the particles hold no graphics";
  ASSERT_TRUE(SplashLoadTextures());
  rec.Clear();
  SplashRender(0);
  EXPECT_EQ(Drawn()[0], Tex(0));
}

TEST_F(Splash, TheEffectsParametersAndLimits) {
  // A system of the test's own, apart from the splash's, so the effect functions can be called
  // without starting the splash.
  EngParticleSystemParams p{};
  EngParticleSystem s{};
  EXPECT_FALSE(SplashEffectsSetupParameters(100, 1.0f, nullptr, nullptr));
  EXPECT_TRUE(log.Contains("( SplashEffectsSetupParameters )    No parameters"));
  EXPECT_FALSE(SplashEffectsCreate(1, 1, &p, nullptr));
  EXPECT_TRUE(log.Contains("( SplashEffectsCreate )    No system pointer or no parameters"));
  // The most particles are 66 for each 100 of the amount, whatever the life scale: 250 gives 165,
  // and 1 gives 1 rather than none. An amount and a life scale of 0 give the same as 100 and 1.
  const struct {
    i32 amount;
    f32 lifeScale;
    i32 count, most;
    f32 life;
  } rows[] = {{100, 1.0f, 1, 66, 1.51335f},
              {250, 2.0f, 2, 165, 3.0267f},
              {0, 0.0f, 1, 66, 1.51335f},
              {1, 1.0f, 1, 1, 1.51335f}};
  for (const auto& r : rows) {
    ASSERT_TRUE(SplashEffectsSetupParameters(r.amount, r.lifeScale, nullptr, &p));
    EXPECT_EQ(p.initialCount, r.count) << r.amount;
    EXPECT_EQ(p.countPerEmission, r.count) << r.amount;
    EXPECT_FLOAT_EQ(p.lifeMax, r.life) << r.amount;
    EXPECT_EQ(p.texture, nullptr) << "a texture not created is not used";
    // The second argument 1 lets a system that exists be made again, which every row after the
    // first relies on; with 0, as below, it is refused.
    ASSERT_TRUE(SplashEffectsCreate(1, 1, &p, &s));
    EXPECT_EQ(s.maxParticles, r.most) << r.amount;
  }
  EXPECT_FALSE(SplashEffectsCreate(1, 0, &p, &s));
  EXPECT_TRUE(log.Contains("( SplashEffectsCreate )    System already created"));
  EngParticleSystemRelease(&s);
  SplashEffectsTick(&p, &s);
  EXPECT_TRUE(log.Contains("( SplashEffectsTick )    No system"));
  SplashEffectsRender(&s, 0, 0, 0, 1, nullptr);
  EXPECT_TRUE(log.Contains("( SplashEffectsRender )    No system"));
}

// A system whose particles have all died is made again, as after its first 0.1 s.
TEST_F(Splash, TheEffectIsMadeAgainWhenItDiesOut) {
  EngParticleSystemParams p{};
  EngParticleSystem s{};
  ASSERT_TRUE(SplashEffectsSetupParameters(100, 1.0f, nullptr, &p));
  ASSERT_TRUE(SplashEffectsCreate(1, 1, &p, &s));
  // Making the system already ran it for 0.1 s, and 30 ticks add half a second.
  for (i32 i = 0; i < 30; ++i) SplashEffectsTick(&p, &s);
  EXPECT_NEAR(splash_test::EffectTime(), 0.1f + 30.0f / 60.0f, 1e-4f);
  // An age of -1 marks a dead particle. All are killed by hand, since the system keeps emitting.
  for (i32 i = 0; i < s.maxParticles; ++i) s.particles[i].age = -1.0f;
  // This one tick finds none alive and starts over, so the time is back at 0.1 s, not one frame
  // more than before.
  SplashEffectsTick(&p, &s);
  EXPECT_FLOAT_EQ(splash_test::EffectTime(), 0.1f);
  i32 alive = 0;
  for (i32 i = 0; i < s.maxParticles; ++i) alive += s.particles[i].age > -1.0f;
  EXPECT_GT(alive, 0);
  EngParticleSystemRelease(&s);
}

}  // namespace
