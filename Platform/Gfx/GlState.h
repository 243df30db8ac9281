// What the GL context was last told, so that the device sends only what changes: the switches
// it uses, the blend factors, the culled face, viewport and depth range, scissor box, the two
// matrices (each either a loaded matrix or the pixel projection of the pre-transformed
// vertices), the material, the bound texture, the texture stage's combiner, the vertex
// arrays' switches and the clear values. Nothing else may change the context's state.
#pragma once
#include <SDL2/SDL_opengl.h>

#include <cstdint>

#include "Platform/Gfx/GfxTypes.h"

namespace plat::gfx::gl {

// The switches the device uses, by index.
enum GlSwitch : int {
  SW_DEPTH_TEST,
  SW_BLEND,
  SW_CULL_FACE,
  SW_SCISSOR_TEST,
  SW_LIGHTING,
  SW_COLOR_MATERIAL,
  SW_TEXTURE_2D,
  SW_MULTISAMPLE,
  SW_VERTEX_ARRAY,
  SW_NORMAL_ARRAY,
  SW_COLOR_ARRAY,
  SW_TEXTURE_COORD_ARRAY,
  SW_COUNT
};

class GlState {
 public:
  // Forgets everything: the next call of each kind is sent.
  void Forget();
  void Switch(GlSwitch which, bool on);
  void BlendFunc(GLenum src, GLenum dst);
  void FrontFace(GLenum front);
  void Viewport(GLint x, GLint y, GLsizei w, GLsizei h, double nearZ, double farZ);
  void Scissor(GLint x, GLint y, GLsizei w, GLsizei h);
  // The projection that puts pixel centres on integers for a back buffer of w x h, with the
  // identity as the model-view matrix.
  void PixelProjection(uint32_t w, uint32_t h);
  void Matrices(const Matrix& projection, const Matrix& modelView);
  void ApplyMaterial(const Material& m);
  // The material was changed by other means (the vertex colours under colour material).
  void MaterialChanged() { materialKnown_ = false; }
  void BindTexture(GLuint name);
  // A texture name that is gone: a later texture may get the name again.
  void TextureDeleted(GLuint name);
  // The combiner of texture stage 0 for the Direct3D alpha operation.
  void Combiner(uint32_t alphaOp);
  void ClearColour(Colour colour);
  void ClearDepth(double z);
  void ClearStencil(GLint s);
  void LocalViewer(bool on);

 private:
  enum class Projection { kUnknown, kPixels, kMatrix };
  // Values no call sends, so that the first call of each kind is sent.
  static constexpr GLint kUnset = -2147483647 - 1;
  int switches_[SW_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  GLenum blend_[2] = {GL_INVALID_ENUM, GL_INVALID_ENUM};
  GLenum front_ = GL_INVALID_ENUM;
  GLint viewport_[4] = {kUnset, kUnset, kUnset, kUnset};
  double depthRange_[2] = {-1.0, -1.0};
  GLint scissor_[4] = {kUnset, kUnset, kUnset, kUnset};
  Projection projection_ = Projection::kUnknown;
  uint32_t pixelsW_ = 0, pixelsH_ = 0;
  Matrix loaded_[2] = {};
  bool materialKnown_ = false;
  Material material_ = {};
  bool textureKnown_ = false;
  GLuint texture_ = 0;
  int64_t combiner_ = -1;
  int64_t clearColour_ = -1;
  bool clearDepthKnown_ = false;
  double clearDepth_ = 0;
  int64_t clearStencil_ = -1;
  int localViewer_ = -1;
};

}  // namespace plat::gfx::gl
