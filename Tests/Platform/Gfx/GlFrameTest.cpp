// A frame's work told apart from the shown frame's without drawing: each part of a clear or a
// draw that its pixels depend on makes the op another, and only a frame starting with a clear
// of colour and depth over the whole target draws a picture of its own work alone.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Tests/Platform/Gfx/GlFrameOps.h"

using namespace plat::gfx;
using namespace plat::gfx::gl;
using namespace tess::test;

namespace {

// Each case takes a fresh PlainDraw, changes one thing and compares it with the shown frame.
// FrameOf adds the clears before the draws, so with one clear the draw is op 1.
TEST(GlFrame, EveryPartOfADrawItsPixelsDependOnMakesItAnother) {
  struct Case {
    const char* what;
    std::function<void(DrawOp*)> change;
  };
  // A change must move its field off the value PlainDraw gives it, or the two ops stay equal and
  // the case fails. The depth test is flipped rather than set for that reason. A vertex is four
  // floats, so vertices[4] is the second vertex's x, going from 10 to 11.
  const Case cases[] = {
      {"a vertex moved", [](DrawOp* d) { d->vertices[4] = 11; }},
      {"the texture written since", [](DrawOp* d) { d->contents = 8; }},
      {"another texture", [](DrawOp* d) { d->state.texture = &kTextures[1]; }},
      {"the blend factors", [](DrawOp* d) { d->state.destBlend = BLEND_ONE; }},
      {"blending off", [](DrawOp* d) { d->state.blendOn = false; }},
      {"the filter", [](DrawOp* d) { d->state.minFilter = GL_LINEAR; }},
      {"the alpha operation", [](DrawOp* d) { d->state.alphaOp = TOP_MODULATE; }},
      {"the depth test", [](DrawOp* d) { d->state.depthOn = !d->state.depthOn; }},
      {"the culled side", [](DrawOp* d) { d->state.cullMode = CULL_CW; }},
      {"the scissor rectangle", [](DrawOp* d) { d->reach = {0, 0, 32, 48}; }},
      {"a strip of the same vertices", [](DrawOp* d) { d->mode = GL_TRIANGLE_STRIP; }},
      {"another vertex format", [](DrawOp* d) { d->state.fvf |= FVF_DIFFUSE; }},
  };
  const GlClearOp clear{CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0};
  const GlFrame shown = FrameOf({clear}, {PlainDraw()});
  // The equal case comes first, since a SameOp that always answered false would pass every case
  // below. The two draws keep their vertices in separate vectors, so equality cannot rest on the
  // address of the data.
  EXPECT_TRUE(SameOp(FrameOf({clear}, {PlainDraw()}), 1, shown, 1)) << "the same draw again";
  for (const Case& c : cases) {
    DrawOp changed = PlainDraw();
    c.change(&changed);
    EXPECT_FALSE(SameOp(FrameOf({clear}, {changed}), 1, shown, 1)) << c.what;
  }
}

TEST(GlFrame, EveryPartOfAClearMakesItAnother) {
  const GlClearOp clear{CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0};
  const GlFrame shown = FrameOf({clear}, {});
  struct Case {
    const char* what;
    GlClearOp op;
    GlPixelRect reach;
  };
  // The first case differs in the colour's lowest bit alone, 0x30 against 0x31. The stencil case
  // differs in two fields at once, an added flag bit and the last value.
  const Case cases[] = {
      {"another colour", {CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102031u, 1.0f, 0}, kTarget},
      {"another depth", {CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030u, 0.5f, 0}, kTarget},
      {"colour only", {CLEAR_TARGET, 0xFF102030u, 1.0f, 0}, kTarget},
      {"another stencil", {CLEAR_TARGET | CLEAR_ZBUFFER | 4, 0xFF102030u, 1.0f, 1}, kTarget},
      {"a smaller viewport", {CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0},
       {8, 4, 64, 48}},
  };
  EXPECT_TRUE(SameOp(FrameOf({clear}, {}), 0, shown, 0));
  for (const Case& c : cases)
    EXPECT_FALSE(SameOp(FrameOf({c.op}, {}, c.reach), 0, shown, 0)) << c.what;
  // Without clears the draw becomes op 0, so this sets a draw against a clear at the same index.
  EXPECT_FALSE(SameOp(FrameOf({}, {PlainDraw()}), 0, shown, 0)) << "a draw for a clear";
}

TEST(GlFrame, OnlyAWholeClearOfColourAndDepthFirstStandsAlone) {
  struct Case {
    const char* what;
    GlFrame frame;
    bool alone;
  };
  const uint32_t both = CLEAR_TARGET | CLEAR_ZBUFFER;
  // The partial clear stops one row short, 47 of 48, and the empty frame has no first op to judge.
  const Case cases[] = {
      {"colour and depth over the target", FrameOf({{both, 0, 1.0f, 0}}, {PlainDraw()}), true},
      {"colour only", FrameOf({{CLEAR_TARGET, 0, 1.0f, 0}}, {PlainDraw()}), false},
      {"part of the target", FrameOf({{both, 0, 1.0f, 0}}, {}, {0, 0, 64, 47}), false},
      {"a draw first", FrameOf({}, {PlainDraw()}), false},
      {"nothing", FrameOf({}, {}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.frame.StandsAlone(kTarget), c.alone) << c.what;
}

}  // namespace
