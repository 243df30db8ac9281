// WAVE files built byte by byte, for the reader's and the sound table's tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tess::test {

struct WavFields {
  uint16_t tag = 1;  // PCM
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  uint32_t fmtSize = 16;            // 16, or 18 with the extra-size field
  bool chunkBeforeFmt = false;      // a "LIST" chunk ahead of the format
  bool oddChunkBeforeData = false;  // a 3-byte chunk and its pad byte ahead of the data
  std::vector<uint8_t> data;        // the sample bytes
  uint32_t dataSizeExtra = 0;       // added to the data chunk's size field
  uint32_t cutBytes = 0;            // removed from the end of the file
};

std::string MakeWav(const WavFields& fields);
// Little-endian 16-bit samples as bytes.
std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples);

}  // namespace tess::test
