// The part of the window a frame changes, found from its work and the work of the frame the
// window shows, op by op, without drawing. Where the two frames do the same work but for some
// draws that moved, faded, read changed texture contents, came or went, only the pixels those
// draws cover in either frame can differ: every other pixel is reached by the same clears and
// draws in the same order, and gets the same colour and depth. Anything else (a clear or a
// draw of another kind, a draw that cannot be bounded on the screen) changes the whole frame.
#pragma once
#include "Platform/Gfx/GlFrame.h"

namespace plat::gfx::gl {

enum class GlChange { kNone, kPart, kWhole };

struct GlDamage {
  GlChange change = GlChange::kNone;
  // The pixels that may differ, for kPart.
  GlPixelRect rect;
  void Whole() { change = GlChange::kWhole; }
  // Adds the pixels of r to the part that changes (an empty r adds nothing).
  void Add(const GlPixelRect& r);
};

// The pixels a draw can write, rounded outward to whole pixels with a margin for filtering
// and antialiased edges, within its reach; false when its vertices cannot be bounded (a
// vertex at or behind the eye, or not a number).
bool DrawBounds(const GlFrame& frame, const GlOp& op, GlPixelRect* bounds);

// A frame that ended against the shown frame. Ops are paired from the start and from the
// end: two ops pair when they do the same work, or when both are draws that differ only in
// their vertices, matrices, material or texture contents, and then add what they cover in
// either frame. The ops left between, in either frame, add what they cover when they are
// draws. The first ops must pair, and the frame must start with a clear of the whole target.
GlDamage FrameDamage(const GlFrame& now, const GlFrame& shown, const GlPixelRect& target);

}  // namespace plat::gfx::gl
