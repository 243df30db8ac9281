// Texture handles on the recording device: names, loading, empty textures, the format and
// alpha-type tables and alpha from brightness.
#include <gtest/gtest.h>

#include "Engine/Device/EngUtilsDX9.h"
#include "Tests/Support/TextureFixture.h"

using namespace plat::gfx;
using tess::test::TestImage;
using tess::test::TextureTest;

namespace {

TEST(EngTextureNames, ImageTypeComesFromAThreeLetterExtension) {
  // The second column is the type to report for a .dat name and has no effect on other names:
  // x.gif stays 0 despite the 3. The dot is needed, so a bare "bmp" is not an extension, and
  // "jpeg" is too long to match. A null name gives 0.
  struct Case {
    const char* name;
    i32 datType, type;
  } cases[] = {{"a.PNG", 0, ETFT_PNG},      {"b.Tga", 0, ETFT_TGA},  {"c.jpg", 0, ETFT_JPG},
               {".bmp", 0, ETFT_BMP},       {"d.jpeg", 0, 0},        {"noextension", 0, 0},
               {"bmp", 0, 0},               {"Data/1000.dat", 2, 2}, {"Data/1000.DAT", 0, 0},
               {"x.gif", 3, 0},             {nullptr, 4, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(EngTextureGetFileTypeFromExt(c.name, c.datType), c.type) << (c.name ? c.name : "NULL");
}

TEST_F(TextureTest, OnlyKnownExtensionsAreLoadedByName) {
  const std::string bytes = tess::test::BmpBytes(tess::test::PatternImage(3, 2, false), 24, false);
  EngTexture t;
  // The bytes are a valid BMP, so it is the name alone that gets the file refused.
  EXPECT_FALSE(t.LoadFromFileUsingExt(Write("pic.jpeg", bytes).c_str(), 0, 0, 0));
  EXPECT_TRUE(log.Contains("( EngTextureDX9::LoadFromFileUsingExt )    Unknown extension in file <"));
  // A .dat name takes its type from the last argument, and 0 there means none is known.
  EXPECT_FALSE(t.LoadFromFileUsingExt(Write("1000.dat", bytes).c_str(), 0, 0, 0));
  // The type only decides acceptance: a BMP named as a TGA still loads.
  EXPECT_TRUE(t.LoadFromFileUsingExt(dir_.file("1000.dat").c_str(), 0, 0, ETFT_TGA));
  EXPECT_EQ(t.GetWidth(), 3);
}

TEST_F(TextureTest, LoadingKeepsTheImagesSizeAndReplacesOnlyWhenTheFileExists) {
  EngTexture t;
  EXPECT_FALSE(t.IsCreated());
  Load(&t, tess::test::PatternImage(37, 5, true));
  EXPECT_TRUE(t.IsCreated());
  EXPECT_EQ(t.GetWidth(), 37);
  EXPECT_EQ(t.GetHeight(), 5);
  EXPECT_EQ(t.dx9->format, u32(FMT_A8R8G8B8));
  EXPECT_EQ(t.dx9->bitsPerPixel, 32u);
  EXPECT_EQ(t.dx9->hasAlpha, 1);

  const std::string missing = dir_.file("missing.png");
  // The check for the file comes before the old texture is given up, so a wrong path costs
  // nothing.
  EXPECT_FALSE(t.LoadFromFile(missing.c_str(), 1, ETAT_FROM_FILE));
  EXPECT_TRUE(log.Contains("File does not exist <" + missing + ">"));
  EXPECT_TRUE(t.IsCreated()) << "the texture held stays";
  EXPECT_EQ(t.GetWidth(), 37);
  EXPECT_FALSE(t.LoadFromFile("", 1, 0));
  EXPECT_TRUE(log.Contains("No file specified"));

  const std::string other = Write("b.png", tess::test::PngBytes(tess::test::PatternImage(8, 9, false),
                                                                tess::test::PngKind::kRgb));
  // This time the file exists, so the old texture is released before the new one is loaded. The
  // log notes the replacement, but the call still succeeds.
  EXPECT_TRUE(t.LoadFromFile(other.c_str(), 0, ETAT_OPAQUE));
  EXPECT_TRUE(log.Contains("Texture already exists <" + other + ">"));
  EXPECT_EQ(t.GetWidth(), 8);
  EXPECT_EQ(t.dx9->format, u32(FMT_X8R8G8B8));
  // A count of 4 would mean that the replaced texture and its quad were still held.
  EXPECT_EQ(rec.liveResources, 2) << "one texture and its quad";

  const std::string garbage = Write("c.dat", "not an image at all");
  // The file exists, so the old texture is already gone when decoding fails. The handle is left
  // empty and not with its former image.
  EXPECT_FALSE(t.LoadFromFile(garbage.c_str(), 0, 0));
  EXPECT_TRUE(log.Contains("EngTextureDX9::DoLoadFromFile )    D3DXCreateTextureFromFileExA: "));
  EXPECT_TRUE(log.Contains("Could not load <" + garbage + ">"));
  EXPECT_FALSE(t.IsCreated());
  EXPECT_EQ(rec.liveResources, 0);
}

TEST_F(TextureTest, ReleaseGivesEverythingBackAndTheHandleLoadsAgain) {
  EngTexture t;
  Load(&t, tess::test::PatternImage(4, 4, true));
  t.Release();
  EXPECT_FALSE(t.IsCreated());
  EXPECT_EQ(rec.liveResources, 0);
  // Releasing an empty handle again has to be harmless, and the handle must still be able to load
  // afterwards.
  t.Release();
  Load(&t, tess::test::PatternImage(4, 4, true));
  EXPECT_TRUE(t.IsCreated());
}

TEST_F(TextureTest, EmptyTexturesReportTheSizeReallyMade) {
  EngTexture t;
  i32 w = 256, h = 128;
  // Width and height go in as the wish and come back as the size made, which is why they are
  // passed by address.
  ASSERT_TRUE(t.CreateEmptyTexture(&w, &h, 1));
  EXPECT_EQ(w, 256);
  EXPECT_EQ(t.dx9->format, u32(FMT_A8R8G8B8));
  // The default rectangle sits 1/1.2 of a texel in from each edge, and waits for the draw.
  EXPECT_EQ(t.dx9->texRectPending, 1);
  // The width gives 256 x 1.2 = 307.2 and the height 128 x 1.2 = 153.6, so the inset differs
  // between the two axes.
  EXPECT_FLOAT_EQ(t.dx9->texRect[0], 1.0f / 307.2f);
  EXPECT_FLOAT_EQ(t.dx9->texRect[1], 1.0f / 153.6f);
  EXPECT_FLOAT_EQ(t.dx9->texRect[2], 1.0f - 1.0f / 307.2f);
  EXPECT_FLOAT_EQ(t.dx9->texRect[3], 1.0f - 1.0f / 153.6f);

  w = 5000;
  h = 10;
  // Creating over an existing texture replaces it. The width is cut from 5000 to 4096 and written
  // back, while the height of 10 fits and is kept.
  ASSERT_TRUE(t.CreateEmptyTexture(&w, &h, 0));
  EXPECT_TRUE(log.Contains("( EngTextureDX9::DoCreateEmptyTexture )    Texture already exists"));
  EXPECT_EQ(w, 4096) << "as large as the device makes";
  EXPECT_EQ(h, 10);
  EXPECT_EQ(t.GetWidth(), 4096);
  EXPECT_EQ(t.dx9->format, u32(FMT_X8R8G8B8));

  log.Clear();
  w = 0;
  // A zero size and a null pointer are refused without a log line, unlike a failure of the device
  // further down.
  EXPECT_FALSE(t.CreateEmptyTexture(&w, &h, 0));
  EXPECT_FALSE(t.CreateEmptyTexture(nullptr, &h, 0));
  EXPECT_TRUE(log.Lines().empty());
  // The former texture is gone by the time the device refuses, so the handle ends up empty.
  rec.FailNext("CreateTexture", kErrOutOfVideoMemory);
  w = 8;
  EXPECT_FALSE(t.CreateEmptyTexture(&w, &h, 0));
  EXPECT_TRUE(log.Contains("D3DXCreateTexture: "));
  EXPECT_TRUE(log.Contains("Could not create texture"));
  EXPECT_FALSE(t.IsCreated());
}

TEST_F(TextureTest, AFailedQuadGivesTheTextureBack) {
  EngTexture t;
  // The texture itself is made before its vertex buffer. When the second step fails the first must
  // be undone, or one live resource would remain.
  rec.FailNext("CreateVertexBuffer", kErrOutOfVideoMemory);
  i32 w = 4, h = 4;
  EXPECT_FALSE(t.CreateEmptyTexture(&w, &h, 1));
  EXPECT_TRUE(log.Contains("Could not create vertex buffers"));
  EXPECT_EQ(rec.liveResources, 0);
}

TEST(EngTextureTables, FormatsHaveTheirBitsAndAlpha) {
  tess::test::LogCapture log;
  struct Row {
    u32 format, bits;
    u8 alpha;
  } rows[] = {{FMT_R8G8B8, 24, 0},   {FMT_A8R8G8B8, 32, 1}, {FMT_X8R8G8B8, 32, 0},
              {FMT_R5G6B5, 16, 0},   {FMT_X1R5G5B5, 16, 0}, {FMT_A1R5G5B5, 16, 1},
              {FMT_A4R4G4B4, 16, 1}, {FMT_X4R4G4B4, 16, 0}, {FMT_A8B8G8R8, 0, 0}};
  for (const Row& r : rows) {
    // Starting from 9, a value no row expects, shows that alpha is written every time, also for
    // the format that is not recognised.
    u8 alpha = 9;
    EXPECT_EQ(EngTextureDX9::GetBitdepthFromFormat(r.format, &alpha), r.bits) << r.format;
    EXPECT_EQ(alpha, r.alpha) << r.format;
  }
  EXPECT_TRUE(log.Contains("( EngTextureDX9::GetBitdepthFromFormat )    Unrecognised format [32]"));
}

TEST(EngTextureTables, AlphaFromBrightness) {
  // Type 3 takes the brightest part and type 6 the darkest. Type 4 is 0 up to a brightest part of
  // 32, then (value - 32) x 8, so 63 gives 248, and 255 from 64 on. Type 5 has the same slope from
  // 0: 31 gives 248 and 32 already 255.
  struct Case {
    u32 type;
    u8 r, g, b, alpha;
  } cases[] = {{0, 10, 20, 30, 255}, {1, 200, 200, 200, 0}, {3, 10, 90, 40, 90},
               {4, 31, 0, 0, 0},     {4, 0, 32, 0, 0},      {4, 0, 0, 63, 248},
               {4, 64, 0, 0, 255},   {5, 0, 31, 0, 248},    {5, 32, 0, 0, 255},
               {6, 200, 10, 90, 10}, {7, 0, 0, 0, 255}};
  for (const Case& c : cases)
    EXPECT_EQ(EngTexture::GetPixelAlphaFromBrightness(c.type, c.r, c.g, c.b), c.alpha)
        << "type " << c.type << " of " << int(c.r) << "," << int(c.g) << "," << int(c.b);

  tess::test::LogCapture log;
  // The message counts outlive a single call, so calls made earlier, the table above included,
  // would use up part of the limit.
  eng_texture_test::ResetAlphaMessageCounts();
  // 25 rounds go past the limit of 20 lines. The two messages alternate and both reach 20, so each
  // has a count of its own.
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(EngTexture::GetPixelAlphaFromBrightness(ETAT_FROM_FILE, 1, 2, 3), 0);
    EXPECT_EQ(EngTexture::GetPixelAlphaFromBrightness(9, 1, 2, 3), 0);
  }
  int fromFile = 0, unknown = 0;
  for (const std::string& line : log.Lines()) {
    fromFile += line.find("Alpha from file specified") != std::string::npos;
    unknown += line.find("Unknown alpha type 9") != std::string::npos;
  }
  EXPECT_EQ(fromFile, 20);
  EXPECT_EQ(unknown, 20);
}

TEST_F(TextureTest, TheLoaderDerivesAlphaFromBrightnessUnlessTheFileKeepsIt) {
  TestImage image = tess::test::PatternImage(2, 1, true);
  // The bytes are in the order blue, green, red, alpha. The file's own alphas, 77 and 5, differ
  // from every derived value, which tells the two sources apart.
  u8* p = image.bgra.data();
  p[0] = 0, p[1] = 40, p[2] = 10, p[3] = 77;  // brightest 40
  p[4] = 100, p[5] = 0, p[6] = 0, p[7] = 5;   // brightest 100
  EngTexture t;
  // The brightest part 40 gives (40 - 32) x 8 = 64, and 100 lies above the upper bound of 64, so
  // it gives 255.
  Load(&t, image, 1, ETAT_CUT_DARK);
  EXPECT_EQ(Pixel(t, 0, 0) >> 24, 64u);
  EXPECT_EQ(Pixel(t, 1, 0) >> 24, 255u);
  Load(&t, image, 1, ETAT_FILE_OPAQUE);
  EXPECT_EQ(Pixel(t, 0, 0) >> 24, 77u) << "type 7 keeps the file's alpha at load time";
  // Without alpha the texture is made as X8R8G8B8, and its top byte reads as 255.
  Load(&t, image, 0, ETAT_CUT_DARK);
  EXPECT_EQ(Pixel(t, 0, 0) >> 24, 255u) << "no alpha wanted: none derived";

  // 16-bit alpha formats: the alpha bit, or nibble, from the widened colour.
  rec.textureFormat = FMT_A1R5G5B5;
  // Brightness is taken from the colour after it has been cut to five bits: 40 survives as 40, and
  // 100 becomes 96. Their alphas are 64 and 255, and only the second has the top bit set.
  Load(&t, image, 1, ETAT_CUT_DARK);
  EXPECT_EQ(Pixel(t, 0, 0) & 0x8000, 0u) << "40 gives 64: below bit 7";
  EXPECT_EQ(Pixel(t, 1, 0) & 0x8000, 0x8000u);
  rec.textureFormat = FMT_A4R4G4B4;
  // Four bits keep less: 100 is cut to nibble 6, taken as 96, and its alpha nibble is 6 again.
  Load(&t, image, 1, ETAT_BRIGHTEST);
  EXPECT_EQ(Pixel(t, 0, 0) >> 12, 2u) << "green 40 is nibble 2, taken as 32";
  EXPECT_EQ(Pixel(t, 1, 0) >> 12, 6u);

  rec.textureFormat = FMT_X1R5G5B5;
  // The forced format has no alpha although alpha was asked for. The derivation is given up with a
  // warning, while the texture itself stays loaded.
  Load(&t, image, 1, ETAT_CUT_DARK);
  EXPECT_TRUE(log.Contains("Format does not have alpha channel [24]"));
  EXPECT_TRUE(log.Contains("Warning - could not setup alpha channel"));
  // Back to 32 bits, so that the alpha of 77 from the file can be compared exactly below.
  rec.textureFormat = 0;
  Load(&t, image, 1, ETAT_FROM_FILE);
  rec.FailNext("Texture.LockRect", kErrInvalidCall);
  // Called directly, because only then is the result of the derivation itself visible. The lock
  // fails once, and the alpha loaded from the file must survive.
  EXPECT_FALSE(t.dx9->SetupAlphaChannel(ETAT_CUT_DARK));
  EXPECT_EQ(Pixel(t, 0, 0) >> 24, 77u);
  EXPECT_TRUE(log.Contains("( EngTextureDX9::SetupAlphaChannel )    LockRect: "));
  EXPECT_TRUE(log.Contains("Could not lock texture"));
}

TEST_F(TextureTest, AnotherGraphicsTypeMakesNothing) {
  // The type has to be set before the handle is constructed, since that is when dx9 is made or
  // left null. From then on every call must cope with the null: those with a result report
  // failure, drawing does nothing and the width is 0.
  host.graphicsType = 0;
  EngTexture t;
  EXPECT_EQ(t.dx9, nullptr);
  i32 w = 4, h = 4;
  EXPECT_FALSE(t.CreateEmptyTexture(&w, &h, 1));
  EXPECT_FALSE(t.LoadFromFile("x.png", 1, 0));
  EXPECT_FALSE(t.TransformPixels(0, 0, -1, -1, 1, 1, 1, 1));
  t.Draw();
  EXPECT_EQ(t.GetWidth(), 0);
  EXPECT_EQ(rec.liveResources, 0);
  // Set back to the type the other tests run with, while the handle still exists.
  host.graphicsType = 1;
}

}  // namespace
