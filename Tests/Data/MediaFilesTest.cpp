// The media files the build makes: every file the program opens is there, decodes, and has
// the size and layout the program's code expects of it; the tile sheet shows the tile table.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngLanguages.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronPlacement.h"
#include "Screens/Skin/TessaronMWinSkinAtlas.h"
#include "Tests/Data/MediaFiles.h"
#include "Tests/Support/TestSupport.h"
#include "Tools/Media/MediaScene.h"

namespace tess::test {
namespace {

std::string Numbered(int n) {
  char name[16];
  snprintf(name, sizeof name, "%04d.dat", n);
  return DataPath(name);
}

// A picture's expected shape: an exact size, or a width : height ratio, and a column count the
// width must divide into.
struct PictureCase {
  int number;
  int width, height;   // exact, 0 for any
  int ratioW, ratioH;  // 0 for any
  int columns;         // 1 for any
};

// clang-format off
constexpr PictureCase kPictures[] = {
    {100, 0, 0, 0, 0, 1},       {101, 0, 0, 0, 0, 1},
    {1000, 0, 0, 0, 0, 1},      {1001, 0, 0, 0, 0, 1},      {1002, 0, 0, 0, 0, 1},
    {1003, 0, 0, 1, 1, 1},      {1004, 0, 0, 0, 0, 1},      {1005, 0, 0, 1, 1, 1},
    {1007, 0, 0, 8, 6, 8},      // 8 x 6 square tiles
    {1008, 0, 0, 1, 1, 1},
    {1009, 128, 64, 0, 0, 2},   // two 64 x 64 stones side by side
    {1010, 0, 0, 270, 90, 1},   // placed at 270 x 90
    {1011, 0, 0, 110, 32, 1},   // the tutorial's continue button, 110 x 32
    {1012, 0, 0, 1, 1, 1},
    {1020, 0, 0, 300, 90, 1},   // the title picture, shown 300 x 90
    {1030, 0, 0, 14, 20, 1},    // drawn 14 x 20
    {1050, 0, 0, 1, 1, 4},      // quarters of a square atlas
    {1051, 0, 0, 1, 1, 16},     // 16 x 16 square cells
    {1200, 0, 0, 1, 1, 1},      {1201, 0, 0, 1, 1, 1},      {1202, 0, 0, 1, 1, 1},
    {1203, 0, 0, 1, 1, 1},      {1204, 0, 0, 1, 1, 1},      {1330, 0, 0, 0, 0, 1},
};
// clang-format on

TEST(MediaFiles, EveryPictureDecodesAtItsLayout) {
  std::vector<PictureCase> cases(std::begin(kPictures), std::end(kPictures));
  for (int n = 1300; n <= 1327; n++) cases.push_back({n, 0, 0, 0, 0, 1});  // 14 ads, 2 pictures
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.number);
    Picture p;
    ASSERT_TRUE(ReadPicture(Numbered(c.number), p));
    EXPECT_GT(p.width, 0);
    EXPECT_GT(p.height, 0);
    if (c.width) {
      EXPECT_EQ(p.width, c.width);
    }
    if (c.height) {
      EXPECT_EQ(p.height, c.height);
    }
    if (c.ratioW) {
      EXPECT_EQ(p.width * c.ratioH, p.height * c.ratioW);
    }
    EXPECT_EQ(p.width % c.columns, 0);
  }
  Picture quarter0, quarter;
  ASSERT_TRUE(ReadPicture(Numbered(1200), quarter0));
  for (int n = 1201; n <= 1203; n++) {
    ASSERT_TRUE(ReadPicture(Numbered(n), quarter));
    EXPECT_EQ(quarter.width, quarter0.width) << n;  // four equal quarters of one picture
  }
}

constexpr int kSounds[] = {1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 1080,
                           1081, 1082, 1083, 1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097};

TEST(MediaFiles, EverySoundIsShortPcmThatStartsAndEndsInSilence) {
  for (int n : kSounds) {
    SCOPED_TRACE(n);
    Sound s;
    ASSERT_TRUE(ReadSound(Numbered(n), s));
    EXPECT_EQ(s.formatTag, 1);  // PCM, the only format the sound loader takes
    EXPECT_EQ(s.fmtSize, 18u);  // the loader reads 18 bytes of format
    EXPECT_EQ(s.bitsPerSample, 16);
    EXPECT_EQ(s.channels, 1);
    EXPECT_EQ(s.rate, 22050u);  // x 2.72, the highest ratio, stays under 100 kHz
    double seconds = static_cast<double>(s.samples.size()) / s.rate;
    EXPECT_GT(seconds, 0.02);
    EXPECT_LT(seconds, 2.5);
    int peak = 0;
    for (int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 3000);                        // audible
    EXPECT_LT(peak, 32000);                       // not clipped
    EXPECT_LT(std::abs(s.samples.front()), 200);  // no click at the start
    EXPECT_LT(std::abs(s.samples.back()), 200);   // nor at the end
  }
}

TEST(MediaFiles, RulesDocumentIsAPdf) {
  std::string pdf = ReadFile(DataPath("1040.pdf"));
  ASSERT_GT(pdf.size(), 2000u);
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF", pdf.size() - 16), std::string::npos);
}

TEST(MediaFiles, UiFontLoadsWithFreeType) {
  std::string font = DataPath("0102.dat");
  if (!EngFileExists(font.c_str()))
    GTEST_SKIP() << "the UI font is copied by the fonts' build step";
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, font.c_str(), 0, &face), 0);
  EXPECT_STREQ(face->family_name, "DejaVu Sans");
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

TEST(MediaFiles, LanguageFileHoldsEveryTokenTheProgramAsksFor) {
  ASSERT_TRUE(EngLanguagesInit(DataPath("Languages").c_str(), "English"));
  const char* tokens[] = {"Popup_OK",
                          "Popup_Cancel",
                          "Popup_Yes",
                          "Popup_No",
                          "Common_ButtonGoBack",
                          "Common_ButtonContinue",
                          "Common_NoYesList",
                          "Users_New",
                          "Users_Load",
                          "Users_Exit",
                          "Users_ContinuePlayer",
                          "UserLoad_Delete",
                          "UserLoad_Load",
                          "UserLoad_Confirm",
                          "UserNew_NameText",
                          "UserNew_CountryText",
                          "UserNew_Continue",
                          "UserNew_EnterAPlayerName",
                          "UserNew_InvalidPlayerName",
                          "UserNew_ThatPlayerAlreadyExists",
                          "UserNew_PleaseEnterAPlayerName",
                          "UserNew_PleaseSelectACountryMessage",
                          "Country_Title",
                          "Country_Note",
                          "Country_PleaseSelectACountryFirst",
                          "Startup_Antialiasing",
                          "Startup_AntialiasingMessage",
                          "Startup_CursorType",
                          "Startup_CursorTypeMessage",
                          "Startup_MouseSync",
                          "Startup_MouseSyncMessage",
                          "Various_ExitProgramAndGoOnline",
                          "Various_GoOnline",
                          "Updater_CheckingForUpdates",
                          "Updater_CheckFailed",
                          "Updater_NoNewVersionExists"};
  for (const char* t : tokens) EXPECT_TRUE(EngLanguagesDoesFirstStringExist(t)) << t;
  EXPECT_TRUE(EngLanguagesDoesStringExist("Common_NoYesList", 1));  // a two-entry choice
  EngLanguagesReleaseAll();
}

// The tile sheet's marks, told apart by the colour under fixed points of each corner's quarter.
struct Ink {
  const char* name;
  int r, g, b;
};
constexpr Ink kFace = {"face", 184, 161, 122};
constexpr Ink kInks[] = {kFace,
                         {"black", 26, 23, 23},
                         {"white", 247, 242, 230},
                         {"one dot", 0, 115, 178},
                         {"two dots", 214, 94, 0},
                         {"cross", 0, 158, 115}};

int NearestInk(const uint8_t* px) {
  int best = -1;
  double bestD = 1e9;
  for (int i = 0; i < 6; i++) {
    double d = std::hypot(px[0] - kInks[i].r, px[1] - kInks[i].g, px[2] - kInks[i].b);
    if (d < bestD) bestD = d, best = i;
  }
  return bestD < 100 ? best : -1;
}

// The part type a corner shows, or -1 when it shows nothing recognisable.
int CornerType(const Picture& sheet, int tile, int corner) {
  int cell = sheet.width / 8;
  double qx = (tile % 8 + (corner % 2 ? 0.75 : 0.25)) * cell;
  double qy = (tile / 8 + (corner / 2 ? 0.75 : 0.25)) * cell;
  auto ink = [&](double dx, double dy) {
    return NearestInk(sheet.At(static_cast<int>(qx + dx * cell), static_cast<int>(qy + dy * cell)));
  };
  int centre = ink(0, 0);
  if (centre == 1) return PART_BLACK;
  if (centre == 2) return PART_WHITE;
  if (centre == 3) return PART_TAKE_ONE;
  if (centre == 5) return PART_EXTRA_MOVE;
  if (centre != 0) return -1;
  int a = ink(-0.09, -0.09), b = ink(0.09, 0.09);  // where the two dots lie
  if (a == 4 && b == 4) return PART_TAKE_TWO;
  if (a == 0 && b == 0) return PART_BLANK;
  return -1;
}

TEST(MediaFiles, TileSheetShowsEveryCornerOfTheTileTable) {
  Picture sheet;
  ASSERT_TRUE(ReadPicture(Numbered(1007), sheet));
  ASSERT_EQ(sheet.width * 6, sheet.height * 8);
  for (int t = 0; t < kNumPieces; t++) {
    for (int c = 0; c < 4; c++) {
      EXPECT_EQ(CornerType(sheet, t, c), PieceDef[t][1 + c]) << "tile " << t << " corner " << c;
    }
    if (PieceDef[t][0] != 0) {
      // A big tile's own catalyst sits in its middle: a dot (bigKind 1, 3) or a cross (2, 4).
      int cell = sheet.width / 8;
      int mark = NearestInk(sheet.At((t % 8) * cell + cell / 2, (t / 8) * cell + cell / 2));
      EXPECT_EQ(mark, PieceDef[t][0] % 2 ? 3 : 5) << "big tile " << t;
    }
  }
}

TEST(MediaFiles, StonesAreTwoDifferentSquares) {
  Picture stones;
  ASSERT_TRUE(ReadPicture(Numbered(1009), stones));
  ASSERT_EQ(stones.width, 128);
  // Each stone fills the middle of its own square and leaves its corners clear.
  for (int player = 0; player < 2; player++) {
    EXPECT_GT(stones.At(player * 64 + 20, 32)[3], 200) << player;
    EXPECT_LT(stones.At(player * 64 + 1, 1)[3], 40) << player;
  }
  const uint8_t* a = stones.At(18, 32);
  const uint8_t* b = stones.At(64 + 18, 32);
  EXPECT_GT(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 120.0);  // told apart by colour
}

// A picture region (u0, v0, u1, v1) as the panels' tables give it, and the least alpha of its
// middle; kClear: a frame whose middle is left clear for what shows through.
constexpr int kClear = -1;
struct Region {
  int number;
  double u0, v0, u1, v1;
  int middleAlpha;
};

constexpr Region kRegions[] = {
    // Lobby panel: status bar, button, button under the mouse, boxes.
    {1050, 0, 0, 0.5, 0.25, 200},
    {1050, 0, 0.25, 0.5, 0.5, 200},
    {1050, 0, 0.5, 0.5, 0.75, 200},
    {1050, 0.5, 0, 1, 0.5, 200},
    // Advertisement panel: the strip (drawn over the pictures: a rim), the left frame, the
    // picture frame (a rim with a clear middle).
    {1330, 0, 0, 1, 0.124, kClear},
    {1330, 0.087, 0.15, 0.415, 0.48, 200},
    {1330, 0.7815, 0.156, 0.968, 0.279, kClear},
};

// The looks of the UI skin's atlas table whose middle is drawn, with its least alpha: the
// list's selection is see-through, the rest solid. The logo (letters on a clear ground), the
// list's thin top and bottom rims are not.
std::vector<Region> SkinRegions() {
  std::vector<Region> out;
  auto add = [&](const std::string& id, const char* image, const SkinLook& l) {
    if (id == "QvLogo" || id == "StdListOpenTop" || id == "StdListOpenBot") return;
    out.push_back({SkinImageNumber(image), l.u0, l.v0, l.u1, l.v1,
                   id == "StdListOpenSel" ? 80 : 200});
  };
  for (const SkinNamedTexBut& n : kSkinNamed)
    for (int i = 0; i < n.looks; i++)
      add(n.id, n.image, n.look[i]);
  for (const SkinStandardTexBut& s : kSkinStandard) add(s.id, kSkinStandardImage, s.look);
  return out;
}

TEST(MediaFiles, SkinAtlasesHaveEveryRegionWhereTheTablesPlaceIt) {
  std::vector<Region> regions = SkinRegions();
  regions.insert(regions.end(), std::begin(kRegions), std::end(kRegions));
  for (const Region& r : regions) {
    SCOPED_TRACE(testing::Message() << r.number << " (" << r.u0 << ", " << r.v0 << ")");
    Picture p;
    ASSERT_TRUE(ReadPicture(Numbered(r.number), p));
    auto alpha = [&](double u, double v) {
      return p.At(static_cast<int>(u * (p.width - 1)), static_cast<int>(v * (p.height - 1)))[3];
    };
    double um = (r.u0 + r.u1) / 2, vm = (r.v0 + r.v1) / 2;
    if (r.middleAlpha != kClear) {
      EXPECT_GT(alpha(um, vm), r.middleAlpha);
    } else {
      EXPECT_LT(alpha(um, vm), 10);
      EXPECT_GT(alpha(r.u0 + 0.005, vm), 200);  // its rim
    }
  }
}

TEST(MediaFiles, FlagAtlasFollowsTheCountryTable) {
  Picture atlas;
  ASSERT_TRUE(ReadPicture(Numbered(1051), atlas));
  ASSERT_EQ(atlas.width, atlas.height);
  int cell = atlas.width / 16;
  auto px = [&](int index, double fx, double fy) {
    return atlas.At(static_cast<int>((index % 16 + fx) * cell),
                    static_cast<int>((index / 16 + fy) * cell));
  };
  auto near = [](const uint8_t* p, int r, int g, int b) {
    return std::hypot(p[0] - r, p[1] - g, p[2] - b) < 90 && p[3] > 200;
  };
  EXPECT_TRUE(near(px(97, 0.5, 0.5), 188, 0, 45));       // Japan: a red disc
  EXPECT_TRUE(near(px(97, 0.12, 0.12), 255, 255, 255));  // on white
  EXPECT_TRUE(near(px(190, 0.5, 0.5), 255, 255, 255));   // Switzerland: a white cross
  EXPECT_TRUE(near(px(190, 0.12, 0.12), 218, 41, 28));   // on red
  EXPECT_TRUE(near(px(173, 0.5, 0.5), 255, 255, 255));   // Scotland: a white saltire
  EXPECT_TRUE(near(px(173, 0.5, 0.12), 0, 94, 184));     // on blue
  EXPECT_GT(px(221, 0.5, 0.5)[3], 200);                  // the last country, column 13, row 13
  for (int empty = 222; empty < 256; empty++) EXPECT_EQ(px(empty, 0.5, 0.5)[3], 0) << empty;
}

// The game the preview and splash show could be played: laid in order of the distance from the
// start tile, every tile passes the rules' placement test where it lies.
TEST(MediaFiles, PicturedGameFollowsThePlacementRule) {
  PiecesInitVars();
  TessaronResetBoard(false);
  std::vector<MediaPlaced> order(std::begin(kMediaBoard), std::end(kMediaBoard));
  std::stable_sort(order.begin(), order.end(), [](const MediaPlaced& a, const MediaPlaced& b) {
    return std::abs(a.col) + std::abs(a.row) < std::abs(b.col) + std::abs(b.row);
  });
  for (const MediaPlaced& p : order) {
    i32 x = kStartCell + p.col, y = kStartCell - p.row;  // the board's y grows upwards
    PiecesSetPieceRotation(p.tile, static_cast<i8>(p.rotation), 0.0f);
    if (p.tile != kStartPiece) {
      EXPECT_TRUE(TessaronIsPlacementAllowed(p.tile, x, y)) << "tile " << p.tile;
    }
    gvars.grid[x][y] = static_cast<i8>(p.tile);
  }
  EXPECT_EQ(order.front().tile, kStartPiece);
}

}  // namespace
}  // namespace tess::test
