/*
 * Walks the chunks of a RIFF file through one buffered handle. pos_ mirrors the handle's offset,
 * so bounds are checked without asking the file. Descend calls ReadHeader for each candidate and
 * Ascend to step over a mismatch; Read then consumes the chunk it settled on. Offsets are absolute
 * in the file and stay within INT32_MAX.
 */
#include "Platform/Audio/PlatWave.h"

#include <sys/stat.h>

namespace plat {
namespace {
constexpr uint32_t kRiff = FourCc('R', 'I', 'F', 'F');
constexpr uint32_t kList = FourCc('L', 'I', 'S', 'T');
constexpr uint32_t kHeaderBytes = 8;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
}  // namespace

bool WaveFile::Open(const char* path) {
  Close();
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  struct stat st;
  // RIFF sizes are 32-bit, so a larger file cannot be a valid one.
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT32_MAX) {
    fclose(f);
    return false;
  }
  file_ = f;
  fileSize_ = uint32_t(st.st_size);
  pos_ = 0;
  return true;
}

void WaveFile::Close() {
  if (file_) fclose(file_);
  file_ = nullptr;
  fileSize_ = 0;
  pos_ = 0;
}

bool WaveFile::Seek(uint32_t offset) {
  if (!file_ || offset > fileSize_ || fseek(file_, long(offset), SEEK_SET) != 0) return false;
  pos_ = offset;
  return true;
}

bool WaveFile::ReadHeader(uint32_t limit, RiffChunk* out) {
  uint8_t head[12];
  // The first test must come first: limit - pos_ is unsigned and would wrap with pos_ past limit.
  if (limit < pos_ || limit - pos_ < kHeaderBytes) return false;
  if (fread(head, 1, kHeaderBytes, file_) != kHeaderBytes) return false;
  pos_ += kHeaderBytes;
  out->id = Le32(head);
  out->size = Le32(head + 4);
  out->form = 0;
  out->dataStart = pos_;
  // Comparing with the space left avoids pos_ + size, which could wrap for a huge size. For a RIFF
  // chunk at offset 0 with size 36, pos_ is 8 here, end becomes 44 and dataStart 12 after the
  // form.
  if (out->size > limit - pos_) return false;
  out->end = pos_ + out->size;
  if (out->id == kRiff || out->id == kList) {
    if (out->size < 4 || fread(head + 8, 1, 4, file_) != 4) return false;
    pos_ += 4;
    out->form = Le32(head + 8);
    out->dataStart = pos_;
  }
  return true;
}

bool WaveFile::Descend(RiffChunk* chunk, const RiffChunk* parent, uint32_t id, bool riffForm) {
  if (!file_) return false;
  uint32_t limit = parent ? parent->end : fileSize_;
  if (parent && pos_ < parent->dataStart && !Seek(parent->dataStart)) return false;
  for (;;) {
    RiffChunk found;
    if (!ReadHeader(limit, &found)) return false;
    bool match = riffForm ? (found.id == kRiff && found.form == id) : found.id == id;
    if (match) {
      *chunk = found;
      return true;
    }
    // Skipping to the chunk's end leaves anything nested in it unsearched. Each pass moves at
    // least the eight header bytes forward, so the loop ends.
    if (!Ascend(found)) return false;
  }
}

bool WaveFile::Ascend(const RiffChunk& chunk) {
  uint32_t next = chunk.end + (chunk.size & 1);
  // A pad byte missing at the very end of the file is tolerated: there is nothing after it.
  if (next > fileSize_) next = fileSize_;
  return Seek(next);
}

uint32_t WaveFile::Read(const RiffChunk& chunk, void* buffer, uint32_t size) {
  if (!file_ || pos_ < chunk.dataStart || pos_ >= chunk.end) return 0;
  uint32_t want = chunk.end - pos_ < size ? chunk.end - pos_ : size;
  uint32_t got = uint32_t(fread(buffer, 1, want, file_));
  pos_ += got;
  return got;
}

}  // namespace plat
