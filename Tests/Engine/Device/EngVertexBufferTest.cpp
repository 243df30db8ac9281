// The quad's vertex memory on the recording device.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Device/EngVertexBufferDX9.h"
#include "Tests/Support/DeviceFixture.h"

using namespace plat::gfx;
using tess::test::RecordingDeviceTest;

using QuadTest = RecordingDeviceTest;

// Creates a quad of each type and checks its stride, its format and the buffer request made for
// it. A type beyond the table is refused and leaves the quad marked as not created.
TEST_F(QuadTest, TypesHaveTheirStridesAndFormats) {
  struct Case {
    i32 type;
    u32 stride, fvf;
  };
  const Case cases[] = {{1, 20, 0x102}, {2, 32, 0x112}, {3, 24, 0x142},
                        {4, 36, 0x152}, {5, 40, 0x1D2}, {6, 16, 0x042},
                        {7, 24, 0x104}, {8, 28, 0x144}, {9, 20, 0x044}};
  for (const Case& c : cases) {
    // A new quad for each case, so no creation has an earlier buffer to replace.
    EngVertexBufferDX9 q;
    ASSERT_TRUE(q.Create(c.type, nullptr)) << c.type;
    EXPECT_EQ(q.stride, c.stride);
    EXPECT_EQ(q.fvf, c.fvf);
    char call[64];
    // A quad has four vertices, so type 1 with its stride of 20 asks for 80 bytes.
    snprintf(call, sizeof call, "CreateVertexBuffer(%u, 8, 0x%03X, 1)", 4 * c.stride, c.fvf);
    EXPECT_TRUE(rec.Has(call)) << call;
  }
  EngVertexBufferDX9 q;
  EXPECT_FALSE(q.Create(10, nullptr));
  EXPECT_TRUE(log.Contains("Invalid Type: 10"));
  EXPECT_EQ(q.created, 0);
}

TEST_F(QuadTest, FreshColouredQuadIsWhiteWithTheWholeTexture) {
  EngVertexBufferDX9 q;
  ASSERT_TRUE(q.Create(EVBT_POS_COL_TEX, nullptr));
  q.SetPositions(0, 0, 1, 1);
  // In vertex order: bottom left, top left, bottom right, top right. The pair sits at offsets 16
  // and 20, behind 12 bytes of position and 4 of colour.
  const f32 uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(VertexColour(q, i), 0xFFFFFFFFu);
    EXPECT_EQ(VertexFloat(q, i, 16), uv[i][0]);
    EXPECT_EQ(VertexFloat(q, i, 20), uv[i][1]);
  }
  // Vertex 0 is at the bottom, y = 0 + 1, and is stored negated because y points up in the 3-D
  // types.
  EXPECT_EQ(VertexFloat(q, 0, 4), -1.0f) << "y grows downward in the caller's terms";
}

TEST_F(QuadTest, AlphaOnlyColourKeepsTheRememberedRgb) {
  EngVertexBufferDX9 q;
  ASSERT_TRUE(q.Create(EVBT_POS_COL_2D, nullptr));
  // A component of -1 means "keep the remembered one". Only alpha changes here: 0.5 * 255 = 127.5,
  // cut to 0x7F, over the initial white.
  q.SetColour(-1, -1, -1, 0.5f);
  EXPECT_EQ(VertexColour(q, 0), 0x7FFFFFFFu);
  q.SetColour(1, 0, 0, 1);
  // Now the remembered colour is the red set just before, so the result is 0x7FFF0000 and not
  // white.
  q.SetColour(-1, -1, -1, 0.5f);
  EXPECT_EQ(VertexColour(q, 3), 0x7FFF0000u);
  q.SetCornerColour(0, 0, 0, 1, 1);
  EXPECT_EQ(VertexColour(q, 1), 0xFF0000FFu) << "top-left corner is vertex 1";
  EXPECT_EQ(VertexColour(q, 0), 0x7FFF0000u);
  // Corner 4 is past the last one, and a single corner does not take -1 as "keep". Vertex 2 must
  // come out of both calls unchanged.
  q.SetCornerColour(4, 0, 0, 1, 1);
  q.SetCornerColour(2, -1, 0, 1, 1);
  EXPECT_EQ(VertexColour(q, 2), 0x7FFF0000u);
}

TEST_F(QuadTest, PreTransformedRectangleGrowsByHalfAPixel) {
  EngVertexBufferDX9 q;
  ASSERT_TRUE(q.Create(EVBT_POS_COL_2D, nullptr));
  rec.Clear();
  q.SetPositions(0, 0, 640, 480);
  q.SetPositions(0, 0, 640, 480);
  EXPECT_EQ(rec.Count("VertexBuffer.Lock"), 1) << "an unchanged rectangle costs no lock";
  // The left and top edges move out to -0.5, the right and bottom ones to 640.5 and 480.5. Unlike
  // in the 3-D types, y is not negated.
  EXPECT_EQ(VertexFloat(q, 0, 0), -0.5f);
  EXPECT_EQ(VertexFloat(q, 0, 4), 480.5f);
  EXPECT_EQ(VertexFloat(q, 3, 0), 640.5f);
  EXPECT_EQ(VertexFloat(q, 3, 4), -0.5f);
  EXPECT_EQ(VertexFloat(q, 2, 12), 1.0f) << "rhw";
}

TEST_F(QuadTest, TwoPointQuadsOnEachPlane) {
  EngVertexBufferDX9 q;
  ASSERT_TRUE(q.Create(EVBT_POS_COL, nullptr));
  const f32 p1[3] = {1, 2, 3}, p2[3] = {4, 5, 6};
  struct Case {
    i8 plane;
    f32 corner1[3];
  };
  // Vertex 1 takes p2 on the two axes of the plane and p1 on the third: plane 0 keeps z = 3, plane
  // 1 keeps y = 2 and plane 2 keeps x = 1.
  for (Case c : {Case{0, {4, 5, 3}}, Case{1, {4, 2, 6}}, Case{2, {1, 5, 6}}}) {
    q.SetPositions3D(c.plane, p1, p2);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(VertexFloat(q, 1, 4 * k), c.corner1[k]) << int(c.plane);
    EXPECT_EQ(VertexFloat(q, 2, 0), 1.0f);
  }
  EngVertexBufferDX9 flat;
  ASSERT_TRUE(flat.Create(EVBT_POS_TEX_2D, nullptr));
  // A pre-transformed type holds screen positions, so placing it by two 3-D points is refused with
  // a log line.
  flat.SetPositions3D(0, p1, p2);
  EXPECT_TRUE(log.Contains("Not supported for 2D Textures (1) (could be upgraded if needed)"));
}

TEST_F(QuadTest, NormalsAndFailedLocks) {
  EngVertexBufferDX9 q;
  ASSERT_TRUE(q.Create(EVBT_POS_NORM_COL_SPEC_TEX, nullptr));
  // The normal follows the 12 bytes of position, so its y is at offset 16 and its z at 20.
  EXPECT_EQ(VertexFloat(q, 2, 20), -1.0f) << "default normal (0, 0, -1)";
  q.SetNormal(0, 1, 0);
  EXPECT_EQ(VertexFloat(q, 2, 16), 1.0f);
  rec.FailNext("VertexBuffer.Lock", kErrInvalidCall);
  q.SetTextureCoordinates(0.25f, 0.25f, 0.5f, 0.5f);
  EXPECT_TRUE(log.Contains("Lock[EVBT_POS_NORM_COL_SPEC_TEX]: The method call is invalid."));
  // The same values again. If the quad had remembered them despite the failed lock, it would take
  // this call for no change and the vertices would keep their old coordinates.
  q.SetTextureCoordinates(0.25f, 0.25f, 0.5f, 0.5f);
  EXPECT_EQ(VertexFloat(q, 1, 32), 0.25f) << "the failed write was not remembered";
}

TEST_F(QuadTest, RecreatingReleasesTheOldBufferAndDrawBindsItsTexture) {
  Texture* tex = nullptr;
  ASSERT_EQ(g_EngD3DDevice->CreateTexture(1, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &tex, nullptr),
            kOk);
  EngVertexBufferDX9 q;
  ASSERT_TRUE(q.Create(EVBT_POS_TEX, nullptr));
  // Creating again warns but goes ahead and releases the first buffer; a leak would make the count
  // below 3.
  ASSERT_TRUE(q.Create(EVBT_POS_TEX, tex));
  EXPECT_TRUE(log.Contains("Warning - Already created"));
  EXPECT_EQ(rec.liveResources, 2) << "the texture and one buffer";
  rec.Clear();
  q.Draw();
  // The whole list is compared, so the order counts too: texture, format and stream before the
  // draw, and the texture unbound after it. Primitive type 5 is a triangle strip, whose two
  // triangles use the four vertices.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"SetTexture(0, texture)", "SetFVF(0x102)",
                                                 "SetStreamSource(0, buffer, 0, 20)",
                                                 "DrawPrimitive(5, 0, 2)", "SetTexture(0, none)"}));
  // The test created the texture itself, so it gives it up separately, after the quad that draws
  // with it.
  q.Release();
  tex->Release();
}
