// What the device sends to GL: the defaults set once, and each of the frame's clears and
// draws with the state it depends on, turned from Direct3D's conventions into GL's (only what
// differs from what the context was last told goes, through GlState). While a part of the
// frame is drawn, every op is limited to that part.
#include <SDL2/SDL_opengl.h>

#include "Platform/Gfx/GlDeviceImpl.h"

namespace plat::gfx::gl {

GLenum BlendFactor(uint32_t b) {
  switch (b) {
    case BLEND_ZERO:
      return GL_ZERO;
    case BLEND_ONE:
      return GL_ONE;
    case BLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case BLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case BLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case BLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case BLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

VertexLayout LayoutOf(uint32_t fvf) {
  VertexLayout l;
  uint32_t offset = (fvf & FVF_XYZRHW) ? 16 : 12;
  if (fvf & FVF_NORMAL) {
    l.normalAt = int32_t(offset);
    offset += 12;
  }
  if (fvf & FVF_DIFFUSE) {
    l.colourAt = int32_t(offset);
    offset += 4;
  }
  if (fvf & FVF_SPECULAR) offset += 4;
  if (fvf & FVF_TEX1) {
    l.texAt = int32_t(offset);
    offset += 8;
  }
  l.size = offset;
  return l;
}

void GlDevice::SetDirect3DDefaults() {
  MakeCurrent();
  state_.Forget();
  // What no call of the device changes afterwards.
  glDisable(GL_DITHER);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_FOG);
  const GLfloat black[4] = {0, 0, 0, 0};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
  for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light) glDisable(light);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_NORMALIZE);
  glCullFace(GL_BACK);
  glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glClientActiveTexture(GL_TEXTURE0);
  state_.Switch(SW_SCISSOR_TEST, false);
  state_.LocalViewer(false);
  ApplyRenderStates(cur_, AlphaKind::kMixed);
  ApplyBlendFunc(cur_);
  state_.ClearColour(0xFF000000u);
  state_.ClearDepth(1.0);
  state_.ClearStencil(0);
  ApplyViewport(cur_);
  ApplyScissor(cur_);
}

void GlDevice::SendClear(const GlOp& op) {
  MakeCurrent();
  const uint32_t flags = op.clear.flags;
  GLbitfield mask = 0;
  if (flags & CLEAR_TARGET) {
    state_.ClearColour(op.clear.colour);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & 4) {
    state_.ClearStencil(GLint(op.clear.stencil));
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  const GlClearRect rect = ToGl(Clipped(op.reach));
  const float z = op.clear.z;
  if (flags & CLEAR_ZBUFFER) {
    // The depth buffer is only ever seen through depth-tested draws: its clear waits for
    // the first of them, and a frame that draws none never writes it.
    if (depthClear_.pending && !(depthClear_.rect == rect)) ClearDepthNow();
    depthClear_ = {true, rect, z};
  }
  if (!mask) return;
  ScissorTo(rect);
  glClear(mask);
}

void GlDevice::ClearDepthNow() {
  if (!depthClear_.pending) return;
  depthClear_.pending = false;
  state_.ClearDepth(depthClear_.z);
  ScissorTo(depthClear_.rect);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void GlDevice::ApplyTransform(const GlOp& op) {
  const GlDrawState& s = op.state;
  if (s.fvf & FVF_XYZRHW) {
    // Pixels with centres on integers, z straight into depth 0..1, never lit.
    state_.PixelProjection(width_, height_);
    state_.Viewport(0, 0, GLsizei(width_), GLsizei(height_), 0.0, 1.0);
    ScissorTo(ToGl(Clipped(op.reach)));
    state_.Switch(SW_LIGHTING, false);
    return;
  }
  // Direct3D's clip depth runs 0..w, GL's -w..w: z' = 2z - w.
  Matrix zfix = Identity();
  zfix.m[10] = 2.0f;
  zfix.m[14] = -1.0f;
  state_.Matrices(Multiply(s.projection, zfix), Multiply(s.world, s.view));
  ApplyViewport(s);
  if (partial_) {
    ScissorTo(ToGl(Clipped(op.reach)));
  } else {
    ApplyScissor(s);
    state_.Switch(SW_SCISSOR_TEST, s.scissorOn);
  }
  state_.Switch(SW_LIGHTING, s.lighting);
  if (s.lighting) {
    state_.ApplyMaterial(s.material);
    state_.LocalViewer(s.localViewer);
  }
}

void GlDevice::ApplyTextureStage(const GlDrawState& s) {
  auto* texture = static_cast<GlTexture*>(const_cast<void*>(s.texture));
  if (!texture) {
    state_.Switch(SW_TEXTURE_2D, false);
    return;
  }
  state_.Switch(SW_TEXTURE_2D, true);
  texture->Bind(state_, s.magFilter, s.minFilter);
  state_.Combiner(s.alphaOp);
}

void GlDevice::ApplyArrays(const GlOp& op) {
  const VertexLayout l = LayoutOf(op.state.fvf);
  const GLsizei stride = GLsizei(op.stride);
  const uint8_t* base = frame_->Vertices(op);
  state_.Switch(SW_VERTEX_ARRAY, true);
  glVertexPointer(3, GL_FLOAT, stride, base);
  state_.Switch(SW_NORMAL_ARRAY, l.normalAt >= 0);
  if (l.normalAt >= 0)
    glNormalPointer(GL_FLOAT, stride, base + l.normalAt);
  else
    glNormal3f(0, 0, 1);
  state_.Switch(SW_COLOR_ARRAY, l.colourAt >= 0);
  if (l.colourAt >= 0)
    // Direct3D colours are ARGB words: B, G, R, A in memory.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + l.colourAt);
  else
    glColor4f(1, 1, 1, 1);
  state_.Switch(SW_TEXTURE_COORD_ARRAY, l.texAt >= 0);
  if (l.texAt >= 0) glTexCoordPointer(2, GL_FLOAT, stride, base + l.texAt);
}

AlphaKind GlDevice::DrawAlpha(const GlOp& op) {
  const GlDrawState& s = op.state;
  if (!s.blendOn || s.srcBlend != BLEND_SRCALPHA || s.destBlend != BLEND_INVSRCALPHA)
    return AlphaKind::kMixed;
  // Lit colours come from the material and the lighting.
  if (s.lighting) return AlphaKind::kMixed;
  const VertexLayout l = LayoutOf(s.fvf);
  const AlphaKind vertex = l.colourAt >= 0 ? VertexAlpha(frame_->Vertices(op), op.vertices,
                                                         op.stride, uint32_t(l.colourAt))
                                           : AlphaKind::kOne;
  auto* texture = static_cast<GlTexture*>(const_cast<void*>(s.texture));
  return FragmentAlpha(vertex, texture != nullptr,
                       texture ? texture->Alpha() : AlphaKind::kOne, s.alphaOp);
}

void GlDevice::SendOps() {
  for (; sent_ < frame_->Size(); ++sent_) {
    const GlOp& op = (*frame_)[sent_];
    const GlPixelRect reach = Clipped(op.reach);
    // Nothing of the part being drawn.
    if (reach.right <= reach.left || reach.bottom <= reach.top) continue;
    if (partial_ && op.draw && Outside(op)) continue;
    if (op.draw)
      SendDraw(op);
    else
      SendClear(op);
  }
}

void GlDevice::SendDraw(const GlOp& op) {
  MakeCurrent();
  const GlDrawState& s = op.state;
  const AlphaKind alpha = DrawAlpha(op);
  // Blended away whole and writing no depth: the draws change no pixel.
  if (alpha == AlphaKind::kZero && !s.depthOn) return;
  if (s.depthOn) ClearDepthNow();
  ApplyRenderStates(s, alpha);
  ApplyTransform(op);
  const bool colourMaterial = s.lighting && (s.fvf & FVF_DIFFUSE) &&
                              s.diffuseSource == MCS_COLOR1;
  state_.Switch(SW_COLOR_MATERIAL, colourMaterial);
  ApplyTextureStage(s);
  ApplyArrays(op);
  glDrawArrays(op.mode, 0, GLsizei(op.vertices));
  // The vertex colours went into the material's diffuse colour.
  if (colourMaterial) state_.MaterialChanged();
}

}  // namespace plat::gfx::gl
