/*
 * Runs the life of a particle system on a fixed pool of slots, with drawing done elsewhere.
 * Creation copies the caller's parameters, allocates the pool and marks each slot free with age
 * -1. Each update then advances the wave phases, moves and ages the live particles, and fills free
 * slots with new ones, depending on the emission mode. A new particle draws its random values once
 * and stores rates of change, which later steps add in proportion to elapsed time. The emitter
 * position is read from the system's own copy of the parameters, so a moving effect must change it
 * there.
 */
#include "Engine/Draw/EngParticles.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Draw/EngParticlesInternal.h"

namespace {

constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kDegToRad = 0.0174533f;
// Every live particle costs a lock, a write and a draw of the shared buffer each frame; far
// below this count a frame is already over its budget, so a larger maximum is a caller's fault.
constexpr i32 kMaxParticlesLimit = 65536;
constexpr i32 kSpreadEntriesLogLimit = 3;

// Shared by all systems, so a bad spread table used for thousands of particles logs three lines in
// total until the count is reset.
i32 s_spreadEntriesLogged = 0;

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool SystemOk(const EngParticleSystem* s) { return s && s->created && s->particles; }

// Where around the emission point a new particle starts (before the division by the spread
// factor).
void SpawnOffset(const EngParticleSystemParams& p, f32 offset[3]) {
  // Modes that leave an axis alone rely on the caller having zeroed offset; modes 1 to 3, for
  // example, stay in the plane z = 0.
  const f32 lo = p.spreadMin, hi = p.spreadMax;
  auto rnd = [&](bool sign) { return EngMiscRandFloatInRange(lo, hi, sign); };
  switch (p.spawnMode) {
    case 0:
      offset[0] = rnd(false);
      offset[1] = rnd(false);
      offset[2] = rnd(false);
      break;
    case 1:
    case 2: {
      // The radius is already divided; undo it so that the common division below holds.
      const f32 r = (hi - lo) / p.spreadFactor;
      // Mode 1 picks a distance up to r and mode 2 uses r itself, giving a disc and a ring. With
      // lo 0, hi 4 and factor 2, r is 2; a ring point at angle 0 gets offset 4, which the caller's
      // division turns back into 2.
      const f32 a = EngMiscRandFloat(kTwoPi, false);
      const f32 d = p.spawnMode == 1 ? EngMiscRandFloat(r, false) : r;
      offset[0] = d * std::cos(a) * p.spreadFactor;
      offset[1] = d * std::sin(a) * p.spreadFactor;
      break;
    }
    case 3:
      // Picks one side of the square from lo to hi, then a random point along it, so particles
      // start on the outline and not inside.
      switch (EngMiscRand() % 4) {
        case 0:
          offset[0] = lo;
          offset[1] = rnd(false);
          break;
        case 1:
          offset[0] = hi;
          offset[1] = rnd(false);
          break;
        case 2:
          offset[0] = rnd(false);
          offset[1] = lo;
          break;
        default:
          offset[0] = rnd(false);
          offset[1] = hi;
          break;
      }
      break;
    case 4:
      offset[0] = rnd(true);
      break;
    case 5:
      offset[1] = rnd(true);
      break;
    case 6:
      offset[0] = rnd(true);
      offset[2] = rnd(true);
      break;
    case 7:
      offset[1] = rnd(true);
      offset[2] = rnd(true);
      break;
    case 8: {
      // A table of one point counts as missing. The offset then stays zero and the particle starts
      // at the emission point itself.
      if (p.spreadTableCount <= 1 || !p.spreadTable || p.spreadTableWidth <= 0 ||
          p.spreadTableHeight <= 0) {
        if (s_spreadEntriesLogged < kSpreadEntriesLogLimit) {
          s_spreadEntriesLogged++;
          DebugError("EngParticlesCreate", "No spread entries");
        }
        break;
      }
      const EngParticleSpreadPoint& pt = p.spreadTable[EngMiscRand() % p.spreadTableCount];
      // Maps the table's own rectangle onto lo..hi. With spreadTableX 10, width 20 and a range of
      // -1 to 1, a point at x = 15 gives 5 / 20 * 2 - 1 = -0.5.
      offset[0] = static_cast<f32>(pt.x - p.spreadTableX) / static_cast<f32>(p.spreadTableWidth) *
                      (hi - lo) + lo;
      offset[1] = static_cast<f32>(pt.y - p.spreadTableY) / static_cast<f32>(p.spreadTableHeight) *
                      (hi - lo) + lo;
      break;
    }
    default:
      break;
  }
}

f32 WaveValue(i8 type, f32 phase) {
  switch (type) {
    case 1:
      return std::sin(phase);
    case 2:
      return std::cos(phase);
    case 3:
      // Unlike the other shapes this one is unbounded: near a quarter turn the value, and with it
      // the particle's displacement, becomes very large.
      return std::tan(phase);
    case 4:
      return std::sin(phase) * std::sin(phase);
    case 5:
      return -std::sin(phase) * std::sin(phase);
    default:
      return 0.0f;
  }
}

}  // namespace

// The system must be zeroed before its first use, because created is read before anything is
// written. params must not point into the system itself, since the block is cleared before the
// copy. The copy is shallow: the texture and spread table stay the caller's and must outlive the
// system.
bool EngParticleSystemCreate(u32 maxParticles, const EngParticleSystemParams* params,
                             u8 allowRecreate, EngParticleSystem* system) {
  if (!system || !params) {
    DebugError("EngParticleSystemCreate", "No system or no parameters");
    return false;
  }
  // The count is checked before any old system is released, so a refused count leaves that system
  // usable. Widening first keeps 4294967295 a large positive number that fails the upper limit.
  const i64 max = static_cast<i64>(maxParticles);
  if (max < 1 || max > kMaxParticlesLimit) {
    DebugError("EngParticleSystemCreate", "Bad num max particles [%d]", static_cast<i32>(maxParticles));
    return false;
  }
  if (system->created) {
    if (!allowRecreate) {
      DebugError("EngParticleSystemCreate", "System already created");
      return false;
    }
    EngParticleSystemRelease(system);
  }
  memset(system, 0, sizeof *system);
  system->params = *params;
  system->maxParticles = static_cast<i32>(max);
  memcpy(system->previousEmitter, params->emitter, sizeof system->previousEmitter);
  system->particles = static_cast<EngParticle*>(calloc(static_cast<size_t>(max), sizeof(EngParticle)));
  if (!system->particles) {
    DebugError("EngParticleSystemCreate", "No memory for particles");
    memset(system, 0, sizeof *system);
    return false;
  }
  // Must be set before EngParticlesInit, which refuses a system not marked as created.
  system->created = 1;
  EngParticlesInit(system);
  EngParticleSystemParams& p = system->params;
  // The flags are worked out from the ranges, replacing whatever the caller put there. They are
  // not refreshed later, so changing a range in a running system from all zero to something else
  // needs its flag set too.
  p.directionFlag = EngMiscIsAnyRangeSet(p.direction.v) ? 1 : 0;
  p.accelerationFlag = EngMiscIsAnyRangeSet(p.acceleration.v) ? 1 : 0;
  p.positionSpinFlag = EngMiscIsAnyRangeSet(p.positionSpin.v) ? 1 : 0;
  p.quadSpinFlag = EngMiscIsAnyRangeSet(p.quadSpin.v) ? 1 : 0;
  p.velocitySpinFlag = EngMiscIsAnyRangeSet(p.velocitySpin.v) ? 1 : 0;
  p.waveFlag = (p.waveType[0] || p.waveType[1] || p.waveType[2]) ? 1 : 0;
  return true;
}

// Clearing the whole struct also clears created and the pointer, so a second release does nothing.
void EngParticleSystemRelease(EngParticleSystem* system) {
  if (!system) return;
  if (system->created) {
    free(system->particles);
  } else if (system->particles) {
    DebugError("EngParticleSystemRelease", "EngParticles exist, but not created");
  }
  memset(system, 0, sizeof *system);
}

void EngParticlesInit(EngParticleSystem* system) {
  if (!SystemOk(system)) {
    DebugError("EngParticlesInit", "System not ok");
    return;
  }
  for (i32 i = 0; i < system->maxParticles; i++) {
    system->particles[i] = {};
    // The zeros from calloc would not do: age 0 means a live particle, so no slot would ever be
    // found free.
    system->particles[i].age = -1.0f;
  }
}

// time is the effect's running time, not a frame length; the step is its difference from
// lastUpdateTime. A first call moves nothing and emits initialCount particles whatever the mode,
// while later calls use countPerEmission.
i8 EngParticleSystemUpdate(EngParticleSystem* system, f32 time, u8 firstCall) {
  if (!SystemOk(system)) return -1;
  EngParticleSystemParams& p = system->params;
  const i32 base = firstCall ? p.initialCount : p.countPerEmission;
  const f32 step = time - system->lastUpdateTime;
  for (i32 k = 0; k < 3; k++) {
    if (p.waveType[k] <= 0) continue;
    p.wavePhase[k] += p.waveSpeed[k] * step;
    // One correction is enough while a step turns the phase by less than a full circle: 6.2 + 0.2
    // = 6.4 becomes about 0.117.
    if (p.wavePhase[k] > kTwoPi) p.wavePhase[k] -= kTwoPi;
    if (p.wavePhase[k] < 0.0f) p.wavePhase[k] += kTwoPi;
  }
  if (!firstCall && (p.emissionMode == 1 || p.emissionMode == 2)) {
    system->lastUpdateTime = time;
    i32 alive = 0;
    for (i32 i = 0; i < system->maxParticles; i++) {
      EngParticle* particle = &system->particles[i];
      // The age test comes first so that free slots are not aged. EngParticlesUpdate returns false
      // for a particle that expires in this step, so alive counts survivors only, without those
      // emitted further down.
      if (particle->age > -1.0f && EngParticlesUpdate(system, particle, step)) alive++;
    }
    system->liveCount = alive;
    // Comes before emission, so even in mode 2 a call that finds no survivor emits nothing.
    if (alive == 0) return 0;
  }
  if (!firstCall && p.emissionMode != 0 && p.emissionMode != 2) return 1;
  if (system->lastEmissionTime > 0.0f && time - system->lastEmissionTime < p.emissionInterval) {
    return 1;
  }
  system->lastEmissionTime = time;
  // The fraction left over is carried to the next emission, so low rates are not lost to rounding.
  // With rate 5, step 0.5 and base 0, n is 2.5: two particles now, and 2.5 + 0.5 = 3 the next
  // time.
  f32 n = static_cast<f32>(p.emissionRate) * step + system->emissionRemainder +
          static_cast<f32>(base);
  // The cap also drops the excess instead of carrying it: at the maximum n is whole and the
  // remainder becomes 0.
  if (n > static_cast<f32>(system->maxParticles)) n = static_cast<f32>(system->maxParticles);
  const i32 whole = static_cast<i32>(n);
  system->emissionRemainder = n - static_cast<f32>(whole);
  if (whole == 0) {
    // Keeps the start of the emitter's path current when no particle is made to do it.
    memcpy(system->previousEmitter, p.emitter, sizeof system->previousEmitter);
    return 1;
  }
  i32 made = 0;
  for (i32 i = 0; i < system->maxParticles && made < whole; i++) {
    EngParticle* particle = &system->particles[i];
    // An exact comparison works here because free slots are always given the literal -1. If the
    // pool runs out, the particles that found no slot are not made up for later.
    if (particle->age != -1.0f) continue;
    EngParticlesCreate(system, step, particle);
    made++;
  }
  return 1;
}

// Fills a slot completely, wiping what its last particle left. The refusals come before the wipe,
// so a failed call leaves the slot as it was.
bool EngParticlesCreate(EngParticleSystem* system, f32 step, EngParticle* particle) {
  if (!particle) {
    DebugError("EngParticlesCreate", "No EngParticle");
    return false;
  }
  if (!SystemOk(system)) {
    DebugError("EngParticlesCreate", "Bad Parent");
    return false;
  }
  const EngParticleSystemParams& p = system->params;
  if (!(p.spreadFactor > 0.0f)) {
    DebugError("EngParticlesCreate", "Parent spread factor <= 0");
    return false;
  }
  // step divides the emitter's path below, so zero cannot be allowed. The negated test also
  // catches NaN.
  if (!(step > 0.0f)) {
    DebugError("EngParticlesCreate", "time counter<= 0");
    return false;
  }
  EngParticle& q = *particle;
  q = {};
  q.age = 0.0f;
  // The lower bound keeps life above zero, as the colour, alpha and size rates all divide by it.
  q.life = Clamp(EngMiscRandFloatInRange(p.lifeMin, p.lifeMax, false), 0.001f, 10000.0f);
  if (p.accelerationFlag) EngMiscRandVectorInRanges(q.acceleration, p.acceleration.v);
  // With the flag clear the direction factors stay zero, so the particle starts at rest and only
  // acceleration or attraction can set it moving.
  if (p.directionFlag) EngMiscRandVectorInRanges(q.directionFactor, p.direction.v);
  if (p.positionSpinFlag) EngMiscRandVectorInRanges(q.positionSpin, p.positionSpin.v);
  if (p.quadSpinFlag) EngMiscRandVectorInRanges(q.quadSpin, p.quadSpin.v);
  if (p.velocitySpinFlag) EngMiscRandVectorInRanges(q.velocitySpin, p.velocitySpin.v);
  f32 end[3];
  for (i32 k = 0; k < 3; k++) {
    const f32 a = p.startColourA[k], b = p.startColourB[k];
    // The two colours are put in order for each channel, so either may hold the larger value.
    // Without the random option only colour A counts.
    q.colour[k] = p.randomStartColour ? EngMiscRandFloatInRange(a < b ? a : b, a < b ? b : a, false) : a;
    q.colour[k] = Clamp(q.colour[k], 0.0f, 1.0f);
    const f32 ea = p.endColourA[k], eb = p.endColourB[k];
    end[k] = p.randomEndColour ? EngMiscRandFloatInRange(ea < eb ? ea : eb, ea < eb ? eb : ea, false) : ea;
    end[k] = Clamp(end[k], 0.0f, 1.0f);
    q.colourRate[k] = (end[k] - q.colour[k]) / q.life;
    q.white[k] = 1.0f;
  }
  q.colour[3] = 1.0f;
  q.white[3] = 1.0f;
  q.alpha = Clamp(p.startAlpha, 0.0f, 1.0f);
  q.alphaRate = (p.endAlpha - q.alpha) / q.life;
  q.size = Clamp(p.startSize, 0.0001f, 10000.0f);
  q.sizeRate = (p.endSize - q.size) / q.life;
  const f32 along = EngMiscRandFloat(step, false);
  f32 offset[3] = {0.0f, 0.0f, 0.0f};
  SpawnOffset(p, offset);
  for (i32 k = 0; k < 3; k++) {
    // along / step is how far along the emitter's path the particle starts. Moving from 0 to 10
    // with step 0.5 and along 0.2 gives 4, before the offset is added.
    q.position[k] = system->previousEmitter[k] +
                    along * (p.emitter[k] - system->previousEmitter[k]) / step +
                    offset[k] / p.spreadFactor;
  }
  memcpy(system->previousEmitter, p.emitter, sizeof system->previousEmitter);
  memcpy(q.previous, q.position, sizeof q.previous);
  const f32 a = EngMiscRandFloat(kTwoPi, false);
  const f32 c = EngMiscRandFloat(p.cone, false) * kDegToRad;
  const f32 speed = Clamp(p.speed, 0.001f, 10000.0f);
  // c is the angle away from the x axis and a the turn around it. With speed 10, c 30 degrees, a 0
  // and all factors 1, the velocity is about (8.66, 5, 0).
  q.velocity[0] = std::cos(c) * q.directionFactor[0] * speed;
  q.velocity[1] = std::cos(a) * std::sin(c) * q.directionFactor[1] * speed;
  q.velocity[2] = std::sin(a) * std::sin(c) * q.directionFactor[2] * speed;
  q.attraction = EngMiscRandFloatInRange(p.attractionMin, p.attractionMax, false);
  if (p.waveFlag) {
    for (i32 k = 0; k < 3; k++) {
      if (p.waveType[k] >= 1 && p.waveType[k] <= 5) {
        // The wave shifts only the starting point; later steps do not apply it again. As the phase
        // belongs to the system, particles made at successive times trace the wave.
        q.position[k] += p.waveAmplitude[k] * WaveValue(p.waveType[k], p.wavePhase[k]);
      }
    }
  }
  q.fadeInAlpha = 0.0f;
  q.fadingIn = p.fadeIn;
  return true;
}

// Returns whether the particle is still alive. On expiry it only marks the slot free, and the
// other fields stay until the slot is reused.
bool EngParticlesUpdate(EngParticleSystem* system, EngParticle* particle, f32 step) {
  if (!SystemOk(system) || !particle) {
    DebugError("EngParticlesUpdate", "Bad Parent");
    return false;
  }
  const EngParticleSystemParams& p = system->params;
  EngParticle& q = *particle;
  q.age += step;
  if (!(q.age < q.life)) {
    q.age = -1.0f;
    return false;
  }
  for (i32 k = 0; k < 3; k++) {
    q.previous[k] = q.position[k];
    // Position moves by the old velocity before acceleration is added. From rest with acceleration
    // 10 and step 0.1, the first step moves nothing and leaves velocity 1.
    q.position[k] += q.velocity[k] * step;
    q.velocity[k] += q.acceleration[k] * step;
  }
  if (p.attract) {
    f32 d[3] = {p.attractX ? p.emitter[0] - q.position[0] : 0.0f,
                p.attractY ? p.emitter[1] - q.position[1] : 0.0f,
                p.attractZ ? p.emitter[2] - q.position[2] : 0.0f};
    // Normalising makes the pull equally strong at any distance, so attraction alone sets its
    // strength; a negative value pushes away.
    EngMiscNormaliseVector(d);
    for (i32 k = 0; k < 3; k++) q.velocity[k] += d[k] * q.attraction * step;
  }
  if (p.positionSpinFlag) EngParticlesRotate(q.position, q.positionSpin, step);
  if (p.velocitySpinFlag) EngParticlesRotate(q.velocity, q.velocitySpin, step);
  for (i32 k = 0; k < 3; k++) q.colour[k] += q.colourRate[k] * step;
  q.size += q.sizeRate * step;
  if (!q.fadingIn) {
    q.alpha += q.alphaRate * step;
    q.colour[3] = q.alpha;
  } else {
    // While fading in, shown alpha rises by 1 per second until it reaches startAlpha. The rate is
    // then recomputed for the life that is left: with startAlpha 0.5, endAlpha 0 and life 2.5, the
    // fade ends near age 0.5 and the rate becomes -0.5 / 2 = -0.25.
    q.fadeInAlpha += step;
    if (q.fadeInAlpha >= p.startAlpha) {
      q.alpha = q.fadeInAlpha;
      q.fadingIn = 0;
      if (q.age < q.life) q.alphaRate = (p.endAlpha - q.alpha) / (q.life - q.age);
    }
    q.colour[3] = q.fadeInAlpha;
  }
  q.white[3] = q.colour[3];
  for (i32 k = 0; k < 3; k++) {
    // A negative channel would wrap when packed for drawing: -0.01 * 255 truncates to -2, whose
    // low byte is 254, almost full brightness.
    if (q.colour[k] < 0.0f) q.colour[k] = 0.0f;
  }
  return true;
}

namespace particles_test {
void ResetLogCounts() { s_spreadEntriesLogged = 0; }
}  // namespace particles_test
