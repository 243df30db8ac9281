// TGA: true colour (15, 16, 24, 32 bit), grey (8 bit) and colour-mapped (8-bit indices into a
// 15, 16, 24 or 32-bit map), uncompressed or run-length encoded, with the origin at either
// the bottom or the top and rows either way.
#include <cstring>

#include "Platform/Gfx/GfxImageReaders.h"

namespace plat::gfx::image {

namespace {

constexpr size_t kHeaderSize = 18;

// A bounded cursor over the file: every read is checked against its end.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos;
  const uint8_t* Take(size_t n) {
    if (n > size - pos) return nullptr;
    const uint8_t* p = data + pos;
    pos += n;
    return p;
  }
  size_t Left() const { return size - pos; }
};

// One stored pixel as B, G, R, A.
void ToBgra(const uint8_t* p, uint32_t depth, bool alpha, uint8_t* out) {
  switch (depth) {
    case 8:
      out[0] = out[1] = out[2] = p[0];
      out[3] = 255;
      return;
    case 15:
    case 16: {
      uint32_t v = Le16(p);
      auto widen = [](uint32_t c) { return uint8_t(c << 3 | c >> 2); };
      out[0] = widen(v & 31);
      out[1] = widen(v >> 5 & 31);
      out[2] = widen(v >> 10 & 31);
      out[3] = depth == 16 && alpha && !(v & 0x8000) ? 0 : 255;
      return;
    }
    case 24:
      memcpy(out, p, 3);
      out[3] = 255;
      return;
    default:
      memcpy(out, p, 4);
      if (!alpha) out[3] = 255;
      return;
  }
}

struct TgaLayout {
  uint32_t width, height, depth, bytes;
  bool mapped, rle, alpha, topFirst, rightToLeft;
  uint32_t mapFirst, mapLength, mapDepth, mapBytes;
};

bool ReadLayout(const uint8_t* h, TgaLayout* t) {
  uint8_t type = h[2];
  t->mapped = type == 1 || type == 9;
  t->rle = type >= 9;
  t->width = Le16(h + 12);
  t->height = Le16(h + 14);
  t->depth = h[16];
  t->bytes = (t->depth + 7) / 8;
  t->alpha = (h[17] & 15) != 0;
  t->topFirst = (h[17] & 0x20) != 0;
  t->rightToLeft = (h[17] & 0x10) != 0;
  t->mapFirst = Le16(h + 3);
  t->mapLength = Le16(h + 5);
  t->mapDepth = h[7];
  t->mapBytes = (t->mapDepth + 7) / 8;
  if (h[1] == 1 && !(t->mapDepth == 15 || t->mapDepth == 16 || t->mapDepth == 24 ||
                     t->mapDepth == 32))
    return false;
  bool trueColour = t->depth == 15 || t->depth == 16 || t->depth == 24 || t->depth == 32;
  if (type == 2 || type == 10) return trueColour;
  if (type == 3 || type == 11) return t->depth == 8;
  return t->mapped && t->depth == 8 && h[1] == 1 && t->mapLength > 0;
}

// Where the stored pixel i lands in the image: the rows come bottom first unless the origin is
// at the top, and each row right to left when that bit is set.
uint8_t* Place(const TgaLayout& t, uint8_t* rows, size_t pitch, size_t i) {
  size_t y = i / t.width, x = i % t.width;
  if (!t.topFirst) y = t.height - 1 - y;
  if (t.rightToLeft) x = t.width - 1 - x;
  return rows + y * pitch + x * 4;
}

// The pixels in stored order, each as B, G, R, A; false when the data runs out or a run or an
// index goes beyond the image or its map.
bool ReadPixels(Reader* r, const TgaLayout& t, const uint8_t* map, uint8_t* rows, size_t pitch) {
  const size_t count = size_t(t.width) * t.height;
  uint8_t bgra[4];
  auto convert = [&](const uint8_t* p) {
    if (!t.mapped) return ToBgra(p, t.depth, t.alpha, bgra), true;
    uint32_t index = p[0];
    if (index < t.mapFirst || index - t.mapFirst >= t.mapLength) return false;
    ToBgra(map + size_t(index - t.mapFirst) * t.mapBytes, t.mapDepth, t.alpha, bgra);
    return true;
  };
  size_t done = 0;
  while (done < count) {
    size_t n = count - done;
    bool run = false;
    if (t.rle) {
      const uint8_t* packet = r->Take(1);
      if (!packet) return false;
      run = (packet[0] & 0x80) != 0;
      n = (packet[0] & 0x7F) + 1u;
      if (n > count - done) return false;
    }
    const uint8_t* p = r->Take((run ? 1 : n) * t.bytes);
    if (!p) return false;
    for (size_t i = 0; i < n; ++i) {
      if ((!run || i == 0) && !convert(p + (run ? 0 : i * t.bytes))) return false;
      memcpy(Place(t, rows, pitch, done + i), bgra, 4);
    }
    done += n;
  }
  return true;
}

}  // namespace

bool DecodeTga(const uint8_t* data, size_t size, uint32_t maxSide, ImageTarget* target) {
  if (!data || size < kHeaderSize) return false;
  TgaLayout t;
  if (!ReadLayout(data, &t) || !SideOk(t.width, maxSide) || !SideOk(t.height, maxSide))
    return false;
  Reader r{data, size, kHeaderSize};
  if (!r.Take(data[0])) return false;
  const uint8_t* map = nullptr;
  if (data[1] == 1 && !(map = r.Take(size_t(t.mapLength) * t.mapBytes))) return false;
  // Before asking for rows: the data must be able to hold the image (a run packet of 128
  // pixels being the densest form).
  const size_t count = size_t(t.width) * t.height;
  size_t least = t.rle ? (count + 127) / 128 * (1 + t.bytes) : count * t.bytes;
  if (r.Left() < least) return false;
  const uint32_t depth = t.mapped ? t.mapDepth : t.depth;
  size_t pitch = 0;
  uint8_t* rows = target->Rows(t.width, t.height, t.alpha && (depth == 16 || depth == 32),
                               ImageKind::kTga, &pitch);
  return rows && ReadPixels(&r, t, map, rows, pitch);
}

}  // namespace plat::gfx::image
