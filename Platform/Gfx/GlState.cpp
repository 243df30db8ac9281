/*
 * Each setter compares its arguments with the values the object remembers and returns when they
 * match; on a difference it updates the memory and makes the GL call. The memory must therefore
 * describe the context that is current, and after Forget each kind of call goes through once more.
 * PixelProjection and Matrices load the same two GL matrices, so they share projection_, which
 * tells whose matrices are in place. A texture deletion or a material change made outside these
 * setters has to be reported through TextureDeleted or MaterialChanged, or a needed call would be
 * skipped.
 */
#include "Platform/Gfx/GlState.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace plat::gfx::gl {

namespace {

// Indexed by GlSwitch, so the order here must follow the enum's.
constexpr GLenum kCaps[SW_COUNT] = {GL_DEPTH_TEST,    GL_BLEND,         GL_CULL_FACE,
                                    GL_SCISSOR_TEST,  GL_LIGHTING,      GL_COLOR_MATERIAL,
                                    GL_TEXTURE_2D,    GL_MULTISAMPLE,   GL_VERTEX_ARRAY,
                                    GL_NORMAL_ARRAY,  GL_COLOR_ARRAY,   GL_TEXTURE_COORD_ARRAY};

// Relies on the client arrays being the last entries of GlSwitch: a new server-side switch has to
// go before SW_VERTEX_ARRAY.
bool IsClientArray(int which) { return which >= SW_VERTEX_ARRAY; }

// The four combiners the alpha operations come to.
int CombinerOf(uint32_t alphaOp) {
  switch (alphaOp) {
    case TOP_BLENDTEXTUREALPHA:
      return 0;
    case TOP_DISABLE:
      return 1;
    case TOP_SELECTARG1:
      return 2;
    default:
      return 3;
  }
}

// The colour is texture times primary colour for every combiner; only the alpha part differs.
void SendCombiner(int combiner) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
  if (combiner == 0) {
    // diffuse x texture alpha + texture alpha x (1 - texture alpha)
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_INTERPOLATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    // The third source is the interpolation weight. With diffuse alpha 0.5 and texture alpha 0.25
    // the result is 0.5 x 0.25 + 0.25 x 0.75 = 0.3125.
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GL_SRC_ALPHA);
  } else if (combiner == 1 || combiner == 2) {
    // Direct3D's own default takes the texture's alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, combiner == 2 ? GL_TEXTURE : GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
  } else {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
  }
}

}  // namespace

// Sends nothing itself: the fresh object's unset values make the later comparisons fail.
void GlState::Forget() { *this = GlState{}; }

void GlState::Switch(GlSwitch which, bool on) {
  if (switches_[which] == int(on)) return;
  switches_[which] = int(on);
  // Array switches are client state in GL; glEnable and glDisable do not accept them.
  if (IsClientArray(which)) {
    if (on)
      glEnableClientState(kCaps[which]);
    else
      glDisableClientState(kCaps[which]);
  } else if (on) {
    glEnable(kCaps[which]);
  } else {
    glDisable(kCaps[which]);
  }
}

void GlState::BlendFunc(GLenum src, GLenum dst) {
  if (blend_[0] == src && blend_[1] == dst) return;
  blend_[0] = src;
  blend_[1] = dst;
  glBlendFunc(src, dst);
}

void GlState::FrontFace(GLenum front) {
  if (front_ == front) return;
  front_ = front;
  glFrontFace(front);
}

// The box and the depth range are compared apart, so a change of one does not send the other.
void GlState::Viewport(GLint x, GLint y, GLsizei w, GLsizei h, double nearZ, double farZ) {
  const GLint v[4] = {x, y, w, h};
  if (memcmp(v, viewport_, sizeof v) != 0) {
    memcpy(viewport_, v, sizeof v);
    glViewport(x, y, w, h);
  }
  if (depthRange_[0] != nearZ || depthRange_[1] != farZ) {
    depthRange_[0] = nearZ;
    depthRange_[1] = farZ;
    glDepthRange(nearZ, farZ);
  }
}

void GlState::Scissor(GLint x, GLint y, GLsizei w, GLsizei h) {
  const GLint s[4] = {x, y, w, h};
  if (memcmp(s, scissor_, sizeof s) == 0) return;
  memcpy(scissor_, s, sizeof s);
  glScissor(x, y, w, h);
}

void GlState::PixelProjection(uint32_t w, uint32_t h) {
  // The size alone is not enough: Matrices may have replaced the projection since, with the size
  // unchanged.
  if (projection_ == Projection::kPixels && pixelsW_ == w && pixelsH_ == h) return;
  projection_ = Projection::kPixels;
  pixelsW_ = w;
  pixelsH_ = h;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The half-pixel shift puts x = 0 at window position 0.5, the first pixel's centre, under a
  // viewport of the same size. Bottom and top are swapped so that y grows downwards, and near 0
  // with far -1 maps z 0..1 to the whole depth range in the same direction.
  glOrtho(-0.5, double(w) - 0.5, double(h) - 0.5, -0.5, 0.0, -1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void GlState::Matrices(const Matrix& projection, const Matrix& modelView) {
  // Read before projection_ changes below. After a pixel projection both GL matrices differ from
  // loaded_, so both must be sent even if they equal the remembered ones.
  const bool known = projection_ == Projection::kMatrix;
  if (!known || memcmp(&loaded_[0], &projection, sizeof projection) != 0) {
    loaded_[0] = projection;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.m);
  }
  if (!known || memcmp(&loaded_[1], &modelView, sizeof modelView) != 0) {
    loaded_[1] = modelView;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.m);
  }
  // Model-view is left as the current matrix mode even when only the projection, or neither, was
  // sent.
  glMatrixMode(GL_MODELVIEW);
  projection_ = Projection::kMatrix;
}

void GlState::ApplyMaterial(const Material& m) {
  // The flag is needed because an all-zero material would match the initial material_ without
  // having been sent.
  if (materialKnown_ && memcmp(&material_, &m, sizeof m) == 0) return;
  materialKnown_ = true;
  material_ = m;
  // The returned array lives until the end of the full expression, so data() stays valid during
  // the GL call.
  auto v = [](const ColourValue& c) { return std::array<GLfloat, 4>{c.r, c.g, c.b, c.a}; };
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, v(m.diffuse).data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, v(m.ambient).data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, v(m.specular).data());
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, v(m.emissive).data());
  // GL rejects a shininess outside 0 to 128, so a power of 200 is sent as 128.
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(128.0f, std::max(0.0f, m.power)));
}

void GlState::BindTexture(GLuint name) {
  // Zero is a valid name to bind, so a flag, not a special name, marks the unknown state.
  if (textureKnown_ && texture_ == name) return;
  textureKnown_ = true;
  texture_ = name;
  glBindTexture(GL_TEXTURE_2D, name);
}

void GlState::TextureDeleted(GLuint name) {
  // Deleting the bound texture binds none.
  if (textureKnown_ && texture_ == name) texture_ = 0;
}

void GlState::Combiner(uint32_t alphaOp) {
  // Operations are remembered by combiner, so two that both fall to the default case send the
  // stage only once.
  const int combiner = CombinerOf(alphaOp);
  if (combiner_ == combiner) return;
  combiner_ = combiner;
  SendCombiner(combiner);
}

void GlState::ClearColour(Colour colour) {
  if (clearColour_ == int64_t(colour)) return;
  clearColour_ = int64_t(colour);
  // Colour is packed with alpha on top, while GL takes red first: 0x80FF4000 gives red 1.0, green
  // 64/255, blue 0 and alpha 128/255.
  glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
               (colour & 0xFF) / 255.0f, ((colour >> 24) & 0xFF) / 255.0f);
}

void GlState::ClearDepth(double z) {
  if (clearDepthKnown_ && clearDepth_ == z) return;
  clearDepthKnown_ = true;
  clearDepth_ = z;
  glClearDepth(z);
}

void GlState::ClearStencil(GLint s) {
  if (clearStencil_ == s) return;
  clearStencil_ = s;
  glClearStencil(s);
}

void GlState::LocalViewer(bool on) {
  if (localViewer_ == int(on)) return;
  localViewer_ = int(on);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, on ? 1 : 0);
}

}  // namespace plat::gfx::gl
