// What alpha a draw's fragments get, where it is the same everywhere: over Direct3D's usual
// blend (source alpha, inverse source alpha) a draw whose every fragment has alpha 1 covers
// what lies under it exactly as without blending, and one whose every fragment has alpha 0
// leaves it exactly as it was.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::gfx::gl {

enum class AlphaKind { kMixed, kOne, kZero };

// The alpha of every texel of a texture in the format (formats without alpha sample as 1).
AlphaKind TexelAlpha(uint32_t format, const uint8_t* pixels, size_t bytes);
// The alpha of the vertices' ARGB colours, colourAt bytes into each.
AlphaKind VertexAlpha(const uint8_t* vertices, uint32_t count, uint32_t stride, uint32_t colourAt);
// The unlit fragment's alpha from the texture stage: the vertex alpha and, when textured,
// the texture's, combined by the stage's alpha operation as the device sets it up.
AlphaKind FragmentAlpha(AlphaKind vertex, bool textured, AlphaKind texture, uint32_t alphaOp);

}  // namespace plat::gfx::gl
