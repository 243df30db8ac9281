/*
 * Ops are recorded in drawing order, with the vertices of the draws packed into one byte array.
 * SameOp compares ops across two frames, while StandsAlone looks only at the first op. Reset
 * empties ops and bytes together, since each draw refers to its vertices by offset.
 */
#include "Platform/Gfx/GlFrame.h"

#include <algorithm>
#include <cstring>

namespace plat::gfx::gl {

namespace {

bool SameClear(const GlClearOp& a, const GlClearOp& b) {
  return a.flags == b.flags && a.colour == b.colour && memcmp(&a.z, &b.z, sizeof a.z) == 0 &&
         a.stencil == b.stencil;
}

}  // namespace

bool SameOp(const GlFrame& fa, size_t i, const GlFrame& fb, size_t j) {
  const GlOp& a = fa[i];
  const GlOp& b = fb[j];
  if (a.draw != b.draw || !(a.reach == b.reach)) return false;
  if (!a.draw) return SameClear(a.clear, b.clear);
  // Stride and count are matched before memcmp, which keeps it inside both arrays. The offsets may
  // differ and are not compared.
  return a.textureContents == b.textureContents && a.mode == b.mode && a.stride == b.stride &&
         a.vertices == b.vertices && SameDraw(a.state, b.state) &&
         memcmp(fa.Vertices(a), fb.Vertices(b), size_t(a.vertices) * a.stride) == 0;
}

GlPixelRect GlPixelRect::Within(const GlPixelRect& o) const {
  // Rectangles that don't meet give right <= left or bottom <= top: 0..10 within 20..30 becomes
  // left 20, right 10. Callers must test for that.
  return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
          std::min(bottom, o.bottom)};
}

void GlFrame::Reset() {
  ops_.clear();
  bytes_.clear();
}

void GlFrame::AddClear(const GlPixelRect& reach, const GlClearOp& clear) {
  GlOp op;
  op.reach = reach;
  op.clear = clear;
  ops_.push_back(op);
}

void GlFrame::AddDraw(const GlPixelRect& reach, const GlDrawState& state,
                      uint64_t textureContents, GLenum mode, const uint8_t* vertices,
                      uint32_t count, uint32_t stride) {
  GlOp op;
  op.draw = true;
  op.reach = reach;
  op.state = state;
  op.textureContents = textureContents;
  op.mode = mode;
  op.stride = stride;
  op.vertices = count;
  // Taken before the insert, and an offset because growth can move the bytes: after 6 vertices of
  // 24 bytes, the next draw starts at 144.
  op.at = bytes_.size();
  bytes_.insert(bytes_.end(), vertices, vertices + size_t(count) * stride);
  ops_.push_back(op);
}

bool GlFrame::StandsAlone(const GlPixelRect& target) const {
  if (ops_.empty() || ops_[0].draw) return false;
  const uint32_t both = CLEAR_TARGET | CLEAR_ZBUFFER;
  return (ops_[0].clear.flags & both) == both && ops_[0].reach == target;
}

}  // namespace plat::gfx::gl
