// Frames in which things move, turn, fade, come and go on a real X server (run under
// xvfb-run): drawn one after another, each presented only where it changed, the window shows
// what each frame drawn whole on a device of its own shows, pixel for pixel.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Gfx/Gfx.h"
#include "Platform/Gfx/GfxMath.h"
#include "Platform/Gfx/GlDevice.h"
#include "Tests/Platform/Gfx/GlWindowedParameters.h"
#include "Tests/Support/GlDrivers.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"

using namespace plat::gfx;

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr int kFrames = 12;

struct Vertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

struct WorldVertex {
  float x, y, z;
  uint32_t colour;
};

// The device of one run with its objects.
class Scene {
 public:
  bool Start(System* system, SDL_Window* window) {
    PresentParameters pp = tess::test::WindowedParameters(kWidth, kHeight);
    if (system->CreateDevice(0, DEVTYPE_HAL, window, CREATE_HARDWARE_VERTEXPROCESSING, &pp,
                             &device_) != kOk)
      return false;
    return device_->CreateVertexBuffer(4 * sizeof(Vertex), USAGE_WRITEONLY, 0, POOL_MANAGED,
                                       &buffer_, nullptr) == kOk &&
           device_->CreateTexture(4, 4, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &texture_, nullptr) ==
               kOk;
  }
  ~Scene() {
    if (texture_) texture_->Release();
    if (buffer_) buffer_->Release();
    if (device_) device_->Release();
  }
  Device* device() { return device_; }
  // The picture's texels as frame k writes them.
  void WriteTexels(int k) {
    LockedRect lr{};
    ASSERT_EQ(texture_->LockRect(0, &lr, nullptr, 0), kOk);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const uint32_t texel = ((x + y + k) % 2) ? 0x00F0C020u : uint32_t(0x00103070u + 0x100 * k);
        memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, &texel, 4);
      }
    texture_->UnlockRect(0);
  }

  // Frame k: a shaded background, a picture whose texels change every third frame, a
  // half-transparent quad sliding right and fading in, a quad of the world turning in
  // perspective, and a quad in a corner on odd frames only.
  void Draw(int k) {
    Device* d = device_;
    if (k % 3 == 0) WriteTexels(k);
    d->Clear(0, nullptr, CLEAR_TARGET | CLEAR_ZBUFFER, 0xFF202830u, 1.0f, 0);
    d->SetRenderState(RS_LIGHTING, 0);
    d->SetRenderState(RS_CULLMODE, CULL_NONE);
    d->SetRenderState(RS_ZENABLE, 0);
    d->SetRenderState(RS_ALPHABLENDENABLE, 0);
    d->SetTexture(0, nullptr);
    Quad(0, 0, kWidth, kHeight, {0xFF000040u, 0xFF400000u, 0xFF004000u, 0xFF404040u});
    d->SetTexture(0, texture_);
    d->SetSamplerState(0, SAMP_MAGFILTER, TEXF_LINEAR);
    d->SetSamplerState(0, SAMP_MINFILTER, TEXF_LINEAR);
    Quad(110, 10, 150, 50, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
    d->SetTexture(0, nullptr);
    d->SetRenderState(RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(RS_SRCBLEND, BLEND_SRCALPHA);
    d->SetRenderState(RS_DESTBLEND, BLEND_INVSRCALPHA);
    const float x = 5.5f + 6.25f * float(k);
    const uint32_t fade = uint32_t(40 + 15 * k) << 24;
    Quad(x, 70, x + 20, 95,
         {fade | 0xFFFF00u, fade | 0xFFFF00u, fade | 0x00FFFFu, fade | 0x00FFFFu});
    // Added light: a draw of its own, not gathered with the one before.
    d->SetRenderState(RS_DESTBLEND, BLEND_ONE);
    if (k % 2) Quad(130, 96, 150, 115, {0x80FF00FFu, 0x80FF00FFu, 0x80FF00FFu, 0x80FF00FFu});
    d->SetRenderState(RS_ALPHABLENDENABLE, 0);
    d->SetRenderState(RS_ZENABLE, 1);
    Turning(0.35f * float(k));
    d->Present(nullptr, nullptr, nullptr, nullptr);
  }

 private:
  // Corners top left, top right, bottom left, bottom right.
  void Quad(float l, float t, float r, float b, const uint32_t (&colour)[4]) {
    const Vertex v[4] = {{l, t, 0.5f, 1, colour[0], 0, 0},
                         {r, t, 0.5f, 1, colour[1], 1, 0},
                         {l, b, 0.5f, 1, colour[2], 0, 1},
                         {r, b, 0.5f, 1, colour[3], 1, 1}};
    Send(v, sizeof v, FVF_XYZRHW | FVF_DIFFUSE | FVF_TEX1, sizeof(Vertex));
  }
  void Turning(float angle) {
    Matrix world, view, projection;
    MatrixRotationY(&world, angle);
    MatrixTranslation(&view, 0, 0, -3.0f);
    MatrixPerspectiveFovRH(&projection, 0.9f, float(kWidth) / kHeight, 0.1f, 20.0f);
    device_->SetTransform(TS_WORLD, &world);
    device_->SetTransform(TS_VIEW, &view);
    device_->SetTransform(TS_PROJECTION, &projection);
    const WorldVertex v[4] = {{-0.6f, 0.6f, 0, 0xFFE04040u},
                              {0.6f, 0.6f, 0, 0xFF40E040u},
                              {-0.6f, -0.6f, 0, 0xFF4040E0u},
                              {0.6f, -0.6f, 0, 0xFFE0E040u}};
    Send(v, sizeof v, FVF_XYZ | FVF_DIFFUSE, sizeof(WorldVertex));
  }
  void Send(const void* vertices, size_t size, uint32_t fvf, uint32_t stride) {
    void* data = nullptr;
    ASSERT_EQ(buffer_->Lock(0, 0, &data, 0), kOk);
    memcpy(data, vertices, size);
    buffer_->Unlock();
    device_->SetFVF(fvf);
    device_->SetStreamSource(0, buffer_, 0, stride);
    ASSERT_EQ(device_->DrawPrimitive(PT_TRIANGLESTRIP, 0, 2), kOk);
  }

  Device* device_ = nullptr;
  VertexBuffer* buffer_ = nullptr;
  Texture* texture_ = nullptr;
};

class GlDamageX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!driver_.Use()) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) TESS_SKIP_WITHOUT_DISPLAY() << SDL_GetError();
    videoUp_ = true;
    PrepareGlWindowAttributes(0, 24, 0);
    window_ =
        SDL_CreateWindow("damage", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) TESS_SKIP_WITHOUT_DISPLAY() << "no GL window: " << SDL_GetError();
    system_ = CreateGlSystem(kSdkVersion);
    ASSERT_NE(system_, nullptr);
  }
  void TearDown() override {
    if (system_) system_->Release();
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::vector<unsigned char> Shot() {
    SDL_PumpEvents();
    return tess::test::Screenshot(window_, kWidth, kHeight);
  }

  tess::test::X11VideoDriver driver_;
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  System* system_ = nullptr;
};

size_t PixelsDiffering(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  size_t n = 0;
  for (size_t i = 0; i + 3 <= a.size() && i + 3 <= b.size(); i += 3)
    n += memcmp(&a[i], &b[i], 3) != 0;
  return n;
}

TEST_F(GlDamageX11Test, FramesPresentedWhereTheyChangedShowWhatWholeFramesShow) {
  std::vector<std::vector<unsigned char>> parts;
  int partial = 0;
  {
    Scene scene;
    ASSERT_TRUE(scene.Start(system_, window_)) << "no GL device";
    tess::test::PinGlDrivers();
    for (int k = 0; k < kFrames; ++k) {
      scene.Draw(k);
      const Rect drawn = gl::PresentedPart(scene.device());
      const bool whole = drawn.left == 0 && drawn.top == 0 && drawn.right == int32_t(kWidth) &&
                         drawn.bottom == int32_t(kHeight);
      partial += !whole && drawn.right > drawn.left;
      parts.push_back(Shot());
      ASSERT_EQ(parts.back().size(), size_t(kWidth * kHeight * 3));
    }
  }
  // The first frame is whole, and so is a later one whose changes span most of the window;
  // the others change a part of it.
  EXPECT_GT(partial, kFrames / 2);
  for (int k = 0; k < kFrames; ++k) {
    Scene scene;
    ASSERT_TRUE(scene.Start(system_, window_));
    scene.WriteTexels(k - k % 3);
    scene.Draw(k);
    const Rect drawn = gl::PresentedPart(scene.device());
    ASSERT_EQ(drawn.right - drawn.left, int32_t(kWidth)) << "a device's first frame is whole";
    const std::vector<unsigned char> whole = Shot();
    EXPECT_EQ(PixelsDiffering(parts[size_t(k)], whole), 0u) << "frame " << k;
  }
}

}  // namespace
