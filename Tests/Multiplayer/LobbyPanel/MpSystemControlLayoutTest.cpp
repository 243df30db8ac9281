#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/EngFrameTiming.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"
#include "Tests/Support/OnFakeClock.h"
#include "Tests/Support/PanelSettings.h"
#include "Tests/Support/TestSupport.h"

namespace {
using tess::test::LogCapture;
using tess::test::OnFakeClock;
using tess::test::PanelSettings;

// Where the pieces lie without a font: the bar's width with and without the count, the icon,
// the boxes' default widths, the menu rows stacking upwards, and the scale.
TEST(MpSystemControlLayout, PiecesWithoutAFont) {
  const struct {
    u8 showCount;
    f32 scale;
    const char* line2;
    f32 barX, iconX, requestW, requestH, messageW, messageH, menuW, row2Y;
  } cases[] = {
      // bar 20 + 13 + 22 + 5 = 60 wide; request 30 + 35; message 50 + 15; menu 80 + 15
      {1, 1, "", 580, 613, 65, 100, 65, 30, 95, 381},
      {1, 1, "second", 580, 613, 65, 100, 65, 50, 95, 381},
      // without the count: 10 + 22 + 5 = 37, the icon centred
      {0, 1, "", 603, 610.5f, 65, 100, 65, 30, 95, 381},
      // scale 2: the count's width, boxes and rows grow; the bar's height does not
      {1, 2, "", 560, 613, 95, 200, 115, 60, 175, 306},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale * 10 + c.showCount);
    MpSystemControlSettings s = PanelSettings();
    s.showCount = c.showCount;
    s.scaleX = s.scaleY = c.scale;
    MpscLayout l;
    MpscComputeLayout(s, "first", c.line2, &l);
    EXPECT_FLOAT_EQ(l.bar.x, c.barX);
    EXPECT_FLOAT_EQ(l.bar.y, 456);
    EXPECT_FLOAT_EQ(l.bar.w + l.bar.x, 640);
    EXPECT_FLOAT_EQ(l.icon.x, c.iconX);
    EXPECT_FLOAT_EQ(l.icon.y, 460);
    EXPECT_FLOAT_EQ(l.request.w, c.requestW);
    EXPECT_FLOAT_EQ(l.request.h, c.requestH);
    EXPECT_FLOAT_EQ(l.request.y + l.request.h, 456);
    EXPECT_FLOAT_EQ(l.message.w, c.messageW);
    EXPECT_FLOAT_EQ(l.message.h, c.messageH);
    EXPECT_FLOAT_EQ(l.message.x, 640 - c.messageW);
    EXPECT_FLOAT_EQ(l.menuRows[0].w, c.menuW);
    EXPECT_FLOAT_EQ(l.menuRows[2].y, c.row2Y);
    // Accept and Reject lie either side of the box's centre, Cancel on it.
    EXPECT_FLOAT_EQ(l.accept.x + l.accept.w + 5, l.requestCentreX);
    EXPECT_FLOAT_EQ(l.reject.x - 5, l.requestCentreX);
    EXPECT_FLOAT_EQ(l.cancel.x + l.cancel.w / 2, l.requestCentreX);
  }
}

// The lines' rows above the bar, their strips as wide as their names, flags and icons.
TEST(MpSystemControlLayout, LineRows) {
  MpscLayout l;
  MpscComputeLayout(PanelSettings(), "", "", &l);
  EXPECT_FLOAT_EQ(MpscLineRow(l, 0).y, 431);
  EXPECT_FLOAT_EQ(MpscLineRow(l, 9).y, 206);
  const MpscRect strip = MpscLineStrip(l, 1, 100);
  EXPECT_FLOAT_EQ(strip.x, 465);
  EXPECT_FLOAT_EQ(strip.w, 175);
  EXPECT_FLOAT_EQ(strip.y, 406);
  const MpscRect flag = MpscLineFlag(l, 0);
  EXPECT_FLOAT_EQ(flag.x, 607);
  EXPECT_FLOAT_EQ(flag.y, 432.5f);
  EXPECT_FLOAT_EQ(flag.h, 23);
  EXPECT_FLOAT_EQ(MpscLinePlatform(l, 0).x, 580);
}

// Names, counts and the message split.
TEST(MpSystemControlLayout, Texts) {
  const struct {
    const char* name;
    const char* shown;
  } names[] = {
      {"Ada", "Ada"},
      {"NineteenCharacters", "NineteenCharacters"},
      {"TwentyCharactersLong", "TwentyCharacters..."},
      {"TwentyFiveCharactersLong!", "TwentyFiveCharac..."},
  };
  for (const auto& n : names) {
    char out[MPSC_LINE_NAME_SIZE];
    MpscLineName(n.name, out);
    EXPECT_STREQ(out, n.shown) << n.name;
  }
  const struct {
    bool show;
    i32 players;
    const char* text;
  } counts[] = {{true, 0, "0"}, {true, 99, "99"}, {true, 150, "99"}, {false, 5, ""}};
  for (const auto& c : counts) {
    char out[8];
    MpscCountText(c.show, c.players, out);
    EXPECT_STREQ(out, c.text);
  }
  const struct {
    const char* line1;
    const char* line2;
    const char* out1;
    const char* out2;
  } splits[] = {
      // 45 characters: split at the first space from the 16th character on
      {"The connection was cancelled by the servers!!", nullptr, "The connection was",
       "cancelled by the servers!!"},
      // 30 characters stay on one line
      {"Player is busy doing another c", nullptr, "Player is busy doing another c", ""},
      // no space to split at: cut to 30
      {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr, "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", ""},
      // a space only as the last character does not split
      {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa ", nullptr, "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", ""},
      // with a second line nothing is split; each is cut to 30
      {"Connection Failed", "Host did not join to all, after sixteen seconds",
       "Connection Failed", "Host did not join to all, afte"},
      // an empty second line counts as none
      {"Player did not respond to your request.", "", "Player did not respond",
       "to your request."},
  };
  for (const auto& s : splits) {
    SCOPED_TRACE(s.line1);
    char out1[MPSC_MESSAGE_SIZE], out2[MPSC_MESSAGE_SIZE];
    MpscSplitMessage(s.line1, s.line2, out1, out2);
    EXPECT_STREQ(out1, s.out1);
    EXPECT_STREQ(out2, s.out2);
  }
}
}  // namespace

namespace {
class PanelAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    mpsystem_control_test::Reset();
    ASSERT_TRUE(MpSystemControlSetup(&settings));
    g_EngFrameTime = 0.25f;
  }
  void TearDown() override {
    g_EngFrameTime = 0;
    mpsystem_control_test::Reset();
  }
  void Frames(i32 n) {
    for (i32 i = 0; i < n; ++i) {
      MpSystemControlAnimate();
      MpSystemControlFadePanel();
    }
  }
  MpSystemControlSettings settings = PanelSettings();
  OnFakeClock clock;
};

// Shown, the panel holds 5 s, fades out over 2 s, and comes back when the mouse is on the bar.
TEST_F(PanelAnimation, PanelFadesWhenIdle) {
  MpscState& m = Mpsc();
  Frames(1);
  EXPECT_FLOAT_EQ(m.fadeAlpha, 1);
  EXPECT_EQ(m.fadeDirection, 0);
  clock.Advance(5.0);
  Frames(1);
  EXPECT_FLOAT_EQ(m.fadeAlpha, 1);
  clock.Advance(0.01);
  Frames(1);
  EXPECT_EQ(m.fadeDirection, -1);
  Frames(4);
  EXPECT_FLOAT_EQ(m.fadeAlpha, 0.5f);
  Frames(4);
  EXPECT_FLOAT_EQ(m.fadeAlpha, 0);
  EXPECT_EQ(m.fadeDirection, 0);
  m.mouseX = 620;
  m.mouseY = 470;
  Frames(2);
  EXPECT_FLOAT_EQ(m.fadeAlpha, 0.5f);
  Frames(2);
  EXPECT_FLOAT_EQ(m.fadeAlpha, 1);
}

TEST_F(PanelAnimation, WithTheFadeOffThePanelNeverFades) {
  settings.fade = 0;
  Frames(1);
  clock.Advance(60);
  Frames(40);
  EXPECT_FLOAT_EQ(Mpsc().fadeAlpha, 1);
}

// Eleven joins leave the ten newest; each line fades in over 1 s, the oldest holds 3 s and
// fades out over 1 s, and the next one holds 1 s more once it is the oldest.
TEST_F(PanelAnimation, LinesComeAndGoOneAfterAnother) {
  MpscState& m = Mpsc();
  LogCapture log;
  for (i32 i = 1; i <= 11; ++i)
    MpSystemControlAddListText(("Player" + std::to_string(i)).c_str(), i, 'W', i % 2);
  EXPECT_TRUE(log.Contains("Not setup ok"));
  ASSERT_EQ(m.lineCount, 10);
  EXPECT_STREQ(m.lines[0].name, "Player2");
  EXPECT_STREQ(m.lines[9].name, "Player11");
  EXPECT_FLOAT_EQ(m.lines[0].width, 100);
  Frames(4);
  EXPECT_EQ(m.lines[0].phase, 1);
  EXPECT_EQ(m.lines[5].phase, 1);
  clock.Advance(3.0);
  Frames(1);
  EXPECT_EQ(m.lines[0].phase, 1);
  clock.Advance(0.01);
  Frames(1);
  EXPECT_EQ(m.lines[0].phase, 2);
  EXPECT_EQ(m.lines[1].phase, 1);
  Frames(3);
  ASSERT_EQ(m.lineCount, 9);
  EXPECT_STREQ(m.lines[0].name, "Player3");
  clock.Advance(1.0);
  Frames(1);
  EXPECT_EQ(m.lines[0].phase, 1);
  clock.Advance(0.02);
  Frames(1);
  EXPECT_EQ(m.lines[0].phase, 2);
}

// The message box hides itself 4 s after it was shown.
TEST_F(PanelAnimation, MessageHidesAfterFourSeconds) {
  MpSystemControlShowMessage("Login Failed", "No reponse received from the server.");
  MpscState& m = Mpsc();
  ASSERT_TRUE(m.messageShown);
  EXPECT_STREQ(m.messageLines[1], "No reponse received from the s");
  EXPECT_FLOAT_EQ(m.layout.message.h, 50);
  clock.Advance(4.0);
  Frames(1);
  EXPECT_TRUE(m.messageShown);
  clock.Advance(0.01);
  Frames(1);
  EXPECT_FALSE(m.messageShown);
}

TEST(MpSystemControlSetupTest, SettingsAreChecked) {
  mpsystem_control_test::Reset();
  MpSystemControlSettings s = PanelSettings();
  s.minOpponents = 3;
  s.maxOpponents = 2;
  LogCapture log;
  EXPECT_FALSE(MpSystemControlSetup(&s));
  EXPECT_TRUE(log.Contains("Bad num opponents specified: [3,2]"));
  s.minOpponents = s.maxOpponents = 0;
  EXPECT_TRUE(MpSystemControlSetup(&s));
  EXPECT_EQ(s.minOpponents, 1);
  EXPECT_EQ(s.maxOpponents, 1);
  s.port = 0;
  EXPECT_FALSE(MpSystemControlSetup(&s));
  s = PanelSettings();
  s.connected = nullptr;
  EXPECT_FALSE(MpSystemControlSetup(&s));
  mpsystem_control_test::Reset();
}
}  // namespace

namespace {
// Connect's choice of opponents by the minimum and maximum.
TEST(MpSystemControlLayout, ConnectChoosesOpponents) {
  const struct {
    i32 minimum, maximum, players, selected;
    std::vector<i32> marked;
    MpscChoice result;
    std::vector<i32> rows;
  } cases[] = {
      {1, 1, 3, 2, {}, MPSC_CHOICE_OK, {2}},           // one opponent: the selected row
      {1, 1, 3, -1, {}, MPSC_CHOICE_NONE, {}},         // nothing selected
      {1, 1, 3, 3, {}, MPSC_CHOICE_NONE, {}},          // beyond the list
      {1, 2, 1, -1, {}, MPSC_CHOICE_MARK_ONLY, {0}},   // the only player, marked for the user
      {1, 2, 2, -1, {}, MPSC_CHOICE_SOME, {}},         // two players, none marked
      {2, 3, 1, -1, {}, MPSC_CHOICE_SOME, {}},         // two needed, the only player is not enough
      {3, 4, 5, -1, {1, 4}, MPSC_CHOICE_MORE, {}},     // marked, but too few
      {1, 2, 5, -1, {0, 2, 3}, MPSC_CHOICE_TOO_MANY, {}},
      {2, 4, 5, 0, {4, 1}, MPSC_CHOICE_OK, {4, 1}},    // the marked rows, in their order
      {1, 3, 2, -1, {0, 7}, MPSC_CHOICE_NONE, {}},     // a marked row beyond the list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.minimum << "-" << c.maximum << " of " << c.players);
    i32 rows[MPSC_MAX_OPPONENTS] = {};
    i32 count = -1;
    EXPECT_EQ(MpscChooseOpponents(c.minimum, c.maximum, c.players, c.selected, c.marked.data(),
                                  i32(c.marked.size()), rows, &count),
              c.result);
    EXPECT_EQ(std::vector<i32>(rows, rows + count), c.rows);
  }
}
}  // namespace
