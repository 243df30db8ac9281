/*
 * Sorts alpha into one everywhere, zero everywhere or mixed, so a draw's blending can be judged
 * without rendering it. Texels and vertex colours are each folded value by value, stopping once
 * the answer is mixed, and the two kinds are then combined by the stage's alpha operation. No
 * state is kept between calls.
 */
#include "Platform/Gfx/GlAlpha.h"

#include <cstring>

#include "Platform/Gfx/GfxTypes.h"

namespace plat::gfx::gl {

namespace {

// Folds one more alpha value into what was seen so far (kOne stands for "nothing yet" only
// through first).
AlphaKind Fold(AlphaKind seen, bool first, AlphaKind next) {
  if (first) return next;
  return seen == next ? seen : AlphaKind::kMixed;
}

template <typename Word>
AlphaKind Scan(const uint8_t* pixels, size_t bytes, Word mask) {
  AlphaKind seen = AlphaKind::kMixed;
  bool first = true;
  for (size_t i = 0; i + sizeof(Word) <= bytes; i += sizeof(Word)) {
    Word w;
    memcpy(&w, pixels + i, sizeof w);
    const Word a = Word(w & mask);
    // Only the masked bits count: the A4R4G4B4 word 0x7123 leaves 0x7000, neither 0xF000 nor 0, so
    // it is mixed.
    seen = Fold(seen, first, a == mask ? AlphaKind::kOne : a == 0 ? AlphaKind::kZero
                                                               : AlphaKind::kMixed);
    first = false;
    if (seen == AlphaKind::kMixed) return seen;
  }
  // Without one whole word to read the answer is kOne; leftover bytes shorter than a word are
  // ignored.
  return first ? AlphaKind::kOne : seen;
}

}  // namespace

AlphaKind TexelAlpha(uint32_t format, const uint8_t* pixels, size_t bytes) {
  switch (format) {
    case FMT_A8R8G8B8:
      return Scan<uint32_t>(pixels, bytes, 0xFF000000u);
    case FMT_A1R5G5B5:
      return Scan<uint16_t>(pixels, bytes, 0x8000u);
    case FMT_A4R4G4B4:
      return Scan<uint16_t>(pixels, bytes, 0xF000u);
    default:
      return AlphaKind::kOne;
  }
}

AlphaKind VertexAlpha(const uint8_t* vertices, uint32_t count, uint32_t stride,
                      uint32_t colourAt) {
  AlphaKind seen = AlphaKind::kMixed;
  for (uint32_t i = 0; i < count; i++) {
    // The alpha is the top byte of the little-endian ARGB word.
    const uint8_t a = vertices[size_t(i) * stride + colourAt + 3];
    seen = Fold(seen, i == 0,
                a == 0xFF ? AlphaKind::kOne : a == 0 ? AlphaKind::kZero : AlphaKind::kMixed);
    if (seen == AlphaKind::kMixed) return seen;
  }
  // With no vertices this is still kMixed, unlike a texel scan of nothing.
  return seen;
}

AlphaKind FragmentAlpha(AlphaKind vertex, bool textured, AlphaKind texture, uint32_t alphaOp) {
  if (!textured || alphaOp == TOP_DISABLE) return vertex;
  if (alphaOp == TOP_SELECTARG1) return texture;
  if (alphaOp == TOP_BLENDTEXTUREALPHA) {
    // vertex x texture + texture x (1 - texture)
    if (texture == AlphaKind::kOne) return vertex;
    // A mixed texture stays mixed even when the vertex alpha is zero: texture 0.5 gives 0 x 0.5 +
    // 0.5 x 0.5 = 0.25.
    return texture == AlphaKind::kZero ? AlphaKind::kZero : AlphaKind::kMixed;
  }
  // vertex x texture
  if (vertex == AlphaKind::kZero || texture == AlphaKind::kZero) return AlphaKind::kZero;
  if (vertex == AlphaKind::kOne && texture == AlphaKind::kOne) return AlphaKind::kOne;
  return AlphaKind::kMixed;
}

}  // namespace plat::gfx::gl
