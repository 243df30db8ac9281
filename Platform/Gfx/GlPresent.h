// How the device's frames reach the window. A frame drawn only where it changed is right only
// when the buffer it is drawn into still holds the last frame presented, so the part of a
// frame is presented only where that is known: on X11, by copying the back buffer to the
// window with GLX_MESA_copy_sub_buffer and never swapping (whole frames are copied whole
// too); on the offscreen driver's pixel buffer, which a swap leaves as it is. Everywhere else
// (another driver, no such extension, a renderer that is not the software one, a
// multisampled window) every frame is drawn and swapped whole.
#pragma once
#include <SDL2/SDL.h>

#include "Platform/Gfx/GlFrame.h"

namespace plat::gfx::gl {

class GlPresent {
 public:
  // Finds out, with the window's context current, how frames are presented.
  void Probe(SDL_Window* window);
  // A frame may be drawn and presented in part.
  bool Partial() const { return kind_ != Kind::kSwap; }
  // Presents the pixels of part (counted from the top left) of a window h pixels high.
  void Part(SDL_Window* window, const GlPixelRect& part, uint32_t h);
  void Whole(SDL_Window* window, uint32_t w, uint32_t h);

 private:
  enum class Kind { kSwap, kKeptSwap, kCopy };
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
  bool ProbeCopy(SDL_Window* window);
  bool ProbeKeptSwap();
  Kind kind_ = Kind::kSwap;
  CopySubBuffer copy_ = nullptr;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
};

}  // namespace plat::gfx::gl
