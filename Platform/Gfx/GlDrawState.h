// Everything a draw's pixels depend on besides its vertices, as the device's state calls left
// it. Seen through a draw (Seen), what that draw cannot be reached by is left at zero, so that
// two draws that would be drawn alike compare equal and may go to GL as one.
#pragma once
#include <SDL2/SDL_opengl.h>

#include <cstdint>

#include "Platform/Gfx/GfxTypes.h"

namespace plat::gfx::gl {

struct GlDrawState {
  uint32_t fvf = 0;
  const void* texture = nullptr;  // stage 0's texture
  GLint magFilter = GL_NEAREST, minFilter = GL_NEAREST;
  uint32_t alphaOp = TOP_SELECTARG1;
  bool depthOn = true, blendOn = false, scissorOn = false, multisampleOn = false;
  bool lighting = true, localViewer = false;
  uint32_t srcBlend = BLEND_ONE, destBlend = BLEND_ZERO;
  uint32_t cullMode = CULL_CCW;
  uint32_t diffuseSource = MCS_COLOR1;
  Viewport viewport{};
  Rect scissor{};
  Matrix world{}, view{}, projection{};
  Material material{};
};

// The state as a draw of the current vertex format sees it.
GlDrawState Seen(const GlDrawState& current);
bool SameDraw(const GlDrawState& a, const GlDrawState& b);

}  // namespace plat::gfx::gl
