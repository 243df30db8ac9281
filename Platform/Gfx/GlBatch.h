// Consecutive draws with the same state gathered into one: the vertices of each are copied
// at its draw call (as the GL call would have read them then), and once a second draw joins,
// triangle strips become lists of the same triangles with the same vertex order as GL takes
// them from a strip, so the merged draw covers the same pixels in the same order.
#pragma once
#include <SDL2/SDL_opengl.h>

#include <cstdint>
#include <vector>

namespace plat::gfx::gl {

class GlBatch {
 public:
  bool Empty() const { return vertices_ == 0; }
  // The draws gathered so far and the vertex format they share.
  uint32_t Draws() const { return draws_; }
  uint32_t Fvf() const { return fvf_; }
  uint32_t Stride() const { return stride_; }
  // The texture the draws read (nullptr for none).
  const void* Texture() const { return texture_; }
  // A draw may join when it has the batch's vertex format and texture.
  bool Takes(uint32_t fvf, uint32_t stride, const void* texture) const {
    return !Empty() && fvf == fvf_ && stride == stride_ && texture == texture_;
  }
  // The first draw (mode GL_TRIANGLES or GL_TRIANGLE_STRIP) of a new batch.
  void Start(uint32_t fvf, uint32_t stride, const void* texture, GLenum mode,
             const uint8_t* first, uint32_t vertices);
  void Add(GLenum mode, const uint8_t* first, uint32_t vertices);
  GLenum Mode() const { return mode_; }
  uint32_t Vertices() const { return vertices_; }
  const uint8_t* Data() const { return bytes_.data(); }
  void Clear();

 private:
  void AppendList(GLenum mode, const uint8_t* first, uint32_t vertices);
  std::vector<uint8_t> bytes_;
  std::vector<uint8_t> strip_;
  uint32_t fvf_ = 0, stride_ = 0;
  const void* texture_ = nullptr;
  GLenum mode_ = GL_TRIANGLES;
  uint32_t vertices_ = 0;
  uint32_t draws_ = 0;
};

}  // namespace plat::gfx::gl
