// A frame's work as the device gives it to GL (its clears and gathered draws, each with its
// state and vertices), kept until the frame is presented, so that a frame that would draw
// the very picture the window already shows need not be drawn again. Every pixel of a frame
// comes from the clears and triangles that reach it, in their order; a frame that starts with
// a clear of the whole target draws the same picture as a frame of the same work, whatever
// the back buffer held before.
#pragma once
#include <SDL2/SDL_opengl.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Gfx/GlDrawState.h"

namespace plat::gfx::gl {

// Pixels counted from the top left, the right and bottom edges excluded.
struct GlPixelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  GlPixelRect Within(const GlPixelRect& o) const;
  bool operator==(const GlPixelRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

struct GlClearOp {
  uint32_t flags = 0;
  Colour colour = 0;
  float z = 1.0f;
  uint32_t stencil = 0;
};

struct GlOp {
  bool draw = false;
  // The viewport within the scissor rectangle: all the op can reach.
  GlPixelRect reach;
  GlClearOp clear;
  GlDrawState state;
  // The contents of the texture as drawn (see GlFrame::AddDraw).
  uint64_t textureContents = 0;
  GLenum mode = GL_TRIANGLES;
  uint32_t stride = 0, vertices = 0;
  size_t at = 0;
};

class GlFrame {
 public:
  // Empty again, keeping its memory.
  void Reset();
  void AddClear(const GlPixelRect& reach, const GlClearOp& clear);
  // textureContents names the texture's pixels as drawn: the same number for the same
  // pixels of the same texture, never again for other pixels or another texture.
  void AddDraw(const GlPixelRect& reach, const GlDrawState& state, uint64_t textureContents,
               GLenum mode, const uint8_t* vertices, uint32_t count, uint32_t stride);
  size_t Size() const { return ops_.size(); }
  const GlOp& operator[](size_t i) const { return ops_[i]; }
  const uint8_t* Vertices(const GlOp& op) const { return bytes_.data() + op.at; }
  // The frame starts with a clear of colour and depth over the whole target, so that its
  // picture comes from its own work alone.
  bool StandsAlone(const GlPixelRect& target) const;

 private:
  std::vector<GlOp> ops_;
  std::vector<uint8_t> bytes_;
};

// Op i of frame a does the same work as op j of frame b: the same clear, or a draw of the
// same state, vertices and texture contents.
bool SameOp(const GlFrame& a, size_t i, const GlFrame& b, size_t j);

}  // namespace plat::gfx::gl
