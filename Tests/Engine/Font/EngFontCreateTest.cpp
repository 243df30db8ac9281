// Creating fonts on the recording device: the argument checks, the game's UI font from the
// real DejaVu file, cells too large for a sheet, and what Destroy gives back.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Font/EngFont.h"
#include "Tests/Support/DeviceFixture.h"
#include "Tests/Support/FontFixture.h"

using namespace plat::gfx;
using tess::test::CreateUiFont;
using tess::test::kUiFontFile;
using tess::test::RecordingDeviceTest;
using tess::test::UiFontEffects;

namespace {

class FontCreateTest : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    // Characters the font lacks would otherwise add lines to the log, and a test that expects no
    // failure lines reads all of it. The switch is shared by all fonts, so TearDown turns it back
    // on.
    EngFontSetLogMissingChars(0);
  }
  void TearDown() override {
    EngFontSetLogMissingChars(1);
    RecordingDeviceTest::TearDown();
  }
  // Calls each with every texel of the first sheet (bytes bytes each), the sheet locked.
  template <typename Fn>
  static void ForEachTexel(const EngFont& font, i32 bytes, Fn each) {
    LockedRect locked{};
    // A failed assertion leaves this helper only, not the test. The caller's counts then stay at
    // zero and its own expectations fail.
    ASSERT_EQ(font.sheetTextures[0]->LockRect(0, &locked, nullptr, 0), kOk);
    for (i32 y = 0; y < font.sheetSide; ++y) {
      // Rows are stepped by the pitch, which may be larger than the width in bytes.
      const u8* row = static_cast<const u8*>(locked.bits) + y * locked.pitch;
      for (i32 x = 0; x < font.sheetSide; ++x) each(row + bytes * x);
    }
    font.sheetTextures[0]->UnlockRect(0);
  }
  // Whether the face itself maps the character.
  static bool FaceHas(i32 c) {
    // Asks FreeType directly, so the answer does not depend on the font code under test. Glyph
    // index 0 means that the face has no such character. The face is closed only if it was opened,
    // the library in either case, and a failure to open counts as not having the character.
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) return false;
    bool has = FT_New_Face(library, kUiFontFile, 0, &face) == 0;
    if (has) {
      has = FT_Get_Char_Index(face, FT_ULong(c)) != 0;
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return has;
  }
};

TEST_F(FontCreateTest, ArgumentChecks) {
  tess::test::TempDir dir;
  // The row below keeps a pointer into this string, so it must live as long as the rows.
  const std::string notThere = dir.file("missing.ttf");
  struct Row {
    const char* file;
    u8 twoChannels;
    i32 size, first, last;
    std::string line;
  };
  // Each row has one thing wrong. With 100 and 90 each bound is valid by itself, and the message
  // blames the first. A last character of 31 or 256 is refused, and the sizes 7 and 513 lie just
  // outside what is accepted, since a later test creates a font at 512.
  const Row rows[] = {
      {nullptr, 0, 64, 32, 127, "No font file name specified"},
      {"", 0, 64, 32, 127, "No font file name specified"},
      {notThere.c_str(), 0, 64, 32, 127, "Could not find file <" + notThere + ">"},
      {kUiFontFile, 0, 64, -1, 127, "Bad min_char_needed [-1]"},
      {kUiFontFile, 0, 64, 100, 90, "Bad min_char_needed [100]"},
      {kUiFontFile, 0, 64, 0, 31, "Bad max_char_needed [31]"},
      {kUiFontFile, 0, 64, 32, 256, "Bad max_char_needed [256]"},
      {kUiFontFile, 0, 7, 32, 127, "Bad max bitmap size [7]"},
      {kUiFontFile, 0, 513, 32, 127, "Bad max bitmap size [513]"},
      {kUiFontFile, 2, 64, 32, 127, "Bad has_two_channels [2]"},
  };
  for (const Row& r : rows) {
    // Cleared for each row, because the first two rows expect the same message and the second
    // could otherwise pass on the line of the first.
    log.Clear();
    EngFont font;
    EXPECT_FALSE(font.Create(r.file, r.twoChannels, 144, r.size, r.first, r.last, nullptr, 0,
                             0.3f, 0.1f, 1.68f, 6.44f, 0, 0, 0, 0, 1))
        << r.line;
    EXPECT_TRUE(log.Contains("( EngFont::Create )    " + r.line)) << r.line;
    EXPECT_EQ(font.created, 0);
    // A refusal must come before anything is allocated: there is no sheet table here and, after
    // the loop, no texture.
    EXPECT_EQ(font.sheetNumbers, nullptr) << r.line;
  }
  EXPECT_EQ(rec.Count("CreateTexture"), 0);
}

TEST_F(FontCreateTest, CreatingTwiceAndFilesThatAreNoFont) {
  EngFont font;
  ASSERT_TRUE(CreateUiFont(&font));
  // A font that exists refuses to be created again and has to be destroyed first, unlike a
  // triangle list, which replaces its buffer.
  EXPECT_FALSE(CreateUiFont(&font));
  EXPECT_TRUE(log.Contains("( EngFont::Create )    FD already setup"));

  tess::test::TempDir dir;
  const std::string text = dir.file("notafont.dat");
  tess::test::WriteFile(text, "this is no font");
  EngFont other;
  // The file exists, so it passes the file check and fails later, when it is loaded as a font. No
  // sheet table may be left then either.
  EXPECT_FALSE(CreateUiFont(&other, text.c_str()));
  EXPECT_TRUE(log.Contains("Problem loading font <" + text + ">"));
  EXPECT_EQ(other.sheetNumbers, nullptr);
}

TEST_F(FontCreateTest, NeedsTheDeviceWithDirect3D) {
  device->Release();
  EngFont font;
  EXPECT_FALSE(CreateUiFont(&font));
  EXPECT_TRUE(log.Contains("( EngFont::Create )    No directx9 device"));
}

TEST_F(FontCreateTest, UiFontRendersEveryCharacterOfItsRange) {
  EngFont font;
  font.SetEffects(nullptr);
  EngFontEffects effects = UiFontEffects();
  font.SetEffects(&effects);
  ASSERT_TRUE(CreateUiFont(&font));
  EXPECT_FLOAT_EQ(font.lineHeight, 12.84f);
  // Characters index the tables directly, so 127 as the last one needs 128 entries, those below 32
  // included.
  EXPECT_EQ(font.charCount, 128);
  // Each sheet is one texture of 512 x 512 with a single level, so a creation beyond the counted
  // sheets would show here.
  EXPECT_EQ(rec.Count("CreateTexture(512, 512, 1, 0, 21, 1)"), font.sheetCount);
  for (const std::string& line : log.Lines())
    EXPECT_EQ(line.find("( "), std::string::npos) << "no failure is logged: " << line;

  for (i32 c = 32; c <= 127; ++c) {
    if (!FaceHas(c)) {
      // A character that the face lacks is marked by sheet -1 and advances by nothing. The others
      // need a sheet within the count, a quad and a positive advance.
      EXPECT_EQ(font.sheetNumbers[c], -1) << c;
      EXPECT_EQ(font.advances[c], 0.0f) << c;
      continue;
    }
    EXPECT_GE(font.sheetNumbers[c], 0) << "character " << c;
    EXPECT_LT(font.sheetNumbers[c], font.sheetCount) << "character " << c;
    EXPECT_TRUE(font.charQuads[c].created) << "character " << c;
    EXPECT_GT(font.advances[c], 0.0f) << "character " << c;
    EXPECT_EQ(font.charPlacements[c].advance, font.advances[c]);
  }
  EXPECT_EQ(font.sheetNumbers[31], -1);
  // The space takes room in a string: a quad and an advance (an empty cell of 2 x 2 pixels).
  EXPECT_TRUE(font.charQuads[32].created);
  // The font's scales turn pixels into screen units: two pixels are 0.6 wide and 0.2 high.
  EXPECT_FLOAT_EQ(font.charQuads[32].lastRect[2], 2 * 0.3f);
  EXPECT_FLOAT_EQ(font.charQuads[32].lastRect[3], 2 * 0.1f);
  EXPECT_EQ(font.scaled, 0);
  EXPECT_EQ(font.colourSet, 0);
  // The pixel buffer for building sheets must be gone once the font is made.
  EXPECT_EQ(font.sheetPixels, nullptr);
}

// A cell's rectangle in sheet pixels, from its quad (texture rectangle less the half border).
struct Cell {
  i32 sheet;
  f32 x0, y0, x1, y1;
};

TEST_F(FontCreateTest, CellsOfTheRenderingPassFitTheCountedSheetsWithoutOverlap) {
  EngFont font;
  EngFontEffects effects = UiFontEffects();
  font.SetEffects(&effects);
  ASSERT_TRUE(CreateUiFont(&font));
  // The texture rectangle reaches half a border beyond the cell on each side, so this is added at
  // the low edges and taken off at the high ones. With a border of 4, for example, d is 2 and a
  // umin of 10/512 gives an x0 of 12.
  const f32 d = 0.5f * f32(effects.border);
  std::vector<Cell> cells;
  for (i32 c = 32; c < font.charCount; ++c) {
    if (font.sheetNumbers[c] < 0) continue;
    const f32* t = font.charQuads[c].lastTexRect;  // umin, umax, vmin, vmax
    Cell cell{font.sheetNumbers[c], t[0] * 512 + d, t[2] * 512 + d, t[1] * 512 - d,
              t[3] * 512 - d};
    // Cells keep at least 3 pixels from the left and top edges but may reach the right and bottom
    // ones. The 0.01 absorbs rounding in the way from pixels to texture coordinates and back.
    EXPECT_GE(cell.x0, 3.0f - 0.01f) << c;
    EXPECT_GE(cell.y0, 3.0f - 0.01f) << c;
    EXPECT_LE(cell.x1, 512.01f) << c;
    EXPECT_LE(cell.y1, 512.01f) << c;
    cells.push_back(cell);
  }
  for (size_t i = 0; i < cells.size(); ++i)
    for (size_t j = i + 1; j < cells.size(); ++j) {
      const Cell& a = cells[i];
      const Cell& b = cells[j];
      // Two cells are apart if they lie on different sheets or if one ends before the other starts
      // along x or y. Cells that share an edge pass: an x1 of 40 beside an x0 of 40 is no overlap.
      bool apart = a.sheet != b.sheet || a.x1 <= b.x0 + 0.01f || b.x1 <= a.x0 + 0.01f ||
                   a.y1 <= b.y0 + 0.01f || b.y1 <= a.y0 + 0.01f;
      EXPECT_TRUE(apart) << "cells " << i << " and " << j << " overlap";
    }
  // Every counted sheet holds cells, the last one too.
  std::vector<int> used(size_t(font.sheetCount), 0);
  // Sheets are counted before the cells are rendered, so an empty sheet would mean that the two
  // passes placed the cells differently.
  for (const Cell& c : cells) used[size_t(c.sheet)] = 1;
  for (i32 s = 0; s < font.sheetCount; ++s) EXPECT_EQ(used[size_t(s)], 1) << "sheet " << s;
}

TEST_F(FontCreateTest, SheetsHoldWhiteTexelsOfTheCoverage) {
  EngFont font;
  EngFontEffects effects = UiFontEffects();
  font.SetEffects(&effects);
  ASSERT_TRUE(CreateUiFont(&font));
  i32 covered = 0, soft = 0;
  bool white = true;
  ForEachTexel(font, 4, [&](const u8* texel) {
    // The bytes are blue, green, red, alpha. Colour must be white even where alpha is 0, so that
    // coverage lives in alpha alone and filtering at a glyph's edge blends in no dark texels.
    white = white && texel[0] == 255 && texel[1] == 255 && texel[2] == 255;
    if (texel[3] > 0) ++covered;
    if (texel[3] > 0 && texel[3] < 128) ++soft;
  });
  EXPECT_TRUE(white);
  EXPECT_GT(covered, 10000);
  EXPECT_GT(soft, 1000) << "the shadow and the blur leave soft coverage";
}

TEST_F(FontCreateTest, SixteenBitSheetsHoldWhiteTexelsWithTheCoveragesTopBits) {
  struct Case {
    u32 format;
    u16 colourBits, alphaBits;
  } cases[] = {{FMT_A4R4G4B4, 0x0FFF, 0xF000}, {FMT_A1R5G5B5, 0x7FFF, 0x8000}};
  for (const Case& c : cases) {
    // Makes the recorder hand out textures of this format although the font asks for a 32-bit one.
    // It is set back right after creation so that it affects this font only.
    rec.textureFormat = c.format;
    EngFont font;
    ASSERT_TRUE(CreateUiFont(&font)) << c.format;
    rec.textureFormat = 0;
    i32 notWhite = 0, covered = 0;
    ForEachTexel(font, 2, [&](const u8* p) {
      u16 texel;
      memcpy(&texel, p, 2);
      // All colour bits must be set in each texel. Alpha keeps 4 bits or 1 bit, so in the second
      // format faint coverage is lost and only the stronger part counts as covered.
      notWhite += (texel & c.colourBits) != c.colourBits;
      covered += (texel & c.alphaBits) != 0;
    });
    EXPECT_EQ(notWhite, 0) << c.format;
    EXPECT_GT(covered, 10000) << c.format;
  }
}

TEST_F(FontCreateTest, TwoChannelSheetsDrawTheShadowDark) {
  EngFont font;
  EngFontEffects effects = UiFontEffects();
  font.SetEffects(&effects);
  // The second argument asks for two channels, which lets colour differ from coverage. The shadow
  // is then covered but nearly black, and the glyph is covered and bright; with one channel, every
  // texel is white.
  ASSERT_TRUE(font.Create(kUiFontFile, 1, 144, 64, 32, 127, nullptr, 0, 0.3f, 0.1f, 1.68f, 6.44f,
                          0, 0, 0, 0, 1));
  i32 darkShadow = 0, whiteGlyph = 0;
  ForEachTexel(font, 4, [&](const u8* texel) {
    if (texel[3] > 32 && texel[2] < 16) ++darkShadow;
    if (texel[3] > 200 && texel[2] > 200) ++whiteGlyph;
  });
  EXPECT_GT(darkShadow, 1000);
  EXPECT_GT(whiteGlyph, 1000);
}

TEST_F(FontCreateTest, CellsLargerThanASheetAreRefused) {
  // At size 512 a letter is about a thousand pixels high: no sheet holds it.
  EngFont font;
  // The range ends at 66, the letter B, so the space and the two letters are checked below.
  // Characters that do not fit are dropped one by one, and creation still succeeds.
  ASSERT_TRUE(font.Create(kUiFontFile, 0, 144, 512, 32, 66, nullptr, 0, 0.3f, 0.1f, 0, 0, 0, 0,
                          0, 0, 1));
  EXPECT_EQ(font.sheetNumbers[32], 0) << "the space's empty cell fits";
  for (i32 c = 'A'; c <= 'B'; ++c) {
    EXPECT_EQ(font.sheetNumbers[c], -1);
    EXPECT_FALSE(font.charQuads[c].created);
    EXPECT_EQ(font.advances[c], 0.0f);
  }
  EXPECT_TRUE(log.Contains("( EngFont::AllocSheetPart )    Cell larger than a sheet"));
  EXPECT_TRUE(log.Contains("EngFont::ParseLetter Failed <65 - A>"));
}

TEST_F(FontCreateTest, NeededTableAndMissingCharacters) {
  std::vector<u8> table(128, 0);
  table[u8('a')] = 1;
  EngFontSetLogMissingChars(1);
  EngFont font;
  // The table is said to have 98 entries, for characters 0 to 97, though the vector is longer.
  // Character 98 is therefore not looked up in it and counts as wanted, while 'A' has a zero entry
  // and is left out.
  ASSERT_TRUE(font.Create(kUiFontFile, 0, 144, 16, 0, 98, table.data(), 98, 0.3f, 0.1f, 0, 0, 0,
                          0, 0, 0, 1));
  EXPECT_GE(font.sheetNumbers[u8('a')], 0);
  EXPECT_EQ(font.sheetNumbers[u8('A')], -1) << "not wanted";
  EXPECT_GE(font.sheetNumbers[98], 0) << "beyond the table: wanted";
  EXPECT_FALSE(log.Contains("No char at 1"));  // the table leaves it out
  EngFont all;
  // Without a table every character from 0 to 40 is wanted, so character 1, which the face lacks,
  // is now looked up and logged.
  ASSERT_TRUE(all.Create(kUiFontFile, 0, 144, 16, 0, 40, nullptr, 0, 0.3f, 0.1f, 0, 0, 0, 0, 0,
                         0, 1));
  EXPECT_TRUE(log.Contains("EngFont::ParseLetter - No char at 1"));
  log.Clear();
  EngFontSetLogMissingChars(0);
  // Needed before the same font can be created again. The second creation is identical except for
  // the switch, so the silence is due to the switch alone.
  all.Destroy();
  ASSERT_TRUE(all.Create(kUiFontFile, 0, 144, 16, 0, 40, nullptr, 0, 0.3f, 0.1f, 0, 0, 0, 0, 0,
                         0, 1));
  EXPECT_FALSE(log.Contains("No char at"));
}

TEST_F(FontCreateTest, DestroyGivesEverythingBackAndTheFontCanBeMadeAgain) {
  // The device holds objects of its own, so the font is measured against this count and not
  // against zero.
  const int before = rec.liveObjects;
  EngFont font;
  EngFontEffects effects = UiFontEffects();
  font.SetEffects(&effects);
  ASSERT_TRUE(CreateUiFont(&font));
  EXPECT_GT(rec.liveObjects, before);
  font.Destroy();
  EXPECT_EQ(rec.liveObjects, before);
  EXPECT_EQ(font.created, 0);
  EXPECT_EQ(font.effects.border, 0) << "Destroy resets the effects too";
  // This second creation runs without effects, since Destroy has reset them.
  ASSERT_TRUE(CreateUiFont(&font));
  font.Destroy();
  EXPECT_EQ(rec.liveObjects, before);
}

TEST_F(FontCreateTest, AFailedTextureLeavesNothingBehind) {
  const int before = rec.liveObjects;
  // Far more failures than the font asks for textures, so no sheet can be made. They are cleared
  // afterwards so that none is left for later calls.
  rec.FailNext("CreateTexture", kErrOutOfVideoMemory, 1000);
  EngFont font;
  ASSERT_TRUE(CreateUiFont(&font)) << "characters that fail are dropped; the font is made";
  rec.ClearFailures();
  EXPECT_TRUE(log.Contains("D3DXCreateTexture"));
  EXPECT_EQ(font.sheetNumbers[u8('A')], -1);
  // Must also cope with a font that is marked as created but owns no texture.
  font.Destroy();
  EXPECT_EQ(rec.liveObjects, before);
}

}  // namespace
