// Measuring and word wrap on a font with known metrics: letters 8 units wide, 'i' 4, the
// space 4, lines 10 high. No device is needed: the wrap hands its lines to a recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Font/EngFont.h"
#include "Engine/Font/EngFontBuild.h"
#include "Tests/Support/TestSupport.h"

namespace {

struct KnownFont : EngFont {
  KnownFont() {
    created = 1;
    charCount = 128;
    lineHeight = 10.0f;
    for (i32 c = 33; c < 127; ++c) advances[c] = 8.0f;
    advances[u8('i')] = 4.0f;
    advances[u8(' ')] = 4.0f;
    advances[9] = 4.0f;
  }
};

struct Line {
  std::string part;
  f32 y;
  bool operator==(const Line& o) const { return part == o.part && y == o.y; }
};
std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << "\"" << l.part << "\"@" << l.y;
}

struct Wrapped {
  std::vector<Line> lines;
  f32 width = -1, height = -1;
  i32 count = -1;
  u8 done = 9;
};

Wrapped Wrap(const EngFont& font, const char* text, f32 width, f32 height, i32 firstLine = 0) {
  Wrapped w;
  EngFontWrapBox box{0.0f, 0.0f, width, height, firstLine};
  EngFontWrapText(
      &font, &box, text,
      [](void* context, const char* part, f32 y) {
        static_cast<Wrapped*>(context)->lines.push_back({part, y});
      },
      &w, &w.width, &w.height, &w.count, &w.done);
  return w;
}

TEST(EngFontLayout, Measures) {
  KnownFont f;
  EXPECT_FLOAT_EQ(f.GetStringWidth("abc def"), 52.0f);
  EXPECT_FLOAT_EQ(f.GetStringWidth("iii"), 12.0f);
  EXPECT_FLOAT_EQ(f.GetStringWidth(nullptr), 0.0f);
  // Bytes above the font's range count nothing, and are never read below the table.
  EXPECT_FLOAT_EQ(f.GetStringWidth("a\xC9z\xFF"), 16.0f);
  f.SetScale(2.0f, 3.0f);
  EXPECT_FLOAT_EQ(f.GetStringWidth("abc def"), 104.0f);
  EXPECT_FLOAT_EQ(f.GetHeight(1), 30.0f);
  EXPECT_FLOAT_EQ(f.GetHeight(0), 10.0f);
  // A zero in the scale leaves the font unscaled, though the scale is kept.
  f.SetScale(2.0f, 0.0f);
  EXPECT_EQ(f.scaled, 0);
  EXPECT_FLOAT_EQ(f.GetStringWidth("abc"), 24.0f);
  f32 x = 0, y = 0;
  f.GetScale(&x, &y);
  EXPECT_EQ(x, 2.0f);
  EXPECT_EQ(y, 0.0f);
  f.SetScale(1.0f, 1.0f);
  EXPECT_EQ(f.scaled, 0);
}

TEST(EngFontLayout, ColourKeepsTheComponentsGivenAsNegative) {
  KnownFont f;
  f.SetColour(0.2f, 0.4f, 0.6f, 1.0f);
  f.SetColour(-1.0f, -1.0f, -1.0f, 0.5f);
  EXPECT_EQ(f.colour[0], 0.2f);
  EXPECT_EQ(f.colour[1], 0.4f);
  EXPECT_EQ(f.colour[2], 0.6f);
  EXPECT_EQ(f.colour[3], 0.5f);
  EXPECT_EQ(f.colourSet, 1);
  const f32 rgba[4] = {1.0f, 0.0f, 0.0f, 0.25f};
  f.SetColourP(rgba);
  EXPECT_EQ(f.colour[3], 0.25f);
  EngFont notCreated;
  notCreated.SetColour(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(notCreated.colourSet, 0);
}

TEST(EngFontLayout, WordWrap) {
  struct Row {
    const char* what;
    const char* text;
    f32 width, height;
    std::vector<Line> lines;
    i32 count;
    f32 widest, total;
    u8 done;
  };
  const Row rows[] = {
      {"fits on one line", "abc def", 100, 100, {{"abc def", 0}}, 1, 52, 10, 1},
      // The break goes back to the space, which then starts the next line (the run of the
      // first line keeps the space's width).
      {"wraps at the space", "abcd efgh", 50, 100, {{"abcd", 0}, {" efgh", 10}}, 2, 36, 20, 1},
      // No separator: broken inside the word; the first character of a line is not counted
      // in its run, so the second line holds more ('i' is narrow).
      {"a long word breaks inside", "abcdefghij", 40, 100,
       {{"abc", 0}, {"defgh", 10}, {"ij", 20}}, 3, 32, 30, 1},
      {"two newlines give an empty middle line", "a\n\nb", 100, 100, {{"a", 0}, {"b", 20}},
       3, 8, 30, 1},
      {"a leading newline is an empty first line", "\nab", 100, 100, {{"ab", 10}}, 2, 16, 20,
       1},
      {"a newline inside a line", "ab cd\nef", 100, 100, {{"ab cd", 0}, {"ef", 10}}, 2, 36, 20,
       1},
      {"a box lower than two lines shows one", "abcd efgh", 50, 15, {{"abcd", 0}}, 1, 36, 10, 0},
      {"empty text", "", 50, 100, {}, 1, 0, 10, 1},
      {"a lone space", " ", 50, 100, {}, 1, 0, 10, 1},
      {"a lone tab", "\t", 50, 100, {}, 1, 0, 10, 1},
  };
  for (const Row& r : rows) {
    KnownFont f;
    Wrapped w = Wrap(f, r.text, r.width, r.height);
    EXPECT_EQ(w.lines, r.lines) << r.what;
    EXPECT_EQ(w.count, r.count) << r.what;
    EXPECT_FLOAT_EQ(w.width, r.widest) << r.what;
    EXPECT_FLOAT_EQ(w.height, r.total) << r.what;
    EXPECT_EQ(w.done, r.done) << r.what;
  }
}

TEST(EngFontLayout, WordWrapFromALaterLine) {
  KnownFont f;
  // Lines before the first are measured but neither drawn, counted nor moved down for.
  Wrapped w = Wrap(f, "abcd efgh ijkl", 50, 100, 1);
  EXPECT_EQ(w.lines, (std::vector<Line>{{" efgh", 0}, {" ijkl", 10}}));
  EXPECT_EQ(w.count, 2);
  EXPECT_FLOAT_EQ(w.height, 20.0f);
}

TEST(EngFontLayout, WordWrapWithScale) {
  KnownFont f;
  f.SetScale(2.0f, 2.0f);
  Wrapped w = Wrap(f, "abcd efgh", 100, 100);
  EXPECT_EQ(w.lines, (std::vector<Line>{{"abcd", 0}, {" efgh", 20}}));
  EXPECT_FLOAT_EQ(w.width, 72.0f);
  EXPECT_FLOAT_EQ(w.height, 40.0f);
}

TEST(EngFontLayout, LinePartsAreCutAt255Characters) {
  tess::test::LogCapture log;
  KnownFont f;
  const std::string text(300, 'a');
  Wrapped w = Wrap(f, text.c_str(), 1e6f, 100);
  ASSERT_EQ(w.lines.size(), 1u);
  EXPECT_EQ(w.lines[0].part, std::string(255, 'a'));
  EXPECT_TRUE(log.Contains("( EngFont::DrawMultilineText )    Line part too long"));
}

TEST(EngFontLayout, MeasuringOnlyAndFontsThatAreNotThere) {
  KnownFont f;
  f32 width = -1, height = -1;
  i32 lines = -1;
  u8 done = 9;
  f.DrawMultilineText(0, 0, 50, 100, 0, 0, "abcd efgh", 0, 0, &width, &height, &lines, &done);
  EXPECT_EQ(lines, 2);
  EXPECT_FLOAT_EQ(width, 36.0f);
  EXPECT_EQ(done, 1);
  f.DrawMultilineText(0, 0, 50, 100, 0, 0, nullptr, 0, 0, &width, &height, &lines, &done);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(done, 1);
  EngFont empty;
  empty.DrawMultilineText(0, 0, 50, 100, 0, 0, "abc", 0, 0, nullptr, nullptr, &lines, nullptr);
  EXPECT_EQ(lines, 0);
  EXPECT_TRUE(EngFontIsSpaceOrTab(' '));
  EXPECT_TRUE(EngFontIsSpaceOrTab('\t'));
  EXPECT_FALSE(EngFontIsSpaceOrTab('\n'));
}

}  // namespace
