// The fonts' 8-bit code page (Windows-1252) and UTF-8, both ways.
#pragma once
#include <cstdint>
#include <string>

namespace plat {

// The code page's byte for a code point, or -1 when it has none.
int CodePointToCp1252(uint32_t codePoint);
uint32_t Cp1252ToCodePoint(uint8_t byte);
// Decodes UTF-8 into the code page; characters it lacks (and broken sequences) are dropped.
std::string Utf8ToCp1252(const char* utf8);
std::string Cp1252ToUtf8(const char* text);

}  // namespace plat
