// BMP: 24 and 32-bit pixels, stored bottom-up (positive height) or top-down (negative), with
// plain B, G, R (X) bytes or, for 32 bits, byte-aligned colour masks (which may name an alpha
// channel).
#include <cstring>

#include "Platform/Gfx/GfxImageReaders.h"

namespace plat::gfx::image {

namespace {

constexpr size_t kFileHeader = 14;
constexpr uint32_t kRgb = 0, kBitFields = 3;

// The byte a mask of one whole byte selects (0..3), or -1 for any other mask; 0 is no channel.
int MaskByte(uint32_t mask) {
  for (int i = 0; i < 4; ++i)
    if (mask == 0xFFu << (8 * i)) return i;
  return -1;
}

struct BmpLayout {
  uint32_t width, height, depth;
  uint64_t pitch;
  bool topDown, alpha;
  int at[4];  // the stored byte of blue, green, red and alpha (-1: none)
};

bool ReadLayout(const uint8_t* d, size_t size, BmpLayout* b) {
  if (size < kFileHeader + 40) return false;
  const uint8_t* info = d + kFileHeader;
  uint32_t infoSize = Le32(info);
  if (infoSize < 40 || infoSize > size - kFileHeader) return false;
  int64_t w = int32_t(Le32(info + 4)), h = int32_t(Le32(info + 8));
  uint32_t planes = Le16(info + 12), compression = Le32(info + 16);
  b->depth = Le16(info + 14);
  if (planes != 1 || w <= 0 || h == 0) return false;
  if (b->depth != 24 && b->depth != 32) return false;
  b->topDown = h < 0;
  b->width = uint32_t(w);
  b->height = uint32_t(h < 0 ? -h : h);
  b->pitch = (uint64_t(b->width) * b->depth / 8 + 3) & ~uint64_t(3);
  b->at[0] = 0;
  b->at[1] = 1;
  b->at[2] = 2;
  b->at[3] = -1;
  b->alpha = false;
  if (compression == kRgb) return true;
  if (compression != kBitFields || b->depth != 32) return false;
  // The masks follow a 40-byte header, or are part of a longer one (which also has alpha).
  if (size < kFileHeader + 40 + 12) return false;
  const uint8_t* masks = info + 40;
  uint32_t alphaMask = infoSize >= 56 ? Le32(info + 52) : 0;
  b->at[2] = MaskByte(Le32(masks));
  b->at[1] = MaskByte(Le32(masks + 4));
  b->at[0] = MaskByte(Le32(masks + 8));
  b->at[3] = alphaMask ? MaskByte(alphaMask) : -1;
  b->alpha = b->at[3] >= 0;
  return b->at[0] >= 0 && b->at[1] >= 0 && b->at[2] >= 0 && (!alphaMask || b->alpha);
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target) {
  BmpLayout b;
  if (!data || !ReadLayout(data, size, &b) || !SideOk(b.width, maxSide) ||
      !SideOk(b.height, maxSide))
    return false;
  uint32_t offset = Le32(data + 10);
  // Before asking for rows: every row must lie inside the file.
  if (offset > size || b.pitch * b.height > size - offset) return false;
  size_t pitch = 0;
  uint8_t* rows = target->Rows(b.width, b.height, b.alpha, ImageKind::kBmp, &pitch);
  if (!rows) return false;
  const uint32_t bytes = b.depth / 8;
  for (uint32_t y = 0; y < b.height; ++y) {
    const uint8_t* src = data + offset + size_t(b.topDown ? y : b.height - 1 - y) * b.pitch;
    uint8_t* dst = rows + size_t(y) * pitch;
    for (uint32_t x = 0; x < b.width; ++x, src += bytes, dst += 4) {
      for (int c = 0; c < 3; ++c) dst[c] = src[b.at[c]];
      dst[3] = b.alpha ? src[b.at[3]] : 255;
    }
  }
  return true;
}

}  // namespace plat::gfx::image
