// The toolkit's drawing on the recording device: the nine-slice rule as a table of quads,
// what a button draws in which case, the drawing order of collections around the dim, and
// the render's own state save.
#include <cstring>

#include "Engine/Core/EngLanguages.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/Device/EngDim.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Tests/Engine/MWin/MWinFixture.h"
#include "Tests/Engine/MWin/ToolkitDrawFixture.h"
#include "Tests/Support/DeviceFixture.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/ImageFiles.h"

namespace tess::test {
namespace {

// One call of the slicing function with its expected result. The pieces are listed in the order
// they must come out, and their number is checked too.
struct SliceCase {
  const char* what;
  i32 slicesX, slicesY;
  f32 uvBorder, pixelBorder;
  f32 x, y, w, h;
  std::vector<MWinTexButPiece> pieces;  // screen x, y, w, h; texture u0, v0, u1, v1
};

TEST(MWinTexButSliceTest, TheNineSliceRuleAsATableOfQuads) {
  // The look's rectangle is the atlas cell (0.5, 0.25)..(0.75, 0.5); borders of a quarter.
  const MWinTexButState look{0, 0.5f, 0.25f, 0.75f, 0.5f, 0, {}};
  // The texture edges follow from the cell: it is 0.25 wide and high, so a border of a quarter is
  // 0.0625, and the inner cuts lie at 0.5625 and 0.6875 across and at 0.3125 and 0.4375 down. On
  // screen the border keeps its pixel size and the middle takes the rest: 100 - 2 x 16 = 68. Each
  // axis is decided for itself, and is cut only if the size is more than twice the pixel border.
  const SliceCase cases[] = {
      {"one piece: no slices",
       1,
       1,
       0.25f,
       16,
       10,
       20,
       100,
       40,
       {{10, 20, 100, 40, 0.5f, 0.25f, 0.75f, 0.5f}}},
      {"nine pieces, row by row from the top-left",
       3,
       3,
       0.25f,
       16,
       10,
       20,
       100,
       40,
       {{10, 20, 16, 16, 0.5f, 0.25f, 0.5625f, 0.3125f},
        {26, 20, 68, 16, 0.5625f, 0.25f, 0.6875f, 0.3125f},
        {94, 20, 16, 16, 0.6875f, 0.25f, 0.75f, 0.3125f},
        {10, 36, 16, 8, 0.5f, 0.3125f, 0.5625f, 0.4375f},
        {26, 36, 68, 8, 0.5625f, 0.3125f, 0.6875f, 0.4375f},
        {94, 36, 16, 8, 0.6875f, 0.3125f, 0.75f, 0.4375f},
        {10, 44, 16, 16, 0.5f, 0.4375f, 0.5625f, 0.5f},
        {26, 44, 68, 16, 0.5625f, 0.4375f, 0.6875f, 0.5f},
        {94, 44, 16, 16, 0.6875f, 0.4375f, 0.75f, 0.5f}}},
      {"32 wide is not more than twice 16: whole image across, rows sliced",
       3,
       3,
       0.25f,
       16,
       0,
       0,
       32,
       40,
       {{0, 0, 32, 16, 0.5f, 0.25f, 0.75f, 0.3125f},
        {0, 16, 32, 8, 0.5f, 0.3125f, 0.75f, 0.4375f},
        {0, 24, 32, 16, 0.5f, 0.4375f, 0.75f, 0.5f}}},
      {"33 wide is sliced 16 + 1 + 16; 32 high is not",
       3,
       3,
       0.25f,
       16,
       0,
       0,
       33,
       32,
       {{0, 0, 16, 32, 0.5f, 0.25f, 0.5625f, 0.5f},
        {16, 0, 1, 32, 0.5625f, 0.25f, 0.6875f, 0.5f},
        {17, 0, 16, 32, 0.6875f, 0.25f, 0.75f, 0.5f}}},
      {"a UV border of 0 draws empty edge strips",
       3,
       1,
       0,
       8,
       0,
       0,
       40,
       10,
       {{0, 0, 8, 10, 0.5f, 0.25f, 0.5f, 0.5f},
        {8, 0, 24, 10, 0.5f, 0.25f, 0.75f, 0.5f},
        {32, 0, 8, 10, 0.75f, 0.25f, 0.75f, 0.5f}}},
      {"a pixel border of 0 is never sliced",
       3,
       3,
       0.25f,
       0,
       0,
       0,
       100,
       100,
       {{0, 0, 100, 100, 0.5f, 0.25f, 0.75f, 0.5f}}},
  };
  for (const SliceCase& c : cases) {
    MWinTexBut tb{};
    tb.slicesX = c.slicesX;
    tb.slicesY = c.slicesY;
    tb.uvBorderX = tb.uvBorderY = c.uvBorder;
    tb.pixelBorderX = tb.pixelBorderY = c.pixelBorder;
    // Three columns by three rows is the largest result, so the caller's array needs room for
    // nine.
    MWinTexButPiece got[9];
    i32 n = MWinTexButSlice(&tb, &look, c.x, c.y, c.w, c.h, got);
    // A fatal check, because the loop below indexes the expected pieces by the returned count.
    ASSERT_EQ(size_t(n), c.pieces.size()) << c.what;
    for (i32 i = 0; i < n; ++i) {
      const MWinTexButPiece& e = c.pieces[i];
      // Both pieces are laid out as eight numbers in the same order, so that a failure names the
      // piece and the value that differ.
      const f32 want[8] = {e.x, e.y, e.w, e.h, e.u0, e.v0, e.u1, e.v1};
      const f32 have[8] = {got[i].x,  got[i].y,  got[i].w,  got[i].h,
                           got[i].u0, got[i].v0, got[i].u1, got[i].v1};
      for (i32 k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(have[k], want[k]) << c.what << " piece " << i << " value " << k;
    }
  }
}

// A toolkit on the recording device with the game's UI font as "Main" and one skin image.
class MWinDrawTest : public RecordingToolkitTest {
 protected:
  void SetUp() override {
    RecordingToolkitTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function. Without this check the
    // code below would go on with a toolkit that may not be there.
    if (HasFatalFailure()) return;
    MWinTextures* t = mw->GetTextures();
    // A sliced look with only its normal state, and a plain one.
    ASSERT_TRUE(t->AddTextureButton("Sliced", "Skin", 0, 0, 0.5f, 0.5f, "", 0, 0, 0, 0, "", 0, 0, 0,
                                    0, "", 0, 0, 0, 0));
    ASSERT_TRUE(t->SetTexButDrawStyle("Sliced", 3, 0.25f, 8, 3, 0.25f, 8));
    ASSERT_TRUE(t->AddTextureButton("Plain", "Skin", 0.5f, 0, 1, 0.5f, "", 0, 0, 0, 0, "", 0, 0, 0,
                                    0, "", 0, 0, 0, 0));
    mw->Startup();
    MWinCollection* c = mw->GetDesktop()->AddCollection("Main");
    MWinWindowInfo info = WindowInfo(0, 0, 640, 480);
    // The window has no look of its own, so the quads counted in the tests come from what each
    // test adds.
    strcpy(info.windowTexBut, "MWIN_TEXBUT_NONE");
    window = c->AddWindow("W", &info);
    // Drops what the setup itself recorded and logged; one test below expects a log with no lines
    // at all.
    rec.Clear();
    log.Clear();
  }
  void TearDown() override {
    EngDimDestroyGraphics();  // the dim's quad goes with the device in the program
    RecordingToolkitTest::TearDown();
  }
  // The fixed 120 x 40 is more than twice the 8 pixel border both ways, so the "Sliced" look is
  // always cut into nine here. Later positions are measured from the left edge at 100.
  MWinButton* Add(const char* look, const char* text) {
    MWinButton* b = window->AddButton("B", MWIN_BUTTON_BASIC, look, text, 100, 100, 120, 40);
    b->SetFont("Main");
    return b;
  }
};

TEST_F(MWinDrawTest, ASlicedButtonIsNineQuadsAndItsDisabledLookFallsBackToNormal) {
  // An empty text adds no quads, so the counts are those of the look alone.
  MWinButton* b = Add("Sliced", "");
  EXPECT_EQ(Rendered(), 9);
  b->enabled = 0;
  EXPECT_EQ(Rendered(), 9);
  b->SetTexBut("Plain");
  EXPECT_EQ(Rendered(), 1);
  // At alpha 0 the button is skipped altogether and not drawn as an invisible quad.
  b->SetColourAlpha(0);
  EXPECT_EQ(Rendered(), 0);
  // Only four looks exist: any other state draws the normal one.
  MWinTextures* t = mw->GetTextures();
  const i32 sliced = t->GetTexButNumFromID("Sliced");
  for (i32 state : {-1, 4, 1000}) {
    // DrawTexBut is called directly here, so the recording has to be emptied by hand for each
    // state.
    rec.Clear();
    EXPECT_TRUE(t->DrawTexBut(sliced, state, 0, 0, 100, 100, nullptr)) << state;
    EXPECT_EQ(rec.Count("DrawPrimitive"), 9) << state;
  }
  // The count itself is one past the last index: unlike a bad state, a bad look has no fallback
  // and is refused.
  EXPECT_FALSE(t->DrawTexBut(t->texButCount, 0, 0, 0, 100, 100, nullptr));
}

TEST_F(MWinDrawTest, TextsOneOrTwoLinesAndLanguageTokens) {
  // The file has to exist before the languages are initialised. A # in a string parts its lines.
  WriteFile(dir.file("English.txt"), "ONE=Play\nTWO=Play#Again\nTHREE=a#b#c\n");
  ASSERT_TRUE(EngLanguagesInit(dir.path().c_str(), "English"));
  MWinButton* b = Add("MWIN_TEXBUT_NONE", "Play");
  // Each letter is one quad, so the four letters of "Play" give 4, and "Game" as a second line
  // makes 8.
  const int oneLine = Rendered();
  EXPECT_EQ(oneLine, 4);
  b->SetText2("Game");
  EXPECT_EQ(Rendered(), 8);
  // The token replaces both texts: "Play" and "Again" are 4 + 5 = 9 quads, and "Game" is not among
  // them. With ONE the count is 4, so the second text stays out there too. THREE has three lines,
  // one more than a button can show, and nothing is drawn.
  b->SetLanguageToken("TWO");
  EXPECT_EQ(Rendered(), 9);
  b->SetLanguageToken("ONE");
  EXPECT_EQ(Rendered(), 4);
  b->SetLanguageToken("THREE");
  EXPECT_EQ(Rendered(), 0);
  // SetText ends the token mode, so the zero that follows is due to the missing font and not to
  // the three-line string.
  b->SetFont("MWIN_FONT_NONE");
  b->SetText("Play");
  EXPECT_EQ(Rendered(), 0);
  // The language data belongs to the engine and not to the fixture, so the test lets go of it
  // itself.
  EngLanguagesReleaseAll();
}

TEST_F(MWinDrawTest, AWindowDrawsItsTitleBarTitleAndBody) {
  MWinWindowInfo info = WindowInfo(100, 100, 200, 100);
  info.titleBar = 1;
  strcpy(info.title, "Options");
  strcpy(info.titleTexBut, "Plain");
  strcpy(info.windowTexBut, "Plain");
  strcpy(info.titleFont, "Main");
  MWinWindow* dialog = mw->GetDesktop()->AddCollection("Dialog")->AddWindow("D", &info);
  // One quad for the title bar, seven for the letters of "Options" and one for the body. Without a
  // title font the letters drop out and two remain.
  EXPECT_EQ(Rendered(), 1 + 7 + 1);
  dialog->SetTitleFont("MWIN_FONT_NONE");
  EXPECT_EQ(Rendered(), 2);
  dialog->visible = 0;
  EXPECT_EQ(Rendered(), 0);
}

TEST_F(MWinDrawTest, AMultilineTextIsWrappedInItsBoxAndMeasured) {
  MWinButton* b = Add("MWIN_TEXBUT_NONE", "");
  // Starting from -1 shows that the sizes are written as 0 even when the call returns false.
  f32 w = -1, h = -1;
  EXPECT_FALSE(b->GetMultilineTextSize(&w, &h));
  EXPECT_EQ(w, 0);
  b->SetTextMultiline("Several words that cannot stand on one line of this narrow button");
  ASSERT_TRUE(b->GetMultilineTextSize(&w, &h));
  EXPECT_GT(w, 0);
  // 120 is the button's width, so no wrapped line may be wider than its box.
  EXPECT_LE(w, 120);
  EXPECT_GT(h, font.GetHeight(1) * 1.5f);  // more than one line
  EXPECT_GT(Rendered(), 10);               // the lines that fit in the box
}

TEST_F(MWinDrawTest, ALineTooWideIsSqueezedForThatLineOnly) {
  const char* text = "A text far too wide for its button";
  MWinButton* b = Add("MWIN_TEXBUT_NONE", text);
  b->SetTextAlign(0);
  // Measures where the line ends: the call with the text's length asks for the position just past
  // the last character, the render draws the text, and the call with -1 reads the result. The
  // order matters, since the position comes from the drawing.
  auto lineEnd = [&] {
    EngFontTrackCharXPos(i32(strlen(text)));
    Rendered();
    return EngFontTrackCharXPos(-1);
  };
  // Left-aligned, the line starts after the margin of 3 and fills the room up to the
  // button's right edge.
  const f32 squeezed = lineEnd();
  EXPECT_NEAR(squeezed, 100 + 120, 0.01f);
  // The squeeze is done through the font's scale, which other texts share, so it must be back at 1
  // after the line.
  f32 sx = 0, sy = 0;
  font.GetScale(&sx, &sy);
  EXPECT_FLOAT_EQ(sx, 1);
  EXPECT_FLOAT_EQ(sy, 1);
  b->fitTextToWidth = 0;
  // Without the fitting the line runs well past the button's right edge at 220.
  EXPECT_GT(lineEnd(), 240);
}

TEST_F(MWinDrawTest, TheInactiveCollectionIsDrawnBelowTheDimAndTheActiveOneAbove) {
  // Static, so that the draw callback can reach them without a capture. Both are set again at the
  // start, because they outlive a run of the test and the recorder belongs to one fixture.
  static std::vector<size_t> at;
  static plat::gfx::Recorder* recorder;
  recorder = &rec;
  at.clear();
  // Notes how many device calls were recorded when a button is drawn. The two numbers bracket
  // everything drawn between the button in "Main" and the one in "Popup".
  auto mark = [](MWinButton*, f32*, i32) { at.push_back(recorder->calls.size()); };
  Add("MWIN_TEXBUT_NONE", "")->SetDrawCallback(mark);
  MWinCollection* popup = mw->GetDesktop()->AddCollection("Popup");
  MWinWindowInfo info = WindowInfo(200, 200, 100, 100);
  strcpy(info.windowTexBut, "MWIN_TEXBUT_NONE");
  popup->AddWindow("P", &info)
      ->AddButton("Q", MWIN_BUTTON_BASIC, "MWIN_TEXBUT_NONE", "", 0, 0, 10, 10)
      ->SetDrawCallback(mark);
  mw->GetDesktop()->dimOn = 1;
  rec.Clear();
  mw->Render();
  ASSERT_EQ(at.size(), 2u);
  int between = 0;
  // The recorded calls are strings; rfind with position 0 tests only whether one starts with the
  // name, and the result adds 0 or 1.
  for (size_t i = at[0]; i < at[1]; ++i) between += rec.calls[i].rfind("DrawPrimitive", 0) == 0;
  EXPECT_EQ(between, 1);  // the dim's quad
}

// The render keeps its own save, so the texts drawn inside it have the engine's one slot.
TEST_F(MWinDrawTest, RenderRestoresTheBlendingDepthAndTwoDStateItFound) {
  // Two buttons with text make the texts save and restore state more than once within a single
  // render, which is where a shared slot would report "Already saved".
  Add("Sliced", "Play");
  window->AddButton("Second", MWIN_BUTTON_BASIC, "Sliced", "Quit", 100, 200, 120, 40)
      ->SetFont("Main");
  ASSERT_TRUE(EngDeviceBeginRendering());
  // Blending and depth are set to known values before the render, so the checks afterwards compare
  // with what was set here.
  EngDeviceEnableBlendingFactors(2, 5);
  EngDeviceSetZBuffer(1);
  mw->Render();
  u8 on = 0;
  u32 source = 0, destination = 0;
  EngDeviceGetBlendingState(&on, &source, &destination);
  EXPECT_TRUE(on);
  EXPECT_EQ(source, 2u);
  EXPECT_EQ(destination, 5u);
  EXPECT_TRUE(g_EngDeviceDX9->depthTestOn);
  EXPECT_FALSE(EngDeviceIsPreparedFor2D());
  EXPECT_FALSE(log.Contains("Already saved"));
  EXPECT_TRUE(log.Lines().empty());
  EngDeviceEndRendering();
}

TEST_F(MWinDrawTest, AMissingBackgroundImageFallsBackToClearing) {
  // The failed load is reported twice, by the return value and in the log, but the mode is also
  // changed to 1, so that later frames have a background they can draw.
  MWinSettings s;
  mw->GetSettings(&s);
  s.backgroundMode = 3;
  strcpy(s.backgroundFile, dir.file("none.png").c_str());
  mw->SetSettings(&s);
  EXPECT_FALSE(mw->CreateGraphicsObjects());
  EXPECT_TRUE(log.Contains("Could not load background image <"));
  // s is a copy from before the failure, so the settings are read again to see the changed mode.
  mw->GetSettings(&s);
  EXPECT_EQ(s.backgroundMode, 1);
}

TEST_F(MWinDrawTest, OneMissingSkinFileDoesNotKeepTheOthersLoaded) {
  MWinTextures* t = mw->GetTextures();
  // The file exists but holds no image, so adding the texture succeeds and the failure comes only
  // when the graphics objects are created.
  WriteFile(dir.file("broken.png"), "not an image");
  ASSERT_TRUE(t->AddTexture("Broken", dir.file("broken.png").c_str(), 1, 2));
  // The skin is already loaded from the setup. Destroying first makes the next call load both
  // textures again.
  mw->DestroyGraphicsObjects();
  EXPECT_FALSE(mw->CreateGraphicsObjects());
  // Texture 0 is the good skin. It is loaded although the call returned false, while IsLoaded
  // answers for the whole set and stays false.
  EXPECT_TRUE(t->textures[0].loaded);
  EXPECT_FALSE(t->IsLoaded());
  // Destroying has to cope with a half-finished creation: the texture that did load is released
  // and its flag cleared.
  mw->DestroyGraphicsObjects();
  EXPECT_FALSE(t->textures[0].loaded);
  EXPECT_FALSE(t->textures[0].texture.IsCreated());
}

}  // namespace
}  // namespace tess::test
