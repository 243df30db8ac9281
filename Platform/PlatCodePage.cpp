/*
 * Converts text between Windows-1252 and UTF-8 one code point at a time. Bytes 0x80 to 0x9F go
 * through a table; the others equal their code points. What has no counterpart is dropped, not
 * replaced.
 */
#include "Platform/PlatCodePage.h"

namespace plat {
namespace {
// Code points of 0x80..0x9F; 0 marks the five bytes the code page leaves unassigned.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough, as the code page's characters all lie below 0x10000: 0x20AC becomes E2
// 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

int CodePointToCp1252(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; i++)
    if (kHigh[i] && kHigh[i] == cp) return 0x80 + i;
  return -1;
}

// Gives 0 for an unassigned byte, which Cp1252ToUtf8 then skips.
uint32_t Cp1252ToCodePoint(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

std::string Utf8ToCp1252(const char* utf8) {
  std::string out;
  if (!utf8) return out;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s) {
    uint32_t cp = 0;
    int extra = 0;
    if (*s < 0x80) {
      cp = *s;
    } else if ((*s & 0xE0) == 0xC0) {
      cp = *s & 0x1F, extra = 1;
    } else if ((*s & 0xF0) == 0xE0) {
      cp = *s & 0x0F, extra = 2;
    } else if ((*s & 0xF8) == 0xF0) {
      cp = *s & 0x07, extra = 3;
    } else {
      s++;
      continue;
    }
    s++;
    bool broken = false;
    for (int i = 0; i < extra; i++, s++) {
      // The terminating zero fails this test too, so a sequence cut short cannot run past the end.
      // The byte that broke it is not consumed and is decoded next as a fresh start.
      if ((*s & 0xC0) != 0x80) {
        broken = true;
        break;
      }
      cp = (cp << 6) | (*s & 0x3F);
    }
    if (broken) continue;
    int byte = CodePointToCp1252(cp);
    // Leaves out 0 as well as -1, since a zero byte would end the text early.
    if (byte > 0) out += static_cast<char>(byte);
  }
  return out;
}

std::string Cp1252ToUtf8(const char* text) {
  std::string out;
  if (!text) return out;
  for (const auto* s = reinterpret_cast<const unsigned char*>(text); *s; s++) {
    uint32_t cp = Cp1252ToCodePoint(*s);
    if (cp) AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace plat
