// Particle systems: small textured squares emitted around a point, moved, faded and drawn.
// The user fills one parameter block, creates a system from it with a maximum number of
// particles, updates it once per frame with the effect's running time and renders it while
// drawing. All systems draw through one shared four-vertex buffer made with the graphics.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngTexture;

struct EngParticleRanges {
  f32 v[6];  // (min, max) for x, y, z
};

struct EngParticleSpreadPoint {
  i32 x;
  i32 y;
};

struct EngParticleSystemParams {
  i32 initialCount;
  i32 countPerEmission;
  u8 emissionMode;  // 0 emit only, 1 move only, 2 move and emit
  EngTexture* texture;
  u8 coloured;
  u8 fadeIn;
  u8 blendMode;  // 0..5
  u32 emissionRate;
  f32 emissionInterval;
  f32 lifeMin, lifeMax;
  f32 speed;
  u8 attract;
  i32 attractX, attractY, attractZ;
  f32 attractionMin, attractionMax;
  f32 startColourA[3], endColourA[3];
  f32 startColourB[3], endColourB[3];
  u8 randomStartColour, randomEndColour;
  f32 startAlpha, endAlpha;
  f32 startSize, endSize;
  u32 spawnMode;  // 0..8
  f32 spreadFactor;
  f32 spreadMin, spreadMax;
  f32 cone;  // degrees
  f32 emitter[3];
  u8 directionFlag;
  EngParticleRanges direction;
  u8 accelerationFlag;
  EngParticleRanges acceleration;
  u8 positionSpinFlag;
  EngParticleRanges positionSpin;
  u8 quadSpinFlag;
  EngParticleRanges quadSpin;
  u8 velocitySpinFlag;
  EngParticleRanges velocitySpin;
  u8 waveFlag;
  i8 waveType[3];  // 0 none, 1 sin, 2 cos, 3 tan, 4 sin², 5 -sin²
  f32 waveSpeed[3];
  f32 waveAmplitude[3];
  f32 wavePhase[3];
  u8 depthTested;
  u8 twoSided;
  u32 spreadTableCount;
  const EngParticleSpreadPoint* spreadTable;
  i32 spreadTableX, spreadTableWidth, spreadTableY, spreadTableHeight;
};

struct EngParticle {
  f32 previous[3];
  f32 position[3];
  f32 velocity[3];
  f32 acceleration[3];
  f32 directionFactor[3];
  f32 colour[4];  // r, g, b, shown alpha
  f32 white[4];   // 1, 1, 1, plain alpha
  f32 colourRate[3];
  u8 fadingIn;
  f32 fadeInAlpha;
  f32 alpha, alphaRate;
  f32 size, sizeRate;
  f32 age;  // -1 free
  f32 life;
  f32 attraction;
  f32 positionSpin[3];
  f32 velocitySpin[3];
  f32 quadSpin[3];
};

struct EngParticleSystem {
  i32 maxParticles;
  EngParticleSystemParams params;
  EngParticle* particles;
  u8 created;
  i32 liveCount;
  f32 lastUpdateTime;
  f32 lastEmissionTime;
  f32 emissionRemainder;
  f32 previousEmitter[3];
};

bool EngParticleSystemCreateGraphics();
void EngParticleSystemDestroyGraphics();
bool EngParticleSystemCreate(u32 maxParticles, const EngParticleSystemParams* params,
                             u8 allowRecreate, EngParticleSystem* system);
// -1 bad system, 0 no particle alive any more, 1 otherwise.
i8 EngParticleSystemUpdate(EngParticleSystem* system, f32 time, u8 firstCall);
void EngParticleSystemRender(EngParticleSystem* system);
void EngParticleSystemRelease(EngParticleSystem* system);
void EngParticlesInit(EngParticleSystem* system);
bool EngParticlesCreate(EngParticleSystem* system, f32 step, EngParticle* particle);
bool EngParticlesUpdate(EngParticleSystem* system, EngParticle* particle, f32 step);

namespace particles_test {
// The run's count of "No spread entries" lines back to none, as at the program's start.
void ResetLogCounts();
}  // namespace particles_test
