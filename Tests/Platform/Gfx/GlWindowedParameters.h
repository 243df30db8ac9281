// The present parameters of the GL tests' devices: a windowed w x h back buffer of 32-bit
// pixels, no multisampling, a 24-bit depth buffer, presented at once.
#pragma once
#include <cstdint>

#include "Platform/Gfx/Gfx.h"

namespace tess::test {

inline plat::gfx::PresentParameters WindowedParameters(uint32_t w, uint32_t h) {
  using namespace plat::gfx;
  return PresentParameters{w,
                           h,
                           FMT_X8R8G8B8,
                           1,
                           0,
                           0,
                           SWAPEFFECT_DISCARD,
                           nullptr,
                           1,
                           1,
                           FMT_D24X8,
                           PRESENTFLAG_DISCARD_DEPTHSTENCIL,
                           0,
                           PRESENT_INTERVAL_IMMEDIATE};
}

}  // namespace tess::test
