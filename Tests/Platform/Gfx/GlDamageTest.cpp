// The part of the window a frame changes against the shown frame, found without drawing: the
// pixels of the draws that moved, faded, read changed texture contents, came or went, in both
// frames, with a margin; the whole frame for anything that cannot be bounded so.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Gfx/GfxMath.h"
#include "Platform/Gfx/GlDamage.h"
#include "Tests/Platform/Gfx/GlFrameOps.h"

using namespace plat::gfx;
using namespace plat::gfx::gl;
using namespace tess::test;

namespace {

const GlClearOp kClear{CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0};

// Two triangles over (l, t)-(r, b), each vertex x, y, z and a fourth value (rhw, or the ARGB
// colour of a diffuse format).
std::vector<float> QuadVertices(float l, float t, float r, float b, float fourth) {
  const float corners[6][2] = {{l, t}, {r, t}, {l, b}, {r, t}, {r, b}, {l, b}};
  std::vector<float> v;
  for (const auto& p : corners) v.insert(v.end(), {p[0], p[1], 0.5f, fourth});
  return v;
}

float ColourBits(uint32_t argb) {
  float f;
  memcpy(&f, &argb, sizeof f);
  return f;
}

// A pre-transformed quad with its colour in each vertex.
DrawOp Quad(float l, float t, float r, float b, uint32_t argb = 0xFFFFFFFFu) {
  DrawOp d = PlainDraw();
  d.state.fvf = FVF_XYZRHW | FVF_DIFFUSE;
  d.vertices = QuadVertices(l, t, r, b, ColourBits(argb));
  return d;
}

// A quad of untransformed vertices (x, y, z) in the whole target's viewport, seen through
// world, and through the identity otherwise unless a projection is given.
DrawOp Placed(float l, float t, float r, float b, const Matrix& world,
              const Matrix* projection = nullptr) {
  DrawOp d = PlainDraw();
  d.state.fvf = FVF_XYZ;
  d.state.texture = nullptr;
  d.state.viewport = Viewport{0, 0, 64, 48, 0, 1};
  d.state.world = world;
  MatrixIdentity(&d.state.view);
  d.state.projection = d.state.view;
  if (projection) d.state.projection = *projection;
  d.stride = 12;
  d.vertices.clear();
  const std::vector<float> quad = QuadVertices(l, t, r, b, 0);
  for (size_t i = 0; i < quad.size(); i += 4)
    d.vertices.insert(d.vertices.end(), {quad[i], quad[i + 1], quad[i + 2]});
  return d;
}

Matrix Translation(float x, float y, float z) {
  Matrix m;
  MatrixTranslation(&m, x, y, z);
  return m;
}

TEST(GlDamage, OnlyWhatMovedFadedOrReadChangedTexelsIsDrawnAgain) {
  DrawOp textured = Quad(40, 30, 50, 40);
  textured.state.texture = &kTextures[1];
  const GlFrame shown = FrameOf({kClear}, {Quad(10, 10, 20, 20), textured, Quad(2, 30, 6, 34)});
  DrawOp written = textured;
  written.contents = 8;
  DrawOp halfReach = Quad(10, 10, 20, 20, 0x80FFFFFFu);
  halfReach.reach = {0, 0, 16, 48};
  DrawOp blendedOtherwise = Quad(10, 10, 20, 20);
  blendedOtherwise.state.destBlend = BLEND_ONE;
  DrawOp nan = Quad(10, 10, 20, 20);
  nan.vertices[0] = NAN;
  struct Case {
    const char* what;
    GlFrame now;
    GlChange change;
    GlPixelRect rect;
  };
  const Case cases[] = {
      {"the same frame",
       FrameOf({kClear}, {Quad(10, 10, 20, 20), textured, Quad(2, 30, 6, 34)}),
       GlChange::kNone,
       {}},
      // Pixels 10..20 and 30..40 with two more on each side: where it was and where it is.
      {"a quad moved",
       FrameOf({kClear}, {Quad(30, 10, 40, 20), textured, Quad(2, 30, 6, 34)}),
       GlChange::kPart,
       {8, 8, 43, 23}},
      {"a quad faded",
       FrameOf({kClear}, {Quad(10, 10, 20, 20, 0x80FFFFFFu), textured, Quad(2, 30, 6, 34)}),
       GlChange::kPart,
       {8, 8, 23, 23}},
      {"a texture written",
       FrameOf({kClear}, {Quad(10, 10, 20, 20), written, Quad(2, 30, 6, 34)}),
       GlChange::kPart,
       {38, 28, 53, 43}},
      {"two quads faded",
       FrameOf({kClear}, {Quad(10, 10, 20, 20, 0), textured, Quad(2, 30, 6, 34, 0)}),
       GlChange::kPart,
       {0, 8, 23, 37}},
      // Any other state: the draw of the shown frame went, and another came in its place.
      {"another blend",
       FrameOf({kClear}, {blendedOtherwise, textured, Quad(2, 30, 6, 34)}),
       GlChange::kPart,
       {8, 8, 23, 23}},
      {"a draw come at the end",
       FrameOf({kClear}, {Quad(10, 10, 20, 20), textured, Quad(2, 30, 6, 34), Quad(1, 1, 2, 2)}),
       GlChange::kPart,
       {0, 0, 5, 5}},
      {"a draw come between two",
       FrameOf({kClear}, {Quad(10, 10, 20, 20), Quad(1, 1, 2, 2), textured, Quad(2, 30, 6, 34)}),
       GlChange::kPart,
       {0, 0, 5, 5}},
      {"a draw gone",
       FrameOf({kClear}, {Quad(10, 10, 20, 20), Quad(2, 30, 6, 34)}),
       GlChange::kPart,
       {38, 28, 53, 43}},
      {"a clear come between two",
       FrameOf({kClear, kClear}, {Quad(10, 10, 20, 20), textured, Quad(2, 30, 6, 34)}),
       GlChange::kWhole,
       {}},
      {"another clear colour",
       FrameOf({{CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000001u, 1.0f, 0}},
               {Quad(10, 10, 20, 20), textured, Quad(2, 30, 6, 34)}),
       GlChange::kWhole,
       {}},
      {"a draw where a clear was",
       FrameOf({}, {Quad(0, 0, 1, 1), Quad(10, 10, 20, 20), textured, Quad(2, 30, 6, 34)}),
       GlChange::kWhole,
       {}},
      {"a vertex not a number",
       FrameOf({kClear}, {nan, textured, Quad(2, 30, 6, 34)}),
       GlChange::kWhole,
       {}},
  };
  for (const Case& c : cases) {
    const GlDamage d = FrameDamage(c.now, shown, kTarget);
    EXPECT_EQ(int(d.change), int(c.change)) << c.what;
    if (c.change == GlChange::kPart) {
      EXPECT_EQ(d.rect, c.rect) << c.what;
    }
  }
  // The reach limits what a draw can change.
  const GlFrame halfShown = FrameOf({kClear}, {[] {
                                      DrawOp d = Quad(10, 10, 20, 20);
                                      d.reach = {0, 0, 16, 48};
                                      return d;
                                    }()});
  const GlDamage d = FrameDamage(FrameOf({kClear}, {halfReach}), halfShown, kTarget);
  EXPECT_EQ(int(d.change), int(GlChange::kPart));
  EXPECT_EQ(d.rect, (GlPixelRect{8, 8, 16, 23}));
}

// Untransformed vertices are bounded where the matrices and the viewport put them.
TEST(GlDamage, ADrawOfTheWorldIsBoundedWhereItsMatricesPutItUnlessBehindTheEye) {
  Matrix identity;
  MatrixIdentity(&identity);
  // (-0.5, 0)-(0, -0.5) lies on pixels 16..32 across and 24..36 down.
  const GlFrame shown = FrameOf({kClear}, {Placed(-0.5f, 0, 0, -0.5f, identity)});
  const GlDamage moved = FrameDamage(
      FrameOf({kClear}, {Placed(-0.5f, 0, 0, -0.5f, Translation(0.5f, 0, 0))}), shown, kTarget);
  EXPECT_EQ(int(moved.change), int(GlChange::kPart));
  EXPECT_EQ(moved.rect, (GlPixelRect{14, 22, 51, 39}));
  Matrix perspective;
  MatrixPerspectiveFovRH(&perspective, 1.0f, 4.0f / 3, 0.1f, 100.0f);
  const GlFrame ahead =
      FrameOf({kClear}, {Placed(-1, 1, 1, -1, Translation(0, 0, -5), &perspective)});
  const GlFrame behind =
      FrameOf({kClear}, {Placed(-1, 1, 1, -1, Translation(0, 0, 5), &perspective)});
  const GlFrame nearer =
      FrameOf({kClear}, {Placed(-1, 1, 1, -1, Translation(0, 0, -4), &perspective)});
  EXPECT_EQ(int(FrameDamage(nearer, ahead, kTarget).change), int(GlChange::kPart));
  EXPECT_EQ(int(FrameDamage(behind, ahead, kTarget).change), int(GlChange::kWhole));
}

}  // namespace
