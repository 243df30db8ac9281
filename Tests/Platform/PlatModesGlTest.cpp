// The multisample counts the platform offers, asked of one context, against what a window's
// visual really gets for each count.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "Platform/PlatModes.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/GlDrivers.h"

namespace {

// The samples a hidden window asked for count samples really has (-1: no such window).
int VisualSamples(int count) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, count);
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  int got = -1;
  if (w) {
    if (SDL_GLContext ctx = SDL_GL_CreateContext(w)) {
      if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got) != 0) got = -1;
      SDL_GL_DeleteContext(ctx);
    }
    SDL_DestroyWindow(w);
  }
  SDL_GL_ResetAttributes();
  return got;
}

TEST(PlatModesGl, TheOfferedSampleCountsAreThoseTheVisualsGive) {
  if (!tess::test::LoadAndPinGlDrivers()) TESS_SKIP_WITHOUT_DISPLAY() << "no video or no GL";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  EXPECT_EQ(plat::MultisampleQualityLevels(plat::kFmtX8R8G8B8, 0), 1) << "no multisampling";
  int offered = 0;
  for (int count = 2; count <= 16; count++) {
    const bool levels = plat::MultisampleQualityLevels(plat::kFmtX8R8G8B8, count) > 0;
    EXPECT_EQ(levels, VisualSamples(count) == count) << count << " samples";
    offered += levels;
  }
  RecordProperty("offered", offered);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
