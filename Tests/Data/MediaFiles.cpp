#include "Tests/Data/MediaFiles.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace tess::test {

std::string DataPath(const std::string& name) { return std::string(TESS_DATA_DIR) + "/" + name; }

bool ReadPicture(const std::string& path, Picture& out) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

namespace {

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool ReadSound(const std::string& path, Sound& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 12 || memcmp(b.data(), "RIFF", 4) || memcmp(b.data() + 8, "WAVE", 4)) return false;
  if (Le32(&b[4]) != b.size() - 8) return false;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = Le32(&b[at + 4]);
    if (at + 8 + size > b.size()) return false;
    const uint8_t* body = &b[at + 8];
    if (!memcmp(&b[at], "fmt ", 4) && size >= 16) {
      out.fmtSize = size;
      out.formatTag = Le16(body);
      out.channels = Le16(body + 2);
      out.rate = Le32(body + 4);
      out.bitsPerSample = Le16(body + 14);
    } else if (!memcmp(&b[at], "data", 4) && out.fmtSize) {
      for (uint32_t i = 0; i + 1 < size; i += 2)
        out.samples.push_back(static_cast<int16_t>(Le16(body + i)));
      return true;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace tess::test
