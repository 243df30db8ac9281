// The GL device read back pixel by pixel: each Direct3D convention the engine relies on.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Gfx/Gfx.h"
#include "Platform/Gfx/GfxMath.h"
#include "Tests/Platform/Gfx/GlWindowedParameters.h"
#include "Tests/Support/GlDrivers.h"
#include "Platform/Gfx/GlDevice.h"
#include "Tests/Support/NeedsDisplay.h"

using namespace plat::gfx;

namespace {

// Drives a Direct3D-style device on a hidden 64 x 48 GL window and compares single pixels read
// back from GL with colours worked out by hand. The fixture builds a window, a device and one
// shared four-vertex buffer afresh for each test, with lighting and depth testing off. A typical
// test sets some state, clears, sends quads through DrawColourQuad and checks with ExpectPixel,
// which first pushes the device's pending work to GL. State set by a test lasts until that test
// ends, so the order of cases within a loop can matter. Textures a test creates must be released
// before it ends, because the teardown expects the device's count to reach 0.
constexpr uint32_t W = 64, H = 48;

// Channels run from 0 to 255 and are kept as ints, so a tolerance can be applied to them without
// wrapping round.
struct Rgb {
  int r, g, b;
};

struct ColourVertex {
  float x, y, z;
  uint32_t colour;
};

// The fields follow the order FVF_XYZ | FVF_DIFFUSE | FVF_TEX1 asks for: position, colour, texture
// coordinates. That makes 24 bytes, and the shared buffer holds four of them, 96 bytes, which is
// the most a test may copy into it.
struct TexVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// The members start null or false because TearDown runs even when SetUp skips or fails half way,
// and it releases just what was made.
class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) TESS_SKIP_WITHOUT_DISPLAY() << "no video: " << SDL_GetError();
    videoUp_ = true;
    // SDL reads the GL attributes when it creates a window, so they have to be set before
    // SDL_CreateWindow.
    PrepareGlWindowAttributes(0, 24, 0);
    window_ = SDL_CreateWindow("gl test", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) TESS_SKIP_WITHOUT_DISPLAY() << "no GL window: " << SDL_GetError();
    system_ = CreateGlSystem(kSdkVersion);
    ASSERT_NE(system_, nullptr);
    PresentParameters pp = tess::test::WindowedParameters(W, H);
    if (system_->CreateDevice(0, DEVTYPE_HAL, window_, CREATE_HARDWARE_VERTEXPROCESSING, &pp,
                              &device_) != kOk)
      TESS_SKIP_WITHOUT_DISPLAY() << "no GL context";
    tess::test::PinGlDrivers();
    ASSERT_EQ(pp.backBufferWidth, W);
    // With lighting off the vertex colour reaches the screen unchanged, and with the depth test
    // off a later quad covers an earlier one whatever its z. Tests that need either one switch it
    // on themselves.
    device_->SetRenderState(RS_LIGHTING, 0);
    device_->SetRenderState(RS_ZENABLE, 0);
    ASSERT_EQ(device_->CreateVertexBuffer(4 * sizeof(TexVertex), USAGE_WRITEONLY, 0x142,
                                          POOL_MANAGED, &buffer_, nullptr),
              kOk);
  }
  // Children go before their owner: the buffer, then the device, the system, the window and last
  // SDL's video.
  void TearDown() override {
    if (buffer_) buffer_->Release();
    if (device_) {
      // The count that Release returns includes objects still alive, so a texture a test forgot to
      // release fails here.
      EXPECT_EQ(device_->Release(), 0u);
    }
    if (system_) system_->Release();
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The pixel at (x, y) counted from the top left, as Direct3D counts.
  Rgb Pixel(int x, int y) {
    unsigned char p[4] = {};
    // The device may still be holding draws back, and glReadPixels goes straight to GL past it.
    // Without the flush the pixel could predate the draws being tested.
    gl::FlushToGl(device_);
    // GL counts rows from the bottom, so row 0 from the top is GL's row 47.
    glReadPixels(x, int(H) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
  }
  // The default tolerance of 2 leaves room for rounding in the blend and in the back buffer. Tests
  // that pass 0 claim an exact result, so raising it there would weaken what they prove. A
  // mismatch is recorded and the test goes on.
  void ExpectPixel(int x, int y, Rgb want, const char* what, int tolerance = 2) {
    Rgb got = Pixel(x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << what << " at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << what << " at " << x << "," << y;
  }

  // A quad of clip-space corners in the engine's order: bottom-left, top-left,
  // bottom-right, top-right (clockwise on screen).
  void DrawQuad(float x0, float y0, float x1, float y1, float z, uint32_t colour, uint32_t fvf) {
    // The v coordinate is 1 at the bottom edge and 0 at the top, so a texture's first row lands at
    // the top of the quad.
    TexVertex v[4] = {{x0, y0, z, colour, 0, 1},
                      {x0, y1, z, colour, 0, 0},
                      {x1, y0, z, colour, 1, 1},
                      {x1, y1, z, colour, 1, 0}};
    void* data = nullptr;
    // A failed ASSERT here leaves just this helper, not the test that called it, so the pixel
    // checks after it still run and may fail too.
    ASSERT_EQ(buffer_->Lock(0, 0, &data, 0), kOk);
    // Each quad overwrites the same four vertices from offset 0, even when an earlier draw has not
    // reached GL yet. The tests that draw several quads before reading a pixel therefore also
    // depend on the device keeping each draw's own vertices.
    memcpy(data, v, sizeof v);
    buffer_->Unlock();
    device_->SetFVF(fvf);
    // The stride is that of TexVertex whatever format is passed, so the format must describe this
    // layout.
    device_->SetStreamSource(0, buffer_, 0, sizeof(TexVertex));
    ASSERT_EQ(device_->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), kOk);
  }
  // Colour comes from the vertices, multiplied by the texture when one is bound. With the identity
  // matrices a device starts with, x and y from -1 to 1 span the viewport and z is the depth
  // itself.
  void DrawColourQuad(float x0, float y0, float x1, float y1, float z, uint32_t colour) {
    DrawQuad(x0, y0, x1, y1, z, colour, FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
  }

  // Writes the one texel of a 1 x 1 texture of four bytes a texel.
  static void FillTexel(Texture* tex, uint32_t texel) {
    LockedRect lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), kOk);
    // The value is copied as it lies in memory, blue in the lowest byte: 0x00FF0000 is red and
    // 0x000000FF is blue in the X8R8G8B8 textures used with it.
    memcpy(lr.bits, &texel, 4);
    tex->UnlockRect(0);
  }

  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  System* system_ = nullptr;
  Device* device_ = nullptr;
  VertexBuffer* buffer_ = nullptr;
};

TEST_F(GlDeviceTest, ClearFillsTheViewportOnly) {
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF336699u, 1.0f, 0);
  ExpectPixel(0, 0, {0x33, 0x66, 0x99}, "whole clear");
  ExpectPixel(63, 47, {0x33, 0x66, 0x99}, "whole clear");
  // Left 8, top 4, 16 wide and 8 high: columns 8 to 23 and rows 4 to 11. The probes take both
  // corners of that area and the nearest pixels outside it.
  Viewport vp{8, 4, 16, 8, 0.0f, 1.0f};
  device_->SetViewport(&vp);
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  ExpectPixel(8, 4, {0, 255, 0}, "inside the viewport");
  ExpectPixel(23, 11, {0, 255, 0}, "inside the viewport");
  ExpectPixel(7, 4, {0x33, 0x66, 0x99}, "left of it");
  ExpectPixel(8, 12, {0x33, 0x66, 0x99}, "below it");
  // Were the top passed to GL without turning it over, the clear would land on rows 36 to 43 from
  // the top, and this pixel would be green.
  ExpectPixel(8, 43, {0x33, 0x66, 0x99}, "its mirror image");
}

TEST_F(GlDeviceTest, ScissorRectangleCountsFromTheTopLeft) {
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  // Left, top, right, bottom, with right and bottom outside the rectangle: columns 4 to 11 and
  // rows 2 to 5 are drawn.
  Rect r{4, 2, 12, 6};
  device_->SetScissorRect(&r);
  device_->SetRenderState(RS_SCISSORTESTENABLE, 1);
  device_->SetRenderState(RS_CULLMODE, CULL_NONE);
  DrawColourQuad(-1, -1, 1, 1, 0.5f, 0xFFFF0000u);
  ExpectPixel(4, 2, {255, 0, 0}, "first pixel inside");
  ExpectPixel(11, 5, {255, 0, 0}, "last pixel inside");
  ExpectPixel(12, 5, {0, 0, 0}, "right of it");
  ExpectPixel(4, 6, {0, 0, 0}, "below it");
  // The viewport is still the whole window here, so it is the scissor alone that keeps this clear
  // from reaching pixel (20, 20).
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  ExpectPixel(4, 2, {0, 255, 0}, "a clear keeps to the scissor");
  ExpectPixel(20, 20, {0, 0, 0}, "a clear keeps to the scissor");
  device_->SetRenderState(RS_SCISSORTESTENABLE, 0);
  DrawColourQuad(-1, -1, 1, 1, 0.5f, 0xFF0000FFu);
  ExpectPixel(20, 20, {0, 0, 255}, "scissor off");
}

TEST_F(GlDeviceTest, ClockwiseQuadsShowAndMirroredOnesAreCulled) {
  struct Case {
    uint32_t cull;  // 0: as the device starts
    bool mirrored;
    bool shown;
  };
  const Case cases[] = {{0, false, true},
                        {0, true, false},
                        {CULL_NONE, true, true},
                        {CULL_CCW, false, true},
                        {CULL_CCW, true, false}};
  // The cases with cull 0 must stay first: they set no mode and so test the one the device starts
  // with, while a mode set by a later case stays in force for those after it.
  for (const Case& c : cases) {
    if (c.cull) device_->SetRenderState(RS_CULLMODE, c.cull);
    device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    // A factor of -1 swaps the left and right edges (x0 becomes 0.5 and x1 -0.5). The quad covers
    // the same pixels, but its corners now run counter-clockwise.
    float s = c.mirrored ? -1.0f : 1.0f;
    DrawColourQuad(-0.5f * s, -0.5f, 0.5f * s, 0.5f, 0.5f, 0xFFFF0000u);
    std::string what = std::string(c.mirrored ? "mirrored" : "plain") + " under cull mode " +
                       (c.cull ? std::to_string(c.cull) : "as it starts");
    ExpectPixel(32, 24, c.shown ? Rgb{255, 0, 0} : Rgb{0, 0, 0}, what.c_str());
  }
}

TEST_F(GlDeviceTest, BlendFactorsOverAKnownBackground) {
  // Background (0.5, 0.25, 0.125); source (1, 0.5, 0) with alpha 0.5; the back buffer has no
  // alpha, so destination alpha reads as 1.
  const float dst[3] = {128 / 255.0f, 64 / 255.0f, 32 / 255.0f};
  // These match the colours drawn below: 0x80FF8000 has red 255, green 128, blue 0 and alpha 128,
  // and the clear to 0xFF804020 gives 128, 64 and 32.
  const float src[3] = {1.0f, 128 / 255.0f, 0.0f};
  const float sa = 128 / 255.0f;
  struct Case {
    uint32_t source, destination;
  };
  const Case cases[] = {{BLEND_SRCALPHA, BLEND_INVSRCALPHA},   {BLEND_ONE, BLEND_SRCALPHA},
                        {BLEND_SRCALPHA, BLEND_DESTCOLOR},     {BLEND_SRCCOLOR, BLEND_INVSRCCOLOR},
                        {BLEND_ZERO, BLEND_INVSRCCOLOR},       {BLEND_INVDESTCOLOR, BLEND_ONE},
                        {BLEND_DESTALPHA, BLEND_INVDESTALPHA}, {BLEND_SRCALPHASAT, BLEND_ZERO}};
  // Computes a blend factor for one channel independently of the device, so that the expected
  // colour does not come from the code under test.
  auto factor = [&](uint32_t f, int ch) -> float {
    switch (f) {
      case BLEND_ZERO:
        return 0;
      case BLEND_ONE:
        return 1;
      case BLEND_SRCCOLOR:
        return src[ch];
      case BLEND_INVSRCCOLOR:
        return 1 - src[ch];
      case BLEND_SRCALPHA:
        return sa;
      case BLEND_INVSRCALPHA:
        return 1 - sa;
      case BLEND_DESTALPHA:
        return 1;
      case BLEND_INVDESTALPHA:
        return 0;
      case BLEND_DESTCOLOR:
        return dst[ch];
      case BLEND_INVDESTCOLOR:
        return 1 - dst[ch];
      case BLEND_SRCALPHASAT:
        return std::min(sa, 1.0f - 1.0f);  // min(As, 1 - Ad)
    }
    // Reached only by a factor without a case above; one added to the table needs its case here
    // too.
    return -1;
  };
  device_->SetRenderState(RS_CULLMODE, CULL_NONE);
  device_->SetRenderState(RS_ALPHABLENDENABLE, 1);
  for (const Case& c : cases) {
    // Cleared again for each pair, since the blend reads what is already there and the previous
    // result would otherwise be the background.
    device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF804020u, 1.0f, 0);
    device_->SetRenderState(RS_SRCBLEND, c.source);
    device_->SetRenderState(RS_DESTBLEND, c.destination);
    DrawColourQuad(-1, -1, 1, 1, 0.5f, 0x80FF8000u);
    int want[3];
    for (int ch = 0; ch < 3; ++ch) {
      // For source alpha over inverse source alpha, red is 1 x 0.502 + 0.502 x 0.498 = 0.752,
      // which becomes 192.
      float v = src[ch] * factor(c.source, ch) + dst[ch] * factor(c.destination, ch);
      // The clamp matters for pairs that add up to more than 1: one with source alpha gives red 1
      // + 0.252, which the back buffer holds as 255.
      want[ch] = int(std::lround(std::min(1.0f, v) * 255));
    }
    std::string what = "factors " + std::to_string(c.source) + "/" + std::to_string(c.destination);
    ExpectPixel(10, 10, {want[0], want[1], want[2]}, what.c_str(), 3);
  }
}

TEST_F(GlDeviceTest, TextureAlphaBlendGivesThreeQuartersForHalfAlpha) {
  Texture* tex = nullptr;
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &tex, nullptr), kOk);
  LockedRect lr{};
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), kOk);
  // White with alpha 128. The vertices are white too and the background is black, so the grey on
  // the screen equals the alpha that the texture stage worked out.
  const uint8_t bgra[4] = {255, 255, 255, 128};
  memcpy(lr.bits, bgra, 4);
  // Made after the texel is copied, as lr may no longer be usable once a second lock has been
  // tried. The first lock stays in force until the UnlockRect below.
  EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), kErrInvalidCall) << "a second lock fails";
  tex->UnlockRect(0);
  device_->SetTexture(0, tex);
  device_->SetRenderState(RS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  device_->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  device_->SetTextureStageState(0, TSS_ALPHAARG1, TA_DIFFUSE);
  device_->SetTextureStageState(0, TSS_ALPHAARG2, TA_TEXTURE);
  struct Case {
    uint32_t op;
    int grey;
  };
  // Blend-texture-alpha: 1 x 0.5 + 0.5 x (1 - 0.5) = 0.75; modulate: 0.5.
  for (Case c : {Case{TOP_BLENDTEXTUREALPHA, 191}, Case{TOP_MODULATE, 128}}) {
    device_->SetTextureStageState(0, TSS_ALPHAOP, c.op);
    device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    DrawColourQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu);
    ExpectPixel(32, 24, {c.grey, c.grey, c.grey}, c.op == TOP_MODULATE ? "modulate" : "blend", 3);
  }
  // Unbound before its release, so that the device no longer refers to the texture.
  device_->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(GlDeviceTest, TexturesOfEachFormatShowTheirPixels) {
  // One orange pixel (255, 128, 0 as near as the format holds) in Direct3D's byte layout.
  struct Case {
    uint32_t format;
    // One texel, lowest byte first; the length doubles as the format's bytes per texel.
    std::vector<uint8_t> bytes;
    Rgb want;
  };
  // Green differs by format because half scale falls on different steps: 32 of 63 gives 130, 16 of
  // 31 gives 132 and 8 of 15 gives 136.
  const Case cases[] = {
      {FMT_A8R8G8B8, {0x00, 0x80, 0xFF, 0xFF}, {255, 128, 0}},
      {FMT_X8R8G8B8, {0x00, 0x80, 0xFF, 0x00}, {255, 128, 0}},  // no alpha: reads opaque
      {FMT_R8G8B8, {0x00, 0x80, 0xFF}, {255, 128, 0}},
      {FMT_R5G6B5, {0x00, 0xFC}, {255, 130, 0}},    // 11111 100000 00000
      {FMT_A1R5G5B5, {0x00, 0xFE}, {255, 132, 0}},  // 1 11111 10000 00000
      {FMT_A4R4G4B4, {0x80, 0xFF}, {255, 136, 0}},  // 1111 1111 1000 0000
  };
  device_->SetTextureStageState(0, TSS_ALPHAOP, TOP_MODULATE);
  for (const Case& c : cases) {
    Texture* tex = nullptr;
    ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, c.format, POOL_MANAGED, &tex, nullptr), kOk);
    LockedRect lr{};
    ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), kOk);
    // A row of one texel has no padding, not even for the three-byte format.
    EXPECT_EQ(size_t(lr.pitch), c.bytes.size());
    memcpy(lr.bits, c.bytes.data(), c.bytes.size());
    tex->UnlockRect(0);
    device_->SetTexture(0, tex);
    // Blue, which none of the cases expects, so a quad that failed to draw cannot pass for a right
    // one.
    device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    DrawColourQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu);
    std::string what = "format " + std::to_string(c.format);
    ExpectPixel(32, 24, c.want, what.c_str(), 5);
    device_->SetTexture(0, nullptr);
    tex->Release();
  }
}

TEST_F(GlDeviceTest, TexturesLargerThanTheCapabilitiesAreRefused) {
  Caps caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), kOk);
  Texture* tex = nullptr;
  // The limit itself is allowed: a texture exactly as wide as the capabilities say must succeed,
  // and one texel more must fail.
  ASSERT_EQ(device_->CreateTexture(caps.maxTextureWidth, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED, &tex,
                                   nullptr),
            kOk);
  tex->Release();
  // Set back to null so that the last check can tell whether a refused call wrote to the pointer.
  tex = nullptr;
  EXPECT_EQ(device_->CreateTexture(caps.maxTextureWidth + 1, 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED,
                                   &tex, nullptr),
            kErrInvalidCall);
  EXPECT_EQ(device_->CreateTexture(1, caps.maxTextureHeight + 1, 1, 0, FMT_A8R8G8B8, POOL_MANAGED,
                                   &tex, nullptr),
            kErrInvalidCall);
  EXPECT_EQ(tex, nullptr);
}

TEST_F(GlDeviceTest, DepthRunsFromTheNearPlaneToTheFar) {
  Matrix proj;
  // A right-handed view looks down negative z. With a field of 90 degrees, the visible half height
  // at distance d is d and the half width d x 4/3.
  MatrixPerspectiveFovRH(&proj, float(M_PI / 2), float(W) / H, 1.0f, 10.0f);
  device_->SetTransform(TS_PROJECTION, &proj);
  device_->SetRenderState(RS_ZENABLE, 1);
  device_->SetRenderState(RS_CULLMODE, CULL_NONE);
  device_->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  // In front of the camera but nearer than the near plane: clipped.
  DrawColourQuad(-0.1f, -0.1f, 0.1f, 0.1f, -0.5f, 0xFFFF0000u);
  ExpectPixel(32, 24, {0, 0, 0}, "before the near plane");
  // At distance 5 the view is 6.67 to each side, so this quad reaches three quarters of the way to
  // the left and right edges. It covers the centre but not column 1, which the last check needs
  // untouched.
  DrawColourQuad(-5, -5, 5, 5, -5.0f, 0xFF00FF00u);
  ExpectPixel(32, 24, {0, 255, 0}, "between the planes");
  // Drawn later but farther away, so the depth test must reject it at the centre.
  DrawColourQuad(-9, -9, 9, 9, -8.0f, 0xFF0000FFu);
  ExpectPixel(32, 24, {0, 255, 0}, "behind the nearer quad");
  DrawColourQuad(-2, -2, 2, 2, -2.0f, 0xFFFFFFFFu);
  ExpectPixel(32, 24, {255, 255, 255}, "in front of it");
  // At distance 20 the view is 26.7 to each side, so this quad would cover the whole window if it
  // were not clipped. Pixel (1, 1) shows that, as no earlier quad reached it and its depth is
  // still the cleared 1.0.
  DrawColourQuad(-50, -50, 50, 50, -20.0f, 0xFFFF00FFu);
  ExpectPixel(1, 1, {0, 0, 0}, "beyond the far plane");
}

TEST_F(GlDeviceTest, PreTransformedVerticesArePixelsAndUnlit) {
  struct Vertex {
    float x, y, z, rhw;
    uint32_t colour;
  };
  // Switched on to show that vertices already in screen space bypass it and keep their own green.
  device_->SetRenderState(RS_LIGHTING, 1);
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  // Pixels 10..19 across and 5..9 down, edges on the half pixels.
  Vertex v[4] = {{9.5f, 9.5f, 0, 1, 0xFF00FF00u},
                 {9.5f, 4.5f, 0, 1, 0xFF00FF00u},
                 {19.5f, 9.5f, 0, 1, 0xFF00FF00u},
                 {19.5f, 4.5f, 0, 1, 0xFF00FF00u}};
  void* data = nullptr;
  ASSERT_EQ(buffer_->Lock(0, 0, &data, 0), kOk);
  memcpy(data, v, sizeof v);
  buffer_->Unlock();
  // Here the vertex is 20 bytes, four floats and a colour, so the stride below is that of the
  // local type and not of TexVertex.
  device_->SetFVF(FVF_XYZRHW | FVF_DIFFUSE);
  device_->SetStreamSource(0, buffer_, 0, sizeof(Vertex));
  ASSERT_EQ(device_->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), kOk);
  // Direct3D 9 puts pixel centres on whole coordinates and GL on halves. Edges at 9.5 and 19.5
  // take in columns 10 to 19, but without a half-pixel shift they would fall exactly on GL's pixel
  // centres and either neighbour might be drawn.
  ExpectPixel(10, 5, {0, 255, 0}, "first pixel");
  ExpectPixel(19, 9, {0, 255, 0}, "last pixel");
  ExpectPixel(9, 5, {0, 0, 0}, "left of it");
  ExpectPixel(20, 9, {0, 0, 0}, "right of it");
  ExpectPixel(10, 10, {0, 0, 0}, "below it");
}

TEST_F(GlDeviceTest, AStrideShorterThanTheFormatsVertexIsRefused) {
  // Four vertices of 24 bytes fill the buffer; the format's own vertex is 40 bytes, so its
  // last texture coordinates would lie past the end.
  device_->SetFVF(FVF_XYZ | FVF_NORMAL | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEX1);
  device_->SetStreamSource(0, buffer_, 0, sizeof(TexVertex));
  EXPECT_EQ(device_->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), kErrInvalidCall);
  // The same buffer and stride with a fitting format must draw, so it is the mismatch that is
  // refused and the failed call leaves the device usable.
  device_->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
  EXPECT_EQ(device_->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), kOk) << "the stride of its format";
}

TEST_F(GlDeviceTest, LightingWithoutLightsShowsTheEmissiveColour) {
  device_->SetRenderState(RS_LIGHTING, 1);
  // Diffuse is taken from the black material and not from the vertices, so the red of the quad
  // drawn below must not show.
  device_->SetRenderState(RS_DIFFUSEMATERIALSOURCE, MCS_MATERIAL);
  Material m{};
  m.emissive = {0, 0, 1, 1};
  m.diffuse = {0, 0, 0, 1};
  device_->SetMaterial(&m);
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  DrawColourQuad(-1, -1, 1, 1, 0.5f, 0xFFFF0000u);
  ExpectPixel(32, 24, {0, 0, 255}, "emissive");
}

// Draws of one state go to GL together, yet each shows as drawn in its turn: the later of two
// overlapping quads covers the earlier, a texture written between two draws shows its old
// texels in the first and its new ones in the second, and a matrix changed between two draws
// moves only the second.
TEST_F(GlDeviceTest, GatheredDrawsShowAsDrawnInTheirTurn) {
  Texture* tex = nullptr;
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &tex, nullptr), kOk);
  auto fill = [&](uint32_t bgrx) { FillTexel(tex, bgrx); };
  device_->SetRenderState(RS_CULLMODE, CULL_NONE);
  device_->Clear(0, nullptr, CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  fill(0x00FF0000u);
  device_->SetTexture(0, tex);
  DrawColourQuad(-1, -1, 0, 1, 0.5f, 0xFFFFFFFFu);
  // Covers columns 16 to 31, the right half of the first quad. Green times the red texel is black,
  // which tells it apart from both the red quad and an untextured green one.
  DrawColourQuad(-0.5f, -1, 0, 1, 0.5f, 0xFF00FF00u);  // the same state: gathered
  // The two draws before this may still be waiting. They must keep the red texel, or the pixel at
  // column 4 would turn blue.
  fill(0x000000FFu);
  DrawColourQuad(0, -1, 1, 1, 0.5f, 0xFFFFFFFFu);
  Matrix moved;
  MatrixTranslation(&moved, 0, -2.0f, 0);
  // Moves the next quad down by 2, from y 1..2 to -1..0. Without the matrix it would lie above the
  // window and pixel (40, 44) would stay blue; applied to the draw before as well, it would push
  // that one out of the window.
  device_->SetTransform(TS_WORLD, &moved);
  DrawColourQuad(0, 1, 1, 2, 0.5f, 0xFF00FF00u);  // lands on the lower half of the right
  device_->SetTexture(0, nullptr);
  ExpectPixel(4, 24, {255, 0, 0}, "the first quad with the old texel", 0);
  ExpectPixel(28, 24, {0, 0, 0}, "the second quad over it, green times red", 0);
  ExpectPixel(40, 4, {0, 0, 255}, "the texel written later", 0);
  ExpectPixel(40, 44, {0, 0, 0}, "the moved quad, green times blue", 0);
  tex->Release();
}

// Over the usual blend, a quad whose every fragment has alpha 1 covers what lies beneath
// exactly, and one with alpha 0 leaves it exactly; a depth clear still holds for the first
// depth-tested draw however many draws without the test came between.
TEST_F(GlDeviceTest, OpaqueAndInvisibleBlendsAndADeferredDepthClear) {
  device_->SetRenderState(RS_CULLMODE, CULL_NONE);
  device_->SetRenderState(RS_ALPHABLENDENABLE, 1);
  device_->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
  device_->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
  // The depth is cleared to 0.25 rather than 1, so a clear that was lost or replaced by the usual
  // value lets the white quad at 0.5 through further down.
  device_->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF804020u, 0.25f, 0);
  // White with alpha 0: any contribution at all would brighten the background, and the check
  // allows no difference.
  DrawColourQuad(-1, -1, 0, 1, 0.5f, 0x00FFFFFFu);
  DrawColourQuad(0, -1, 1, 1, 0.5f, 0xFF336699u);
  ExpectPixel(10, 24, {0x80, 0x40, 0x20}, "alpha 0 everywhere", 0);
  ExpectPixel(50, 24, {0x33, 0x66, 0x99}, "alpha 1 everywhere", 0);
  device_->SetRenderState(RS_ZENABLE, 1);
  DrawColourQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu);  // behind the cleared depth of 0.25
  ExpectPixel(10, 24, {0x80, 0x40, 0x20}, "depth-tested against the clear", 0);
  // Depth 0 lies in front of 0.25, which shows that the test compares against the cleared value
  // and does not simply reject all draws.
  DrawColourQuad(-1, -1, 1, 1, 0.0f, 0xFF00FF00u);
  ExpectPixel(10, 24, {0, 255, 0}, "in front of the cleared depth", 0);
}

// A frame that does the work of the frame on the screen is not drawn again; any change in
// it is. The offscreen driver's back buffer is a pixel buffer, which a swap leaves as it is,
// as a window shows its last picture: a frame left undrawn that should have been drawn
// leaves the last picture there.
TEST_F(GlDeviceTest, AFrameLikeTheShownOneKeepsItsPictureAndEveryChangeIsDrawn) {
  if (strcmp(SDL_GetCurrentVideoDriver(), "offscreen") != 0)
    GTEST_SKIP() << "a swap keeps the back buffer only on the offscreen driver";
  Texture* tex = nullptr;
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &tex, nullptr), kOk);
  auto fill = [&](uint32_t bgrx) { FillTexel(tex, bgrx); };
  // The defaults are the baseline frame: white over the left half, blue clear colour, no blending.
  // Each case changes what it names and leaves the rest.
  struct Frame {
    Colour clear = 0xFF000080u;
    uint32_t quad = 0xFFFFFFFFu;
    float left = -1, right = 0;
    bool added = false;
  };
  // Sets the blend states and the texture anew each time, so that two equal frames give the device
  // the same work from start to end.
  auto draw = [&](const Frame& f) {
    device_->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, f.clear, 1.0f, 0);
    device_->SetRenderState(RS_ALPHABLENDENABLE, f.added);
    device_->SetRenderState(RS_SRCBLEND, BLEND_ONE);
    device_->SetRenderState(RS_DESTBLEND, BLEND_ONE);
    device_->SetTexture(0, tex);
    DrawColourQuad(f.left, -1, f.right, 1, 0.5f, f.quad);
    device_->SetTexture(0, nullptr);
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  };
  struct Case {
    const char* what;
    Frame next;
    // Zero means that nothing is written, so a case cannot ask for a black texel this way.
    uint32_t texelBefore;  // written between the two frames
    Rgb left, right;
  };
  // In the blending case red 0x80 is added to the blue clear colour, giving (0x80, 0, 0x80) on the
  // left. In the first case the picture must simply survive, whether or not the frame is drawn
  // again.
  const Case cases[] = {
      {"the same frame", {}, 0, {255, 255, 255}, {0, 0, 0x80}},
      {"another clear colour", {0xFF008000u}, 0, {255, 255, 255}, {0, 0x80, 0}},
      {"another vertex colour", {0xFF000080u, 0xFFFF0000u}, 0, {255, 0, 0}, {0, 0, 0x80}},
      {"the texture written", {}, 0x0000FF00u, {0, 255, 0}, {0, 0, 0x80}},
      {"the quad moved", {0xFF000080u, 0xFFFFFFFFu, 0, 1}, 0, {0, 0, 0x80}, {255, 255, 255}},
      {"blending on", {0xFF000080u, 0xFF800000u, -1, 0, true}, 0, {0x80, 0, 0x80},
       {0, 0, 0x80}},
  };
  device_->SetRenderState(RS_CULLMODE, CULL_NONE);
  for (const Case& c : cases) {
    // Restores the white texel, which the case that writes the texture leaves green.
    fill(0x00FFFFFFu);
    // Puts the baseline on the screen first, so that the next frame has a shown one to be compared
    // with. If a changed frame were wrongly skipped, the checks would find this picture.
    draw(Frame{});
    if (c.texelBefore) fill(c.texelBefore);
    draw(c.next);
    ExpectPixel(16, 24, c.left, c.what, 0);
    ExpectPixel(56, 24, c.right, c.what, 0);
  }
  // Without a clear first a frame draws over the last picture: the same work again changes it.
  device_->SetRenderState(RS_ALPHABLENDENABLE, 1);
  // Starts the sum from black. Both blend factors are still one from the draws above, so each pass
  // of the loop adds its blue to what is there.
  device_->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < 2; ++i) {
    DrawColourQuad(-1, -1, 1, 1, 0.5f, 0xFF000040u);
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  }
  // Two passes of 0x40 make 0x80. Skipping the second as a repeat of the first would leave 0x40.
  ExpectPixel(16, 24, {0, 0, 0x80}, "added twice", 0);
  tex->Release();
}

// A texture written in a frame whose draws are still kept back: the draws before the write
// show the texture as it was.
TEST_F(GlDeviceTest, ATextureWrittenWhileTheFrameIsKeptBackShowsInItsTurn) {
  Texture* tex = nullptr;
  ASSERT_EQ(device_->CreateTexture(1, 1, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &tex, nullptr), kOk);
  auto fill = [&](uint32_t bgrx) { FillTexel(tex, bgrx); };
  device_->SetRenderState(RS_CULLMODE, CULL_NONE);
  device_->SetTexture(0, tex);
  fill(0x00FF0000u);
  // The first pass puts a frame with a red left half on the screen. The second begins with
  // identical work, so the device has reason to hold it back, and then departs from it.
  for (int frame = 0; frame < 2; ++frame) {
    device_->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    DrawColourQuad(-1, -1, 0, 1, 0.5f, 0xFFFFFFFFu);
    if (frame == 1) {
      // So far the work of the frame on the screen.
      fill(0x000000FFu);
      DrawColourQuad(0, -1, 1, 1, 0.5f, 0xFFFFFFFFu);
      // Leaves the frame without a Present; the flush in Pixel is what brings its draws to GL.
      break;
    }
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  }
  ExpectPixel(16, 24, {255, 0, 0}, "drawn before the write", 0);
  ExpectPixel(48, 24, {0, 0, 255}, "drawn after it", 0);
  device_->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(GlDeviceTest, QueriesAndSurfacesWaitForTheGpu) {
  Query* q = nullptr;
  ASSERT_EQ(device_->CreateQuery(QUERYTYPE_EVENT, &q), kOk);
  ASSERT_EQ(q->Issue(ISSUE_END), kOk);
  Result r;
  // The cap lets a query that never finishes fail the check below instead of hanging the test.
  int polls = 0;
  while ((r = q->GetData(nullptr, 0, GETDATA_FLUSH)) == kFalse && polls < 1000000) ++polls;
  EXPECT_EQ(r, kOk);
  EXPECT_EQ(polls, 0) << "a flushing wait blocks until the GPU is done instead of polling";
  Surface* s = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(16, 16, FMT_A8R8G8B8, POOL_DEFAULT, &s, nullptr),
            kOk);
  // A null rectangle fills the whole surface.
  EXPECT_EQ(device_->ColorFill(s, nullptr, 0), kOk);
  LockedRect lr{};
  ASSERT_EQ(s->LockRect(&lr, nullptr, LOCK_READONLY), kOk);
  // 16 texels of 4 bytes, with no padding at the end of the row.
  EXPECT_EQ(lr.pitch, 64);
  EXPECT_EQ(s->UnlockRect(), kOk);
  // The three are the shared vertex buffer, the query and the surface. The device is released
  // first on purpose, ahead of the objects it made.
  EXPECT_EQ(device_->Release(), 3u) << "the objects still alive are counted";
  // Keeps TearDown from releasing the device a second time; the buffer pointer is cleared below
  // for the same reason.
  device_ = nullptr;
  buffer_->Release();  // safe after the device went
  buffer_ = nullptr;
  q->Release();
  s->Release();
}

}  // namespace
