#include "Platform/Gfx/GfxImage.h"

#include <cstring>

#include "Platform/Gfx/GfxImageReaders.h"

namespace plat::gfx {

namespace {

// A TGA has no signature: its header must describe an image this reader can take.
bool LooksLikeTga(const uint8_t* d, size_t size) {
  if (size < 18) return false;
  uint8_t mapType = d[1], type = d[2], depth = d[16];
  if (mapType > 1) return false;
  switch (type) {
    case 1:
    case 9:
      return mapType == 1 && depth == 8;
    case 2:
    case 10:
      return depth == 15 || depth == 16 || depth == 24 || depth == 32;
    case 3:
    case 11:
      return depth == 8;
    default:
      return false;
  }
}

}  // namespace

ImageKind ImageSniff(const uint8_t* d, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!d) return ImageKind::kUnknown;
  if (size >= 8 && memcmp(d, kPng, 8) == 0) return ImageKind::kPng;
  if (size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ImageKind::kJpeg;
  if (size >= 2 && d[0] == 'B' && d[1] == 'M') return ImageKind::kBmp;
  if (LooksLikeTga(d, size)) return ImageKind::kTga;
  return ImageKind::kUnknown;
}

bool ImageDecode(const uint8_t* data, size_t size, uint32_t maxSide, DecodedImage* out) {
  if (!out) return false;
  *out = DecodedImage{};
  DecodedImage image;
  bool ok = false;
  switch (ImageSniff(data, size)) {
    case ImageKind::kPng:
      ok = image::DecodePng(data, size, maxSide, &image);
      break;
    case ImageKind::kJpeg:
      ok = image::DecodeJpeg(data, size, maxSide, &image);
      break;
    case ImageKind::kTga:
      ok = image::DecodeTga(data, size, maxSide, &image);
      break;
    case ImageKind::kBmp:
      ok = image::DecodeBmp(data, size, maxSide, &image);
      break;
    case ImageKind::kUnknown:
      break;
  }
  if (ok) *out = std::move(image);
  return ok;
}

}  // namespace plat::gfx
