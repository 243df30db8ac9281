// Screen dimming: one black, partly transparent rectangle drawn over everything drawn so far
// (fades, the dimmed desktop behind the active collection, the black frames before start).
// The rectangle is a pre-transformed quad covering the screen in pixels, so it needs neither
// the matrices nor the 2-D mode; it is made at the first render and again after each release.
#pragma once
#include "Engine/Core/EngTypes.h"

// Draws the full-screen black quad at that opacity (clamped to 0..1) with the ordinary alpha
// blend; the blending state afterwards is the one before. Nothing without a device.
void EngDimRender(f32 alpha);
// Releases the quad; the next render makes it again (the screen size may have changed).
void EngDimDestroyGraphics();
