/*
 * Assembles a WAVE file in memory from the inside out: chunk bodies are built as strings first, so
 * each size field can be taken from a finished body.
 */
#include "Tests/Support/WavFixture.h"

namespace tess::test {
namespace {
void Put16(std::string* s, uint32_t v) {
  s->push_back(char(v & 0xff));
  s->push_back(char(v >> 8 & 0xff));
}
void Put32(std::string* s, uint32_t v) {
  Put16(s, v & 0xffff);
  Put16(s, v >> 16);
}
void Chunk(std::string* s, const char* id, const std::string& body, uint32_t sizeExtra = 0) {
  s->append(id, 4);
  Put32(s, uint32_t(body.size()) + sizeExtra);
  s->append(body);
  // The pad byte stays out of the size field: "abc" is stored as size 3 followed by 4 bytes.
  if (body.size() & 1) s->push_back(0);
}
}  // namespace

std::string MakeWav(const WavFields& w) {
  std::string fmt;
  // Bytes per sample frame: 2 channels of 16 bits give 2 * 16 / 8 = 4.
  uint16_t align = uint16_t(w.channels * w.bits / 8);
  Put16(&fmt, w.tag);
  Put16(&fmt, w.channels);
  Put32(&fmt, w.rate);
  Put32(&fmt, w.rate * align);
  Put16(&fmt, align);
  Put16(&fmt, w.bits);
  if (w.fmtSize >= 18) Put16(&fmt, 0);
  fmt.resize(w.fmtSize, 0);
  std::string body = "WAVE";
  if (w.chunkBeforeFmt) Chunk(&body, "LIST", "INFOISFT\4\0\0\0tone");
  Chunk(&body, "fmt ", fmt);
  if (w.oddChunkBeforeData) Chunk(&body, "junk", "abc");
  Chunk(&body, "data", std::string(w.data.begin(), w.data.end()), w.dataSizeExtra);
  std::string file;
  Chunk(&file, "RIFF", body);
  // Cut last, so the size fields still state the uncut lengths; cutBytes must not exceed the
  // file's size.
  file.resize(file.size() - w.cutBytes);
  return file;
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  for (int16_t s : samples) {
    out.push_back(uint8_t(uint16_t(s) & 0xff));
    out.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return out;
}

}  // namespace tess::test
