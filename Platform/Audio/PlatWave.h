// A RIFF reader shaped after the multimedia file calls the sound loader walks a WAVE file with:
// open, descend into a chunk, read from it, ascend out of it, close. Every chunk's size is
// checked against the chunk that holds it (the file for the outermost one), so a lying size
// never sends a read past the data it claims.
#pragma once
#include <cstdint>
#include <cstdio>

namespace plat {

constexpr uint32_t FourCc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

// A chunk found by WaveFile::Descend. For "RIFF" and "LIST" chunks, form is the four
// characters after the size and the data starts after them.
struct RiffChunk {
  uint32_t id = 0;
  uint32_t size = 0;  // as written in the file: the form and the data
  uint32_t form = 0;
  uint32_t dataStart = 0;  // file offset of the first byte after the header (and form)
  uint32_t end = 0;        // file offset just past the data, before any pad byte
};

class WaveFile {
 public:
  WaveFile() = default;
  ~WaveFile() { Close(); }
  WaveFile(const WaveFile&) = delete;
  WaveFile& operator=(const WaveFile&) = delete;

  // Opens for buffered reading; false when the file cannot be opened or is not a regular file.
  bool Open(const char* path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Finds the next chunk named id inside parent (nullptr: the file's top level) from the
  // current position, skipping other chunks and their pad bytes. With riffForm the chunk is a
  // "RIFF" chunk whose form must be id. False when no such chunk is found, or when a chunk
  // header or size runs past its parent. On success the position is the chunk's data.
  bool Descend(RiffChunk* chunk, const RiffChunk* parent, uint32_t id, bool riffForm);
  // Moves to the end of the chunk, past its pad byte when its size is odd.
  bool Ascend(const RiffChunk& chunk);
  // Reads up to size bytes from the current position without passing the end of chunk;
  // answers the bytes read.
  uint32_t Read(const RiffChunk& chunk, void* buffer, uint32_t size);

 private:
  bool Seek(uint32_t offset);
  bool ReadHeader(uint32_t limit, RiffChunk* out);

  FILE* file_ = nullptr;
  uint32_t fileSize_ = 0;
  uint32_t pos_ = 0;
};

}  // namespace plat
