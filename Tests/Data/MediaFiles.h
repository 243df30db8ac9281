// Reading the built media files back in the tests with the game's own readers: pictures with
// the texture loader's decoder, sounds with the sound loader's RIFF reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tess::test {

std::string DataPath(const std::string& name);  // a file of the build's Data/ folder

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, rows from the top
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};
bool ReadPicture(const std::string& path, Picture& out);

struct Sound {
  uint16_t formatTag = 0, channels = 0, bitsPerSample = 0;
  uint32_t rate = 0, fmtSize = 0;
  std::vector<int16_t> samples;
};
bool ReadSound(const std::string& path, Sound& out);

}  // namespace tess::test
