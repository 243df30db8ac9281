// Image decoding for texture loading: the format is found from the file's content, never its
// name. PNG through libpng, JPEG through libjpeg, TGA (uncompressed and run-length, true
// colour, grey and colour-mapped, either origin) and BMP (24 and 32 bit, bottom-up and
// top-down) by the project's own readers. Every read is bounded by the data, and sizes are
// checked before anything is allocated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::gfx {

enum class ImageKind { kUnknown, kPng, kJpeg, kTga, kBmp };

// Decoded pixels in Direct3D's A8R8G8B8 byte order (B, G, R, A), top row first, rows
// width x 4 bytes apart; alpha 255 where the image has none.
struct DecodedImage {
  uint32_t width = 0, height = 0;
  bool hasAlpha = false;
  ImageKind kind = ImageKind::kUnknown;
  std::vector<uint8_t> bgra;
};

// Where a decoder writes its pixels (B, G, R, A, top row first). Asked once, when the image's
// size is known and checked and before anything is allocated for it: answers the top row and
// the distance in bytes between rows (at least width x 4), or nullptr to give up.
class ImageTarget {
 public:
  virtual uint8_t* Rows(uint32_t width, uint32_t height, bool hasAlpha, ImageKind kind,
                        size_t* pitch) = 0;

 protected:
  ~ImageTarget() = default;
};

// The image kind by its first bytes (TGA, which has no signature, when its header is sane).
ImageKind ImageSniff(const uint8_t* data, size_t size);
// Decodes data into the target; false for an unknown kind, a truncated or corrupt image, a
// side of 0 or above maxSide, or a target that gave up (the rows may then be part written).
bool ImageDecodeTo(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target);
// The same into a buffer of its own (out left empty on failure).
bool ImageDecode(const uint8_t* data, size_t size, uint32_t maxSide, DecodedImage* out);
// Hands decoded pixels to a target as a decoder would (false when the target gives up).
bool ImageCopyTo(const DecodedImage& image, ImageTarget* target);

// The largest file an image of sides up to maxSide is read from: its raw 32-bit pixels plus
// room for headers, a colour map and ancillary data.
inline uint64_t ImageFileLimit(uint32_t maxSide) {
  return uint64_t(maxSide) * maxSide * 4 + (1u << 20);
}
// The whole file into bytes; false when it cannot be opened or read, is empty or is larger
// than limit.
bool ImageReadFile(const char* name, uint64_t limit, std::vector<uint8_t>* bytes);

}  // namespace plat::gfx
