// PNG through libpng's simplified reader: grey, palette, transparency chunks and 16-bit
// channels all come out as 8-bit B, G, R, A.
#include <png.h>

#include "Platform/Gfx/GfxImageReaders.h"

namespace plat::gfx::image {

bool DecodePng(const uint8_t* data, size_t size, uint32_t maxSide, DecodedImage* out) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return false;
  if (!SideOk(png.width, maxSide) || !SideOk(png.height, maxSide)) {
    png_image_free(&png);
    return false;
  }
  bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> pixels(size_t(png.width) * png.height * 4);
  // A truncated or corrupt stream fails here, and libpng frees its state itself.
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return false;
  out->width = png.width;
  out->height = png.height;
  out->hasAlpha = alpha;
  out->kind = ImageKind::kPng;
  out->bgra = std::move(pixels);
  return true;
}

}  // namespace plat::gfx::image
