/*
 * Turns a built media file into plain pixels or samples that the tests can measure. Both readers
 * return false at the first step that fails, and the output may then be partly filled, so callers
 * check the result before using it.
 */
#include "Tests/Data/MediaFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/Core/EngBytes.h"
#include "Platform/Audio/PlatWave.h"
#include "Platform/Gfx/GfxImage.h"

namespace tess::test {

std::string DataPath(const std::string& name) { return std::string(TESS_DATA_DIR) + "/" + name; }

bool ReadPicture(const std::string& path, Picture& out) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  plat::gfx::DecodedImage image;
  // The shipped pictures are PNG; the texture loader's decoder reads them as the game does.
  if (plat::gfx::ImageSniff(bytes.data(), bytes.size()) != plat::gfx::ImageKind::kPng ||
      !plat::gfx::ImageDecode(bytes.data(), bytes.size(), 1u << 14, &image))
    return false;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(image.bgra);
  // Swaps blue and red in place, so bytes B G R A become R G B A; the bound also copes with an
  // empty buffer.
  for (size_t i = 0; i + 3 < out.rgba.size(); i += 4) std::swap(out.rgba[i], out.rgba[i + 2]);
  return true;
}

bool ReadSound(const std::string& path, Sound& out) {
  std::error_code error;
  uintmax_t fileSize = std::filesystem::file_size(path, error);
  plat::WaveFile wave;
  plat::RiffChunk riff, fmt, data;
  // The error is tested first because a failed size query leaves no usable size to compare with
  // the RIFF chunk's end.
  if (error || !wave.Open(path.c_str()) ||
      !wave.Descend(&riff, nullptr, plat::FourCc('W', 'A', 'V', 'E'), true) ||
      riff.end != fileSize || !wave.Descend(&fmt, &riff, plat::FourCc('f', 'm', 't', ' '), false))
    return false;
  uint8_t format[16];
  // Only the first 16 bytes are read, so an 18-byte chunk passes while fmtSize still reports 18.
  if (fmt.size < sizeof format || wave.Read(fmt, format, sizeof format) != sizeof format ||
      !wave.Ascend(fmt) || !wave.Descend(&data, &riff, plat::FourCc('d', 'a', 't', 'a'), false))
    return false;
  out.fmtSize = fmt.size;
  EngByteReader f(format, sizeof format);
  out.formatTag = f.U16LE();
  out.channels = f.U16LE();
  out.rate = f.U32LE();
  f.U32LE();  // bytes per second
  f.U16LE();  // block align
  out.bitsPerSample = f.U16LE();
  std::vector<uint8_t> bytes(data.size);
  if (wave.Read(data, bytes.data(), data.size) != data.size) return false;
  EngByteReader samples(bytes.data(), data.size);
  // Samples are appended, so the caller passes a fresh Sound; an odd last byte is dropped, 5 bytes
  // giving 2 samples.
  for (uint32_t i = 0; i + 1 < data.size; i += 2)
    out.samples.push_back(static_cast<int16_t>(samples.U16LE()));
  return true;
}

}  // namespace tess::test
