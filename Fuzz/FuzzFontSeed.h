// The font target's seed: a TrueType font of two glyphs (an empty .notdef and a square for
// 'A'), written table by table, which FreeType takes and renders. Small, so that a campaign
// runs many inputs a second and its mutations reach the font's tables rather than its bulk.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> FuzzTinyTrueType();
