// A picture file through the texture loader's decoders (the kind found from the content).
#include <cstring>
#include <vector>

#include "Fuzz/FuzzTarget.h"
#include "Platform/Gfx/GfxImage.h"

namespace {
// The side the decoders are asked to keep to: the game's largest pictures are 1024 wide.
constexpr uint32_t kMaxSide = 1024;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return c ^ 0xffffffffu;
}

// A mutated PNG almost never keeps its chunks' checksums, and libpng stops at the first that
// is wrong: a copy with every whole chunk's checksum made right again reaches the decoder's
// inner paths (the header's fields, the palette, transparency, the compressed rows).
std::vector<uint8_t> WithPngChecksumsMended(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png(data, data + size);
  size_t at = sizeof kPngSignature;
  while (at + 12 <= png.size()) {
    const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                            uint32_t(png[at + 2]) << 8 | png[at + 3];
    if (length > png.size() - at - 12) break;
    const uint32_t crc = Crc32(&png[at + 4], length + 4);
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
    at += 12 + size_t(length);
  }
  return png;
}

void DecodeOne(const uint8_t* data, size_t size) {
  plat::gfx::DecodedImage image;
  if (!plat::gfx::ImageDecode(data, size, kMaxSide, &image)) {
    FUZZ_REQUIRE(image.bgra.empty(), "a refused image left pixels");
    return;
  }
  FUZZ_REQUIRE(image.width >= 1 && image.width <= kMaxSide && image.height >= 1 &&
                   image.height <= kMaxSide,
               "a decoded image outside the sides asked for");
  FUZZ_REQUIRE(image.bgra.size() == size_t(image.width) * image.height * 4,
               "a decoded image's pixels do not fill its size");
  FUZZ_REQUIRE(image.kind == plat::gfx::ImageSniff(data, size), "decoded as another kind");
}

}  // namespace

TESS_FUZZ_TARGET(image) {
  DecodeOne(data, size);
  if (size > sizeof kPngSignature && memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
    const std::vector<uint8_t> mended = WithPngChecksumsMended(data, size);
    DecodeOne(mended.data(), mended.size());
  }
  return 0;
}
