// Loading a 1024 x 1024 PNG into a texture, beside the time libpng alone takes to decode the
// same file: what the graphics layer adds (reading the file, writing the texture's pixels and,
// on GL, the upload at the first draw) should stay a small part of the whole.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Gfx/Gfx.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Platform/Gfx/GfxTexture.h"

using namespace plat::gfx;

namespace {

constexpr uint32_t kSide = 1024;

// A picture-like image: smooth gradients with some fine detail and varying alpha, so that it
// compresses as a drawn picture does rather than as one colour.
const std::string& PngFile() {
  // The picture is built and written once per run of the program; the static path then answers
  // each later call, so the benchmarks load the same file.
  static std::string path;
  if (!path.empty()) return path;
  // 1024 x 1024 pixels of four bytes make 4,194,304 bytes; the decoding benchmark sizes its output
  // in the same way.
  std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same noise, and so the
      // same file, on each run.
      noise = noise * 1103515245u + 12345u;
      uint8_t* p = &pixels[(size_t(y) * kSide + x) * 4];
      // The top four noise bits add 0 to 15 to the gradient, and the cast wraps: at x = 1023 with
      // noise 15 the sum 270 is stored as 14.
      p[0] = uint8_t(x / 4 + (noise >> 28));
      p[1] = uint8_t(y / 4);
      p[2] = uint8_t((x + y) / 8);
      // x ^ y is at most 1023 and 1023 / 8 is 127, so alpha runs from 255 down to 128 and no pixel
      // is fully transparent.
      p[3] = uint8_t(255 - (x ^ y) / 8);
    }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png.height = kSide;
  png.format = PNG_FORMAT_BGRA;
  path = (std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp")) + "/tess_bench_1024.png";
  // A row stride of 0 tells libpng that the rows lie one after another without padding.
  png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr);
  return path;
}

// Answers empty bytes when the file cannot be opened or is read short. Reading it beforehand keeps
// file access out of the time taken for libpng.
std::vector<uint8_t> FileBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    fseek(f, 0, SEEK_END);
    bytes.resize(size_t(ftell(f)));
    fseek(f, 0, SEEK_SET);
    if (fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    fclose(f);
  }
  return bytes;
}

void BM_LibpngAloneDecodes(benchmark::State& state) {
  const std::vector<uint8_t> bytes = FileBytes(PngFile());
  std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
  for (auto _ : state) {
    // The image record is made afresh in each pass, because png_image_finish_read frees the read
    // state that the begin call put into it.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&png, bytes.data(), bytes.size());
    // The format is set between the two calls: the begin call fills in the file's own format, and
    // the finish call converts to the one found here.
    png.format = PNG_FORMAT_BGRA;
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
      state.SkipWithError("libpng could not decode");
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_LibpngAloneDecodes)->Unit(benchmark::kMillisecond);

// One timed load for the recorded device. The release is kept outside the timing, so that only the
// load counts.
void LoadOnce(benchmark::State& state, Device* device) {
  Texture* texture = nullptr;
  if (CreateTextureFromFileEx(device, PngFile().c_str(), kDefault, kDefault, 1, 0, FMT_A8R8G8B8,
                              POOL_MANAGED, kDefault, kDefault, 0, nullptr, nullptr,
                              &texture) != kOk) {
    state.SkipWithError("the texture did not load");
    return;
  }
  state.PauseTiming();
  texture->Release();
  state.ResumeTiming();
}

// Decoding and writing the texture's pixels, without a GPU.
void BM_LoadIntoRecordedTexture(benchmark::State& state) {
  Recorder rec;
  // Recording is switched on before the system is created and off after device and system are
  // released; rec is a local and must not stay in use after the function returns.
  test::UseRecording(&rec);
  System* system = Direct3DCreate(kSdkVersion);
  PresentParameters pp{};
  pp.windowed = 1;
  Device* device = nullptr;
  system->CreateDevice(0, DEVTYPE_HAL, nullptr, 0, &pp, &device);
  for (auto _ : state) LoadOnce(state, device);
  device->Release();
  system->Release();
  test::UseRecording(nullptr);
}
BENCHMARK(BM_LoadIntoRecordedTexture)->Unit(benchmark::kMillisecond);

// Decoding and uploading to GL: the upload happens when the texture is first drawn.
void BM_LoadIntoGlTextureAndUpload(benchmark::State& state) {
  // The last argument 0 keeps a driver already named in the environment. SDL reads the variable
  // when video starts, so it is set first.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return state.SkipWithError("no video");
  // SDL applies GL attributes when a window is created, so this comes before SDL_CreateWindow.
  PrepareGlWindowAttributes(0, 24, 0);
  SDL_Window* window =
      SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  System* system = window ? CreateGlSystem(kSdkVersion) : nullptr;
  PresentParameters pp{64, 64, FMT_X8R8G8B8, 1, 0, 0, SWAPEFFECT_DISCARD, nullptr, 1, 1,
                       FMT_D24X8, 0, 0, PRESENT_INTERVAL_IMMEDIATE};
  Device* device = nullptr;
  // A missing window leaves system null, so both failures end here and still reach the clean-up at
  // the end.
  if (!system || system->CreateDevice(0, DEVTYPE_HAL, window, 0, &pp, &device) != kOk) {
    state.SkipWithError("no GL device");
  } else {
    // Five floats, 20 bytes a vertex: position, then texture coordinates. The buffer, the vertex
    // format and the stride passed below have to agree with this layout.
    struct Vertex {
      float x, y, z, u, v;
    } quad[3] = {{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, -1, 0, 1, 1}};
    VertexBuffer* vb = nullptr;
    device->CreateVertexBuffer(sizeof quad, USAGE_WRITEONLY, 0x102, POOL_MANAGED, &vb, nullptr);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    memcpy(data, quad, sizeof quad);
    vb->Unlock();
    for (auto _ : state) {
      Texture* texture = nullptr;
      if (CreateTextureFromFileEx(device, PngFile().c_str(), kDefault, kDefault, 1, 0,
                                  FMT_A8R8G8B8, POOL_MANAGED, kDefault, kDefault, 0, nullptr,
                                  nullptr, &texture) != kOk) {
        state.SkipWithError("the texture did not load");
        // Leaves the loop rather than the function, so that the buffer, device, window and video
        // subsystem are still given back.
        break;
      }
      device->SetTexture(0, texture);
      device->SetFVF(0x102);
      device->SetStreamSource(0, vb, 0, sizeof(Vertex));
      device->DrawPrimitive(PT_TRIANGLELIST, 0, 1);
      // GL may only queue the upload and the draw; glFinish waits until they are done, so their
      // cost falls inside the timed part.
      glFinish();
      state.PauseTiming();
      // The texture is taken off the device before its release, and both steps stay untimed.
      device->SetTexture(0, nullptr);
      texture->Release();
      state.ResumeTiming();
    }
    vb->Release();
    device->Release();
  }
  if (system) system->Release();
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_LoadIntoGlTextureAndUpload)->Unit(benchmark::kMillisecond);

}  // namespace
