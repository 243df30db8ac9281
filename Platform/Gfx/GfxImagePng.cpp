// PNG through libpng's simplified reader: grey, palette, transparency chunks and 16-bit
// channels all come out as 8-bit B, G, R, A.
#include <png.h>

#include "Platform/Gfx/GfxImageReaders.h"

namespace plat::gfx::image {

namespace {

// Deflate packs at most 1032 bytes into one (a 258-byte match in two one-bit codes).
constexpr uint64_t kDeflateMostRatio = 1032;

// Whether the file is large enough to hold the pixels its header claims, even at deflate's
// densest. The header (checked by libpng) is the first chunk: its bit depth and colour type
// give the bits of a pixel.
bool CanHoldPixels(const uint8_t* data, size_t size, uint32_t width, uint32_t height) {
  static const uint8_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
  const uint32_t depth = data[24], colourType = data[25];
  const uint64_t bits = depth * (colourType < 7 ? kChannels[colourType] : 0);
  return uint64_t(size) * kDeflateMostRatio >= uint64_t(width) * height * bits / 8;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return false;
  size_t pitch = 0;
  uint8_t* rows = nullptr;
  if (SideOk(png.width, maxSide) && SideOk(png.height, maxSide) &&
      CanHoldPixels(data, size, png.width, png.height))
    rows = target->Rows(png.width, png.height, (png.format & PNG_FORMAT_FLAG_ALPHA) != 0,
                        ImageKind::kPng, &pitch);
  if (!rows || pitch > size_t(INT32_MAX)) {
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_BGRA;
  // A truncated or corrupt stream fails here, and libpng frees its state itself. The stride
  // is counted in components, one byte each.
  return png_image_finish_read(&png, nullptr, rows, png_int_32(pitch), nullptr) != 0;
}

}  // namespace plat::gfx::image
