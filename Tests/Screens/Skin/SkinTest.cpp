/*
 * Checks the skin's textures, texture buttons and layout metrics against tables of expected
 * values. The image tests run in a temporary current folder, because the skin opens its files by
 * relative path, and each picks which images exist before it runs the set-up on a toolkit of its
 * own. Complete images must register without a log line, while a missing one makes the set-up
 * report failure and still define the remaining entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinTextures.h"
#include "Screens/Skin/TessaronMWinSkin.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;

// The skin's images registered from a data folder of the test's own (only their names count
// here: the toolkit loads them with its graphics objects).
class Skin : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    std::filesystem::create_directory(dir_.file("Data"));
    std::filesystem::current_path(dir_.path());
  }
  // The working directory belongs to the whole process, so leaving it changed would break relative
  // paths in the tests that follow.
  void TearDown() override { std::filesystem::current_path(saved_); }
  // Leaving out one of the two files gives the missing-image case: 0101.dat is the image with the
  // buttons, 0100.dat the one with the title graphics.
  void WriteImages(bool buttons, bool title) {
    if (buttons) tess::test::WriteFile(dir_.file("Data/0101.dat"), "x");
    if (title) tess::test::WriteFile(dir_.file("Data/0100.dat"), "x");
  }
  tess::test::TempDir dir_;
  std::string saved_;
};

TEST_F(Skin, NamedAndStandardTextureButtons) {
  WriteImages(true, true);
  MWin mw;
  LogCapture log;
  ASSERT_TRUE(TessaronMWinSetupTexturesAndTexButs(&mw));
  EXPECT_TRUE(log.Lines().empty());
  MWinTextures* t = mw.GetTextures();
  // Reading a row: "Main" has four looks, its normal one spans u 0.501 to 0.999 and v 0.005 to
  // 0.124, and across it has 2 slices with a border of 0.09 in the texture and 6 in pixels. Rows
  // with 0 slices have no borders either.
  const struct {
    const char* id;
    i32 looks;
    f32 u0, v0, u1, v1;  // the normal look
    i32 slicesX;
    f32 uvX, pixelX;
    i32 slicesY;
    f32 uvY, pixelY;
  } rows[] = {
      {"Back1", 1, 0.001f, 0.001f, 0.499f, 0.499f, 2, 0.19f, 10, 2, 0.19f, 10},
      {"Back2", 1, 0.033f, 0.035f, 0.468f, 0.468f, 2, 0.1f, 6, 2, 0.11f, 6},
      {"Back3", 1, 0, 0.503f, 0.498f, 0.624f, 2, 0.15f, 7, 2, 0.15f, 3},
      {"Bg", 1, 0, 0, 1, 0.499f, 0, 0, 0, 0, 0, 0},
      {"QvLogo", 1, 0, 0.505f, 1, 0.995f, 0, 0, 0, 0, 0, 0},
      {"Main", 4, 0.501f, 0.005f, 0.999f, 0.124f, 2, 0.09f, 6, 2, 0.25f, 5},
      {"Panel", 4, 0.503f, 0.503f, 0.996f, 0.624f, 2, 0.09f, 5, 2, 0.31f, 7},
      {"TitleBack", 1, 0.033f, 0.022f, 0.47f, 0.447f, 2, 0.13f, 7, 2, 0.11f, 4},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    MWinTexBut* tb = t->GetTexBut(t->GetTexButNumFromID(r.id));
    ASSERT_NE(tb, nullptr);
    // Exact comparison of floats is meant here: the values are expected to be stored as given, not
    // computed, so there is no rounding to allow for.
    EXPECT_EQ(tb->states[0].u0, r.u0);
    EXPECT_EQ(tb->states[0].v0, r.v0);
    EXPECT_EQ(tb->states[0].u1, r.u1);
    EXPECT_EQ(tb->states[0].v1, r.v1);
    // The looks after the normal one must have a texture in a four-look row and none, a negative
    // number, in a one-look row.
    for (i32 s = 1; s < MWIN_TEXBUT_STATES; ++s)
      EXPECT_EQ(tb->states[s].texture >= 0, r.looks == 4);
    EXPECT_EQ(tb->slicesX, r.slicesX);
    EXPECT_EQ(tb->uvBorderX, r.uvX);
    EXPECT_EQ(tb->pixelBorderX, r.pixelX);
    EXPECT_EQ(tb->slicesY, r.slicesY);
    EXPECT_EQ(tb->uvBorderY, r.uvY);
    EXPECT_EQ(tb->pixelBorderY, r.pixelY);
  }
  MWinTexBut* panelPressed = t->GetTexBut(t->GetTexButNumFromID("Panel"));
  // The last look starts 0.375 below the normal look's 0.503, which is three steps of 0.125, so a
  // wrong distance between the looks would show here.
  EXPECT_EQ(panelPressed->states[3].v0, 0.878f);
  const struct {
    i32 slot;
    const char* id;
  } standard[] = {{7, "StdUpArrow"},        {8, "StdDownArrow"},     {9, "StdScrollButton"},
                  {11, "StdVScrollButton"}, {12, "StdVScrollBack"},  {13, "StdListOpenMain"},
                  {14, "StdListOpenTop"},   {15, "StdListOpenBot"},  {16, "StdListOpenSel"},
                  {17, "StdCheckButton"},   {18, "StdUnCheckButton"}};
  for (const auto& s : standard) {
    ASSERT_NE(t->GetStandardTexButID(s.slot), nullptr) << s.id;
    EXPECT_STREQ(t->GetStandardTexButID(s.slot)->id, s.id);
  }
  // With the eleven slots above, these thirteen cover 0 to 23, so an entry put into a wrong slot
  // is noticed; -1 means that the slot has no texture button.
  for (i32 slot : {0, 1, 2, 3, 4, 5, 6, 10, 19, 20, 21, 22, 23})
    EXPECT_EQ(t->GetStandardTexButNum(slot), -1) << slot;
  EXPECT_EQ(t->GetTexBut(t->GetStandardTexButNum(11))->pixelBorderY, 5);
  // A second set-up redefines the standard slots; the named buttons are refused as existing.
  log.Clear();
  // One refused name is enough for the whole call to return false, although the standard slots
  // were defined again without complaint.
  EXPECT_FALSE(TessaronMWinSetupTexturesAndTexButs(&mw));
  EXPECT_TRUE(log.Contains("Could not load texbut <QvLogo>"));
  EXPECT_FALSE(log.Contains("Could not load standard texbut"));
}

TEST_F(Skin, MissingImageIsLoggedAndTheRestDefined) {
  WriteImages(false, true);
  MWin mw;
  LogCapture log;
  EXPECT_FALSE(TessaronMWinSetupTexturesAndTexButs(&mw));
  EXPECT_TRUE(log.Contains(
      "( TessaronMWinSetupTexturesAndTexButs() )    Could not load texture <Data/0101.dat>"));
  EXPECT_TRUE(log.Contains("Texture <Buttons.tga> does not exist"));
  MWinTextures* t = mw.GetTextures();
  MWinTexBut* main = t->GetTexBut(t->GetTexButNumFromID("Main"));
  ASSERT_NE(main, nullptr);
  // A button whose image is missing still exists and can be found by its id; only its texture
  // stays at -1. "Bg" comes from the image that is present and so has a texture.
  EXPECT_EQ(main->states[0].texture, -1);
  EXPECT_GE(t->GetTexBut(t->GetTexButNumFromID("Bg"))->states[0].texture, 0);
  EXPECT_NE(t->GetStandardTexButID(7), nullptr);
}

TEST(SkinMetrics, LayoutZeroAndTheFlags) {
  MWin mw;
  EXPECT_FALSE(TessaronMWinSetupLayoutMetrics(nullptr));
  ASSERT_TRUE(TessaronMWinSetupLayoutMetrics(&mw));
  const MWinLayoutMetrics& m = mw.Settings().metrics[0];
  // Entries 4 to 26 without a gap, so a value that slips into the neighbouring entry is caught
  // unless both are equal, as 9 and 10 are.
  const struct {
    i32 entry;
    f32 value;
  } rows[] = {{4, 0},      {5, 0},   {6, 3},   {7, 0},      {8, 7.1f},   {9, 12},
              {10, 12},    {11, 3},  {12, 14}, {13, 27.1f}, {14, 12.3f}, {15, 24.8f},
              {16, 13.7f}, {17, 17}, {18, 3},  {19, 3},     {20, 12},    {21, 15.6f},
              {22, 3},     {23, 12}, {24, 12}, {25, 3},     {26, 3}};
  for (const auto& r : rows) EXPECT_EQ(m.Get(r.entry), r.value) << r.entry;
  EXPECT_EQ(mw.Settings().fitTextToWidth, 1);
  EXPECT_EQ(mw.Settings().choiceHoverMode, 0);
}
}  // namespace
