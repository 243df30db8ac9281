/*
 * Copies a first draw's vertices unchanged, so a lone strip stays a strip, and turns everything
 * into one triangle list when another draw is added. Start must come before Add, which reuses its
 * stride and checks no state.
 */
#include "Platform/Gfx/GlBatch.h"

#include <cstring>

namespace plat::gfx::gl {

void GlBatch::Start(uint32_t fvf, uint32_t stride, const void* texture, GLenum mode,
                    const uint8_t* first, uint32_t vertices) {
  fvf_ = fvf;
  texture_ = texture;
  stride_ = stride;
  mode_ = mode;
  vertices_ = vertices;
  draws_ = 1;
  bytes_.assign(first, first + size_t(vertices) * stride);
}

void GlBatch::Add(GLenum mode, const uint8_t* first, uint32_t vertices) {
  if (mode_ == GL_TRIANGLE_STRIP) {
    // The strip moves aside because AppendList writes bytes_ while reading its source; mode_ then
    // stays a list, so this happens once per batch.
    strip_.swap(bytes_);
    const uint32_t stripVertices = vertices_;
    bytes_.clear();
    vertices_ = 0;
    mode_ = GL_TRIANGLES;
    AppendList(GL_TRIANGLE_STRIP, strip_.data(), stripVertices);
  }
  AppendList(mode, first, vertices);
  draws_++;
}

void GlBatch::AppendList(GLenum mode, const uint8_t* first, uint32_t vertices) {
  if (mode == GL_TRIANGLES) {
    bytes_.insert(bytes_.end(), first, first + size_t(vertices) * stride_);
    vertices_ += vertices;
    return;
  }
  // Triangle i of a strip: i, i+1, i+2, and for odd i the first two swapped, keeping every
  // triangle's winding the strip's.
  const size_t triangles = vertices - 2;
  size_t at = bytes_.size();
  bytes_.resize(at + triangles * 3 * stride_);
  for (size_t i = 0; i < triangles; i++) {
    // Four strip vertices give 0,1,2 and then 2,1,3: six list vertices.
    const size_t order[3] = {i % 2 ? i + 1 : i, i % 2 ? i : i + 1, i + 2};
    for (size_t v : order) {
      memcpy(bytes_.data() + at, first + v * stride_, stride_);
      at += stride_;
    }
  }
  vertices_ += uint32_t(triangles * 3);
}

void GlBatch::Clear() {
  texture_ = nullptr;
  // Empty() goes by this count, so the old format, stride and mode may stay.
  vertices_ = 0;
  draws_ = 0;
  bytes_.clear();
}

}  // namespace plat::gfx::gl
