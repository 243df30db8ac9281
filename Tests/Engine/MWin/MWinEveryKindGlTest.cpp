// A screen holding one of every kind, drawn on the GL device with the game's skin atlas
// (Data/0101.dat) cut as the skin's tables cut it: offscreen in every run, and on a real X
// server under xvfb-run, where TESSARON_SCREENSHOT names a PPM file for the picture. A
// second picture shows a text popup over the dimmed screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Tests/Engine/MWin/MWinFixture.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/GlDeviceFixture.h"
#include "Tests/Support/X11Screenshot.h"

namespace tess::test {
namespace {

constexpr int kScreenW = 640, kScreenH = 480;

struct Look {
  const char* id;
  const char* texture;
  f32 uv[4][4];  // normal, mouse over, pressed, disabled; a zero rectangle is undefined
  i32 slicesX;
  f32 uvX, pixelX;
  i32 slicesY;
  f32 uvY, pixelY;
};

// The skin's named looks.
const Look kLooks[] = {
    {"Back1", "Buttons.tga", {{0.001f, 0.001f, 0.499f, 0.499f}}, 2, 0.19f, 10, 2, 0.19f, 10},
    {"Back2", "Buttons.tga", {{0.033f, 0.035f, 0.468f, 0.468f}}, 2, 0.1f, 6, 2, 0.11f, 6},
    {"Back3", "Buttons.tga", {{0, 0.503f, 0.498f, 0.624f}}, 2, 0.15f, 7, 2, 0.15f, 3},
    {"Main",
     "Buttons.tga",
     {{0.501f, 0.005f, 0.999f, 0.124f},
      {0.501f, 0.129f, 0.999f, 0.249f},
      {0.501f, 0.254f, 0.999f, 0.374f},
      {0.501f, 0.379f, 0.999f, 0.499f}},
     2, 0.09f, 6, 2, 0.25f, 5},
    {"Panel",
     "Buttons.tga",
     {{0.503f, 0.503f, 0.996f, 0.624f},
      {0.503f, 0.625f, 1, 0.751f},
      {0.503f, 0.752f, 1, 0.879f},
      {0.503f, 0.878f, 1, 1}},
     2, 0.09f, 5, 2, 0.31f, 7},
    {"TitleBack", "Buttons.tga", {{0.033f, 0.022f, 0.47f, 0.447f}}, 2, 0.13f, 7, 2, 0.11f, 4},
    {"QvLogo", "TitleButton", {{0, 0.505f, 1, 0.995f}}, 0, 0, 0, 0, 0, 0},
};

struct StandardLook {
  i32 slot;
  Look look;
};

// The skin's standard looks, normal only.
const StandardLook kStandard[] = {
    {7, {"StdUpArrow", "Buttons.tga", {{0.755f, 0.878f, 0.874f, 0.998f}}, 0, 0, 0, 0, 0, 0}},
    {8, {"StdDownArrow", "Buttons.tga", {{0.879f, 0.877f, 0.996f, 0.996f}}, 0, 0, 0, 0, 0, 0}},
    {9, {"StdScrollButton", "Buttons.tga", {{0.501f, 0.126f, 1, 0.249f}}, 0, 0, 0, 0, 0, 0}},
    {11, {"StdVScrollButton", "Buttons.tga", {{0.501f, 0.131f, 0.999f, 0.244f}}, 0, 0, 0, 2, 0.49f, 5}},
    {12, {"StdVScrollBack", "Buttons.tga", {{0.001f, 0.001f, 0.499f, 0.499f}}, 0, 0, 0, 2, 0.1f, 4}},
    {13, {"StdListOpenMain", "Buttons.tga", {{0, 0.027f, 0.504f, 0.478f}}, 0, 0, 0, 0, 0, 0}},
    {14, {"StdListOpenTop", "Buttons.tga", {{0, 0, 0.504f, 0.028f}}, 0, 0, 0, 0, 0, 0}},
    {15, {"StdListOpenBot", "Buttons.tga", {{0, 0.466f, 0.504f, 0.499f}}, 0, 0, 0, 0, 0, 0}},
    {16, {"StdListOpenSel", "Buttons.tga", {{0, 0.709f, 0.504f, 0.865f}}, 0, 0, 0, 0, 0, 0}},
    {17, {"StdCheckButton", "Buttons.tga", {{0.506f, 0.252f, 1, 0.372f}}, 0, 0, 0, 0, 0, 0}},
    {18, {"StdUnCheckButton", "Buttons.tga", {{0.505f, 0.377f, 1, 0.497f}}, 0, 0, 0, 0, 0, 0}},
};

bool Define(MWinTextures* t, const Look& l, i32 slot) {
  const f32(*uv)[4] = l.uv;
  auto tex = [&](i32 s) { return uv[s][2] > 0 ? l.texture : ""; };
  const bool made =
      slot < 0 ? t->AddTextureButton(l.id, tex(0), uv[0][0], uv[0][1], uv[0][2], uv[0][3], tex(1),
                                     uv[1][0], uv[1][1], uv[1][2], uv[1][3], tex(2), uv[2][0],
                                     uv[2][1], uv[2][2], uv[2][3], tex(3), uv[3][0], uv[3][1],
                                     uv[3][2], uv[3][3]) != nullptr
               : t->AddStandardTextureButton(slot, l.id, tex(0), uv[0][0], uv[0][1], uv[0][2],
                                             uv[0][3], "", 0, 0, 0, 0, "", 0, 0, 0, 0, "", 0, 0,
                                             0, 0);
  return made && t->SetTexButDrawStyle(l.id, l.slicesX, l.uvX, l.pixelX, l.slicesY, l.uvY, l.pixelY);
}

// The skin's layout metrics of layout 0.
void SkinMetrics(MWin* mw) {
  MWinSettings s;
  mw->GetSettings(&s);
  const std::pair<i32, f32> values[] = {{6, 3},   {7, 0},   {8, 7.1f}, {11, 3},  {12, 14},
                                        {14, 12.3f}, {16, 13.7f}, {17, 17}, {19, 3}, {20, 12},
                                        {21, 15.6f}, {22, 3}, {23, 12},  {24, 12}, {26, 3}};
  for (const auto& [index, value] : values) s.metrics[0].value[index] = value;
  s.fitTextToWidth = 1;
  s.choiceHoverMode = 0;
  mw->SetSettings(&s);
}

const char* kNames[] = {"Anna", "Bert", "Bob", "Carl", "Dora", "Emil", "Finn", "Gus",
                        "Hans", "Ida",  "Jan", "Kai",  "Lena", "Max",  "Nils", "Olga"};
const char* kModes[] = {"Solo", "Tutorial", "Network"};
const char* kLevels[] = {"Easy", "Fair", "Hard"};

struct Area {
  std::string id;
  f32 x, y, w, h;  // on the screen
};

class MWinEveryKindGlTest : public GlDeviceTest {
 protected:
  explicit MWinEveryKindGlTest(bool shown = false) : GlDeviceTest(kScreenW, kScreenH, shown) {}
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(device_->Create(1, kScreenW, kScreenH, 32, 60));
    EngFontSetLogMissingChars(0);
    EngFontEffects effects = UiFontEffects();
    font_.SetEffects(&effects);
    ASSERT_TRUE(CreateUiFont(&font_));
    EngFontSetLogMissingChars(1);
    mw_ = new MWin();
    mw_->GetFonts()->AddUserFontPointer("Main", &font_);
    MWinTextures* t = mw_->GetTextures();
    ASSERT_TRUE(t->AddTexture("Buttons.tga", TESS_DATA_DIR "/0101.dat", 1, 2));
    ASSERT_TRUE(t->AddTexture("TitleButton", TESS_DATA_DIR "/0100.dat", 1, 2));
    for (const Look& l : kLooks) ASSERT_TRUE(Define(t, l, -1)) << l.id;
    for (const StandardLook& s : kStandard) ASSERT_TRUE(Define(t, s.look, s.slot)) << s.look.id;
    SkinMetrics(mw_);
    MWinSettings s;
    mw_->GetSettings(&s);
    s.backgroundMode = 2;
    mw_->SetSettings(&s);
    mw_->PopupSetStyle("Back2", "TitleBack", "Main", "Panel", "Main", 0, 0, 0, 0.7f, 1, 1.4f, 1, 1,
                       1, 0.4f, 1.1f, 1.6f, 1);
    mw_->Startup();
    Build();
  }
  void TearDown() override {
    delete mw_;
    font_.Destroy();
    GlDeviceTest::TearDown();
  }
  MWinButton* Add(const char* id, i32 kind, const char* look, const char* text, f32 x, f32 y,
                  f32 w, f32 h) {
    MWinButton* b = screen_->AddButton(id, kind, look, text, x, y, w, h);
    b->SetFont("Main");
    b->SetTextColour(1, 0.95f, 0.85f, 1);
    areas_.push_back({id, b->absX, b->absY, b->w, b->h});
    return b;
  }
  void Build() {
    MWinWindowInfo info = WindowInfo(10, 40, 620, 430);
    info.titleBar = 1;
    strcpy(info.title, "One of every kind");
    strcpy(info.titleTexBut, "TitleBack");
    strcpy(info.windowTexBut, "Back2");
    strcpy(info.titleFont, "Main");
    screen_ = mw_->GetDesktop()->AddCollection("Main")->AddWindow("W", &info);
    screen_->SetTitleColour(1, 1, 1, 0.6f);
    screen_->SetTitleAlign(1);
    Add("Basic", MWIN_BUTTON_BASIC, "Main", "Basic", 15, 12, 100, 28);
    Add("Text", MWIN_BUTTON_TEXT, "Main", "Text", 125, 12, 100, 28)
        ->SetCallback([](MWinCallbackInfo*, u32, u32) {}, 0, 0);
    MWinButton* edit = Add("Edit", MWIN_BUTTON_TEXTEDIT, "Panel", "", 235, 12, 160, 28);
    edit->TextEditSetLength(20);
    edit->TextEditSetText("Player One");
    MWinButton* list = Add("List", MWIN_BUTTON_LIST, "Main", "", 405, 12, 140, 28);
    list->ListSetStringsCallback(3, [](i32 i) { return kModes[i]; });
    MWinButton* check = Add("Check", MWIN_BUTTON_CHECKBOX, "Main", "Sound", 15, 52, 110, 28);
    check->CheckboxSet(1, false);
    MWinButton* choice = Add("Choice", MWIN_BUTTON_CHOICE, "Main", "", 135, 52, 240, 28);
    choice->ChoiceSetStrings(3, kLevels);
    choice->ChoiceSetSel(1, false);
    MWinButton* slider = Add("Slider", MWIN_BUTTON_SLIDER, "Back3", "", 385, 52, 220, 28);
    slider->SliderSetRange(0.3f, 0.7f, 0, false);
    MWinButton* panel = Add("Panel", MWIN_BUTTON_PANEL, "Panel", "", 15, 95, 200, 176);
    panel->PanelSetStringsCallback(16, 8, [](i32 i) { return kNames[i]; });
    panel->PanelSetPos(3, 0, 0);
    MWinButton* picker = Add("Colour", MWIN_BUTTON_COLOUR, "Back3", "", 225, 95, 190, 110);
    const f32 blue[3] = {0.2f, 0.4f, 0.9f};
    picker->ColourSetFloatP(blue, false);
    MWinButton* gauge = Add("Gauge", MWIN_BUTTON_GAUGE, "MWIN_TEXBUT_NONE", "", 425, 95, 110, 110);
    gauge->GaugeSetValues(0.7f, 1);
    MWinButton* logo = Add("Picture", MWIN_BUTTON_BASIC, "Back3", "", 545, 95, 60, 60);
    MWinTextures* t = mw_->GetTextures();
    logo->PictureAttachTextureToButton(&t->textures[1].texture, 0);
    MWinButton* script = Add("Script", MWIN_BUTTON_SCRIPT, "Back3", "", 225, 215, 380, 110);
    script->SetTextAlign(0);
    script->ScriptSetStyleColour(1, 1, 0.85f, 0.4f);
    script->ScriptSetStyleColour(2, 0.6f, 0.9f, 1);
    script->ScriptSetText(
        "<1>Scoring\nEach closed group that only your stones claim scores one point for "
        "every circle in it; a big circle counts once.\n>2>End of the game\nThe game ends "
        "when the main core is empty. Tiles left in your own core score two points each, "
        "tiles in your hand one.");
    // The plain kinds, 3, 4, 11 and 13, as labels.
    const i32 plain[] = {3, 4, 11, 13};
    for (i32 i = 0; i < 4; ++i) {
      const std::string id = "Plain" + std::to_string(plain[i]);
      Add(id.c_str(), plain[i], i % 2 ? "Panel" : "Main", ("Kind " + std::to_string(plain[i])).c_str(),
          15 + f32(i) * 150, 340, 140, 26);
    }
    mw_->HandleInput(MWIN_EVENT_MOUSE_MOVE, 60, 40 + 12 + 14);  // over "Basic"
    // The text edit edits, its caret shown.
    edit->TextEditStartEditing();
    edit->textEdit.caretVisible = 1;
  }
  void DrawFrame() {
    EngDeviceSetClearColour(0.3f, 0.31f, 0.38f);
    EngDeviceSetViewportFullScreen();
    mw_->Render();
    EngDeviceSyncWithGPU();
  }
  // Every kind put something of its own on the screen: its area is not the cleared colour
  // or the window's plain body all over.
  void ExpectEveryKindDrawn(const std::vector<unsigned char>& rgb, int stride) {
    for (const Area& a : areas_) {
      int distinct = 0;
      const unsigned char* first = nullptr;
      for (int y = int(a.y) + 2; y < int(a.y + a.h) - 2; y += 3) {
        for (int x = int(a.x) + 2; x < int(a.x + a.w) - 2; x += 3) {
          const unsigned char* p = &rgb[(size_t(y) * kScreenW + size_t(x)) * size_t(stride)];
          if (!first) first = p;
          distinct += std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) +
                          std::abs(p[2] - first[2]) > 30;
        }
      }
      EXPECT_GT(distinct, 3) << a.id << " shows nothing of its own";
    }
  }
  TempDir dir_;
  EngFont font_;
  MWin* mw_ = nullptr;
  MWinWindow* screen_ = nullptr;
  std::vector<Area> areas_;
  LogCapture log_;
};

TEST_F(MWinEveryKindGlTest, EveryKindDrawsWithTheSkin) {
  DrawFrame();
  std::string pixels = ReadPixels();
  ExpectEveryKindDrawn(std::vector<unsigned char>(pixels.begin(), pixels.end()), 4);
  EXPECT_FALSE(log_.Contains("does not exist"));
}

class MWinEveryKindX11Test : public MWinEveryKindGlTest {
 protected:
  MWinEveryKindX11Test() : MWinEveryKindGlTest(true) {}
  void SetUp() override {
    if (!driver_.Use()) GTEST_SKIP() << "no X display (run under xvfb-run -a)";
    MWinEveryKindGlTest::SetUp();
  }
  std::vector<unsigned char> Shot() {
    for (int i = 0; i < 2; ++i) {
      DrawFrame();
      EngDeviceSwapBuffers();
    }
    return Screenshot(window_, kScreenW, kScreenH);
  }
  X11VideoDriver driver_;
};

TEST_F(MWinEveryKindX11Test, EveryKindOnScreen) {
  std::vector<unsigned char> shot = Shot();
  ASSERT_EQ(shot.size(), size_t(kScreenW * kScreenH * 3));
  ExpectEveryKindDrawn(shot, 3);
}

TEST_F(MWinEveryKindX11Test, ATextPopupOverTheDimmedScreen) {
  static char name[32] = "Player One";
  ASSERT_TRUE(mw_->PopupTextEdit("New player", "Type the name of the new player:", name,
                                 sizeof(name), nullptr));
  std::vector<unsigned char> shot = Shot();
  ASSERT_EQ(shot.size(), size_t(kScreenW * kScreenH * 3));
  // The screen behind is darker than the popup's body.
  const MWinWindow* popup = mw_->popupWindow;
  auto brightness = [&](f32 x, f32 y) {
    const unsigned char* p = &shot[(size_t(y) * kScreenW + size_t(x)) * 3];
    return p[0] + p[1] + p[2];
  };
  EXPECT_LT(brightness(20, 470), 3 * 0.31f * 255 * 0.6f);
  EXPECT_GT(brightness(popup->rect[0] + 30, popup->rect[1] + 8), 0);
}

}  // namespace
}  // namespace tess::test
