// A texture's quad on the recording device: placement, colours, texture rectangle, drawing.
#include <gtest/gtest.h>

#include "Tests/Support/TextureFixture.h"

using namespace plat::gfx;
using tess::test::TextureTest;

namespace {

// All tests share one 64 x 32 texture with alpha and read its quad's vertices back from the
// buffer.
class TextureQuadTest : public TextureTest {
 protected:
  void SetUp() override {
    // The base goes first because creating the texture needs the recording device it prepares.
    TextureTest::SetUp();
    i32 w = 64, h = 32;
    ASSERT_TRUE(t_.CreateEmptyTexture(&w, &h, 1));
  }
  void TearDown() override {
    // The texture is a member and would otherwise outlive the base's tear-down, so it hands its
    // resources back before that runs.
    t_.Release();
    TextureTest::TearDown();
  }
  EngVertexBufferDX9& Quad() { return t_.dx9->quad; }
  // Corner positions in buffer order (0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right).
  void ExpectCorner(int vertex, f32 x, f32 y) {
    // The last argument is a byte offset into the vertex: x at 0, y at 4. The texture coordinates
    // follow at 12 and 16, or at 16 and 20 once a colour sits at 12.
    EXPECT_FLOAT_EQ(VertexFloat(Quad(), vertex, 0), x) << "vertex " << vertex;
    EXPECT_FLOAT_EQ(VertexFloat(Quad(), vertex, 4), y) << "vertex " << vertex;
  }
  EngTexture t_;
};

TEST_F(TextureQuadTest, VirtualUnitsCoverTheScreenAndRefusedSizesKeepThePosition) {
  // The virtual screen is 640 x 480 and maps to -1 to 1 with y turned over: x / 320 - 1 and 1 - y
  // / 240.
  t_.PositionRatioed(0, 0, 640, 480);
  ExpectCorner(1, -1.0f, 1.0f);
  ExpectCorner(2, 1.0f, -1.0f);
  t_.PositionRatioed(320, 240, 0, 10);
  EXPECT_TRUE(log.Contains("( EngTextureDX9::PositionRatioed )    Invalid sizes"));
  ExpectCorner(2, 1.0f, -1.0f);
  t_.PositionRatioed(100, 100, -50, 20);
  EXPECT_FLOAT_EQ(t_.dx9->quadRect[2], -50.0f / 320.0f) << "negative sizes are accepted";
  const f32 rect[4] = {160, 120, 320, 240};
  // The rectangle is x, y, width, height. The left edge is 160 / 320 - 1 = -0.5 and the right edge
  // (160 + 320) / 320 - 1 = 0.5.
  t_.PositionRatioedRect(rect);
  ExpectCorner(1, -0.5f, 0.5f);
  ExpectCorner(2, 0.5f, -0.5f);
  // A null rectangle only has to be survived here; the next call sets a position of its own.
  t_.PositionRatioedRect(nullptr);
  t_.PositionRatioedInt(0, 0, 320, 480);
  ExpectCorner(3, 0.0f, 1.0f);

  // No scaling here, only y is negated: the right edge is 2 + 4 = 6 and the bottom -(3 + 5) = -8.
  t_.PositionPure(2, 3, 4, 5);
  ExpectCorner(1, 2.0f, -3.0f);
  ExpectCorner(2, 6.0f, -8.0f);
  log.Clear();
  // Unlike PositionRatioed, this one refuses negative sizes as well as 0, with one log line for
  // each refusal.
  t_.PositionPure(2, 3, -1, 5);
  t_.PositionPure(2, 3, 4, 0);
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains("( EngTextureDX9::PositionPure )    Invalid sizes"));
  ExpectCorner(2, 6.0f, -8.0f);
}

TEST_F(TextureQuadTest, WhiteNeedsNoVertexColoursAndTheFirstColourKeepsPlaceAndImage) {
  t_.PositionPure(1, 1, 2, 2);
  t_.SetColour(1, 1, 1, 1);
  EXPECT_EQ(Quad().type, u32(EVBT_POS_TEX));
  t_.Draw();  // hands the default rectangle over
  // The first real colour changes the vertex layout, so position and texture coordinates must be
  // carried over into it. Alpha 0.5 x 255 is cut to 127, or 0x7F.
  t_.SetColour(1, 1, 1, 0.5f);
  ASSERT_EQ(Quad().type, u32(EVBT_POS_COL_TEX));
  EXPECT_EQ(VertexColour(Quad(), 0), 0x7FFFFFFFu);
  ExpectCorner(2, 3.0f, -3.0f);
  EXPECT_FLOAT_EQ(VertexFloat(Quad(), 1, 16), t_.dx9->texRect[0]) << "the inset is kept";
  t_.SetColour(1, 1, 1, 1);
  EXPECT_EQ(Quad().type, u32(EVBT_POS_COL_TEX)) << "coloured for good";
  EXPECT_EQ(VertexColour(Quad(), 3), 0xFFFFFFFFu);
  // Components are clamped before they become bytes: 1.01 stays full red.
  t_.SetColour(1.01f, 0, 0, 1);
  EXPECT_EQ(VertexColour(Quad(), 0), 0xFFFF0000u);
}

TEST_F(TextureQuadTest, TheFirstCornerColourLeavesTheOtherCornersBlack) {
  // The corner number is not the buffer index: corner 1 is vertex 3.
  t_.SetCornerColour(1, 1, 0, 0, 1);
  EXPECT_EQ(VertexColour(Quad(), 3), 0xFFFF0000u) << "top-right";
  for (int v : {0, 1, 2}) EXPECT_EQ(VertexColour(Quad(), v), 0xFF000000u) << v;
  // A corner number of 4 and a negative component are both ignored. Clamping -1 to 0 instead would
  // have coloured a corner.
  t_.SetCornerColour(4, 1, 1, 1, 1);
  t_.SetCornerColour(0, -1, 1, 1, 1);
  EXPECT_EQ(VertexColour(Quad(), 1), 0xFF000000u);
}

TEST_F(TextureQuadTest, DrawingBindsTheTextureForTwoTrianglesAndKeepsTheRectangle) {
  rec.Clear();
  t_.Draw();
  // The stride of 20 bytes is three position floats and two texture floats, matching the vertex
  // format 0x102. Primitive type 5 is a triangle strip, whose four vertices make the two
  // triangles. The texture is unbound at the end.
  const std::vector<std::string> draw = {"SetTexture(0, texture)", "SetFVF(0x102)",
                                         "SetStreamSource(0, buffer, 0, 20)",
                                         "DrawPrimitive(5, 0, 2)", "SetTexture(0, none)"};
  std::vector<std::string> seen;
  // Handing over the waiting rectangle touches the vertex buffer; those calls are left out so that
  // only the draw sequence is compared.
  for (const std::string& c : rec.calls)
    if (c.rfind("VertexBuffer.", 0) != 0) seen.push_back(c);
  EXPECT_EQ(seen, draw);
  EXPECT_EQ(t_.dx9->texRectPending, 0);

  t_.DrawWithTextureCoordinates(0.25f, 0.5f, 0.75f, 1.0f);
  EXPECT_FLOAT_EQ(VertexFloat(Quad(), 1, 12), 0.25f) << "top-left u";
  EXPECT_FLOAT_EQ(VertexFloat(Quad(), 2, 16), 1.0f) << "bottom-right v";
  t_.Draw();
  EXPECT_FLOAT_EQ(VertexFloat(Quad(), 1, 12), 0.25f) << "stays for later draws";
  // Null brings back the default inset: the texture is 64 wide, and 64 x 1.2 = 76.8.
  t_.DrawWithTextureCoordinatesRect(nullptr);
  EXPECT_FLOAT_EQ(VertexFloat(Quad(), 1, 12), 1.0f / 76.8f) << "the whole image again";
  const f32 uv[4] = {0, 0, 0.5f, 0.5f};
  t_.DrawWithTextureCoordinatesRect(uv);
  EXPECT_FLOAT_EQ(VertexFloat(Quad(), 2, 12), 0.5f);

  t_.DrawWithTextureCoordinatesAndColourRect(0, 0, 1, 1, nullptr);
  EXPECT_EQ(Quad().type, u32(EVBT_POS_TEX)) << "no colour is white";
  const f32 red[4] = {1, 0, 0, 1};
  t_.DrawWithTextureCoordinatesAndColourRect(0, 0, 1, 1, red);
  EXPECT_EQ(VertexColour(Quad(), 0), 0xFFFF0000u);
  // Every draw since the clear counts: two plain ones, three with coordinates and two with a
  // colour.
  EXPECT_EQ(rec.Count("DrawPrimitive(5, 0, 2)"), 7);

  t_.Release();
  rec.Clear();
  t_.DrawRatioed(0, 0, 10, 10);
  t_.DrawWithColour(1, 0, 0, 1);
  EXPECT_EQ(rec.Count("DrawPrimitive"), 0) << "a released texture draws nothing";
  EXPECT_FALSE(t_.SetDeviceTextureToTexture());
}

TEST_F(TextureQuadTest, TheDeviceTextureCanBeBoundForOtherGeometry) {
  rec.Clear();
  // Binds without drawing; the result tells the caller whether the device took the texture.
  EXPECT_TRUE(t_.SetDeviceTextureToTexture());
  EXPECT_TRUE(rec.Has("SetTexture(0, texture)"));
  rec.FailNext("SetTexture", kErrInvalidCall);
  EXPECT_FALSE(t_.SetDeviceTextureToTexture());
  EXPECT_TRUE(log.Contains("SetTexture: "));
}

}  // namespace
