// The splash's particle effect: a green mist of still particles over the pictures, each born at
// a random point of the spawn box, growing and darkening over its life, drawn so that it
// brightens what lies beneath.
#include <algorithm>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Draw/EngParticles.h"
#include "Engine/Texture/EngTexture.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Screens/Startup/Splash.h"

namespace {
constexpr f32 kLife = 1.51335f;
constexpr f32 kInitialUpdate = 0.1f;  // seconds the effect has run when it is made
// Set by SplashEffectsSetupParameters and read by SplashEffectsCreate to size the system, so the
// parameters have to be set up first; while it is 0 the creation uses a capacity of 66.
i32 s_amount = 0;
// One clock for the module, not one per system. It goes back to kInitialUpdate when a creation
// makes its initial update; a creation without one leaves it as it was.
f32 s_time = 0.0f;  // the running time handed to the updates

void Set3(f32* to, f32 r, f32 g, f32 b) {
  to[0] = r;
  to[1] = g;
  to[2] = b;
}
}  // namespace

bool SplashEffectsSetupParameters(i32 amount, f32 lifeScale, EngTexture* texture,
                                  EngParticleSystemParams* p) {
  if (!p) {
    DebugError("SplashEffectsSetupParameters", "No parameters");
    return false;
  }
  s_amount = amount;
  // A hundredth of the amount, rounded down but at least 1: 250 gives 2, while 99 or less gives 1.
  p->initialCount = p->countPerEmission = std::max(amount / 100, 1);
  p->emissionMode = 2;
  // A texture object that exists but holds no loaded image counts as no texture.
  p->texture = texture && texture->IsCreated() ? texture : nullptr;
  p->coloured = 1;
  p->fadeIn = 1;
  p->blendMode = 1;
  p->emissionRate = 0;
  p->emissionInterval = 0.014063f;
  // Minimum and maximum are equal, so the life does not vary. A lifeScale of 0 means unscaled, not
  // a life of zero; 2 gives 3.0267.
  p->lifeMin = p->lifeMax = lifeScale == 0.0f ? kLife : kLife * lifeScale;
  p->speed = 4.0f;
  p->attract = 0;
  p->attractX = p->attractY = p->attractZ = 0;
  p->attractionMin = p->attractionMax = 0.533986f;
  Set3(p->startColourA, 0.0f, 1.0f, 0.047619f);
  Set3(p->endColourA, 0.0f, 0.0f, 0.0f);
  Set3(p->startColourB, 1.0f, 1.0f, 1.0f);
  Set3(p->endColourB, 0.0f, 0.119048f, 1.0f);
  p->randomStartColour = p->randomEndColour = 0;
  p->startAlpha = 0.015957f;
  p->endAlpha = 0.533511f;
  p->startSize = 0.0f;
  p->endSize = 0.893396f;
  p->spawnMode = 0;
  p->spreadFactor = 0.73801f;
  p->spreadMin = -0.806569f;
  p->spreadMax = 0.558394f;
  p->cone = 360.0f;
  Set3(p->emitter, 0.0f, 0.0f, 0.0f);
  p->direction = p->acceleration = p->positionSpin = p->quadSpin = p->velocitySpin =
      EngParticleRanges{};
  for (i32 i = 0; i < 3; ++i) {
    p->waveType[i] = 0;
    p->waveSpeed[i] = p->waveAmplitude[i] = 0.0f;
  }
  p->depthTested = 1;
  p->twoSided = 0;
  return true;
}

bool SplashEffectsCreate(u8 initialUpdate, u8 allowRecreate, EngParticleSystemParams* params,
                         EngParticleSystem* system) {
  if (!system || !params) {
    DebugError("SplashEffectsCreate", "No system pointer or no parameters");
    return false;
  }
  // An existing system is either refused and left untouched, or released first so that the new one
  // can take its place in the same struct.
  if (system->created) {
    if (!allowRecreate) {
      DebugError("SplashEffectsCreate", "System already created");
      return false;
    }
    EngParticleSystemRelease(system);
  }
  // Room for two thirds of the amount at once.
  const i64 most = s_amount == 0 ? 66 : std::max<i64>(i64{s_amount} * 66 / 100, 1);
  // The product is taken in 64 bits because a large amount times 66 would overflow 32. An amount
  // of 200 gives room for 132; an amount of 1 would give 0 and is raised to 1. On failure the
  // clock is not touched.
  if (!EngParticleSystemCreate(static_cast<u32>(most), params, 1, system)) return false;
  if (initialUpdate) {
    EngParticleSystemUpdate(system, kInitialUpdate, 1);
    s_time = kInitialUpdate;
  }
  return true;
}

bool SplashEffectsRecreate(EngParticleSystemParams* params, EngParticleSystem* system) {
  return SplashEffectsCreate(1, 1, params, system);
}

void SplashEffectsTick(EngParticleSystemParams* params, EngParticleSystem* system) {
  if (!system || !system->created) {
    DebugError("SplashEffectsTick", "No system");
    return;
  }
  s_time += g_EngFrameTime;
  // The update is given the total running time, not the frame's step. A result of 0 makes the
  // system anew within the same frame, which also puts the clock back to 0.1.
  if (EngParticleSystemUpdate(system, s_time, 0) == 0) SplashEffectsRecreate(params, system);
}

void SplashEffectsRender(EngParticleSystem* system, u8 setMatrix, u8 twoD, u8 usePosition,
                         u8 useScale, const f32* position) {
  if (!system || !system->created) {
    DebugError("SplashEffectsRender", "No system");
    return;
  }
  if (twoD) EngDevicePrepareFor2D(1);
  if (setMatrix) {
    static const f32 kNone[3] = {0.0f, 0.0f, 0.0f};
    // Without usePosition the origin is used, even when a position was passed in.
    const f32* at = !usePosition ? kNone : position ? position : SPLASH_EFFECT_POSITION;
    EngDevicePushTransformMatrix();
    if (useScale) {
      // kNone serves here as the zero rotation.
      EngDeviceSetTransformMatrixPosRotScaleP(at, kNone, SPLASH_EFFECT_SCALE);
    } else {
      EngDeviceSetTransformMatrixPosRotP(at, kNone);
    }
  }
  EngParticleSystemRender(system);
  if (twoD) EngDeviceRestoreAfter2D();
  if (setMatrix) EngDevicePopTransformMatrix();
}

namespace splash_test {
f32 EffectTime() { return s_time; }
}  // namespace splash_test
