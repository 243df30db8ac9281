/*
 * Seen overwrites the fields a draw cannot depend on with fixed values, and SameDraw compares two
 * states field by field. SameDraw does no such tidying itself, so both states should have gone
 * through Seen first. Otherwise a leftover blend factor under disabled blending makes two like
 * draws differ.
 */
#include "Platform/Gfx/GlDrawState.h"

#include <cstring>

namespace plat::gfx::gl {

namespace {
template <typename T>
bool Same(const T& a, const T& b) {
  // Compares bytes, not values: 0.0 and -0.0 differ, a NaN matches its own bits, and any padding
  // in T would count too.
  return memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

GlDrawState Seen(const GlDrawState& c) {
  GlDrawState s = c;
  if (!(c.fvf & FVF_TEX1) || !c.texture) {
    s.texture = nullptr;
    s.magFilter = s.minFilter = 0;
    s.alphaOp = 0;
  }
  if (!c.blendOn) s.srcBlend = s.destBlend = 0;
  if (!c.scissorOn) s.scissor = Rect{};
  // Pre-transformed vertices are drawn in pixels and never lit.
  const bool pretransformed = (c.fvf & FVF_XYZRHW) != 0;
  // Such draws are projected by the window's size instead, so leftover matrices must not keep two
  // of them apart.
  if (pretransformed) s.world = s.view = s.projection = Matrix{};
  if (pretransformed || !c.lighting) {
    s.lighting = pretransformed ? false : s.lighting;
    s.localViewer = false;
    s.diffuseSource = 0;
    s.material = Material{};
  }
  return s;
}

bool SameDraw(const GlDrawState& a, const GlDrawState& b) {
  return a.fvf == b.fvf && a.texture == b.texture && a.magFilter == b.magFilter &&
         a.minFilter == b.minFilter && a.alphaOp == b.alphaOp && a.depthOn == b.depthOn &&
         a.blendOn == b.blendOn && a.scissorOn == b.scissorOn &&
         a.multisampleOn == b.multisampleOn && a.lighting == b.lighting &&
         a.localViewer == b.localViewer && a.srcBlend == b.srcBlend &&
         a.destBlend == b.destBlend && a.cullMode == b.cullMode &&
         a.diffuseSource == b.diffuseSource && Same(a.viewport, b.viewport) &&
         Same(a.scissor, b.scissor) && Same(a.world, b.world) && Same(a.view, b.view) &&
         Same(a.projection, b.projection) && Same(a.material, b.material);
}

}  // namespace plat::gfx::gl
