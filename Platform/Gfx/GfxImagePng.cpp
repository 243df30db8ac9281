// PNG through libpng's simplified reader: grey, palette, transparency chunks and 16-bit
// channels all come out as 8-bit B, G, R, A.
#include <png.h>

#include "Platform/Gfx/GfxImageReaders.h"

namespace plat::gfx::image {

bool DecodePng(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return false;
  size_t pitch = 0;
  uint8_t* rows = nullptr;
  if (SideOk(png.width, maxSide) && SideOk(png.height, maxSide))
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
