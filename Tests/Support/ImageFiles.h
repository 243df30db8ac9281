// Image files the tests write themselves, from pixels they know: PNG and JPEG through libpng
// and libjpeg, TGA and BMP byte by byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tess::test {

// B, G, R, A bytes, top row first.
struct TestImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> bgra;
  const uint8_t* At(uint32_t x, uint32_t y) const { return &bgra[(size_t(y) * width + x) * 4]; }
};

// A pattern whose every pixel differs from its neighbours: x and y in red and green, their
// sum in blue, and alpha 255 or, with alpha, a value that varies too.
TestImage PatternImage(uint32_t width, uint32_t height, bool alpha);
// Blocks of one colour each (8 x 8 pixels, as JPEG codes them), so that a lossy coding comes
// back within a few steps.
TestImage BlockImage(uint32_t width, uint32_t height);

enum class PngKind { kRgba, kRgb, kGrey, kPalette };
// Grey keeps the green channel, palette the image's distinct colours (at most 256).
std::string PngBytes(const TestImage& image, PngKind kind);
std::string JpegBytes(const TestImage& image, int quality);
// depth 24 or 32; rle as type 10, else type 2; topFirst sets the origin bit.
std::string TgaBytes(const TestImage& image, int depth, bool rle, bool topFirst);
// depth 24 or 32 (plain B, G, R, X bytes); topDown stores a negative height.
std::string BmpBytes(const TestImage& image, int depth, bool topDown);

}  // namespace tess::test
