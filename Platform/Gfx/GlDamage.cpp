#include "Platform/Gfx/GlDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Gfx/GfxMath.h"

namespace plat::gfx::gl {

namespace {

// Pixels around a draw's triangles that filtering, antialiased edges and multisampling may
// still reach.
constexpr int32_t kMargin = 2;
// A vertex this close to the eye's plane (or behind it) projects without bound.
constexpr float kNearestW = 1e-6f;
// Far enough outside any window, and within an int32_t.
constexpr float kFarPixel = 1e8f;

struct Extent {
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  // false for a point that is not a number or not finite.
  bool Take(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    return true;
  }
};

const float* Position(const GlFrame& frame, const GlOp& op, uint32_t v) {
  return reinterpret_cast<const float*>(frame.Vertices(op) + size_t(v) * op.stride);
}

// Pre-transformed vertices are window pixels already.
bool PixelExtent(const GlFrame& frame, const GlOp& op, Extent* e) {
  for (uint32_t v = 0; v < op.vertices; ++v) {
    float p[2];
    memcpy(p, Position(frame, op, v), sizeof p);
    if (!e->Take(p[0], p[1])) return false;
  }
  return true;
}

// A triangle whose corners all lie in front of the eye projects into the hull of their
// projections; the viewport maps those into pixels as Direct3D does.
bool ProjectedExtent(const GlFrame& frame, const GlOp& op, Extent* e) {
  const GlDrawState& s = op.state;
  Matrix m;
  MatrixMultiply(&m, &s.world, &s.view);
  MatrixMultiply(&m, &m, &s.projection);
  const float halfW = float(s.viewport.width) / 2, halfH = float(s.viewport.height) / 2;
  for (uint32_t v = 0; v < op.vertices; ++v) {
    float p[3];
    memcpy(p, Position(frame, op, v), sizeof p);
    float clip[4];
    for (int c = 0; c < 4; ++c)
      clip[c] = p[0] * m.m[c] + p[1] * m.m[4 + c] + p[2] * m.m[8 + c] + m.m[12 + c];
    if (!(clip[3] > kNearestW)) return false;
    if (!e->Take(float(s.viewport.x) + halfW * (1 + clip[0] / clip[3]),
                 float(s.viewport.y) + halfH * (1 - clip[1] / clip[3])))
      return false;
  }
  return true;
}

int32_t Pixel(float x) { return int32_t(std::clamp(x, -kFarPixel, kFarPixel)); }

}  // namespace

void GlDamage::Add(const GlPixelRect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (change == GlChange::kWhole) return;
  if (change == GlChange::kNone) {
    change = GlChange::kPart;
    rect = r;
    return;
  }
  rect = {std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
          std::max(rect.bottom, r.bottom)};
}

bool DrawBounds(const GlFrame& frame, const GlOp& op, GlPixelRect* bounds) {
  Extent e;
  const bool bounded =
      (op.state.fvf & FVF_XYZRHW) ? PixelExtent(frame, op, &e) : ProjectedExtent(frame, op, &e);
  if (!bounded || op.vertices == 0) return false;
  const GlPixelRect covered{
      Pixel(std::floor(e.minX)) - kMargin, Pixel(std::floor(e.minY)) - kMargin,
      Pixel(std::ceil(e.maxX)) + 1 + kMargin, Pixel(std::ceil(e.maxY)) + 1 + kMargin};
  *bounds = covered.Within(op.reach);
  return true;
}

namespace {

// Adds the pixels a draw can write; false when it is not a draw or cannot be bounded.
bool AddDraw(const GlFrame& frame, const GlOp& op, GlDamage* damage) {
  GlPixelRect bounds;
  if (!op.draw || !DrawBounds(frame, op, &bounds)) return false;
  damage->Add(bounds);
  return true;
}

// Op i of now and op j of shown do the same work, or are draws that differ only in where and
// in what colour they draw (their vertices, matrices, material or texture contents), whose
// pixels in both frames are added.
bool Pair(const GlFrame& now, size_t i, const GlFrame& shown, size_t j, GlDamage* damage) {
  if (SameOp(now, i, shown, j)) return true;
  const GlOp& a = now[i];
  const GlOp& b = shown[j];
  if (!a.draw || !b.draw || !(a.reach == b.reach)) return false;
  GlDrawState placed = a.state, shownPlaced = b.state;
  for (GlDrawState* s : {&placed, &shownPlaced}) {
    s->world = s->view = s->projection = Matrix{};
    s->material = Material{};
  }
  return SameDraw(placed, shownPlaced) && AddDraw(now, a, damage) && AddDraw(shown, b, damage);
}

}  // namespace

GlDamage FrameDamage(const GlFrame& now, const GlFrame& shown, const GlPixelRect& target) {
  GlDamage damage;
  const size_t n = now.Size(), m = shown.Size();
  // The ops paired from the start, then from the end; those between, in either frame, are
  // draws that came or went.
  size_t head = 0;
  while (head < n && head < m && Pair(now, head, shown, head, &damage)) ++head;
  size_t tail = 0;
  while (head + tail < n && head + tail < m &&
         Pair(now, n - 1 - tail, shown, m - 1 - tail, &damage))
    ++tail;
  bool bounded = head > 0 && now.StandsAlone(target);
  for (size_t i = head; bounded && i < n - tail; ++i) bounded = AddDraw(now, now[i], &damage);
  for (size_t j = head; bounded && j < m - tail; ++j) bounded = AddDraw(shown, shown[j], &damage);
  if (!bounded) damage.Whole();
  return damage;
}

}  // namespace plat::gfx::gl
