/*
 * Builds seven TrueType tables as big-endian byte vectors, then joins them behind a directory of
 * their checksums, offsets and lengths. Every table must be complete before the directory is
 * written. The last two loops walk the same array with the same rounding to four bytes, or the
 * offsets would miss their tables.
 */
#include "Fuzz/FuzzFontSeed.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

using Bytes = std::vector<uint8_t>;

namespace {
void U16(Bytes* b, uint32_t v) { b->push_back(uint8_t(v >> 8)); b->push_back(uint8_t(v)); }
void U32(Bytes* b, uint32_t v) { U16(b, v >> 16); U16(b, v & 0xFFFF); }
// Bytes past the end count as zero, so a table sums the same with or without its padding.
uint32_t Checksum(const Bytes& t) {
  uint32_t sum = 0;
  for (size_t i = 0; i < t.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < t.size() ? t[i + k] : 0);
    sum += word;
  }
  return sum;
}
}  // namespace

std::vector<uint8_t> FuzzTinyTrueType() {
  Bytes cmap, glyf, head, hhea, hmtx, loca, maxp;
  // cmap: one Windows Unicode subtable of format 4, 'A' to glyph 1.
  U16(&cmap, 0); U16(&cmap, 1);
  U16(&cmap, 3); U16(&cmap, 1); U32(&cmap, 12);
  // The delta wraps modulo 65536: 65 + (1 - 65) gives glyph 1. The segment at 0xFFFF is the end
  // mark that format 4 requires.
  for (uint32_t v : {4u, 32u, 0u, 4u, 4u, 1u, 0u, 65u, 0xFFFFu, 0u, 65u, 0xFFFFu,
                     (1u - 65u) & 0xFFFFu, 1u, 0u, 0u})
    U16(&cmap, v);
  // glyf: glyph 1, one contour of four points on the curve (glyph 0 is empty).
  for (uint32_t v : {1u, 50u, 0u, 550u, 700u, 3u, 0u}) U16(&glyf, v);
  // Flag 0x01 makes each coordinate a 16-bit step from the previous point: x runs 50, 550, 550, 50
  // and y runs 0, 0, 700, 700.
  for (int i = 0; i < 4; ++i) glyf.push_back(0x01);
  for (uint32_t v : {50u, 500u, 0u, uint32_t(-500) & 0xFFFF}) U16(&glyf, v);
  for (uint32_t v : {0u, 0u, 700u, 0u}) U16(&glyf, v);
  while (glyf.size() % 4) glyf.push_back(0);
  U32(&head, 0x00010000); U32(&head, 0x00010000); U32(&head, 0); U32(&head, 0x5F0F3CF5);
  U16(&head, 0x000B); U16(&head, 1024);
  for (int i = 0; i < 4; ++i) U32(&head, 0);  // created, modified
  for (uint32_t v : {0u, 0u, 1024u, 1024u, 0u, 8u, 2u, 0u, 0u}) U16(&head, v);
  U32(&hhea, 0x00010000);
  for (uint32_t v : {800u, uint32_t(-200) & 0xFFFF, 0u, 1024u, 0u, 0u, 1024u, 1u, 0u, 0u, 0u, 0u,
                     0u, 0u, 0u, 2u})
    U16(&hhea, v);
  for (uint32_t v : {512u, 0u, 600u, 50u}) U16(&hmtx, v);
  // Short offsets count byte pairs: glyph 0 spans 0 to 0, hence empty, and glyph 1 spans 0 to 18,
  // its padded 36 bytes.
  for (uint32_t v : {0u, 0u, uint32_t(glyf.size() / 2)}) U16(&loca, v);
  U32(&maxp, 0x00010000);
  for (uint32_t v : {2u, 4u, 1u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}) U16(&maxp, v);
  const std::pair<const char*, Bytes*> tables[] = {{"cmap", &cmap}, {"glyf", &glyf},
                                                   {"head", &head}, {"hhea", &hhea},
                                                   {"hmtx", &hmtx}, {"loca", &loca},
                                                   {"maxp", &maxp}};
  const uint32_t count = 7;
  Bytes font;
  U32(&font, 0x00010000);
  for (uint32_t v : {count, 64u, 2u, count * 16 - 64}) U16(&font, v);
  // The first table starts at 12 + 112 = 124; cmap's 44 bytes then put glyf at 168.
  uint32_t offset = 12 + 16 * count;
  for (const auto& [tag, table] : tables) {
    for (int i = 0; i < 4; ++i) font.push_back(uint8_t(tag[i]));
    U32(&font, Checksum(*table));
    U32(&font, offset);
    U32(&font, uint32_t(table->size()));
    offset += uint32_t((table->size() + 3) / 4 * 4);
  }
  for (const auto& [tag, table] : tables) {
    font.insert(font.end(), table->begin(), table->end());
    while (font.size() % 4) font.push_back(0);
  }
  return font;
}
