// Frames of clears and draws made up for the tests that compare frames without drawing: a
// 64 x 48 target, draws of pre-transformed vertices (x, y, z, rhw) unless a test says other.
#pragma once
#include <vector>

#include "Platform/Gfx/GlFrame.h"

namespace tess::test {

using plat::gfx::gl::GlClearOp;
using plat::gfx::gl::GlDrawState;
using plat::gfx::gl::GlFrame;
using plat::gfx::gl::GlPixelRect;

inline const GlPixelRect kTarget{0, 0, 64, 48};
// Two textures, told apart by their addresses.
inline const int kTextures[2] = {};

struct DrawOp {
  GlPixelRect reach = kTarget;
  GlDrawState state;
  uint64_t contents = 7;
  GLenum mode = GL_TRIANGLES;
  std::vector<float> vertices = {0, 0, 0.5f, 1, 10, 0, 0.5f, 1, 0, 10, 0.5f, 1};
  uint32_t stride = 16;
};

inline GlFrame FrameOf(const std::vector<GlClearOp>& clears, const std::vector<DrawOp>& draws,
                       const GlPixelRect& clearReach = kTarget) {
  GlFrame f;
  for (const GlClearOp& c : clears) f.AddClear(clearReach, c);
  for (const DrawOp& d : draws)
    f.AddDraw(d.reach, d.state, d.contents, d.mode,
              reinterpret_cast<const uint8_t*>(d.vertices.data()),
              uint32_t(d.vertices.size() * sizeof(float) / d.stride), d.stride);
  return f;
}

inline DrawOp PlainDraw() {
  DrawOp d;
  d.state.fvf = plat::gfx::FVF_XYZRHW | plat::gfx::FVF_TEX1;
  d.state.texture = &kTextures[0];
  d.state.blendOn = true;
  d.state.srcBlend = plat::gfx::BLEND_SRCALPHA;
  d.state.destBlend = plat::gfx::BLEND_INVSRCALPHA;
  return d;
}

}  // namespace tess::test
