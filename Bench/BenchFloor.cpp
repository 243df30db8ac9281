#include "Bench/BenchFloor.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <vector>

#include "Bench/BenchGl.h"
#include "Bench/BenchProgram.h"

namespace tess::bench {

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The small rectangle: about what a held tile with its shadow changes.
constexpr int kSmall = 128;
constexpr int kTextureSize = 256;

GLuint PatternTexture() {
  std::vector<GLubyte> texels(kTextureSize * kTextureSize * 4);
  for (int y = 0; y < kTextureSize; y++) {
    for (int x = 0; x < kTextureSize; x++) {
      GLubyte* t = &texels[(static_cast<size_t>(y) * kTextureSize + x) * 4];
      t[0] = static_cast<GLubyte>(x);
      t[1] = static_cast<GLubyte>(y);
      t[2] = static_cast<GLubyte>((x ^ y) & 0xff);
      t[3] = 255;
    }
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, texels.data());
  return name;
}

// Cleared and the quad drawn, its texture shifted a little each frame so that every frame
// differs from the last, swapped as the device presents a whole frame, and waited for: a
// clear of the whole window lets the renderer drop what an earlier frame left undrawn, so
// only a frame drawn to its end costs what it costs.
FrameCost Frame(SDL_Window* window, int frame, bool small) {
  const FrameCost start = CostNow();
  const float shift = static_cast<float>(frame % 64) / 256.0f;
  glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(shift, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(shift + 1, 0);
  glVertex2f(1, -1);
  glTexCoord2f(shift, 1);
  glVertex2f(-1, 1);
  glTexCoord2f(shift + 1, 1);
  glVertex2f(1, 1);
  glEnd();
  SDL_GL_SwapWindow(window);
  glFinish();
  return CostSince(start, small ? i64{kSmall} * kSmall : i64{kWidth} * kHeight);
}

}  // namespace

void MeasureFloor(benchmark::State& state, bool small) {
  OnOffscreenGlWindow(state, "floor", kWidth, kHeight, [&](SDL_Window* window) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      state.SkipWithError("no GL context");
      return;
    }
    SDL_GL_SetSwapInterval(0);
    const GLuint texture = PatternTexture();
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    if (small) {
      glEnable(GL_SCISSOR_TEST);
      glScissor((kWidth - kSmall) / 2, (kHeight - kSmall) / 2, kSmall, kSmall);
    }
    int frame = 0;
    for (; frame < 30; frame++) Frame(window, frame, small);
    std::vector<FrameCost> frames;
    const i64 wakes = OtherThreadsWakes();
    for (auto _ : state) frames.push_back(Frame(window, frame++, small));
    ReportWakes(state, OtherThreadsWakes() - wakes, frames.size());
    glDeleteTextures(1, &texture);
    SDL_GL_DeleteContext(context);
    ReportFrames(state, frames);
    if (!small && !frames.empty()) SetFloorProcessMs(state.counters["process_ms"].value);
  });
}

}  // namespace tess::bench
