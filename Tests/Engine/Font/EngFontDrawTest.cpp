// Text drawing on the recording device: the preparation and its undoing (the state round
// trip), the save slot, the checks before drawing, character and width limits, tracking and
// alignment.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Font/EngFont.h"
#include "Platform/Gfx/GfxMath.h"
#include "Tests/Support/DeviceFixture.h"
#include "Tests/Support/FontFixture.h"

using namespace plat::gfx;
using tess::test::CreateUiFont;
using tess::test::RecordingDeviceTest;

namespace {

// What the text preparation touches on the device.
struct DeviceState {
  u8 lighting, alphaModulate, blending, prepared2D;
  // stackLevel copies the device's allStackLevel, so a push without its matching pop makes two
  // snapshots differ even if every flag agrees.
  i32 source, dest, stackLevel;
  Matrix projection;
  bool operator==(const DeviceState& o) const {
    // The factors count only while blending is on.
    const bool factors = !blending || (source == o.source && dest == o.dest);
    // The projection is compared byte by byte, without tolerance: undoing the preparation has to
    // bring back the very same matrix, not one that is merely close.
    return lighting == o.lighting && alphaModulate == o.alphaModulate &&
           blending == o.blending && prepared2D == o.prepared2D && factors &&
           stackLevel == o.stackLevel &&
           memcmp(projection.m, o.projection.m, sizeof projection.m) == 0;
  }
};

// Returns copies, so a snapshot stays as it was while the device moves on. The initialisers are
// matched by position, so their order must follow the member order of DeviceState.
DeviceState Take() {
  const EngDeviceDX9* d = g_EngDeviceDX9;
  return {d->lightingOn,  d->alphaModulateOn, d->blendingOn,    d->preparedFor2D,
          d->sourceBlend, d->destBlend,       d->allStackLevel, d->projection};
}

// Gives each test a created font, an open scene and an empty recording and log. Text preparation
// is left to the test, since several of them check what happens without it.
class FontDrawTest : public RecordingDeviceTest {
 protected:
  void SetUp() override {
    RecordingDeviceTest::SetUp();
    // One test draws a byte outside the font's range, and others check the log, so reports of
    // missing characters are kept out of it.
    EngFontSetLogMissingChars(0);
    ASSERT_TRUE(CreateUiFont(&font));
    ASSERT_TRUE(EngDeviceBeginRendering());
    // Creating the font and opening the scene may leave calls and lines behind; clearing both lets
    // the tests count from zero.
    rec.Clear();
    log.Clear();
  }
  void TearDown() override {
    // A failed ASSERT leaves a test early, possibly with text still prepared. That is undone here
    // while the scene is still open.
    if (EngFontIsPreparedForDrawing()) EngFontRestoreAfterDrawing();
    EngDeviceEndRendering();
    font.Destroy();
    EngFontSetLogMissingChars(1);
    // The tracked index is set through a free function and not on the font, so it would outlive
    // this test's font.
    EngFontTrackCharXPos(-1);
    RecordingDeviceTest::TearDown();
  }
  // Glyphs drawn: a draw from a sheet counts its glyphs.
  int Drawn() const { return tess::test::DrawnQuadsAndGlyphs(rec.draws, font); }
  EngFont font;
};

TEST_F(FontDrawTest, PreparationIsUndoneToTheStateBefore) {
  struct Start {
    const char* what;
    // Plain function pointers are enough because the lambdas capture nothing. Each after undoes
    // its before, so the next row does not inherit this row's state.
    void (*before)();
    void (*after)();
  };
  const Start starts[] = {
      {"lit 3-D, no blending", [] {}, [] {}},
      {"unlit 2-D, additive blending",
       [] {
         EngDeviceTurnOffLighting();
         EngDevicePrepareFor2D(1);
         EngDeviceEnableBlendingType(2);
       },
       [] {
         EngDeviceRestoreAfter2D();
         EngDeviceDisableBlending();
         EngDeviceTurnOnLighting();
       }},
  };
  for (const Start& s : starts) {
    s.before();
    const DeviceState before = Take();
    rec.Clear();
    // Starts at 0 so that the 1 expected below must have been written by the call.
    u8 prepared = 0;
    // False means that text was not prepared yet; the 1 in prepared tells the caller that the
    // undoing is now its job.
    EXPECT_FALSE(EngFontPrepareForDrawingIfNeeded(1, &prepared)) << s.what;
    EXPECT_EQ(prepared, 1) << s.what;
    EXPECT_TRUE(EngFontIsPreparedForDrawing());
    const DeviceState during = Take();
    // Holds for the unlit start too: the text's colour comes from the material, so preparation has
    // to turn lighting on.
    EXPECT_EQ(during.lighting, 1) << s.what;
    EXPECT_EQ(during.alphaModulate, 1) << s.what;
    EXPECT_EQ(during.prepared2D, 1) << s.what;
    EXPECT_EQ(during.blending, 1) << s.what;
    EXPECT_EQ(during.source, i32(BLEND_SRCALPHA)) << s.what;
    EXPECT_EQ(during.dest, i32(BLEND_INVSRCALPHA)) << s.what;
    Matrix ortho;
    MatrixOrthoOffCenterLH(&ortho, 0, 640, 0, 480, -1, 1);
    EXPECT_EQ(memcmp(during.projection.m, ortho.m, sizeof ortho.m), 0) << s.what;
    EXPECT_TRUE(rec.Has("SetRenderState(145, 0)")) << "diffuse from the material";

    // A second request of the same kind changes nothing.
    EXPECT_TRUE(EngFontPrepareForDrawingIfNeeded(1, &prepared));
    // The earlier 1 is overwritten with 0, so a nested caller knows not to undo. The single
    // restore below is therefore enough for both requests.
    EXPECT_EQ(prepared, 0);
    EngFontRestoreAfterDrawing();
    EXPECT_FALSE(EngFontIsPreparedForDrawing());
    const DeviceState after = Take();
    EXPECT_TRUE(after == before) << s.what << ": lighting " << int(after.lighting) << "/"
                                 << int(before.lighting) << " modulate "
                                 << int(after.alphaModulate) << "/" << int(before.alphaModulate)
                                 << " blending " << int(after.blending) << "/"
                                 << int(before.blending) << " " << after.source << "/"
                                 << before.source << " " << after.dest << "/" << before.dest
                                 << " 2-D " << int(after.prepared2D) << " stack "
                                 << after.stackLevel << "/" << before.stackLevel;
    EXPECT_TRUE(rec.Has("SetRenderState(145, 1)")) << "diffuse back from the vertex colour";
    s.after();
  }
  // front() is evaluated only when the expectation fails, which means there is a line to show; on
  // an empty log it is not reached.
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST_F(FontDrawTest, MixedModesSaveSlotAndMisuse) {
  EngFontPrepareForDrawing(1);
  u8 prepared = 0;
  // Text is prepared with 1 and now asked for with 0. The request is logged and counts as a new
  // preparation, yet one restore follows it.
  EXPECT_FALSE(EngFontPrepareForDrawingIfNeeded(0, &prepared));
  EXPECT_EQ(prepared, 1);
  EXPECT_TRUE(log.Contains("( EngFontPrepareForDrawingIfNeeded )    Ratio mix problem"));
  EngFontRestoreAfterDrawing();

  const DeviceState before = Take();
  EngFontPrepareForDrawing(1);
  // 1 saves the preparation and undoes it, 0 prepares again from what was saved. The slot holds
  // one entry: a second save is refused with a log line, and so is a restore once the slot has
  // been emptied.
  EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(1);
  EXPECT_FALSE(EngFontIsPreparedForDrawing());
  EXPECT_TRUE(Take() == before) << "the texture cursor draws in the state before text";
  EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(1);
  EXPECT_TRUE(log.Contains("Already saved"));
  EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(0);
  EXPECT_TRUE(EngFontIsPreparedForDrawing());
  EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(0);
  EXPECT_TRUE(log.Contains("Not saved"));
  EngFontRestoreAfterDrawing();
  EngFontRestoreAfterDrawing();
  EXPECT_TRUE(log.Contains("( EngFontRestoreAfterDrawing )    Not setup"));
  // Saved while nothing was prepared: nothing is prepared again.
  EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(1);
  EngFontSaveAndUnPrepareStateOrRestoreAndPrepareState(0);
  EXPECT_FALSE(EngFontIsPreparedForDrawing());
}

TEST_F(FontDrawTest, DrawingNeedsSceneTwoDAndPreparation) {
  font.DrawString(10, 10, "Hi", 0, 0);
  EXPECT_TRUE(log.Contains("( EngFont::DrawString )    2D Not setup"));
  // Each step supplies one missing condition so that the next check is the one to fail: the scene
  // is on but 2-D is not, then 2-D is on but text is not prepared.
  EngDevicePrepareFor2D(0);
  font.DrawString(10, 10, "Hi", 0, 0);
  EXPECT_TRUE(log.Contains("( EngFont::DrawString )    Not ready for drawings"));
  EngDeviceRestoreAfter2D();
  EngDeviceEndRendering();
  font.DrawString(10, 10, "Hi", 0, 0);
  // 2-D and the preparation are missing here as well, and the missing scene must still be
  // reported.
  EXPECT_TRUE(log.Contains("( EngFont::DrawString )    Scene not on"));
  // The recording was not cleared in between, so this covers all three refused calls.
  EXPECT_EQ(Drawn(), 0);
  // Reopens the scene so that EngDeviceEndRendering in TearDown has one to end.
  ASSERT_TRUE(EngDeviceBeginRendering());
}

TEST_F(FontDrawTest, EveryCharacterWithinTheLimitsIsDrawn) {
  EngFontPrepareForDrawing(1);
  const f32 adv = font.advances[u8('H')];
  // With a zero advance both width limits below would become 0, which means no limit, and the rows
  // would test nothing.
  ASSERT_GT(adv, 0.0f);
  struct Row {
    const char* what;
    const char* text;
    i32 maxChars;
    // A glyph is drawn if its left edge lies below the limit, even if it sticks out beyond it. At
    // 2.5 advances the edges 0, 1 and 2 pass, giving 3 draws; at 2.0 the third edge equals the
    // limit and is left out, giving 2.
    f32 maxWidth;
    int draws;
  };
  const Row rows[] = {
      {"every character", "Hello", 0, 0, 5},
      {"the space draws too", "a b", 0, 0, 3},
      {"max chars", "Hello", 2, 0, 2},
      {"max chars beyond the text", "Hello", 9, 0, 5},
      // A byte outside the font's range is skipped and does not advance.
      {"outside the range", "H\xE9H", 0, 0, 2},
      {"max width: left edges below it", "HHHHH", 0, adv * 2.5f, 3},
      {"max width at a left edge", "HHHHH", 0, adv * 2.0f, 2},
  };
  for (const Row& r : rows) {
    rec.Clear();
    font.DrawString(0, 0, r.text, r.maxChars, r.maxWidth);
    EXPECT_EQ(Drawn(), r.draws) << r.what;
  }
  EngFontRestoreAfterDrawing();
}

// A line's glyphs go to the device in one draw per sheet they use, each glyph's quad moved
// to its place in the vertices: the world matrix stays the one in force.
TEST_F(FontDrawTest, ALineIsOneDrawPerSheetWithTheGlyphsPlacedInTheirVertices) {
  EngFontPrepareForDrawing(1);
  const char* text = "Hello world, HELLO WORLD 0123456789";
  i32 sheets = 0;
  for (i32 i = 0; i < font.sheetCount; i++) {
    bool used = false;
    for (const char* t = text; *t; t++)
      used = used || font.charQuads[u8(*t)].texture == font.sheetTextures[i];
    // Adds 1 for a sheet that holds at least one of the text's characters, however many of them it
    // holds.
    sheets += used;
  }
  rec.Clear();
  font.DrawString(100, 50, text, 0, 0);
  EXPECT_EQ(rec.Count("DrawPrimitive"), sheets);
  EXPECT_EQ(rec.Count("SetTransform"), 0);
  EXPECT_EQ(Drawn(), i32(strlen(text)));

  // One glyph lands where its placement puts its quad: the pen at the line's x plus the
  // glyph's own offset; the second of two the advance further on.
  rec.Clear();
  font.DrawString(100, 50, "HH", 0, 0);
  ASSERT_EQ(rec.draws.size(), 1u);
  // Two glyphs of two triangles each, together in one draw.
  ASSERT_EQ(rec.draws[0].primitiveCount, 4u);
  const f32 left = rec.draws[0].positions[0].first;
  EXPECT_FLOAT_EQ(left, 100 + font.charPlacements[u8('H')].xOffset);
  rec.Clear();
  font.DrawString(100 + font.advances[u8('H')], 50, "H", 0, 0);
  ASSERT_EQ(rec.draws.size(), 1u);
  EXPECT_FLOAT_EQ(rec.draws[0].positions[0].first, left + font.advances[u8('H')]);
  EngFontRestoreAfterDrawing();
}

TEST_F(FontDrawTest, TrackingAndAlignment) {
  EngFontPrepareForDrawing(1);
  const f32 w3 = font.GetStringWidth("Hel");
  const f32 w = font.GetStringWidth("Hello");
  EngFontTrackCharXPos(3);
  font.DrawString(100, 50, "Hello", 0, 0);
  // The call returns the position recorded for the index set before and sets the next index. Index
  // 3 is the pen before the fourth character, so it lies the width of "Hel" past 100.
  EXPECT_FLOAT_EQ(EngFontTrackCharXPos(5), 100 + w3);
  font.DrawString(100, 50, "Hello", 0, 0);
  EXPECT_FLOAT_EQ(EngFontTrackCharXPos(0), 100 + w) << "index 5: the end of the line";
  // Index 0 is the start of the line, so the tracked position shows directly how far the alignment
  // moved it.
  font.DrawStringAligned(320, 50, 1, 0, "Hello", 0);
  EXPECT_FLOAT_EQ(EngFontTrackCharXPos(0), 320 - w / 2) << "centred";
  font.DrawStringAligned(320, 50, 2, 2, "Hello", 0);
  EXPECT_FLOAT_EQ(EngFontTrackCharXPos(-1), 320 - w) << "right-aligned";
  // Scaled, the pen and the width scale alike.
  font.SetScale(2.0f, 2.0f);
  EngFontTrackCharXPos(3);
  font.DrawString(100, 50, "Hello", 0, 0);
  // w3 was measured before SetScale, hence the factor of 2 here.
  EXPECT_FLOAT_EQ(EngFontTrackCharXPos(-1), 100 + 2 * w3);
  // Unscaled with a stored scale: the pen is as drawn.
  font.SetScale(2.0f, 0.0f);
  EngFontTrackCharXPos(3);
  font.DrawString(100, 50, "Hello", 0, 0);
  EXPECT_FLOAT_EQ(EngFontTrackCharXPos(-1), 100 + w3);
  EngFontRestoreAfterDrawing();
}

TEST_F(FontDrawTest, ColourGoesToTheMaterialAndBack) {
  EngFontPrepareForDrawing(1);
  font.DrawString(0, 0, "A", 0, 0);
  EXPECT_EQ(rec.Count("SetMaterial"), 0) << "no colour set: the material stays";
  font.SetColour(1, 0, 0, 0.5f);
  font.DrawString(0, 0, "A", 0, 0);
  // Putting the default back keeps this font's colour from reaching whatever is drawn next.
  EXPECT_EQ(rec.Count("SetMaterial"), 2) << "the colour, then the default";
  EngFontRestoreAfterDrawing();
}

TEST_F(FontDrawTest, AutoPrepareAndMultilineDrawing) {
  // The last argument of 1 makes the call prepare and restore by itself; the fixture has not
  // prepared anything here.
  font.DrawStringAligned(10, 10, 0, 0, "abc", 1);
  EXPECT_EQ(Drawn(), 3);
  EXPECT_FALSE(EngFontIsPreparedForDrawing()) << "undone after the line";
  rec.Clear();
  EngFontPrepareForDrawing(1);
  i32 lines = 0;
  // The box is one unit wider than "abc ", so the first word and its space fit but the second word
  // has to wrap.
  const f32 w = font.GetStringWidth("abc ");
  font.DrawMultilineText(0, 0, w + 1, 100, 0, 0, "abc def", 1, 0, nullptr, nullptr, &lines,
                         nullptr);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(Drawn(), 6) << "the space at the break starts the next line and is not drawn";
  EngFontRestoreAfterDrawing();
}

}  // namespace
