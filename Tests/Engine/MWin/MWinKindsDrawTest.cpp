// The kinds' drawing on the recording device, with the UI font and a skin of standard looks:
// gauge rings, the picture overlay, an open list over the later buttons, the colour
// picker's shared textures, script paragraphs and their scrolling, the text edit's caret,
// and the popup's wrapped message. Also the colour picker's mapping both ways.
#include <cmath>
#include <cstring>

#include "Engine/Device/EngDevice.h"
#include "Engine/Draw/EngTriangleList.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/Window/EngWindow.h"
#include "Tests/Engine/MWin/MWinFixture.h"
#include "Tests/Engine/MWin/ToolkitDrawFixture.h"
#include "Tests/Support/DeviceFixture.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/OnFakeClock.h"

namespace tess::test {
namespace {

class MWinKindsDrawTest : public RecordingToolkitTest {
 protected:
  void SetUp() override {
    RecordingToolkitTest::SetUp();
    if (HasFatalFailure()) return;
    MWinTextures* t = mw->GetTextures();
    // Every standard slot a kind draws with: one quad each.
    for (i32 slot = 3; slot <= 18; ++slot) {
      const std::string id = "Std" + std::to_string(slot);
      ASSERT_TRUE(t->AddStandardTextureButton(slot, id.c_str(), "Skin", 0, 0, 1, 1, "", 0, 0, 0, 0,
                                              "", 0, 0, 0, 0, "", 0, 0, 0, 0));
    }
    mw->Startup();
    MWinWindowInfo info = WindowInfo(40, 20, 560, 440);
    strcpy(info.windowTexBut, "MWIN_TEXBUT_NONE");
    window = mw->GetDesktop()->AddCollection("Main")->AddWindow("W", &info);
    rec.Clear();
    log.Clear();
  }
  MWinButton* Add(const char* id, i32 kind, f32 x, f32 y, f32 w, f32 h, const char* text = "") {
    MWinButton* b = window->AddButton(id, kind, "MWIN_TEXBUT_DEFAULT", text, x, y, w, h);
    b->SetFont("Main");
    return b;
  }
  // A vertex of a triangle list, back in virtual units.
  static void Corner(EngTriangleList* l, u32 vertex, f32* x, f32* y) {
    void* data = nullptr;
    ASSERT_EQ(l->vertexBuffer->Lock(0, 0, &data, 0), plat::gfx::kOk);
    f32 clip[2];
    memcpy(clip, static_cast<const u8*>(data) + vertex * l->stride, sizeof(clip));
    l->vertexBuffer->Unlock();
    *x = (clip[0] + 1) * 320;
    *y = (1 - clip[1]) * 240;
  }
};

TEST_F(MWinKindsDrawTest, AGaugeDrawsThreeRingsAndItsArcIsValueOverMaximumOfATurn) {
  MWinButton* g = Add("G", MWIN_BUTTON_GAUGE, 60, 80, 100, 60);
  EXPECT_EQ(Rendered(), 1 + 3);  // its background and three rings
  EngTriangleList* arc = g->gauge.rings[2];
  ASSERT_NE(arc, nullptr);
  // Centre (150, 130); the arc and the front ring are inset by 0.05 of the size.
  const f32 rx = 50 - 5, ry = 30 - 3;
  f32 x = 0, y = 0;
  Corner(arc, 0, &x, &y);
  EXPECT_NEAR(x, 150 - rx, 0.01f);  // starts left of the centre
  EXPECT_NEAR(y, 130, 0.01f);
  Corner(arc, 31 * 3 + 1, &x, &y);  // the end of half the segments: a quarter turn, the top
  EXPECT_NEAR(x, 150, 0.6f);
  EXPECT_NEAR(y, 130 - ry, 0.01f);
  Corner(arc, 63 * 3 + 1, &x, &y);  // value 0.5: half a turn, right of the centre
  EXPECT_NEAR(x, 150 + rx, 0.01f);
  Corner(g->gauge.rings[0], 63 * 3 + 1, &x, &y);  // the back ring: a whole turn, not inset
  EXPECT_NEAR(x, 150 - 50, 0.01f);
  g->GaugeSetValues(1, 0);  // no maximum: an empty arc
  Corner(arc, 63 * 3 + 1, &x, &y);
  EXPECT_NEAR(x, 150 - rx, 0.01f);
  MWinSettings s;
  mw->GetSettings(&s);
  s.gaugeArcOn = 0;
  s.gaugeBlendingType = 1;
  mw->SetSettings(&s);
  EXPECT_EQ(Rendered(), 1 + 2);
  mw->DestroyGraphicsObjects();
  EXPECT_EQ(g->gauge.rings[0], nullptr);
}

TEST_F(MWinKindsDrawTest, APictureIsDrawnOverTheBackgroundAndNullDetachesIt) {
  EngTexture picture;
  ASSERT_TRUE(picture.LoadFromFile(dir.file("skin.png").c_str(), 1, 2));
  MWinButton* b = Add("B", MWIN_BUTTON_TEXT, 100, 100, 80, 40);
  b->SetFont("MWIN_FONT_NONE");
  EXPECT_EQ(Rendered(), 1);
  b->PictureAttachTextureToButton(&picture, 1);
  EXPECT_EQ(b->picture.mode, 3);
  EXPECT_EQ(Rendered(), 2);
  b->PictureAttachTextureToButton(nullptr, 1);
  EXPECT_TRUE(log.Contains("No texture"));
  EXPECT_EQ(Rendered(), 1);
  picture.Release();
}

TEST_F(MWinKindsDrawTest, AnOpenListIsDrawnOverTheButtonsAddedAfterIt) {
  static const char* kNames[] = {"One", "Two", "Three"};
  MWinButton* list = Add("L", MWIN_BUTTON_LIST, 100, 100, 120, 20);
  list->ListSetStringsCallback(3, [](i32 i) { return kNames[i]; });
  static size_t laterDrawnAt;
  static plat::gfx::Recorder* recorder;
  recorder = &rec;
  Add("Later", MWIN_BUTTON_TEXT, 100, 120, 120, 20)->SetDrawCallback(
      [](MWinButton*, f32*, i32) { laterDrawnAt = recorder->draws.size(); });
  const int closed = Rendered();
  EXPECT_GE(closed, 1 + 2 + 3 + 1);  // background, the two halves of the mark, "One", the later button
  mw->HandleInput(MWIN_EVENT_MOUSE_MOVE, 150, 130);
  mw->HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 1);
  ASSERT_TRUE(list->ListIsOpen());
  rec.Clear();
  mw->Render();
  const std::vector<plat::gfx::RecordedDraw> later(rec.draws.begin() + long(laterDrawnAt),
                                                    rec.draws.end());
  const int afterLater = tess::test::DrawnQuadsAndGlyphs(later, font);
  // Body, top and bottom caps, the highlighted row, and the three entries' letters.
  EXPECT_EQ(afterLater, 4 + 3 + 3 + 5);
}

TEST_F(MWinKindsDrawTest, TheColourPickerDrawsTheSharedTexturesAndItsMarkers) {
  EXPECT_TRUE(mw->pickerHue.IsCreated());
  EXPECT_EQ(mw->pickerHue.GetWidth(), 32);
  EXPECT_EQ(mw->pickerHue.GetHeight(), 256);
  EXPECT_EQ(mw->pickerSquare.GetWidth(), 256);
  MWinButton* p = Add("C", MWIN_BUTTON_COLOUR, 100, 100, 200, 100);
  p->SetFont("MWIN_FONT_NONE");
  EXPECT_EQ(Rendered(), 1 + 2 + 2);  // background, square and bar, two markers
  mw->DestroyGraphicsObjects();
  EXPECT_FALSE(mw->pickerHue.IsCreated());
  EXPECT_FALSE(mw->pickerSquare.IsCreated());
}

TEST_F(MWinKindsDrawTest, ScriptParagraphsHeadingsAndScrolling) {
  MWinButton* s = Add("S", MWIN_BUTTON_SCRIPT, 60, 60, 300, 120);
  s->SetTextAlign(0);
  std::string text = "<2>Rules\nab\n>1>Scoring\n";
  for (int i = 0; i < 6; ++i)
    text += "A closed group scores one point for every circle in it, a big circle once.\n";
  ASSERT_TRUE(s->ScriptSetText(text.c_str()));
  const MWinScriptData& d = s->script;
  ASSERT_EQ(d.paragraphCount, 10);
  EXPECT_EQ(d.paragraphs[0].style, 2);
  EXPECT_STREQ(d.split + d.paragraphs[0].start, "Rules");
  EXPECT_EQ(d.paragraphs[1].style, 0);  // two characters: plain
  EXPECT_EQ(d.paragraphs[2].style, 1);
  EXPECT_EQ(d.paragraphs[2].align, 1);
  EXPECT_EQ(d.paragraphs[0].lines, 1);
  EXPECT_GT(d.paragraphs[3].lines, 1);  // wrapped
  EXPECT_EQ(d.paragraphs[4].firstLine, d.paragraphs[3].firstLine + d.paragraphs[3].lines);
  EXPECT_TRUE(d.barShown);
  const int drawn = Rendered();
  EXPECT_GT(drawn, 20);
  s->ScriptSetStyleColour(2, 1, 0, 0);
  mw->HandleInput(MWIN_EVENT_MOUSE_MOVE, 100 + 40, 100 + 20);
  mw->HandleInput(MWIN_EVENT_KEY_DOWN, 34, 0);  // Page Down
  EXPECT_EQ(d.firstLine, d.perPage);
  mw->HandleInput(MWIN_EVENT_WHEEL, 1, 0);
  EXPECT_EQ(d.firstLine, d.perPage - 1);
  for (int i = 0; i < 10; ++i) mw->HandleInput(MWIN_EVENT_KEY_DOWN, 34, 0);
  EXPECT_EQ(d.firstLine, d.totalLines - d.perPage);
  EXPECT_FLOAT_EQ(d.thumbTop + d.thumbLength, d.barY + d.barH);  // the thumb at the bottom
  // A text that fits has no bar and ignores Page Down.
  s->ScriptSetText("Short.");
  EXPECT_FALSE(d.barShown);
  mw->HandleInput(MWIN_EVENT_KEY_DOWN, 34, 0);
  EXPECT_EQ(d.firstLine, 0);
  EXPECT_FALSE(log.Contains("Bad num lines"));
}

TEST_F(MWinKindsDrawTest, TheCaretIsAnIDrawnAtTheCaretsCharacter) {
  OnFakeClock clock;
  MWinButton* f = Add("F", MWIN_BUTTON_TEXTEDIT, 100, 100, 200, 24, "abc");
  f->TextEditSetLength(10);
  f->TextEditSetText("abc");
  const int idle = Rendered();
  ASSERT_TRUE(f->TextEditStartEditing());
  while (!f->textEdit.caretVisible) {
    mw->Tick();
    clock.Advance(0.05);
  }
  EXPECT_EQ(Rendered(), idle + 1);  // the "I"
}

TEST_F(MWinKindsDrawTest, APopupMessageWrapsAtTheMaximumWidth) {
  mw->PopupSetStyle("", "", "Main", "", "Main", -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const std::string text(30, 'x');
  std::string longText;
  for (int i = 0; i < 12; ++i) longText += "several words ";
  ASSERT_TRUE(mw->PopupOK("Title", longText.c_str(), nullptr));
  const f32 width = mw->popupWindow->rect[2];
  EXPECT_LE(width, 400);  // the text wraps at 400 - 60, the window is at most 60 wider
  EXPECT_GT(width, 200);
  MWinButton* msg = mw->GetButtonFromIDs("MWIN_POPUP", "MWIN_POPUP_WIN", "MSG");
  EXPECT_GT(msg->h, font.GetHeight(1) * 2);  // several lines
  mw->PopupCloseIfOpen();
  ASSERT_TRUE(mw->PopupOK("Title", "Short", nullptr));
  EXPECT_FLOAT_EQ(mw->popupWindow->rect[2], 200);  // the minimum width
}

// The colour picker's mapping both ways, and values bound from outside clamped.
TEST(MWinColourMappingTest, ColourToPickerAndBack) {
  EngWindowSetScreenGlobals(-1, 640, 480, -1, -1);  // pointer pixels are the 640 x 480 space
  MWin mw;
  mw.Startup();
  MWinWindowInfo info = WindowInfo(0, 0, 640, 480);
  MWinWindow* w = mw.GetDesktop()->AddCollection("Main")->AddWindow("W", &info);
  MWinButton* p = w->AddButton("C", MWIN_BUTTON_COLOUR, "MWIN_TEXBUT_NONE", "", 100, 100, 200, 100);
  f32 bound[3] = {1, 0, 0};
  p->ColourRegisterVariable(bound);
  EXPECT_FLOAT_EQ(p->colour.hue, 255);
  EXPECT_FLOAT_EQ(p->colour.squareX, 1);
  EXPECT_FLOAT_EQ(p->colour.squareY, 0.5f);
  EXPECT_FLOAT_EQ(bound[0], 1);  // unchanged until a marker moves
  p->ColourSetFloat(0.5f, 0.5f, 0.5f, false);  // grey: the hue stays
  EXPECT_FLOAT_EQ(p->colour.hue, 255);
  EXPECT_FLOAT_EQ(p->colour.squareX, 0);
  EXPECT_FLOAT_EQ(p->colour.squareY, 0.5f);
  // Square (x, y) of a 200 x 100 picker: inner area from (104, 104), 179 x 92.
  auto at = [&](f32 x, f32 y) {
    mw.HandleInput(MWIN_EVENT_MOUSE_MOVE, i32(x), i32(y));
    mw.HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 1);
    mw.HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 0);
  };
  at(290, 104);  // the bar's top: hue row 0, red
  EXPECT_FLOAT_EQ(p->colour.hue, 0);
  at(282, 104);  // the square's top right: the hue itself
  EXPECT_NEAR(bound[0], 1, 0.01f);
  EXPECT_NEAR(bound[1], 0, 0.01f);
  EXPECT_NEAR(bound[2], 0, 0.01f);
  at(104, 150);  // the left edge: grey of 1 - y
  EXPECT_NEAR(bound[0], 1 - p->colour.squareY, 1e-6f);
  EXPECT_FLOAT_EQ(bound[0], bound[2]);
  at(200, 195);  // the bottom: nearly black
  EXPECT_LT(bound[0] + bound[1] + bound[2], 0.05f);
  // Outside values: a profile's NaN and 5 are clamped; the picker never indexes past its
  // table.
  p->ColourRegisterVariableMult(bound, 2, 0);
  bound[0] = std::nanf("");
  bound[1] = 5;
  bound[2] = -3;
  p->ColourSetFloatP(bound, false);
  EXPECT_FLOAT_EQ(p->colour.rgb[0], 0);
  EXPECT_FLOAT_EQ(p->colour.rgb[1], 1);
  EXPECT_FLOAT_EQ(p->colour.rgb[2], 0);
  EXPECT_GE(p->colour.hue, 0);
  EXPECT_LE(p->colour.hue, 255);
  EXPECT_FLOAT_EQ(bound[1], 2);  // written back in the bound scale
  // Without a bound variable, values outside 0..1 are refused.
  MWinButton* q = w->AddButton("Q", MWIN_BUTTON_COLOUR, "MWIN_TEXBUT_NONE", "", 100, 300, 200, 100);
  q->ColourSetFloat(1.2f, 0, 0, false);
  EXPECT_FLOAT_EQ(q->colour.rgb[0], 0.5f);
}

TEST(MWinColourMappingTest, APressWithoutMovingCallsBackOnceAndTheReleaseNot) {
  EngWindowSetScreenGlobals(-1, 640, 480, -1, -1);  // pointer pixels are the 640 x 480 space
  static int callbacks;
  static std::vector<int> fields;
  callbacks = 0;
  fields.clear();
  MWin mw;
  mw.Startup();
  MWinWindowInfo info = WindowInfo(0, 0, 640, 480);
  MWinWindow* w = mw.GetDesktop()->AddCollection("Main")->AddWindow("W", &info);
  MWinButton* p = w->AddButton("C", MWIN_BUTTON_COLOUR, "MWIN_TEXBUT_NONE", "", 100, 100, 200, 100);
  p->SetCallback([](MWinCallbackInfo* i, u32, u32) { ++callbacks; fields.push_back(i->colourDragging); }, 0, 0);
  mw.HandleInput(MWIN_EVENT_MOUSE_MOVE, 150, 150);
  mw.HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 1);
  mw.HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 0);
  EXPECT_EQ(fields, std::vector<int>{0});
  mw.HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 1);
  mw.HandleInput(MWIN_EVENT_MOUSE_MOVE, 160, 150);
  mw.HandleInput(MWIN_EVENT_MOUSE_MOVE, 170, 150);
  mw.HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 0);
  EXPECT_EQ(fields, (std::vector<int>{0, 1, 1, 0}));  // the drags, then its end
}

}  // namespace
}  // namespace tess::test
