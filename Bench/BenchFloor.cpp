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
// What a pan over the 42-tile board changes each frame: the rectangle the board's tiles fill
// (cleared to the background), and in it 42 tiles of about 72 x 70 pixels, each from its own
// 128 x 128 texture, drawn opaque.
constexpr int kBoardLeft = 316, kBoardBottom = 160, kBoardWidth = 657, kBoardHeight = 375;
constexpr int kBoardTiles = 42, kTilesAcross = 8;
constexpr int kTileTexture = 128, kTileWidth = 72, kTileHeight = 70;

GLuint PatternTexture(int size, int seed) {
  std::vector<GLubyte> texels(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; y++) {
    for (int x = 0; x < size; x++) {
      GLubyte* t = &texels[(static_cast<size_t>(y) * size + x) * 4];
      t[0] = static_cast<GLubyte>(x + seed);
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
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               texels.data());
  return name;
}

void Quad(float left, float top, float right, float bottom, float shift) {
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(shift, 0);
  glVertex2f(left, bottom);
  glTexCoord2f(shift + 1, 0);
  glVertex2f(right, bottom);
  glTexCoord2f(shift, 1);
  glVertex2f(left, top);
  glTexCoord2f(shift + 1, 1);
  glVertex2f(right, top);
  glEnd();
}

// The tiles, moved a little each frame as a pan moves them, in window pixels from the bottom
// left.
void BoardTiles(const std::vector<GLuint>& textures, int frame) {
  const float step = static_cast<float>(frame % 20) * 1.5f;
  for (int i = 0; i < kBoardTiles; i++) {
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    const float x = static_cast<float>(kBoardLeft + 14 + (i % kTilesAcross) * 78) + step;
    const float y = static_cast<float>(kBoardBottom + 8 + (i / kTilesAcross) * 72);
    Quad(x, y + kTileHeight, x + kTileWidth, y, 0);
  }
}

// Cleared and the quad drawn, its texture shifted a little each frame so that every frame
// differs from the last, swapped as the device presents a whole frame, and waited for: a
// clear of the whole window lets the renderer drop what an earlier frame left undrawn, so
// only a frame drawn to its end costs what it costs.
// The board's frame clears only its rectangle, as the device clears only what a partial
// frame changes.
FrameCost Frame(SDL_Window* window, int frame, FloorKind kind,
                const std::vector<GLuint>& textures) {
  const FrameCost start = CostNow();
  glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
  i64 pixels = i64{kWidth} * kHeight;
  if (kind == FloorKind::kBoard) {
    glClear(GL_COLOR_BUFFER_BIT);
    BoardTiles(textures, frame);
    pixels = i64{kBoardWidth} * kBoardHeight;
  } else {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Quad(0, kHeight, kWidth, 0, static_cast<float>(frame % 64) / 256.0f);
    if (kind == FloorKind::kSmall) pixels = i64{kSmall} * kSmall;
  }
  SDL_GL_SwapWindow(window);
  glFinish();
  return CostSince(start, pixels);
}

void SetScissor(FloorKind kind) {
  if (kind == FloorKind::kWhole) return;
  glEnable(GL_SCISSOR_TEST);
  if (kind == FloorKind::kSmall)
    glScissor((kWidth - kSmall) / 2, (kHeight - kSmall) / 2, kSmall, kSmall);
  else
    glScissor(kBoardLeft, kBoardBottom, kBoardWidth, kBoardHeight);
}

}  // namespace

void MeasureFloor(benchmark::State& state, FloorKind kind) {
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
    std::vector<GLuint> textures;
    if (kind == FloorKind::kBoard) {
      for (int i = 0; i < kBoardTiles; i++) textures.push_back(PatternTexture(kTileTexture, i));
    } else {
      textures.push_back(PatternTexture(kTextureSize, 0));
    }
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    // What the scissored frames leave alone starts as the window's background.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SetScissor(kind);
    int frame = 0;
    for (; frame < 30; frame++) Frame(window, frame, kind, textures);
    std::vector<FrameCost> frames;
    const i64 wakes = OtherThreadsWakes();
    for (auto _ : state) frames.push_back(Frame(window, frame++, kind, textures));
    ReportWakes(state, OtherThreadsWakes() - wakes, frames.size());
    if (ShotsWanted()) {
      static const char* const kNames[] = {"floor-whole", "floor-small", "floor-board"};
      Frame(window, frame, kind, textures);
      SaveShot("shown", kNames[static_cast<int>(kind)], kWidth, kHeight);
    }
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    SDL_GL_DeleteContext(context);
    ReportFrames(state, frames);
    if (kind == FloorKind::kWhole && !frames.empty())
      SetFloorProcessMs(state.counters["process_ms"].value);
  });
}

}  // namespace tess::bench
