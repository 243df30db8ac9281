// Image decoding by content and the D3DX-shaped texture loading, on files the tests write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Gfx/GfxImage.h"
#include "Platform/Gfx/GfxPrefetch.h"
#include "Platform/Gfx/GfxRecording.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/TestSupport.h"

using namespace plat::gfx;
using tess::test::BmpBytes;
using tess::test::JpegBytes;
using tess::test::PngBytes;
using tess::test::PngKind;
using tess::test::TestImage;
using tess::test::TgaBytes;

namespace {

// The side limit for tests that are not about the limit; the ones that are pass their own, such as
// 15, 16 or 8192.
constexpr uint32_t kMax = 4096;

// Hands the string's bytes and length straight to ImageDecode, so a test can cut or patch a file
// in memory and never touch the disk. The name of the file plays no part: the decoder gets nothing
// but content.
bool Decode(const std::string& bytes, DecodedImage* out, uint32_t maxSide = kMax) {
  return ImageDecode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), maxSide, out);
}

// The expected B, G, R, A of a pixel of the source as the file keeps it.
void Expected(const TestImage& src, uint32_t x, uint32_t y, bool grey, bool alpha, uint8_t* out) {
  // Source pixels are stored B, G, R, A, the order DecodedImage uses, so they can be compared as
  // four raw bytes.
  memcpy(out, src.At(x, y), 4);
  // A grey file is expected to hold the green channel: the pixel (10, 200, 30) comes back as (200,
  // 200, 200).
  if (grey) out[0] = out[2] = out[1];
  // A file that keeps no alpha must decode as opaque, whatever alpha the source picture had.
  if (!alpha) out[3] = 255;
}

// One encoded file with what decoding it must give. src is borrowed, so the source images must
// outlive the fixtures; grey and alpha go to Expected, and alpha is also the value hasAlpha must
// take.
struct Fixture {
  const char* name;
  const TestImage* src;
  std::string bytes;
  ImageKind kind;
  bool grey, alpha;
};

// Encodes the three sources in the forms whose pixels can be checked exactly. The names double as
// file names in the prefetch test, so they must stay distinct and usable as such.
std::vector<Fixture> LosslessFixtures(const TestImage& rgba, const TestImage& opaque,
                                      const TestImage& few) {
  // Some forms get a source with transparency but expect none: the 32-bit BMP and the 24-bit
  // run-length TGA must both give alpha 255. For the BMP this shows that the fourth byte of a
  // pixel is not taken for alpha.
  return {
      {"png rgba", &rgba, PngBytes(rgba, PngKind::kRgba), ImageKind::kPng, false, true},
      {"png rgb", &opaque, PngBytes(opaque, PngKind::kRgb), ImageKind::kPng, false, false},
      {"png grey", &opaque, PngBytes(opaque, PngKind::kGrey), ImageKind::kPng, true, false},
      {"png palette", &few, PngBytes(few, PngKind::kPalette), ImageKind::kPng, false, true},
      {"tga 24 bottom", &opaque, TgaBytes(opaque, 24, false, false), ImageKind::kTga, false, false},
      {"tga 32 top", &rgba, TgaBytes(rgba, 32, false, true), ImageKind::kTga, false, true},
      {"tga rle 24 top", &few, TgaBytes(few, 24, true, true), ImageKind::kTga, false, false},
      {"tga rle 32 bottom", &few, TgaBytes(few, 32, true, false), ImageKind::kTga, false, true},
      {"bmp 24 bottom-up", &opaque, BmpBytes(opaque, 24, false), ImageKind::kBmp, false, false},
      {"bmp 32 top-down", &rgba, BmpBytes(rgba, 32, true), ImageKind::kBmp, false, false},
  };
}

// Few colours, with long runs and transparency: what the palette and RLE forms are for.
TestImage FewColours(uint32_t w, uint32_t h) {
  // The height must be at least 1, because h - 1 is unsigned and picks the last row.
  TestImage image = tess::test::BlockImage(w, h);
  // The last row's alpha alternates 128, 0, 128 and so on. Neighbours there differ in a 32-bit
  // file, so that row has no runs and a run-length writer has to store its pixels singly, next to
  // the runs of the rows above.
  for (uint32_t x = 0; x < w; ++x) image.bgra[(size_t(h - 1) * w + x) * 4 + 3] = x % 2 ? 0 : 128;
  return image;
}

// Decodes every lossless fixture and compares all pixels with the source in top-down order. Files
// stored bottom row first and top row first are both in the list, so a decoder that ignores the
// row order fails on one of them.
TEST(GfxImage, EachFormatDecodesToItsPixelsTopRowFirst) {
  // Odd sizes: no rounding up, and BMP rows need padding.
  const TestImage rgba = tess::test::PatternImage(13, 7, true);
  // 13 pixels of 3 bytes make 39, which a 24-bit BMP pads to 40; a reader that skips the padding
  // wrongly shifts every row after the first.
  const TestImage opaque = tess::test::PatternImage(13, 7, false);
  const TestImage few = FewColours(19, 9);
  for (const Fixture& f : LosslessFixtures(rgba, opaque, few)) {
    SCOPED_TRACE(f.name);
    const TestImage& src = *f.src;
    EXPECT_EQ(ImageSniff(reinterpret_cast<const uint8_t*>(f.bytes.data()), f.bytes.size()), f.kind);
    DecodedImage image;
    ASSERT_TRUE(Decode(f.bytes, &image));
    EXPECT_EQ(image.kind, f.kind);
    EXPECT_EQ(image.hasAlpha, f.alpha);
    // The sizes are asserted, not just expected: the loop below indexes image.bgra by the source's
    // size and would read out of bounds if the decoded image were smaller.
    ASSERT_EQ(image.width, src.width);
    ASSERT_EQ(image.height, src.height);
    int wrong = 0;
    for (uint32_t y = 0; y < src.height; ++y)
      for (uint32_t x = 0; x < src.width; ++x) {
        uint8_t want[4];
        Expected(src, x, y, f.grey, f.alpha, want);
        // wrong++ is reached after a mismatch and nowhere else, so wrong counts all the bad pixels
        // while the first three alone are printed. A picture that is wrong throughout does not
        // flood the log.
        if (memcmp(&image.bgra[(size_t(y) * src.width + x) * 4], want, 4) != 0 && wrong++ < 3)
          ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// JPEG is lossy, so the colours are compared within 6 steps, at quality 100.
TEST(GfxImage, JpegDecodesCloseToItsPixels) {
  const TestImage src = tess::test::BlockImage(40, 24);
  DecodedImage image;
  ASSERT_TRUE(Decode(JpegBytes(src, 100), &image));
  EXPECT_EQ(image.kind, ImageKind::kJpeg);
  EXPECT_FALSE(image.hasAlpha);
  ASSERT_EQ(image.width, 40u);
  ASSERT_EQ(image.height, 24u);
  // Samples one pixel in each 8 by 8 block, the unit in which JPEG codes a picture: rows 1, 9 and
  // 17 by columns 1, 9, 17, 25 and 33, fifteen pixels in all.
  for (uint32_t y = 1; y < 24; y += 8)
    for (uint32_t x = 1; x < 40; x += 8)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(image.bgra[(size_t(y) * 40 + x) * 4 + c], src.At(x, y)[c], 6)
            << x << "," << y << " channel " << c;
  EXPECT_EQ(image.bgra[3], 255);
}

// Collects damaged files under a name, then checks that each is refused and leaves no pixels
// behind. The second part checks that the side limit is inclusive.
TEST(GfxImage, TruncatedCorruptOversizedAndUnknownImagesAreRefused) {
  const TestImage opaque = tess::test::PatternImage(16, 12, false);
  const TestImage few = FewColours(16, 12);
  std::vector<std::pair<std::string, std::string>> bad;
  for (auto& [name, bytes] :
       std::vector<std::pair<std::string, std::string>>{
           {"png", PngBytes(opaque, PngKind::kRgb)},
           {"jpeg", JpegBytes(tess::test::BlockImage(16, 16), 90)},
           {"tga", TgaBytes(opaque, 24, false, false)},
           {"tga rle", TgaBytes(few, 32, true, true)},
           {"bmp", BmpBytes(opaque, 24, false)}}) {
    // Cuts through the middle, so the header is still there and it is the pixel data that runs
    // out.
    bad.emplace_back(name + " cut in half", bytes.substr(0, bytes.size() / 2));
    // A PNG whose pixels are all there may lack its closing chunk: short of the data instead.
    size_t end = name == "png" ? bytes.size() - 12 : bytes.size();
    // The closing chunk of a PNG is 12 bytes: length, name and checksum with no data. Taking those
    // and one more off leaves the chunk before it incomplete. The other formats simply lose their
    // last byte.
    bad.emplace_back(name + " one byte short", bytes.substr(0, end - 1));
  }
  std::string png = PngBytes(opaque, PngKind::kRgb);
  png[png.size() / 2] ^= 0x5A;  // inside the compressed data: its checksum fails
  bad.emplace_back("png corrupted", png);
  std::string runPastEnd = TgaBytes(tess::test::BlockImage(4, 4), 24, true, false);
  // Byte 18 is the first packet, as the TGA header is 18 bytes long. The top bit marks a run and
  // the low seven bits hold its length less one, so 127 means 128.
  runPastEnd[18] = char(0x80 | 127);  // a run of 128 pixels in a 16-pixel image
  bad.emplace_back("tga run past the end", runPastEnd);
  std::string zeroWidth = BmpBytes(opaque, 24, false);
  // Bytes 18 to 21 of a BMP hold its width, low byte first.
  memset(&zeroWidth[18], 0, 4);
  bad.emplace_back("bmp of width 0", zeroWidth);
  std::string depth16 = BmpBytes(opaque, 24, false);
  // The low byte of the bits per pixel, which was 24.
  depth16[28] = 16;
  bad.emplace_back("bmp of 16 bits", depth16);
  std::string tgaZero = TgaBytes(opaque, 24, false, false);
  // The height of a TGA is the 16-bit value at bytes 14 and 15.
  tgaZero[14] = tgaZero[15] = 0;
  bad.emplace_back("tga of height 0", tgaZero);
  // Bears the signature of a format that is not among the kinds decoded here, and is long enough
  // that its length alone is no reason to refuse it.
  bad.emplace_back("unknown", std::string("GIF89a") + std::string(64, 'x'));
  bad.emplace_back("empty", "");
  for (const auto& [name, bytes] : bad) {
    // A fresh image for each file, so that an empty bgra afterwards tells about this decode and
    // not about an earlier one.
    DecodedImage image;
    EXPECT_FALSE(Decode(bytes, &image)) << name;
    EXPECT_TRUE(image.bgra.empty()) << name;
  }
  // Each kind with a side one above the limit.
  for (const std::string& bytes :
       {PngBytes(opaque, PngKind::kRgb), JpegBytes(opaque, 90), TgaBytes(opaque, 24, false, true),
        BmpBytes(opaque, 32, true)}) {
    DecodedImage image;
    // The images are 16 by 12: one side over the limit is enough for a refusal, though the other
    // is within it. A side equal to the limit is accepted, and the same DecodedImage can be used
    // again after a failure.
    EXPECT_FALSE(Decode(bytes, &image, 15));
    EXPECT_TRUE(Decode(bytes, &image, 16));
  }
}

TEST(GfxImage, AHeaderClaimingAHugeImageIsRefusedBeforeAnyAllocation) {
  // 4000 x 4000 in a file of a few bytes: the data could not hold it, whatever the limit.
  std::string bmp = BmpBytes(tess::test::PatternImage(2, 2, false), 24, false);
  // 4000 is 0x0FA0, so the low byte is 0xA0 and the high byte 0x0F. The height follows at byte 22.
  bmp[18] = char(4000 & 0xFF), bmp[19] = char(4000 >> 8);
  bmp[22] = char(4000 & 0xFF), bmp[23] = char(4000 >> 8);
  // Run-length data can be much smaller than its pixels, so the bound differs from the BMP's: a
  // packet covers at most 128 pixels, and 16,000,000 pixels need at least 125,000 packets. This
  // file has far fewer bytes than that.
  std::string tga = TgaBytes(tess::test::PatternImage(2, 2, false), 24, true, false);
  tga[12] = tga[14] = char(4000 & 0xFF);
  tga[13] = tga[15] = char(4000 >> 8);
  for (const std::string& bytes : {bmp, tga}) {
    DecodedImage image;
    // The limit of 8192 lies above 4000, so it cannot be what refuses the file; the length of the
    // data has to be.
    EXPECT_FALSE(Decode(bytes, &image, 8192));
  }
}

// A TGA header and body made byte by byte: the forms the fixture writer does not make.
std::string Tga(uint8_t type, uint8_t mapType, uint16_t mapFirst, uint16_t mapLength,
                uint8_t mapDepth, uint16_t w, uint16_t h, uint8_t depth, uint8_t descriptor,
                const std::string& map, const std::string& body) {
  // The bytes left at zero include the length of the image id, so the map, or the body where there
  // is no map, starts right after the header.
  std::string t(18, '\0');
  t[1] = char(mapType), t[2] = char(type);
  // 16-bit fields are stored low byte first: 300 becomes 0x2C, 0x01. The map's length is written
  // as given and not taken from the map string, which lets a case claim 200 entries and supply
  // four.
  t[3] = char(mapFirst), t[4] = char(mapFirst >> 8), t[5] = char(mapLength);
  t[6] = char(mapLength >> 8), t[7] = char(mapDepth);
  t[12] = char(w), t[13] = char(w >> 8), t[14] = char(h), t[15] = char(h >> 8);
  t[16] = char(depth), t[17] = char(descriptor);
  return t + map + body;
}

// Checks the top-left pixel of the forms that decode, and the refusal of those whose indices, map
// or packets reach outside what the file holds.
TEST(GfxImage, ColourMappedGreyAndSixteenBitTgasDecodeAndBadIndicesAreRefused) {
  // Four 24-bit entries (B, G, R) that the indices below name; the map starts at index 2.
  const std::string map("\x01\x02\x03" "\x11\x12\x13" "\x21\x22\x23" "\x31\x32\x33", 12);
  // Indices count from the map's first index: with 2 as the first, index 3 is the second entry, 11
  // 12 13. In the bottom-first case the packets 81 02 and 81 05 are two runs of two pixels; the
  // second fills the top row, so index 5, the fourth entry, is the one seen.
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    // In the 16-bit case the value 0x001F has its five blue bits set, which widen from 31 to 255,
    // and its top bit clear, which gives alpha 0. Refused cases leave this empty and it is not
    // read for them.
    uint8_t first[4];  // B, G, R, A of the top-left pixel
  } cases[] = {
      {"mapped, top first", Tga(1, 1, 2, 4, 24, 2, 2, 8, 0x20, map, "\x03\x05\x02\x04"), true,
       {0x11, 0x12, 0x13, 255}},
      {"mapped run-length, bottom first", Tga(9, 1, 2, 4, 24, 2, 2, 8, 0, map, "\x81\x02\x81\x05"),
       true, {0x31, 0x32, 0x33, 255}},
      {"grey run-length", Tga(11, 0, 0, 0, 0, 2, 2, 8, 0x20, "", "\x83\x40"), true,
       {0x40, 0x40, 0x40, 255}},
      {"16 bit with its alpha bit clear", Tga(2, 0, 0, 0, 0, 1, 1, 16, 0x21, "", std::string("\x1F\x00", 2)),
       true, {255, 0, 0, 0}},
      {"index below the map", Tga(1, 1, 2, 4, 24, 2, 2, 8, 0x20, map, "\x01\x02\x02\x02"), false,
       {}},
      {"index beyond the map", Tga(1, 1, 2, 4, 24, 2, 2, 8, 0x20, map, "\x02\x02\x02\x06"), false,
       {}},
      {"run of an index beyond the map", Tga(9, 1, 2, 4, 24, 2, 2, 8, 0, map, "\x83\xFF"), false,
       {}},
      {"map cut short", Tga(1, 1, 2, 200, 24, 2, 2, 8, 0x20, map, "\x02\x02\x02\x02"), false, {}},
      {"mapped without a map", Tga(1, 0, 0, 0, 0, 2, 2, 8, 0x20, "", std::string(4, '\0')), false,
       {}},
      {"map of 8-bit entries", Tga(1, 1, 0, 4, 8, 2, 2, 8, 0x20, "abcd", "\x00\x01\x02\x03"),
       false, {}},
      {"raw packet past the image", Tga(10, 0, 0, 0, 0, 2, 1, 24, 0, "", std::string("\x02", 1) +
                                        std::string(9, '\x7F')), false, {}},
      {"image id past the end", "\xFF" + Tga(2, 0, 0, 0, 0, 1, 1, 24, 0, "", "abc").substr(1),
       false, {}},
  };
  for (const Case& c : cases) {
    DecodedImage image;
    // Asserted so that the comparison below never looks at the pixels of a file that was refused
    // by mistake.
    ASSERT_EQ(Decode(c.bytes, &image), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(memcmp(image.bgra.data(), c.first, 4), 0) << c.name;
    }
  }
}

// Each case alters one header field of a good 3 by 2 file, so a refusal can be laid to that field.
TEST(GfxImage, BmpHeadersThatLieAboutTheirLayoutAreRefused) {
  const std::string good = BmpBytes(tess::test::PatternImage(3, 2, false), 32, false);
  // Returns a copy of the good file with v written at the offset, low byte first, in four bytes
  // unless told otherwise. The good file itself stays as it was for the next case.
  auto with = [&](size_t at, uint32_t v, size_t bytes = 4) {
    std::string b = good;
    for (size_t i = 0; i < bytes; ++i) b[at + i] = char(v >> (8 * i));
    return b;
  };
  // The most negative height has no positive counterpart in 32 bits, so flipping its sign to get a
  // row count would overflow. An offset 8 bytes before the end leaves 8 bytes for the 24 that 3 by
  // 2 pixels need. The last case is cut to 58 bytes, room for one of the three masks.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"the most negative height", with(22, 0x80000000u)},
      {"a negative width", with(18, uint32_t(-3))},
      {"pixels beyond the file", with(10, uint32_t(good.size() - 8))},
      {"an offset past the end", with(10, 0xFFFFFFF0u)},
      {"a header longer than the file", with(14, 0x7FFFFFFFu)},
      {"two planes", with(26, 2, 2)},
      {"run-length compression", with(30, 1)},
      {"bit fields without their masks", with(30, 3).substr(0, 14 + 40 + 4)},
  };
  DecodedImage image;
  // The unaltered file must decode first; otherwise the refusals below would prove nothing.
  ASSERT_TRUE(Decode(good, &image));
  for (const Case& c : cases) EXPECT_FALSE(Decode(c.bytes, &image)) << c.name;
  // Bit fields whose masks are not whole bytes are refused; whole bytes in another order are read.
  std::string fields = with(30, 3);
  // The three masks, 12 bytes, go between the 54 bytes of headers and the pixels.
  fields.insert(14 + 40, std::string("\x00\x00\xFF\x00" "\x00\xFF\x00\x00" "\xFF\x00\x00\x00", 12));
  // The masks moved the pixels from byte 54 to byte 66, 0x42, so the offset stored at byte 10 must
  // follow; left alone, it would point at the masks.
  fields = fields.substr(0, 10) + std::string("\x42\x00\x00\x00", 4) + fields.substr(14);
  ASSERT_TRUE(Decode(fields, &image));
  std::string odd = fields;
  // Turns the first mask from 0x00FF0000 into 0x00FF00F0, which is no longer one whole byte.
  odd[14 + 40] = '\xF0';
  EXPECT_FALSE(Decode(odd, &image));
}

// Gives each test a device whose calls go to a recorder, and a directory for its files. A test
// must release its textures before it ends, since the teardown expects the device's last reference
// to go.
class GfxTextureLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder is in place before the system is created, and is taken away again after the
    // system is released: it is a member of the fixture, and no pointer to it may outlive the
    // test.
    test::UseRecording(&rec_);
    system_ = Direct3DCreate(kSdkVersion);
    ASSERT_NE(system_, nullptr);
    PresentParameters pp{};
    pp.windowed = 1;
    ASSERT_EQ(system_->CreateDevice(0, DEVTYPE_HAL, nullptr, 0, &pp, &device_), kOk);
  }
  void TearDown() override {
    // The pointers may be null here: googletest runs TearDown even when an assertion in SetUp has
    // stopped it early.
    if (device_) {
      EXPECT_EQ(device_->Release(), 0u) << "a texture was left";
    }
    if (system_) system_->Release();
    test::UseRecording(nullptr);
  }
  // Puts the bytes in the test's own directory and returns the full path, which the loading calls
  // need.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = dir_.file(name);
    tess::test::WriteFile(path, bytes);
    return path;
  }
  // The pixel at (x, y) of a locked A8R8G8B8 or X8R8G8B8 texture.
  static void Pixel(Texture* t, uint32_t x, uint32_t y, uint8_t* out) {
    // A failed assertion leaves this helper but not the test that called it, and out is then not
    // filled in.
    LockedRect l{};
    ASSERT_EQ(t->LockRect(0, &l, nullptr, 0), kOk);
    // Rows are stepped by the pitch the lock reports, which may be larger than the width times 4.
    memcpy(out, static_cast<uint8_t*>(l.bits) + size_t(y) * l.pitch + x * 4, 4);
    t->UnlockRect(0);
  }

  Recorder rec_;
  tess::test::TempDir dir_;
  System* system_ = nullptr;
  Device* device_ = nullptr;
};

// The extension says nothing about the format, so a correct load shows that the content decides.
// The sizes are not powers of two and must come through unrounded.
TEST_F(GfxTextureLoad, AFileOfAnyNameLoadsAtItsOwnSizeInTheAskedFormat) {
  const TestImage src = tess::test::PatternImage(37, 21, true);
  const std::string path = Write("1000.dat", PngBytes(src, PngKind::kRgba));
  for (uint32_t format : {uint32_t(FMT_A8R8G8B8), uint32_t(FMT_X8R8G8B8)}) {
    Texture* t = nullptr;
    ImageInfo info{};
    ASSERT_EQ(CreateTextureFromFileEx(device_, path.c_str(), kDefault, kDefault, 1, 0, format,
                                      POOL_MANAGED, kDefault, kDefault, 0, &info, nullptr, &t),
              kOk);
    SurfaceDesc d{};
    t->GetLevelDesc(0, &d);
    EXPECT_EQ(d.width, 37u);
    EXPECT_EQ(d.height, 21u);
    EXPECT_EQ(d.format, format);
    EXPECT_EQ(info.width, 37u);
    EXPECT_EQ(info.imageFileFormat, uint32_t(IFF_PNG));
    uint8_t p[4];
    // Row 20 is the last of the 21, so a picture loaded upside down or cut short shows up here.
    Pixel(t, 5, 20, p);
    // Three bytes are compared with the source and the fourth apart from them: the format without
    // alpha must hold 255 there, not the file's alpha.
    EXPECT_EQ(memcmp(p, src.At(5, 20), 3), 0);
    EXPECT_EQ(p[3], format == FMT_A8R8G8B8 ? src.At(5, 20)[3] : 255);
    t->Release();
  }
}

TEST_F(GfxTextureLoad, ADeviceThatGivesAnotherFormatGetsThePixelsInItsOwn) {
  TestImage src = tess::test::PatternImage(4, 2, true);
  uint8_t* p = &src.bgra[4];  // pixel (1, 0)
  // The low halves of blue and green are all ones so that the way of narrowing shows: dropping
  // them gives 1 and 2, while rounding to the nearest of 16 levels would give 2 and 3.
  p[0] = 0x1F, p[1] = 0x2F, p[2] = 0xFF, p[3] = 0x80;
  const std::string path = Write("a.tga", TgaBytes(src, 32, false, true));
  // The recorder now gives textures of this format though another is asked for, so the loader has
  // to look at what it got before it writes the pixels.
  rec_.textureFormat = FMT_A4R4G4B4;
  Texture* t = nullptr;
  ASSERT_EQ(CreateTextureFromFileEx(device_, path.c_str(), kDefault, kDefault, 1, 0, FMT_A8R8G8B8,
                                    POOL_MANAGED, kDefault, kDefault, 0, nullptr, nullptr, &t),
            kOk);
  LockedRect l{};
  ASSERT_EQ(t->LockRect(0, &l, nullptr, 0), kOk);
  uint16_t v;
  // Pixel (1, 0) starts 2 bytes into the row, as pixels are 16 bits wide here. From the top the
  // value holds A, R, G, B in four bits each: 0x80, 0xFF, 0x2F and 0x1F become 8, F, 2 and 1.
  memcpy(&v, static_cast<uint8_t*>(l.bits) + 2, 2);
  EXPECT_EQ(v, 0x8F21);
  t->UnlockRect(0);
  t->Release();
}

// The same whether the files were given to a prefetch or not: what its workers could not read
// or decode, or decoded larger than this device takes, is tried again here and fails here.
TEST_F(GfxTextureLoad, WhatCannotBeLoadedIsRefusedWithNothingMade) {
  // One pixel wider than the 4096 the device takes, while the file itself is well formed.
  const std::string tooWide = Write("wide.bmp", BmpBytes(tess::test::PatternImage(4097, 1, false), 24, false));
  const std::string garbage = Write("garbage.dat", std::string(100, 'x'));
  // A path that is missing, a directory or an empty file counts as not found; a file with content
  // that cannot be used counts as invalid data.
  struct Case {
    std::string path;
    Result result;
  } cases[] = {{dir_.file("missing.png"), kErrNotFound},
               {dir_.path(), kErrNotFound},
               {Write("empty.png", ""), kErrNotFound},
               {garbage, kXErrInvalidData},
               {tooWide, kXErrInvalidData}};
  for (bool ahead : {false, true}) {
    // Borrows the characters of the paths in cases, which outlives both rounds.
    std::vector<const char*> paths;
    for (const Case& c : cases) paths.push_back(c.path.c_str());
    if (ahead) ImagePrefetch(paths.data(), paths.size());
    for (const Case& c : cases) {
      Texture* t = nullptr;
      EXPECT_EQ(CreateTextureFromFileEx(device_, c.path.c_str(), kDefault, kDefault, 1, 0,
                                        FMT_A8R8G8B8, POOL_MANAGED, kDefault, kDefault, 0, nullptr,
                                        nullptr, &t),
                c.result)
          << c.path << (ahead ? " decoded ahead" : "");
      EXPECT_EQ(t, nullptr);
    }
    // Also called in the first round, where no prefetch was begun, and must then do no harm.
    ImagePrefetchEnd();
  }
  // The last report is that of the second round. A listed file counts as taken once a load asks
  // for it, even when that load fails, so all five are counted.
  EXPECT_EQ(ImagePrefetchLastReport().taken, std::size(cases));
  // Counted over both rounds: the files are refused before a texture is asked for, not made and
  // then released.
  EXPECT_EQ(rec_.Count("CreateTexture("), 0);
  EXPECT_EQ(rec_.liveResources, 0);
}

// Level 0 of a texture loaded from the file, every byte of every row, in the device's format.
std::string LoadedBytes(Device* device, const std::string& path, uint32_t format) {
  // Returns a text no picture would give when the load fails, so a test can tell failure from
  // content, and an empty string if the texture cannot be described or locked.
  Texture* t = nullptr;
  if (CreateTextureFromFileEx(device, path.c_str(), kDefault, kDefault, 1, 0, format,
                              POOL_MANAGED, kDefault, kDefault, 0, nullptr, nullptr, &t) != kOk)
    return "not loaded";
  SurfaceDesc d{};
  LockedRect l{};
  std::string bytes;
  if (t->GetLevelDesc(0, &d) == kOk && t->LockRect(0, &l, nullptr, 0) == kOk) {
    // The bytes of pixels in a row: 4 for the two 32-bit formats, 3 for R8G8B8, and 2 for whatever
    // else, so a new format of another size needs its own case. A row of 257 pixels in R5G6B5 is
    // 514 bytes. Padding up to the pitch is left out, as its content means nothing.
    const size_t row = size_t(d.width) * (d.format == FMT_A8R8G8B8 || d.format == FMT_X8R8G8B8 ? 4
                                          : d.format == FMT_R8G8B8                           ? 3
                                                                                             : 2);
    for (uint32_t y = 0; y < d.height; ++y)
      bytes.append(static_cast<const char*>(l.bits) + size_t(y) * l.pitch, row);
    t->UnlockRect(0);
  }
  t->Release();
  return bytes;
}

// Pictures decoded by the prefetch's workers, all files given at once and taken while the
// workers are still at them, load byte for byte as decoded here, in each format a device
// gives.
TEST_F(GfxTextureLoad, APictureDecodedAheadLoadsAsOneDecodedHere) {
  // Larger than in the other tests, so that decoding takes the workers some time and loads can
  // meet them midway.
  const TestImage rgba = tess::test::PatternImage(300, 200, true);
  const TestImage opaque = tess::test::PatternImage(257, 130, false);
  const TestImage few = FewColours(190, 90);
  std::vector<std::string> paths;
  for (const Fixture& f : LosslessFixtures(rgba, opaque, few))
    paths.push_back(Write(std::string(f.name) + ".dat", f.bytes));
  paths.push_back(Write("jpeg.dat", JpegBytes(tess::test::BlockImage(320, 240), 90)));
  std::vector<const char*> names;
  for (const std::string& p : paths) names.push_back(p.c_str());
  // asked goes to the loader and given is what the recorder makes, so the last two pairs also
  // cover the conversion to 16 bits.
  struct Format {
    uint32_t asked, given;
  } formats[] = {{FMT_A8R8G8B8, FMT_A8R8G8B8},
                 {FMT_X8R8G8B8, FMT_X8R8G8B8},
                 {FMT_A8R8G8B8, FMT_A4R4G4B4},
                 {FMT_X8R8G8B8, FMT_R5G6B5}};
  for (const Format& f : formats) {
    rec_.textureFormat = f.given;
    std::vector<std::string> here;
    // These loads must come before the prefetch begins: they are the reference, decoded without
    // it.
    for (const std::string& p : paths) here.push_back(LoadedBytes(device_, p, f.asked));
    ImagePrefetch(names.data(), names.size());
    for (size_t i = 0; i < paths.size(); ++i)
      EXPECT_EQ(LoadedBytes(device_, paths[i], f.asked), here[i])
          << paths[i] << " in format " << f.given;
    ImagePrefetchEnd();
    const ImagePrefetchReport report = ImagePrefetchLastReport();
    EXPECT_EQ(report.taken, paths.size());
    // How many pictures the workers finish before they are asked for depends on timing, so no
    // exact count can be expected, just that there was one.
    EXPECT_GT(report.ahead, 0u) << "the workers decoded none";
    EXPECT_TRUE(report.missed.empty());
  }
}

// Follows the report through one prefetch: which loads it could serve, which it could not, and
// which listed files nobody asked for.
TEST_F(GfxTextureLoad, APrefetchTellsWhatItLackedAndWhatWasNeverAskedFor) {
  const std::string a = Write("a.png", PngBytes(tess::test::PatternImage(8, 8, true), PngKind::kRgba));
  const std::string b = Write("b.png", PngBytes(tess::test::PatternImage(9, 9, true), PngKind::kRgba));
  const std::string c = Write("c.png", PngBytes(tess::test::PatternImage(7, 7, true), PngKind::kRgba));
  const char* listed[] = {a.c_str(), b.c_str()};
  ImagePrefetch(listed, std::size(listed));
  // a twice: its second load is not in the list either.
  for (const std::string* p : {&a, &a, &c})
    EXPECT_NE(LoadedBytes(device_, *p, FMT_A8R8G8B8), "not loaded");
  ImagePrefetchEnd();
  ImagePrefetchReport report = ImagePrefetchLastReport();
  // A listed file serves one load. The first load of a takes its entry; the second finds none and
  // is missed, as is c, which was never listed. That leaves b unused.
  EXPECT_EQ(report.listed, 2u);
  EXPECT_EQ(report.taken, 1u);
  EXPECT_EQ(report.missed, (std::vector<std::string>{a, c}));
  EXPECT_EQ(report.unused, (std::vector<std::string>{b}));
  // Once ended, loads go as they always did and the report stays as it was.
  EXPECT_NE(LoadedBytes(device_, b, FMT_A8R8G8B8), "not loaded");
  // Still a and c: the load of b above came after the end and was not added.
  EXPECT_EQ(ImagePrefetchLastReport().missed.size(), 2u);
  // A new prefetch ends the one before it.
  ImagePrefetch(listed, std::size(listed));
  ImagePrefetch(listed + 1, 1);
  ImagePrefetchEnd();
  report = ImagePrefetchLastReport();
  // The report is that of the second prefetch, which listed b alone; had the two been merged, it
  // would say 2 or 3.
  EXPECT_EQ(report.listed, 1u);
  EXPECT_EQ(report.unused, (std::vector<std::string>{b}));
}

// A PNG chunk: length, name, data and its CRC.
std::string PngChunk(const char* name, const std::string& data) {
  // The checksum covers the name and the data but not the length, so those two are joined first.
  // The name must have four characters.
  std::string body = std::string(name, 4) + data;
  uint32_t crc = 0xFFFFFFFFu;
  // The bytes are read as unsigned: a negative char would be widened with ones and spoil the upper
  // bits of the checksum.
  for (unsigned char c : body) {
    crc ^= c;
    // One bit at a time, lowest first. 0 - (crc & 1) is all ones when the bit shifted out is 1 and
    // zero otherwise, so the polynomial is applied just in the first case, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc ^= 0xFFFFFFFFu;
  // PNG stores numbers high byte first, the reverse of BMP and TGA: 4000 is written 00 00 0F A0.
  auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  return be32(uint32_t(data.size())) + body + be32(crc);
}

TEST_F(GfxTextureLoad, APngTooSmallToHoldTheImageItClaimsMakesNoTexture) {
  // 4000 x 4000 RGB needs 48 MB of rows; deflate packs at most 1032 bytes into one, so no file
  // of a hundred bytes holds them.
  std::string header;
  for (uint32_t v : {4000u, 4000u})
    header += std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  // Eight bits a channel, colour type 2 for RGB, then the compression, filter and interlace
  // methods, all 0. The length is given because the text contains zero bytes.
  header += std::string("\x08\x02\x00\x00\x00", 5);
  // The chunks carry correct checksums, so it is not a checksum that gets the file refused.
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", header) +
                          PngChunk("IDAT", "\x78\x9C\x03\x00") + PngChunk("IEND", "");
  const std::string path = Write("claims.png", png);
  Texture* t = nullptr;
  EXPECT_EQ(CreateTextureFromFileEx(device_, path.c_str(), kDefault, kDefault, 1, 0, FMT_A8R8G8B8,
                                    POOL_MANAGED, kDefault, kDefault, 0, nullptr, nullptr, &t),
            kXErrInvalidData);
  EXPECT_EQ(rec_.Count("CreateTexture("), 0) << "refused before the texture was asked for";
  // An image of one colour, as densely packed as libpng makes it, still loads.
  const TestImage flat{512, 512, std::vector<uint8_t>(512 * 512 * 4, 0)};
  const std::string dense = PngBytes(flat, PngKind::kRgba);
  DecodedImage image;
  EXPECT_TRUE(Decode(dense, &image)) << dense.size() << " bytes";
}

// A side over the device's limit is cut down to it, here 5000 to 4096, while a side of 0 is an
// error and is not raised to something usable.
TEST_F(GfxTextureLoad, AnEmptyTextureTooLargeForTheDeviceIsMadeAsLargeAsItCan) {
  Texture* t = nullptr;
  ASSERT_EQ(CreateTexture(device_, 5000, 12, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &t), kOk);
  SurfaceDesc d{};
  t->GetLevelDesc(0, &d);
  EXPECT_EQ(d.width, 4096u);
  // The height stays at 12: the sides are limited one by one, and the proportions are not kept.
  EXPECT_EQ(d.height, 12u);
  t->Release();
  EXPECT_EQ(CreateTexture(device_, 0, 12, 1, 0, FMT_X8R8G8B8, POOL_MANAGED, &t), kErrInvalidCall);
}

}  // namespace
