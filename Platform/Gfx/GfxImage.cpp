/*
 * Identifies an image by its leading bytes, passes it to the decoder for that kind and lets the
 * pixels land where an ImageTarget points. ImageDecodeTo is the common path: ImageDecode runs it
 * with a BufferTarget that stores into a DecodedImage, and ImageCopyTo replays such an image into
 * another target without decoding again. ImageReadFile stands apart and loads raw bytes.
 */
#include "Platform/Gfx/GfxImage.h"

#include <cstdio>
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
    // Colour-mapped images need a map and 8-bit indices; run-length types 9, 10 and 11 meet the
    // same demands as 1, 2 and 3.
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
  // Tried last, since this test only weighs header fields while the others match fixed signatures.
  if (LooksLikeTga(d, size)) return ImageKind::kTga;
  return ImageKind::kUnknown;
}

bool ImageDecodeTo(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target) {
  if (!target) return false;
  switch (ImageSniff(data, size)) {
    case ImageKind::kPng:
      return image::DecodePng(data, size, maxSide, target);
    case ImageKind::kJpeg:
      return image::DecodeJpeg(data, size, maxSide, target);
    case ImageKind::kTga:
      return image::DecodeTga(data, size, maxSide, target);
    case ImageKind::kBmp:
      return image::DecodeBmp(data, size, maxSide, target);
    case ImageKind::kUnknown:
      break;
  }
  return false;
}

namespace {

class BufferTarget final : public ImageTarget {
 public:
  explicit BufferTarget(DecodedImage* image) : image_(image) {}
  uint8_t* Rows(uint32_t width, uint32_t height, bool hasAlpha, ImageKind kind,
                size_t* pitch) override {
    image_->width = width;
    image_->height = height;
    image_->hasAlpha = hasAlpha;
    image_->kind = kind;
    image_->bgra.resize(size_t(width) * height * 4);
    *pitch = size_t(width) * 4;
    return image_->bgra.data();
  }

 private:
  DecodedImage* image_;
};

}  // namespace

bool ImageDecode(const uint8_t* data, size_t size, uint32_t maxSide, DecodedImage* out) {
  if (!out) return false;
  DecodedImage image;
  BufferTarget target(&image);
  // Decoding fills a local image, so a failure part way leaves no half-written pixels in out,
  // which is reset to empty instead.
  bool ok = ImageDecodeTo(data, size, maxSide, &target);
  *out = ok ? std::move(image) : DecodedImage{};
  return ok;
}

bool ImageCopyTo(const DecodedImage& image, ImageTarget* target) {
  size_t pitch = 0;
  uint8_t* rows = target->Rows(image.width, image.height, image.hasAlpha, image.kind, &pitch);
  if (!rows) return false;
  const size_t row = size_t(image.width) * 4;
  // Rows are copied singly because the target's pitch may exceed width x 4: at width 3 a row holds
  // 12 bytes, but the target may step 16.
  for (uint32_t y = 0; y < image.height; ++y)
    memcpy(rows + pitch * y, image.bgra.data() + row * y, row);
  return true;
}

bool ImageReadFile(const char* name, uint64_t limit, std::vector<uint8_t>* bytes) {
  FILE* f = fopen(name, "rb");
  if (!f) return false;
  bool ok = fseek(f, 0, SEEK_END) == 0;
  long size = ok ? ftell(f) : -1;
  // Testing size > 0 also rejects ftell's -1, and the limit is checked before resize allocates.
  ok = ok && size > 0 && uint64_t(size) <= limit && fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    bytes->resize(size_t(size));
    ok = fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
  }
  fclose(f);
  return ok;
}

}  // namespace plat::gfx
