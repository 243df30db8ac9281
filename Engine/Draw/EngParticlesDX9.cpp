// Drawing particle systems: one shared four-vertex buffer, locked, written and drawn once
// per live particle.
#include <cmath>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Draw/EngParticles.h"
#include "Engine/Draw/EngParticlesInternal.h"
#include "Engine/Device/EngUtilsDX9.h"
#include "Engine/Texture/EngTexture.h"
#include "Engine/Texture/EngTextureDX9.h"
#include "Platform/Gfx/GfxMath.h"

using namespace plat::gfx;

namespace {

constexpr u32 kParticleFvf = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;  // 0x142
// 12 bytes of position, 4 of colour and 8 of texture coordinates.
constexpr u32 kParticleStride = 24;

// Owned by this module and null until the graphics are created. Each particle overwrites the same
// four vertices, so each must be drawn before the next is written.
VertexBuffer* s_buffer = nullptr;

struct ParticleVertex {
  f32 x, y, z;
  u32 colour;
  f32 u, v;
};
// The device steps through the buffer by kParticleStride while the code writes whole structs, so
// the two sizes must agree.
static_assert(sizeof(ParticleVertex) == kParticleStride);

// Truncates and keeps the low byte, so values are expected in 0..1: 0.5 gives 127 and 1.0 gives
// 255, but 1.01 gives 257, which wraps to 1. Converting through a signed integer keeps small
// negative values defined.
u32 Channel(f32 v) { return static_cast<u32>(static_cast<i32>(v * 255.0f)) & 0xFFu; }

u32 Argb(f32 a, f32 r, f32 g, f32 b) {
  return (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

// An unknown mode leaves the outputs unwritten, and the caller then sets no factors at all.
bool BlendFactors(u8 mode, u32* source, u32* destination) {
  static const u32 kTable[6][2] = {
      {BLEND_SRCALPHA, BLEND_ONE},       {BLEND_DESTCOLOR, BLEND_ONE},
      {BLEND_INVDESTCOLOR, BLEND_SRCCOLOR}, {BLEND_ZERO, BLEND_INVSRCCOLOR},
      {BLEND_SRCALPHA, BLEND_INVSRCALPHA}, {BLEND_SRCALPHASAT, BLEND_INVSRCALPHA},
  };
  if (mode > 5) return false;
  *source = kTable[mode][0];
  *destination = kTable[mode][1];
  return true;
}

void DrawParticle(const EngParticleSystemParams& p, const EngParticle& q) {
  const f32 h = q.size * 0.5f;
  const f32 x = q.position[0], y = q.position[1], z = q.position[2];
  // Corners and texture coordinates in strip order; the winding differs with the depth test.
  const f32 tested[4][4] = {{x - h, y + h, 1, 0}, {x + h, y + h, 0, 0}, {x - h, y - h, 1, 1},
                            {x + h, y - h, 0, 1}};
  const f32 flat[4][4] = {{x - h, y + h, 1, 0}, {x - h, y - h, 1, 1}, {x + h, y + h, 0, 0},
                          {x + h, y - h, 0, 1}};
  const f32 (*corners)[4] = p.depthTested ? tested : flat;
  const f32 a = q.colour[3];
  u32 colour;
  if (p.blendMode == 1) {
    // Neither factor of this mode uses source alpha, so fading has to be multiplied into the
    // colour itself. This applies even when the system is not marked as coloured.
    colour = Argb(a, q.colour[0] * a, q.colour[1] * a, q.colour[2] * a);
  } else if (p.coloured) {
    colour = Argb(a, q.colour[0], q.colour[1], q.colour[2]);
  } else {
    colour = Argb(q.white[3], 1.0f, 1.0f, 1.0f);
  }
  void* data = nullptr;
  if (!EngUtilsDX9_CheckResult("EngParticleSystemRender", "Lock", s_buffer->Lock(0, 0, &data, 0)))
    return;
  ParticleVertex* v = static_cast<ParticleVertex*>(data);
  for (i32 i = 0; i < 4; i++) {
    // The corner is taken relative to the centre, so the square spins in place. The angle is the
    // rate times the full age, not one step, and the corners are rebuilt for each draw, so no
    // rounding error builds up.
    f32 corner[3] = {corners[i][0] - x, corners[i][1] - y, 0.0f};
    if (p.quadSpinFlag) EngParticlesRotate(corner, q.quadSpin, q.age);
    v[i] = {corner[0] + x, corner[1] + y, corner[2] + z, colour, corners[i][2], corners[i][3]};
  }
  s_buffer->Unlock();
  EngUtilsDX9_CheckResult("EngParticleSystemRender", "SetFVF", g_EngD3DDevice->SetFVF(kParticleFvf));
  EngUtilsDX9_CheckResult("EngParticleSystemRender", "SetStreamSource",
                          g_EngD3DDevice->SetStreamSource(0, s_buffer, 0, kParticleStride));
  EngUtilsDX9_CheckResult("EngParticleSystemRender", "DrawPrimitive",
                          g_EngD3DDevice->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2));
}

}  // namespace

// The angles are rates times seconds, so the caller chooses the meaning: one step for position and
// velocity, which keep the result, or the whole age for the corners.
void EngParticlesRotate(f32 v[3], const f32 ypr[3], f32 seconds) {
  Matrix m;
  MatrixRotationYawPitchRoll(&m, ypr[0] * seconds, ypr[1] * seconds, ypr[2] * seconds);
  Vec3 in{v[0], v[1], v[2]}, out;
  Vec3TransformCoord(&out, &in, &m);
  v[0] = out.x;
  v[1] = out.y;
  v[2] = out.z;
}

bool EngParticleSystemCreateGraphics() {
  // Other graphics types need no buffer, so this counts as success.
  if (!EngTextureIsDX9()) return true;
  if (!g_EngD3DDevice) return false;
  // Releases an earlier buffer first, so calling this twice does not leak one.
  EngParticleSystemDestroyGraphics();
  return EngUtilsDX9_CheckResult(
      "EngParticleSystemCreateGraphics", "CreateVertexBuffer",
      g_EngD3DDevice->CreateVertexBuffer(4 * kParticleStride, USAGE_WRITEONLY, kParticleFvf,
                                         POOL_MANAGED, &s_buffer, nullptr));
}

void EngParticleSystemDestroyGraphics() {
  if (s_buffer) s_buffer->Release();
  s_buffer = nullptr;
}

void EngParticleSystemRender(EngParticleSystem* system) {
  if (!g_EngDeviceCurrent || !g_EngD3DDevice || !system || !system->created || !system->particles)
    return;
  const EngParticleSystemParams& p = system->params;
  // The device state is changed for the whole system and put back at the end. Each of these values
  // remembers what was really changed, so a state that was already off is not switched on
  // afterwards.
  const bool depthOff = !p.depthTested && EngDeviceTurnOffZBufferIfOn();
  const bool lightingWasOn = EngDeviceTurnOffLightingIfOn();
  const bool twoSidedBefore = EngDeviceAreTwoSidedPolygonsShown();
  if ((p.twoSided != 0) != twoSidedBefore) EngDeviceShowTwoSidedPolygons(p.twoSided);
  u32 source = 0, destination = 0;
  if (BlendFactors(p.blendMode, &source, &destination)) {
    EngDeviceEnableBlendingFactors(source, destination);
  }
  if (!s_buffer) {
    // Only the drawing is skipped; there is no early return, because the device state changed
    // above must still be restored.
    DebugError("EngParticleSystemRender_DX9",
               "No vertex buffer - need to add EngParticleSystem[Create/Destroy]Graphics() calls.");
  } else {
    const bool textured = p.texture && p.texture->SetDeviceTextureToTexture();
    for (i32 i = 0; i < system->maxParticles; i++) {
      EngParticle& q = system->particles[i];
      // A new particle has shown alpha 1 until its first update. Taking it from the fade state
      // here makes one that fades in start invisible instead of flashing for a frame.
      q.colour[3] = q.fadingIn ? q.fadeInAlpha : q.alpha;
      q.white[3] = q.colour[3];
      if (q.age > -1.0f) DrawParticle(p, q);
    }
    // Unbinds the texture so that later untextured drawing does not pick it up.
    if (textured) g_EngD3DDevice->SetTexture(0, nullptr);
  }
  if ((p.twoSided != 0) != twoSidedBefore) EngDeviceShowTwoSidedPolygons(twoSidedBefore ? 1 : 0);
  EngDeviceDisableBlending();
  if (depthOff) EngDeviceSetZBuffer(1);
  if (lightingWasOn) EngDeviceTurnOnLighting();
}
