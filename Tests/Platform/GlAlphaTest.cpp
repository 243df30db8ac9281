// The alpha a draw's fragments get, found without drawing: texels of each format, vertex
// colours, and the texture stage's operations; and a gathered strip's triangles.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Gfx/GlAlpha.h"
#include "Platform/Gfx/GlBatch.h"
#include "Platform/Gfx/GfxTypes.h"

using namespace plat::gfx;
using namespace plat::gfx::gl;

namespace {

TEST(GlAlpha, TexelsOfEachFormat) {
  struct Case {
    const char* what;
    uint32_t format;
    std::vector<uint8_t> bytes;
    AlphaKind want;
  };
  const Case cases[] = {
      {"32-bit opaque", FMT_A8R8G8B8, {1, 2, 3, 255, 4, 5, 6, 255}, AlphaKind::kOne},
      {"32-bit clear", FMT_A8R8G8B8, {1, 2, 3, 0, 4, 5, 6, 0}, AlphaKind::kZero},
      {"32-bit mixed", FMT_A8R8G8B8, {1, 2, 3, 255, 4, 5, 6, 254}, AlphaKind::kMixed},
      {"32-bit without alpha", FMT_X8R8G8B8, {1, 2, 3, 0}, AlphaKind::kOne},
      {"one-bit alpha set", FMT_A1R5G5B5, {0x00, 0x80, 0x34, 0x92}, AlphaKind::kOne},
      {"one-bit alpha mixed", FMT_A1R5G5B5, {0x00, 0x80, 0x34, 0x12}, AlphaKind::kMixed},
      {"four-bit alpha full", FMT_A4R4G4B4, {0x21, 0xF3}, AlphaKind::kOne},
      {"four-bit alpha partial", FMT_A4R4G4B4, {0x21, 0xE3}, AlphaKind::kMixed},
      {"16-bit without alpha", FMT_R5G6B5, {0, 0}, AlphaKind::kOne},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TexelAlpha(c.format, c.bytes.data(), c.bytes.size()), c.want) << c.what;
}

TEST(GlAlpha, VertexColoursAndTheStageOperations) {
  // Two vertices of 16 bytes, the ARGB colour at 12.
  auto vertices = [](uint32_t a, uint32_t b) {
    std::vector<uint8_t> v(32, 0);
    memcpy(&v[12], &a, 4);
    memcpy(&v[28], &b, 4);
    return v;
  };
  EXPECT_EQ(VertexAlpha(vertices(0xFF102030u, 0xFFFFFFFFu).data(), 2, 16, 12), AlphaKind::kOne);
  EXPECT_EQ(VertexAlpha(vertices(0x00102030u, 0x00FFFFFFu).data(), 2, 16, 12), AlphaKind::kZero);
  EXPECT_EQ(VertexAlpha(vertices(0xFF102030u, 0x00FFFFFFu).data(), 2, 16, 12),
            AlphaKind::kMixed);

  const AlphaKind one = AlphaKind::kOne, zero = AlphaKind::kZero, mixed = AlphaKind::kMixed;
  struct Case {
    AlphaKind vertex;
    bool textured;
    AlphaKind texture;
    uint32_t op;
    AlphaKind want;
  };
  const Case cases[] = {
      {one, false, mixed, TOP_MODULATE, one},           // untextured: the vertices'
      {zero, true, mixed, TOP_DISABLE, zero},           // the diffuse alpha alone
      {mixed, true, one, TOP_SELECTARG1, one},          // the texture's alone
      {one, true, one, TOP_BLENDTEXTUREALPHA, one},     // v t + t (1 - t) with t = 1
      {mixed, true, one, TOP_BLENDTEXTUREALPHA, mixed},
      {one, true, zero, TOP_BLENDTEXTUREALPHA, zero},
      {one, true, mixed, TOP_BLENDTEXTUREALPHA, mixed},
      {one, true, one, TOP_MODULATE, one},
      {zero, true, mixed, TOP_MODULATE, zero},
      {one, true, mixed, TOP_MODULATE, mixed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FragmentAlpha(c.vertex, c.textured, c.texture, c.op), c.want)
        << int(c.vertex) << " " << c.textured << " " << int(c.texture) << " op " << c.op;
}

// A strip joined by a second draw becomes the list of its triangles in the order and the
// vertex order GL takes them from the strip; a list joins as it is.
TEST(GlBatch, AStripJoinedByAnotherDrawBecomesItsTriangles) {
  const uint8_t strip[] = {0, 1, 2, 3, 4};
  const uint8_t list[] = {7, 8, 9};
  GlBatch batch;
  batch.Start(0, 1, nullptr, GL_TRIANGLE_STRIP, strip, 5);
  EXPECT_EQ(batch.Mode(), GLenum(GL_TRIANGLE_STRIP)) << "a single draw keeps its kind";
  EXPECT_EQ(batch.Vertices(), 5u);
  batch.Add(GL_TRIANGLES, list, 3);
  batch.Add(GL_TRIANGLE_STRIP, strip, 4);
  ASSERT_EQ(batch.Mode(), GLenum(GL_TRIANGLES));
  const std::vector<uint8_t> want = {0, 1, 2, 2, 1, 3, 2, 3, 4, 7, 8, 9, 0, 1, 2, 2, 1, 3};
  EXPECT_EQ(std::vector<uint8_t>(batch.Data(), batch.Data() + batch.Vertices()), want);
  EXPECT_EQ(batch.Draws(), 3u);
  EXPECT_TRUE(batch.Takes(0, 1, nullptr));
  EXPECT_FALSE(batch.Takes(0, 1, &batch)) << "another texture";
  batch.Clear();
  EXPECT_TRUE(batch.Empty());
}

}  // namespace
