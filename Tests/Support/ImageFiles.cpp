/*
 * Two generators fill a TestImage from pixel coordinates alone, and four encoders turn such an
 * image into a complete file held in a string. PNG and JPEG go through their libraries, while TGA
 * and BMP are put together field by field with the little-endian helpers and then take their
 * pixels through At. The encoders rely on bgra holding width x height x 4 bytes. Nothing is kept
 * between calls, so they can run in any order.
 */
#include "Tests/Support/ImageFiles.h"

#include <png.h>
#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

namespace tess::test {

namespace {

// Low byte first, and bits above the sixteenth are dropped: 320 goes out as 40 01 in hex.
void Put16(std::string* s, uint32_t v) {
  s->push_back(char(v & 0xFF));
  s->push_back(char(v >> 8 & 0xFF));
}
void Put32(std::string* s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Encodes in two passes, the first only to learn the size. The zero stride tells libpng that rows
// follow each other without padding, so callers must pack them that way.
std::string WritePng(png_image* png, const void* pixels, const void* colourMap) {
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(png, nullptr, &size, 0, pixels, 0, colourMap))
    throw std::runtime_error(png->message);
  std::string out(size, '\0');
  if (!png_image_write_to_memory(png, out.data(), &size, 0, pixels, 0, colourMap))
    throw std::runtime_error(png->message);
  // The second call sets size to the bytes really written.
  out.resize(size);
  return out;
}

}  // namespace

TestImage PatternImage(uint32_t w, uint32_t h, bool alpha) {
  TestImage image{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &image.bgra[(size_t(y) * w + x) * 4];
      // The sums wrap at 256. Red and green step by odd factors, so no two pixels are equal up to
      // 256 x 256; a 16 x 16 pattern therefore just fits a palette and a larger one does not.
      p[0] = uint8_t(x * 7 + y * 3);
      p[1] = uint8_t(y * 11 + 5);
      p[2] = uint8_t(x * 13 + 1);
      p[3] = alpha ? uint8_t(x * 5 + y * 17 + 9) : 255;
    }
  return image;
}

TestImage BlockImage(uint32_t w, uint32_t h) {
  static const uint8_t kColours[4][3] = {{20, 40, 220}, {200, 30, 60}, {90, 210, 120}, {250, 250, 250}};
  TestImage image{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // One block right adds 1 and one block down adds 3, modulo 4, so touching blocks differ.
      // Pixel (20, 9) gives 2 + 3 = 5, colour 1.
      const uint8_t* c = kColours[(x / 8 + y / 8 * 3) % 4];
      uint8_t* p = &image.bgra[(size_t(y) * w + x) * 4];
      memcpy(p, c, 3);
      p[3] = 255;
    }
  return image;
}

std::string PngBytes(const TestImage& image, PngKind kind) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  if (kind == PngKind::kRgba) {
    png.format = PNG_FORMAT_BGRA;
    return WritePng(&png, image.bgra.data(), nullptr);
  }
  if (kind == PngKind::kRgb || kind == PngKind::kGrey) {
    std::vector<uint8_t> pixels;
    for (size_t i = 0; i < image.bgra.size(); i += 4) {
      if (kind == PngKind::kGrey)
        pixels.push_back(image.bgra[i + 1]);
      else
        pixels.insert(pixels.end(), {image.bgra[i], image.bgra[i + 1], image.bgra[i + 2]});
    }
    png.format = kind == PngKind::kGrey ? PNG_FORMAT_GRAY : PNG_FORMAT_BGR;
    return WritePng(&png, pixels.data(), nullptr);
  }
  std::map<uint32_t, uint8_t> index;
  std::vector<uint8_t> map, pixels;
  for (size_t i = 0; i < image.bgra.size(); i += 4) {
    // The key takes in alpha, so equal colours with different alpha get separate entries.
    uint32_t key;
    memcpy(&key, &image.bgra[i], 4);
    auto it = index.find(key);
    if (it == index.end()) {
      if (index.size() == 256) throw std::runtime_error("more than 256 colours");
      // Indices follow first appearance, matching the order of map; the check above keeps the last
      // one at 255.
      it = index.emplace(key, uint8_t(index.size())).first;
      map.insert(map.end(), image.bgra.begin() + long(i), image.bgra.begin() + long(i) + 4);
    }
    pixels.push_back(it->second);
  }
  // The format describes the colour map's entries; the pixels themselves are one-byte indices.
  png.format = PNG_FORMAT_BGRA | PNG_FORMAT_FLAG_COLORMAP;
  png.colormap_entries = uint32_t(index.size());
  return WritePng(&png, pixels.data(), map.data());
}

std::string JpegBytes(const TestImage& image, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and leaves it to the caller to free. Its pointer and size are
  // final only after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 4;
  // Must be set before jpeg_set_defaults, which picks the file's colour space from it.
  cinfo.in_color_space = JCS_EXT_BGRA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(image.At(0, cinfo.next_scanline));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

std::string TgaBytes(const TestImage& image, int depth, bool rle, bool topFirst) {
  std::string s;
  s.push_back(0);                 // no id
  s.push_back(0);                 // no colour map
  s.push_back(char(rle ? 10 : 2));
  s.append(5, '\0');              // colour map fields
  Put16(&s, 0);
  Put16(&s, 0);
  Put16(&s, image.width);
  Put16(&s, image.height);
  s.push_back(char(depth));
  s.push_back(char((depth == 32 ? 8 : 0) | (topFirst ? 0x20 : 0)));
  const int bytes = depth / 8;
  std::vector<std::string> pixels;
  for (uint32_t i = 0; i < image.height; ++i) {
    uint32_t y = topFirst ? i : image.height - 1 - i;
    for (uint32_t x = 0; x < image.width; ++x)
      pixels.emplace_back(reinterpret_cast<const char*>(image.At(x, y)), bytes);
  }
  if (!rle) {
    for (const std::string& p : pixels) s += p;
    return s;
  }
  // Runs of equal pixels as run packets, the rest as raw packets, across rows as allowed.
  for (size_t i = 0; i < pixels.size();) {
    // A packet's count is stored less one in seven bits, hence the limit of 128; a run of 3 gets
    // the header 0x82.
    size_t run = 1;
    while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
    if (run > 1) {
      s.push_back(char(0x80 | (run - 1)));
      s += pixels[i];
      i += run;
      continue;
    }
    // Stops before a pixel that equals its successor, leaving it to start a run: A B C C becomes a
    // raw packet of A B, then a run of two C. The last pixel has no successor and joins directly.
    size_t raw = 1;
    while (i + raw < pixels.size() && raw < 128 &&
           (i + raw + 1 >= pixels.size() || pixels[i + raw] != pixels[i + raw + 1]))
      ++raw;
    s.push_back(char(raw - 1));
    for (size_t k = 0; k < raw; ++k) s += pixels[i + k];
    i += raw;
  }
  return s;
}

std::string BmpBytes(const TestImage& image, int depth, bool topDown) {
  const uint32_t bytes = uint32_t(depth) / 8;
  // Rounds each row up to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, stored as 16.
  const uint32_t pitch = (image.width * bytes + 3) & ~3u;
  std::string s = "BM";
  Put32(&s, 54 + pitch * image.height);
  Put32(&s, 0);
  Put32(&s, 54);
  Put32(&s, 40);
  Put32(&s, image.width);
  // Two's complement, so a height of 48 is stored as 0xFFFFFFD0.
  Put32(&s, topDown ? uint32_t(-int32_t(image.height)) : image.height);
  Put16(&s, 1);
  Put16(&s, uint32_t(depth));
  Put32(&s, 0);
  Put32(&s, pitch * image.height);
  Put32(&s, 2835);
  Put32(&s, 2835);
  Put32(&s, 0);
  Put32(&s, 0);
  for (uint32_t i = 0; i < image.height; ++i) {
    uint32_t y = topDown ? i : image.height - 1 - i;
    std::string row;
    for (uint32_t x = 0; x < image.width; ++x)
      row.append(reinterpret_cast<const char*>(image.At(x, y)), bytes);
    row.resize(pitch, '\0');
    s += row;
  }
  return s;
}

}  // namespace tess::test
