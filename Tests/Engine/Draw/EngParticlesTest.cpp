// Particle systems on a seeded generator: creation limits, emission, motion, fading and the
// drawing's state on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Core/EngRandom.h"
#include "Engine/Draw/EngParticles.h"
#include "Tests/Support/DeviceFixture.h"
#include "Tests/Support/TestSupport.h"

namespace {

// Everything not set here is zero, so direction and acceleration have no range and a particle
// stays where it spawns. Equal minimum and maximum take chance out of life and size: a life is
// exactly 1 second, over which alpha falls from 1 to 0. Tests change the fields they are about.
EngParticleSystemParams Basic() {
  EngParticleSystemParams p = {};
  p.emissionMode = 2;
  p.lifeMin = p.lifeMax = 1.0f;
  p.speed = 1.0f;
  p.startAlpha = 1.0f;
  p.endAlpha = 0.0f;
  p.startSize = p.endSize = 0.1f;
  p.spreadFactor = 1.0f;
  p.blendMode = 4;
  return p;
}

i32 Alive(const EngParticleSystem& s) {
  i32 n = 0;
  // A slot with an age of -1 or less is free, so the whole array is scanned rather than a leading
  // part of it.
  for (i32 i = 0; i < s.maxParticles; i++) n += s.particles[i].age > -1.0f ? 1 : 0;
  return n;
}

class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes the random draws the same in every run.
    EngMiscSeedRandom(1234);
    // Some messages are limited to a few per run, so counts left by an earlier test could silence
    // one that this test waits for.
    particles_test::ResetLogCounts();
  }
  void TearDown() override { EngParticleSystemRelease(&system); }
  EngParticleSystem system = {};
  tess::test::LogCapture log;
};

TEST_F(Particles, CreationRefusesBadArgumentsWithTheirMessages) {
  const EngParticleSystemParams p = Basic();
  EXPECT_FALSE(EngParticleSystemCreate(10, nullptr, 0, &system));
  EXPECT_TRUE(log.Contains("No system or no parameters"));
  EXPECT_FALSE(EngParticleSystemCreate(0, &p, 0, &system));
  EXPECT_TRUE(log.Contains("Bad num max particles [0]"));
  // As signed numbers the first is -1 and the second the largest 32-bit value; the third is one
  // above 65536. The refusal must come without leaving a particle array behind.
  for (u32 absurd : {0xFFFFFFFFu, 0x7FFFFFFFu, 65537u}) {
    EXPECT_FALSE(EngParticleSystemCreate(absurd, &p, 0, &system)) << absurd;
    EXPECT_EQ(system.particles, nullptr);
  }
  ASSERT_TRUE(EngParticleSystemCreate(66, &p, 0, &system));
  // The third argument decides what happens to a system that exists: 0 refuses and keeps it, 1
  // replaces it, here 66 slots by 10. All the slots of the new system start free.
  EXPECT_FALSE(EngParticleSystemCreate(66, &p, 0, &system));
  EXPECT_TRUE(log.Contains("System already created"));
  EXPECT_TRUE(EngParticleSystemCreate(10, &p, 1, &system)) << "re-created when allowed";
  EXPECT_EQ(system.maxParticles, 10);
  EXPECT_EQ(Alive(system), 0);
}

TEST_F(Particles, RangeAndWaveFlagsComeFromTheRanges) {
  EngParticleSystemParams p = Basic();
  p.directionFlag = 1;  // overwritten: no range set
  // The six numbers are minimum and maximum for x, then y, then z, so this is a y acceleration
  // between -2 and -1. One range that is not zero is enough to set the flag, and one wave type
  // likewise.
  p.acceleration = {{0, 0, -2, -1, 0, 0}};
  p.waveType[1] = 1;
  ASSERT_TRUE(EngParticleSystemCreate(4, &p, 0, &system));
  EXPECT_EQ(system.params.directionFlag, 0);
  EXPECT_EQ(system.params.accelerationFlag, 1);
  EXPECT_EQ(system.params.waveFlag, 1);
}

TEST_F(Particles, OneParticlePerIntervalAndNoneMoveWithoutVelocity) {
  EngParticleSystemParams p = Basic();
  p.initialCount = 1;
  p.countPerEmission = 1;
  // Slightly shorter than a frame of 1/60 s (0.016667), so each frame completes one interval. The
  // 0.0026 s left over per frame adds up to 0.156 s in 60 frames, enough for 11 more particles if
  // it were carried along; the count of exactly one a frame shows that it is not.
  p.emissionInterval = 0.014063f;
  p.lifeMin = p.lifeMax = 100.0f;
  p.emitter[0] = 2.0f;
  // The run ends with 1 + 60 = 61 particles and a life of 100 s, so neither the 200 slots nor
  // dying particles affect the count.
  ASSERT_TRUE(EngParticleSystemCreate(200, &p, 0, &system));
  f32 t = 0.1f;
  EXPECT_EQ(EngParticleSystemUpdate(&system, t, 1), 1);
  EXPECT_EQ(Alive(system), 1);
  for (i32 frame = 1; frame <= 60; frame++) {
    t += 1.0f / 60.0f;
    EXPECT_EQ(EngParticleSystemUpdate(&system, t, 0), 1);
    EXPECT_EQ(Alive(system), 1 + frame) << "one a frame";
  }
  for (i32 i = 0; i < system.maxParticles; i++) {
    const EngParticle& q = system.particles[i];
    if (q.age < 0.0f) continue;
    EXPECT_FLOAT_EQ(q.position[0], 2.0f) << "at the emitter, unmoved";
    EXPECT_FLOAT_EQ(q.velocity[0], 0.0f);
  }
}

TEST_F(Particles, MotionAccelerationLifeAndFading) {
  EngParticleSystemParams p = Basic();
  p.initialCount = 5;
  p.direction = {{1, 1, 0, 0, 0, 0}};
  p.acceleration = {{0, 0, -1, -1, 0, 0}};
  p.lifeMin = p.lifeMax = 0.5f;
  ASSERT_TRUE(EngParticleSystemCreate(5, &p, 0, &system));
  ASSERT_EQ(EngParticleSystemUpdate(&system, 0.1f, 1), 1);
  EXPECT_EQ(Alive(system), 5);
  // This refers to slot 0 of the system's own array, so it shows the new values after each update.
  const EngParticle& q = system.particles[0];
  EXPECT_FLOAT_EQ(q.velocity[0], 1.0f) << "cone 0: straight along +X";
  // The first call moves nothing and leaves the update time at 0: this step is 0.35 s.
  EngParticleSystemUpdate(&system, 0.35f, 0);
  // From rest at the origin: x is 1 * 0.35, and y speed is -1 * 0.35. Alpha has 0.15 of its 0.5 s
  // left, which is 0.3.
  EXPECT_NEAR(q.position[0], 0.35f, 1e-5f);
  EXPECT_NEAR(q.velocity[1], -0.35f, 1e-5f);
  EXPECT_NEAR(q.colour[3], 0.3f, 1e-5f) << "alpha 0.35 / 0.5 of the way from 1 to 0";
  // The age is now 0.61 s against a life of 0.5 s. The result goes from 1 to 0 once no particle is
  // alive.
  EXPECT_EQ(EngParticleSystemUpdate(&system, 0.61f, 0), 0) << "all lived out; nothing emitted";
  EXPECT_EQ(Alive(system), 0);
}

TEST_F(Particles, FadeInReachesTheStartAlphaThenFadesOut) {
  EngParticleSystemParams p = Basic();
  p.initialCount = 1;
  p.emissionMode = 1;
  p.fadeIn = 1;
  p.startAlpha = 0.5f;
  p.endAlpha = 0.0f;
  p.lifeMin = p.lifeMax = 2.0f;
  ASSERT_TRUE(EngParticleSystemCreate(1, &p, 0, &system));
  EngParticleSystemUpdate(&system, 0.1f, 1);
  const EngParticle& q = system.particles[0];
  EngParticleSystemUpdate(&system, 0.35f, 0);
  EXPECT_NEAR(q.colour[3], 0.35f, 1e-5f) << "still fading in, one unit per second";
  EXPECT_EQ(q.fadingIn, 1);
  // Alpha has risen to 0.6, past the start alpha of 0.5, which ends the fade-in. It is not pulled
  // back to 0.5: the fade-out starts from 0.6 and spreads over the 2.0 - 0.6 = 1.4 s of life that
  // remain, a rate of about -0.43 per second.
  EngParticleSystemUpdate(&system, 0.6f, 0);
  EXPECT_EQ(q.fadingIn, 0);
  EXPECT_NEAR(q.alphaRate, -0.6f / 1.4f, 1e-4f) << "the rest of the life fades to the end";
  EngParticleSystemUpdate(&system, 1.35f, 0);
  // 0.75 s later alpha is 0.6 - 0.75 * 0.43, about 0.28.
  EXPECT_NEAR(q.colour[3], 0.6f - 0.75f * 0.6f / 1.4f, 1e-4f);
}

TEST_F(Particles, SpawnErrorsLeaveTheSlotFree) {
  EngParticleSystemParams p = Basic();
  p.initialCount = 3;
  p.spreadFactor = 0.0f;
  ASSERT_TRUE(EngParticleSystemCreate(3, &p, 0, &system));
  EngParticleSystemUpdate(&system, 0.1f, 1);
  EXPECT_EQ(Alive(system), 0);
  EXPECT_TRUE(log.Contains("Parent spread factor <= 0"));
  // The next creation passes 0 as its third argument and would be refused while the first system
  // exists.
  EngParticleSystemRelease(&system);
  p.spreadFactor = 1.0f;
  p.spawnMode = 8;
  // In mode 8 a table with this single point still logs that it has no entries, but the particles
  // are not dropped: they appear at the emission point, the origin here.
  const EngParticleSpreadPoint one[] = {{5, 5}};
  p.spreadTable = one;
  p.spreadTableCount = 1;
  p.spreadTableWidth = p.spreadTableHeight = 10;
  ASSERT_TRUE(EngParticleSystemCreate(3, &p, 0, &system));
  EngParticleSystemUpdate(&system, 0.1f, 1);
  EXPECT_EQ(Alive(system), 3) << "spawned at the emission point";
  EXPECT_FLOAT_EQ(system.particles[0].position[0], 0.0f);
  i32 lines = 0;
  for (const std::string& l : log.Lines()) lines += l.find("No spread entries") != std::string::npos;
  EXPECT_GE(lines, 1);
  EXPECT_LE(lines, 3) << "at most three times in a run";
}

TEST_F(Particles, SpawnShapesKeepTheirBounds) {
  struct Case {
    u32 mode;
    f32 maxRadius;  // largest distance from the emitter allowed
    // The spread of 0 to 4 divided by the factor 2 gives a reach of 2 from the emitter. A round
    // shape stays within 2, a corner spread over two axes lies at 2 * sqrt(2), about 2.83, and one
    // over three axes at 2 * sqrt(3), about 3.46.
    bool flatZ;
  } kCases[] = {{0, 2.0f * std::sqrt(3.0f), false}, {1, 2.0f, true}, {2, 2.0f, true},
                {3, 2.0f * std::sqrt(2.0f), true},  {4, 2.0f, true}, {6, 2.0f * std::sqrt(2.0f), false}};
  for (const Case& c : kCases) {
    EngParticleSystemParams p = Basic();
    p.initialCount = 50;
    p.spawnMode = c.mode;
    p.spreadMin = 0.0f;
    p.spreadMax = 4.0f;
    p.spreadFactor = 2.0f;
    // Allowed to replace, because the system still holds the particles of the previous mode.
    ASSERT_TRUE(EngParticleSystemCreate(50, &p, 1, &system));
    EngParticleSystemUpdate(&system, 0.1f, 1);
    ASSERT_EQ(Alive(system), 50);
    for (i32 i = 0; i < 50; i++) {
      const f32* pos = system.particles[i].position;
      const f32 d = std::sqrt(pos[0] * pos[0] + pos[1] * pos[1] + pos[2] * pos[2]);
      EXPECT_LE(d, c.maxRadius + 1e-4f) << "mode " << c.mode;
      if (c.flatZ) {
        EXPECT_FLOAT_EQ(pos[2], 0.0f) << "mode " << c.mode;
      }
      if (c.mode == 2) {
        EXPECT_NEAR(d, 2.0f, 1e-4f) << "a circle of (max - min) / factor";
      }
    }
  }
}

// Has no system of its own, so a test must release the one it makes.
class ParticlesDrawn : public tess::test::RecordingDeviceTest {};

TEST_F(ParticlesDrawn, EachLiveParticleIsOneStripAndBlendingEndsOff) {
  ASSERT_TRUE(EngParticleSystemCreateGraphics());
  // Four vertices of 24 bytes: position 12, colour 4 and texture coordinates 8. One such quad is
  // drawn as a strip of two triangles for each particle.
  EXPECT_TRUE(rec.Has("CreateVertexBuffer(96, 8, 0x142, 1)"));
  EngParticleSystem s = {};
  EngParticleSystemParams p = Basic();
  p.initialCount = 3;
  ASSERT_TRUE(EngParticleSystemCreate(8, &p, 0, &s));
  EngParticleSystemUpdate(&s, 0.1f, 1);
  rec.Clear();
  EngParticleSystemRender(&s);
  EXPECT_EQ(rec.Count("DrawPrimitive(5, 0, 2)"), 3);
  EXPECT_EQ(rec.Count("SetStreamSource(0, buffer, 0, 24)"), 3);
  // Starts at 1 so that the expected 0 can come only from the call.
  u8 on = 1;
  u32 src = 0, dst = 0;
  EngDeviceGetBlendingState(&on, &src, &dst);
  EXPECT_EQ(on, 0);
  // The particles stay alive when the buffer goes, so it is the missing buffer that stops the
  // drawing.
  EngParticleSystemDestroyGraphics();
  rec.Clear();
  EngParticleSystemRender(&s);
  EXPECT_EQ(rec.Count("DrawPrimitive"), 0);
  EXPECT_TRUE(log.Contains("No vertex buffer"));
  EngParticleSystemRelease(&s);
}

}  // namespace
