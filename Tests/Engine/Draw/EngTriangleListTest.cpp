// Triangle lists and the screen dimming quad on the recording device.
#include <gtest/gtest.h>

#include "Engine/Device/EngDevice.h"
#include "Engine/Window/EngDeviceObjects.h"
#include "Engine/Device/EngDim.h"
#include "Engine/Draw/EngTriangleList.h"
#include "Tests/Support/TextureFixture.h"

using namespace plat::gfx;
using tess::test::RecordingDeviceTest;
using tess::test::TextureTest;

namespace {

using TriangleListTest = TextureTest;

// The stride is the sum of the parts that the vertex format names: position 12 bytes, normal 12,
// colour 4, texture coordinates 8. Type 6 has all four and comes to 36, type 7 has position and
// colour and comes to 16.
TEST_F(TriangleListTest, TypesHaveTheirLayoutsAndBadCountsAndTypesAreRefused) {
  struct Case {
    i32 type;
    u32 stride, fvf;
  } cases[] = {{2, 20, 0x102}, {3, 32, 0x112}, {4, 28, 0x052},
               {5, 24, 0x142}, {6, 36, 0x152}, {7, 16, 0x042}};
  for (const Case& c : cases) {
    EngTriangleList l;
    ASSERT_TRUE(l.Create(c.type, nullptr, 2)) << c.type;
    EXPECT_EQ(l.stride, c.stride);
    char call[64];
    // Two triangles are six vertices, so type 6 asks for 6 * 36 = 216 bytes.
    snprintf(call, sizeof call, "CreateVertexBuffer(%u, 8, 0x%03X, 1)", 6 * c.stride, c.fvf);
    EXPECT_TRUE(rec.Has(call)) << call;
  }
  EngTriangleList l;
  EXPECT_FALSE(l.Create(7, nullptr, 0));
  EXPECT_TRUE(log.Contains("( EngTriangleList::Create_DX9 )    Invalid num triangles"));
  // At 48 bytes a triangle this count needs 6 * 2^32 bytes, which wraps to 0 in 32 bits, so the
  // size alone would not show that it is too large.
  EXPECT_FALSE(l.Create(7, nullptr, 0x20000000u));
  EXPECT_FALSE(l.Create(1, nullptr, 3));
  EXPECT_TRUE(log.Contains("Invalid Type: 1"));
  EXPECT_EQ(l.created, 0);
  ASSERT_TRUE(l.Create(5, nullptr, 1));
  // Unlike a bad argument, a second creation succeeds with a warning and replaces the buffer. The
  // single live resource also shows that the lists of the loop gave theirs back at the end of
  // their scope.
  ASSERT_TRUE(l.Create(5, nullptr, 1));
  EXPECT_TRUE(log.Contains("Warning - Already created"));
  EXPECT_EQ(rec.liveResources, 1) << "the old buffer went";
}

TEST_F(TriangleListTest, ANewListIsWhiteWithTheDefaultTextureCoordinates) {
  EngTriangleList l;
  ASSERT_TRUE(l.Create(ETLVT_POS_COL_TEX, nullptr, 3));
  // Byte 12 is the colour, right after the three position floats; u and v follow at 16 and 20.
  // Vertex 7 is the second corner of triangle 2, since 2 * 3 + 1 = 7.
  for (u32 v = 0; v < 9; ++v) EXPECT_EQ(VertexWord(l, v, 12), 0xFFFFFFFFu) << v;
  EXPECT_FLOAT_EQ(VertexFloat(l, 7, 16), 0.5f);
  EXPECT_FLOAT_EQ(VertexFloat(l, 7, 20), 1.0f);
  EXPECT_FLOAT_EQ(VertexFloat(l, 8, 16), 1.0f);
  // The six values are a u and v pair for each corner, so the last, 0.6, is the v of vertex 1 * 3
  // + 2 = 5.
  l.SetTextureCoordinates_DX9(1, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f);
  EXPECT_FLOAT_EQ(VertexFloat(l, 5, 20), 0.6f);
}

TEST_F(TriangleListTest, VirtualCornersBecomeClipSpace) {
  EngTriangleList l;
  ASSERT_TRUE(l.Create(ETLVT_POS_COL, nullptr, 2));
  // On a 640 x 480 screen the top left corner becomes (-1, 1) and the bottom right (1, -1). The
  // third corner's y of 120 gives 1 - 2 * 120 / 480 = 0.5. Depth passes through unchanged.
  l.SetPositionsRatioed(1, 0, 0, 0.5f, 640, 480, 0, 320, 120, 0);
  EXPECT_FLOAT_EQ(VertexFloat(l, 3, 0), -1.0f);
  EXPECT_FLOAT_EQ(VertexFloat(l, 3, 4), 1.0f);
  EXPECT_FLOAT_EQ(VertexFloat(l, 3, 8), 0.5f);
  EXPECT_FLOAT_EQ(VertexFloat(l, 4, 0), 1.0f);
  EXPECT_FLOAT_EQ(VertexFloat(l, 4, 4), -1.0f);
  EXPECT_FLOAT_EQ(VertexFloat(l, 5, 4), 0.5f);
  // Triangle 2 is one past the last of two. The message names the inner method because the ratioed
  // one hands its corners on to it.
  l.SetPositionsRatioed(2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(log.Contains("( EngTriangleList::SetPositionsP_DX9 )    Invalid Triangle 2 (num=2)"));
  // Null corners for a valid triangle: no value is checked, the call just has to return.
  l.SetPositionsP_DX9(0, nullptr, nullptr, nullptr);
}

TEST_F(TriangleListTest, ColoursAreCheckedAndEveryLockToo) {
  EngTriangleList l;
  ASSERT_TRUE(l.Create(ETLVT_POS_NORM_COL, nullptr, 64));
  l.SetColour(3, 1, 0.5f, 0, 1);
  // The colour sits at byte 24, after position and normal. Green is 0.5 * 255 = 127.5, cut to 127
  // or 0x7F. Vertex 10 is the second corner of triangle 3.
  EXPECT_EQ(VertexWord(l, 10, 24), 0xFFFF7F00u);
  l.SetColour(64, 1, 1, 1, 1);
  EXPECT_TRUE(log.Contains("( EngTriangleList::SetColour_DX9 )    Invalid Triangle 64 (num=64)"));
  // A negative part refuses the whole colour and leaves the old one, whereas a part above 1 is
  // clamped: 2.0 becomes 0xFF.
  l.SetColour(3, -0.1f, 0, 0, 1);
  EXPECT_TRUE(log.Contains("Invalid values"));
  EXPECT_EQ(VertexWord(l, 9, 24), 0xFFFF7F00u);
  l.SetColour(3, 2.0f, 0, 0, 1);
  EXPECT_EQ(VertexWord(l, 9, 24), 0xFFFF0000u) << "clamped, not wrapped";
  rec.FailNext("VertexBuffer.Lock", kErrInvalidCall);
  l.SetColour(3, 0, 0, 1, 1);
  EXPECT_TRUE(log.Contains("( EngTriangleList::LockVertices )    Lock: "));
  EXPECT_EQ(VertexWord(l, 9, 24), 0xFFFF0000u);
}

TEST_F(TriangleListTest, ItDrawsWithItsHandlesTextureOfTheMoment) {
  EngTexture t;
  Load(&t, tess::test::PatternImage(4, 4, true));
  EngTriangleList l;
  ASSERT_TRUE(l.Create(ETLVT_POS_TEX, &t, 5));
  rec.Clear();
  l.Draw();
  const std::vector<std::string> draw = {"SetTexture(0, texture)", "SetFVF(0x102)",
                                         "SetStreamSource(0, buffer, 0, 20)",
                                         "DrawPrimitive(4, 0, 5)", "SetTexture(0, none)"};
  // The whole list of calls is compared, so the order counts, and so does unbinding the texture at
  // the end.
  EXPECT_EQ(rec.calls, draw);
  // The list keeps the texture's handle and looks at it on each draw, so releasing and reloading
  // the texture needs no call on the list.
  t.Release();
  rec.Clear();
  l.Draw();
  EXPECT_FALSE(rec.Has("SetTexture")) << "a released texture is not bound";
  EXPECT_TRUE(rec.Has("DrawPrimitive(4, 0, 5)"));
  Load(&t, tess::test::PatternImage(2, 2, true));
  rec.Clear();
  l.Draw();
  EXPECT_TRUE(rec.Has("SetTexture(0, texture)")) << "the reloaded one is";
  l.Release();
  rec.Clear();
  l.Draw();
  EXPECT_TRUE(rec.calls.empty());
}

// The dim quad goes with the device as the program's start-up wires it.
class DimTest : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    // The base creates the device, so the hooks must be in place before it runs. They stay until
    // the base has deleted the device, because they are what releases the quad, and the base then
    // expects no live object.
    EngDeviceSetHooks(EngDeviceObjectsHooks());
    RecordingDeviceTest::SetUp();
  }
  void TearDown() override {
    RecordingDeviceTest::TearDown();
    EngDeviceSetHooks(nullptr);
  }
};

TEST_F(DimTest, DrawsOneBlackQuadAtTheClampedAlphaAndPutsBlendingBack) {
  // Gives ONE and ONE, unlike the pair the quad uses, so it shows whether the earlier blending
  // comes back.
  EngDeviceEnableBlendingType(10);
  u8 on = 0;
  u32 src = 0, dst = 0;
  for (f32 alpha : {0.0f, 0.5f, 1.0f, 1.7f, -0.3f}) {
    rec.Clear();
    EngDimRender(alpha);
    EXPECT_TRUE(rec.Has("SetFVF(0x044)"));
    EXPECT_TRUE(rec.Has("DrawPrimitive(5, 0, 2)"));
    EXPECT_TRUE(rec.Has("SetRenderState(19, 5)")) << "source alpha";
    EXPECT_TRUE(rec.Has("SetRenderState(20, 6)")) << "inverse source alpha";
    EngDeviceGetBlendingState(&on, &src, &dst);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(src, u32(BLEND_ONE));
    EXPECT_EQ(dst, u32(BLEND_ONE));
  }
  // The recorder was last cleared before the fifth pass, so this says that pass made no buffer.
  // The one live resource dates from the first.
  EXPECT_EQ(rec.Count("CreateVertexBuffer"), 0) << "made once, at the first render";
  EXPECT_EQ(rec.liveResources, 1);
}

TEST_F(DimTest, IsMadeAgainAfterTheDeviceGoesAndDoesNothingWithout) {
  EngDimRender(0.5f);
  EXPECT_EQ(rec.liveResources, 1);
  device->Release();
  EXPECT_EQ(rec.liveObjects, 0) << "the device took the dim quad with it";
  rec.Clear();
  EngDimRender(0.5f);
  EXPECT_TRUE(rec.calls.empty());
  ASSERT_TRUE(device->Create(1, 640, 480, 32, 60));
  rec.Clear();
  EngDimRender(0.5f);
  // Four vertices of 20 bytes: a transformed position of four floats and a colour.
  EXPECT_EQ(rec.Count("CreateVertexBuffer(80, 8, 0x044, 1)"), 1);
  EXPECT_TRUE(rec.Has("DrawPrimitive(5, 0, 2)"));
  EngDimDestroyGraphics();
  EXPECT_EQ(rec.liveResources, 0);
}

TEST_F(DimTest, AFailedQuadIsLoggedAndTriedAgain) {
  // Fails one creation only. The first render draws nothing and the second, finding no buffer,
  // makes one.
  rec.FailNext("CreateVertexBuffer", kErrOutOfVideoMemory);
  EngDimRender(1.0f);
  EXPECT_TRUE(log.Contains("( EngDimCreateVertexBuffer_DX9 )    Could not create VB"));
  EXPECT_FALSE(rec.Has("DrawPrimitive"));
  EngDimRender(1.0f);
  EXPECT_TRUE(rec.Has("DrawPrimitive(5, 0, 2)"));
  EngDimDestroyGraphics();
}

}  // namespace
