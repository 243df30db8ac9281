// The floor under the program's frames: a frame that clears a 1024 x 768 window and draws
// one textured quad over it, on the offscreen driver the program's frame benchmarks use,
// presented by a swap as the device presents a whole frame; the same with the scissor
// keeping it to a small rectangle in the middle; or what a pan over the 42-tile board
// changes (its rectangle cleared, 42 opaque tiles from their own textures), drawn by GL
// alone. Each frame's cost is taken as the program's frames are, and the whole window's
// median process time is kept as the floor that the program's frames report their ratio to.
#pragma once
#include <benchmark/benchmark.h>

namespace tess::bench {

enum class FloorKind { kWhole, kSmall, kBoard };

void MeasureFloor(benchmark::State& state, FloorKind kind);

}  // namespace tess::bench
