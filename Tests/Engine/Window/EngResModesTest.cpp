/*
 * Feeds made-up display modes and multisample levels to the platform layer and checks the mode
 * table the engine builds from them. List installs the modes and runs the listing, which fills
 * g_EngResModes, g_EngResModeCount and g_EngResDesktopMode; the closest-mode search then works on
 * that table, so a test has to call List first. The names of the anti-aliasing levels need no
 * table.
 */
#include <gtest/gtest.h>

#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngResModes.h"
#include "Platform/PlatModes.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {
namespace {

using plat::DisplayMode;

// 2, 4 and 8 samples on 32-bit formats with 2 qualities for 4; 16-bit formats have none;
// the non-maskable kind offers 3 levels everywhere.
int Levels(uint32_t format, int type) {
  if (type == 0) return 1;
  if (type == 1) return 3;
  bool wide = format == plat::kFmtX8R8G8B8 || format == plat::kFmtA8R8G8B8;
  if (!wide) return 0;
  if (type == 4) return 2;
  return type == 2 || type == 8 ? 1 : 0;
}

int ManyLevels(uint32_t, int type) { return type == 0 ? 1 : 5; }

class EngResModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listing refuses to run while this is 0, so it is set before any test calls List.
    g_EngGraphicsType = 1;
    plat::test::SetMultisample(Levels);
  }
  void TearDown() override {
    plat::test::SetModes(nullptr, nullptr);
    plat::test::SetMultisample(nullptr);
  }
  void List(const std::vector<DisplayMode>& modes) {
    // The desktop is the same for each test: 32 bits deep, which is where the 32 bits and five
    // levels checked for the desktop mode come from.
    DisplayMode desktop{1280, 1024, 60, plat::kFmtX8R8G8B8};
    plat::test::SetModes(&modes, &desktop);
    ASSERT_TRUE(EngResModesGetModesAvailable());
  }
  LogCapture log_;
};

TEST_F(EngResModesTest, ModesAreListedOncePerSizeAndDepthInOrder) {
  // Seven modes become five rows. The three 1024x768 entries share size and depth and merge into
  // one, which reports the X8R8G8B8 format although an A8R8G8B8 entry came first; 640x480 stays
  // twice because its depths differ. Rows are ordered by depth, then size.
  List({{1024, 768, 75, plat::kFmtA8R8G8B8},
        {1024, 768, 60, plat::kFmtX8R8G8B8},
        {1024, 768, 85, plat::kFmtX8R8G8B8},
        {640, 480, 60, plat::kFmtR5G6B5},
        {640, 480, 60, plat::kFmtX8R8G8B8},
        {800, 600, 60, plat::kFmtX1R5G5B5},
        {800, 480, 60, plat::kFmtX8R8G8B8}});
  struct Row {
    i32 w, h, bits, format;
  };
  const Row expect[] = {{640, 480, 16, plat::kFmtR5G6B5},
                        {800, 600, 16, plat::kFmtX1R5G5B5},
                        {640, 480, 32, plat::kFmtX8R8G8B8},
                        {800, 480, 32, plat::kFmtX8R8G8B8},
                        {1024, 768, 32, plat::kFmtX8R8G8B8}};
  ASSERT_EQ(g_EngResModeCount, 5);
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_EngResModes[i].width, expect[i].w);
    EXPECT_EQ(g_EngResModes[i].height, expect[i].h);
    EXPECT_EQ(g_EngResModes[i].bitsPerPixel, expect[i].bits);
    EXPECT_EQ(g_EngResModes[i].format, expect[i].format);
  }
  // Levels: off, 2x, 4x twice, 8x; the non-maskable kind only where fewer came before.
  const EngResModeRow& wide = g_EngResModes[4];
  // Qualities count from 0, so the two levels of type 4 appear as {4, 0} and {4, 1}. With five
  // levels found, the three of type 1 are left out.
  std::vector<std::pair<i32, i32>> levels;
  for (i32 i = 0; i < wide.levelCount; i++)
    levels.emplace_back(wide.levels[i].type, wide.levels[i].quality);
  EXPECT_EQ(levels, (std::vector<std::pair<i32, i32>>{{0, 0}, {2, 0}, {4, 0}, {4, 1}, {8, 0}}));
  const EngResModeRow& narrow = g_EngResModes[0];
  EXPECT_EQ(narrow.levelCount, 4);  // off and three non-maskable levels
  EXPECT_EQ(narrow.levels[1].type, 1);
  EXPECT_EQ(g_EngResDesktopMode.bitsPerPixel, 32);
  EXPECT_EQ(g_EngResDesktopMode.levelCount, 5);
}

TEST_F(EngResModesTest, LevelsStopAtTwenty) {
  plat::test::SetMultisample(ManyLevels);
  List({{800, 600, 60, plat::kFmtX8R8G8B8}});
  // Off and four types of five levels would make 21, so the last level of type 5 is dropped.
  EXPECT_EQ(g_EngResModes[0].levelCount, 20);
  EXPECT_EQ(g_EngResModes[0].levels[19].type, 5);  // 1 + 5 levels each of types 2, 3, 4, 5
}

TEST_F(EngResModesTest, TheClosestModePrefersTheDepthThenTheSize) {
  List({{640, 480, 60, plat::kFmtR5G6B5},
        {1024, 768, 60, plat::kFmtR5G6B5},
        {800, 600, 60, plat::kFmtX8R8G8B8},
        {1280, 1024, 60, plat::kFmtX8R8G8B8}});
  struct Case {
    i32 w, h, bits;
    i32 ew, eh, ebits;
  };
  // Depth outranks size: for 100x100 at 32 bits, 640x480 is nearer (540 + 380 = 920 against 700 +
  // 500 = 1200) but has 16 bits, so 800x600 wins.
  const Case cases[] = {
      {1000, 700, 32, 800, 600, 32},  // 300 off against 604: width plus height
      {1000, 700, 16, 1024, 768, 16},
      {1280, 1024, 24, 1280, 1024, 32},  // 24 is as far from 16 as 32; 32 is nearer in size
      {100, 100, 32, 800, 600, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    i32 w = c.w, h = c.h, bits = c.bits, refresh = 60;
    ASSERT_TRUE(EngResModesGetClosestFullScreenModeToMode(&w, &h, &bits, &refresh));
    EXPECT_EQ(std::vector<i32>({w, h, bits, refresh}), std::vector<i32>({c.ew, c.eh, c.ebits, 0}));
  }
  i32 w = 1, h = 1;
  EXPECT_FALSE(EngResModesGetClosestFullScreenModeToMode_DX9(&w, &h, nullptr));
  EXPECT_TRUE(log_.Contains("Invalid Parameters"));
  i32 bits = 0, refresh = 5;
  // Null is accepted for values the caller does not want, unlike the null depth refused above;
  // refresh starts at 5 to show that 0 is really written.
  ASSERT_TRUE(EngResModesGetWindowedModeDetails(nullptr, nullptr, &bits, &refresh));
  EXPECT_EQ(bits, 32);
  EXPECT_EQ(refresh, 0);
}

TEST_F(EngResModesTest, AntiAliasingLevelsHaveNames) {
  struct Case {
    i32 level[2];
    const char* text;
  };
  // Each pair is type, then quality counted from 0, so {4, 2} reads "4x4 Level 3"; quality 0 adds
  // no suffix to the sized types. Types outside 0 to 16 give "?".
  const Case cases[] = {{{0, 0}, "Off"}, {{1, 0}, "Level 1"},     {{1, 2}, "Level 3"},
                        {{4, 0}, "4x4"}, {{4, 2}, "4x4 Level 3"}, {{16, 0}, "16x16"},
                        {{17, 0}, "?"},  {{-1, 0}, "?"}};
  for (const Case& c : cases) EXPECT_STREQ(EngResModesGetAntiAliasingText_DX9(c.level), c.text);
  EXPECT_STREQ(EngResModesGetAntiAliasingText_DX9(nullptr), "(error)");
}

}  // namespace
}  // namespace tess::test
