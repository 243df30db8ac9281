// A screen holding one of every kind, drawn on the GL device with the game's skin atlas
// (Data/0101.dat) cut as the skin's tables cut it: offscreen in every run, and on a real X
// server under xvfb-run, where TESSARON_SCREENSHOT names a PPM file for the picture. A
// second picture shows a text popup over the dimmed screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Device/EngDevice.h"
#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Platform/Gfx/GfxImage.h"
#include "Screens/Skin/TessaronMWinSkinAtlas.h"
#include "Tests/Engine/MWin/MWinFixture.h"
#include "Tests/Engine/MWin/ToolkitDrawFixture.h"
#include "Tests/Support/FontFixture.h"
#include "Tests/Support/GlDeviceFixture.h"
#include "Tests/Support/NeedsDisplay.h"
#include "Tests/Support/X11Screenshot.h"

namespace tess::test {
namespace {


// The skin's looks as the skin defines them, from its atlas table.
bool DefineNamed(MWinTextures* t, const SkinNamedTexBut& n) {
  // All four entries of look are read even when n.looks is smaller, so the table must hold four.
  // Only the image name depends on the count: with looks = 2, states 0 and 1 get n.image and
  // states 2 and 3 an empty name.
  const SkinLook* l = n.look;
  auto tex = [&](i32 s) { return s < n.looks ? n.image : ""; };
  const SkinDrawStyle& d = n.style;
  // The style is set by the id that AddTextureButton has just registered, so the && keeps this
  // order and skips the style when adding failed.
  return t->AddTextureButton(n.id, tex(0), l[0].u0, l[0].v0, l[0].u1, l[0].v1, tex(1), l[1].u0,
                             l[1].v0, l[1].u1, l[1].v1, tex(2), l[2].u0, l[2].v0, l[2].u1,
                             l[2].v1, tex(3), l[3].u0, l[3].v0, l[3].u1, l[3].v1) != nullptr &&
         t->SetTexButDrawStyle(n.id, d.slicesX, d.uvX, d.pixelX, d.slicesY, d.uvY, d.pixelY);
}

// A standard look has a single picture: state 0 gets the coordinates, and the other three get an
// empty name and zeros.
bool DefineStandard(MWinTextures* t, const SkinStandardTexBut& s) {
  const SkinLook& l = s.look;
  const SkinDrawStyle& d = s.style;
  return t->AddStandardTextureButton(s.slot, s.id, kSkinStandardImage, l.u0, l.v0, l.u1, l.v1,
                                     "", 0, 0, 0, 0, "", 0, 0, 0, 0, "", 0, 0, 0, 0) &&
         t->SetTexButDrawStyle(s.id, d.slicesX, d.uvX, d.pixelX, d.slicesY, d.uvY, d.pixelY);
}

// The skin's layout metrics of layout 0.
void SkinMetrics(MWin* mw) {
  // Reads the current settings first because SetSettings takes the whole record: metrics not
  // listed below, such as 9 and 10, keep the values they had.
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

// Build gives the panel a count of 16, which must not exceed the names here; its callback indexes
// the array without a check.
const char* kNames[] = {"Anna", "Bert", "Bob", "Carl", "Dora", "Emil", "Finn", "Gus",
                        "Hans", "Ida",  "Jan", "Kai",  "Lena", "Max",  "Nils", "Olga"};
const char* kModes[] = {"Solo", "Tutorial", "Network"};
const char* kLevels[] = {"Easy", "Fair", "Hard"};

// Add stores one for each button, in the order of the calls. The pixel checks use it to find the
// button in a picture of the whole screen.
struct Area {
  std::string id;
  f32 x, y, w, h;  // on the screen
};

class MWinEveryKindGlTest : public GlToolkitTest {
 protected:
  explicit MWinEveryKindGlTest(bool shown = false) : GlToolkitTest(shown) {}
  void SetUp() override {
    GlToolkitTest::SetUp();
    // The base may finish SetUp without a usable device, and then nothing below may touch mw_.
    if (!Ready()) return;
    MWinTextures* t = mw_->GetTextures();
    for (const SkinImage& i : kSkinImages) {
      // Swaps the leading "Data/" of the table's path for the test data folder: "Data/0101.dat"
      // becomes TESS_DATA_DIR "/0101.dat". The prefix is cut by length alone, so each table path
      // has to begin with it.
      const std::string file = std::string(TESS_DATA_DIR "/") + (i.file + strlen("Data/"));
      ASSERT_TRUE(t->AddTexture(i.id, file.c_str(), 1, 2)) << file;
    }
    // The looks name their images by id, so they follow the AddTexture loop, and Build comes last
    // because its buttons name these looks. A failed assertion leaves SetUp at once, and the test
    // body is then not run.
    for (const SkinNamedTexBut& n : kSkinNamed) ASSERT_TRUE(DefineNamed(t, n)) << n.id;
    for (const SkinStandardTexBut& s : kSkinStandard) ASSERT_TRUE(DefineStandard(t, s)) << s.id;
    SkinMetrics(mw_);
    mw_->PopupSetStyle("Back2", "TitleBack", "Main", "Panel", "Main", 0, 0, 0, 0.7f, 1, 1.4f, 1, 1,
                       1, 0.4f, 1.1f, 1.6f, 1);
    mw_->Startup();
    Build();
  }
  MWinButton* Add(const char* id, i32 kind, const char* look, const char* text, f32 x, f32 y,
                  f32 w, f32 h) {
    MWinButton* b = screen_->AddButton(id, kind, look, text, x, y, w, h);
    b->SetFont("Main");
    b->SetTextColour(1, 0.95f, 0.85f, 1);
    // The position is read back from the button because x and y are relative to the window, while
    // the pixel checks need screen coordinates.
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
    // A lambda without captures converts to the plain function pointer the list takes. The strings
    // it returns are constants, so the pointers stay valid after the call.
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
    // Hands over the address of entry 1 in the toolkit's own texture table, not a picture loaded
    // for this button, so that entry must be loaded by now.
    logo->PictureAttachTextureToButton(&t->textures[1].texture, 0);
    MWinButton* script = Add("Script", MWIN_BUTTON_SCRIPT, "Back3", "", 225, 215, 380, 110);
    script->SetTextAlign(0);
    script->ScriptSetStyleColour(1, 1, 0.85f, 0.4f);
    script->ScriptSetStyleColour(2, 0.6f, 0.9f, 1);
    // The digit in a paragraph's marker picks its style, so the two headings use the colours set
    // for styles 1 and 2 just above. A marker that opens with > instead of < also gives the
    // paragraph align 1.
    script->ScriptSetText(
        "<1>Scoring\nEach closed group that only your stones claim scores one point for "
        "every circle in it; a big circle counts once.\n>2>End of the game\nThe game ends "
        "when the main core is empty. Tiles left in your own core score two points each, "
        "tiles in your hand one.");
    // The plain kinds, 3, 4, 11 and 13, as labels.
    const i32 plain[] = {3, 4, 11, 13};
    // Four labels 140 wide at steps of 150 start at 15, 165, 315 and 465; the last ends at 605,
    // inside the window's width of 620. Even turns use "Main", odd ones "Panel".
    for (i32 i = 0; i < 4; ++i) {
      const std::string id = "Plain" + std::to_string(plain[i]);
      Add(id.c_str(), plain[i], i % 2 ? "Panel" : "Main", ("Kind " + std::to_string(plain[i])).c_str(),
          15 + f32(i) * 150, 340, 140, 26);
    }
    mw_->HandleInput(MWIN_EVENT_MOUSE_MOVE, 60, 40 + 12 + 14);  // over "Basic"
    // The text edit edits, its caret shown.
    edit->TextEditStartEditing();
    // The caret's blinking is driven by Tick, which DrawFrame does not call, so the flag is set by
    // hand and the picture does not depend on the clock.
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
    // Samples every third pixel, two pixels in from the edges, and compares each with the button's
    // first sample. A 100 x 28 button gives 32 x 8 = 256 samples, of which at least four must
    // differ. The stride is the bytes per pixel, 4 from ReadPixels and 3 from a screenshot.
    for (const Area& a : areas_) {
      int distinct = 0;
      const unsigned char* first = nullptr;
      for (int y = int(a.y) + 2; y < int(a.y + a.h) - 2; y += 3) {
        for (int x = int(a.x) + 2; x < int(a.x + a.w) - 2; x += 3) {
          const unsigned char* p = &rgb[(size_t(y) * kScreenW + size_t(x)) * size_t(stride)];
          if (!first) first = p;
          // The comparison binds tighter than +=, so a sample adds 1 when its three channel
          // differences total more than 30, and otherwise 0. Samples are counted, not different
          // colours.
          distinct += std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) +
                          std::abs(p[2] - first[2]) > 30;
        }
      }
      EXPECT_GT(distinct, 3) << a.id << " shows nothing of its own";
    }
  }
  TempDir dir_;
  MWinWindow* screen_ = nullptr;
  std::vector<Area> areas_;
  LogCapture log_;
};

TEST_F(MWinEveryKindGlTest, EveryKindDrawsWithTheSkin) {
  DrawFrame();
  std::string pixels = ReadPixels();
  // The string's char may be signed; copying into unsigned char brings the channels back to 0..255
  // before they are subtracted.
  ExpectEveryKindDrawn(std::vector<unsigned char>(pixels.begin(), pixels.end()), 4);
  // The pixel check cannot tell which look was used, so the log must also be free of this message.
  EXPECT_FALSE(log_.Contains("does not exist"));
}

// A disabled button in the "Panel" look, at the sizes of a one-row list and of a small button
// beside it, shows only the felt and its grey rim: nothing of the atlas's bright scroll arrows
// (or any other cream picture) is taken into its look.
TEST_F(MWinEveryKindGlTest, ADisabledPanelShowsNoArrowsOfTheAtlas) {
  // Both stand below the row of plain kinds, which ends at 340 + 26 = 366. They have no text, so a
  // bright pixel cannot come from a letter.
  const Area sizes[] = {{"ListRow", 15, 376, 320, 30}, {"SmallButton", 345, 376, 80, 30}};
  for (const Area& s : sizes) {
    MWinButton* b = Add(s.id.c_str(), MWIN_BUTTON_TEXT, "Panel", "", s.x, s.y, s.w, s.h);
    b->enabled = 0;
  }
  DrawFrame();
  const std::string pixels = ReadPixels();
  // Add appends to areas_, so the last two entries are the buttons made above. The buttons from
  // Build are left out, since their texts and pictures may be bright.
  for (size_t i = areas_.size() - 2; i < areas_.size(); ++i) {
    const Area& a = areas_[i];
    int brightest = 0;
    for (int y = int(a.y); y < int(a.y + a.h); ++y) {
      for (int x = int(a.x); x < int(a.x + a.w); ++x) {
        const char* p = &pixels[(size_t(y) * kScreenW + size_t(x)) * 4];
        // Without the u8 casts a full channel could count as -1 where char is signed.
        brightest = std::max(brightest, u8(p[0]) + u8(p[1]) + u8(p[2]));
      }
    }
    // The limit of 600 is an average of 200 per channel, and one pixel is enough to fail: (255,
    // 250, 220) adds up to 725.
    EXPECT_LT(brightest, 3 * 200) << a.id << " shows a bright picture";
  }
}

class MWinEveryKindX11Test : public MWinEveryKindGlTest {
 protected:
  MWinEveryKindX11Test() : MWinEveryKindGlTest(true) {}
  void SetUp() override {
    // The video driver has to be chosen before the base SetUp brings up the device on it.
    if (!driver_.Use()) TESS_SKIP_WITHOUT_DISPLAY() << "no X display (run under xvfb-run -a)";
    MWinEveryKindGlTest::SetUp();
  }
  std::vector<unsigned char> Shot() {
    // Two rounds of drawing and swapping let both buffers of a double-buffered window hold the
    // same frame before the window is grabbed.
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
  // The check indexes the bytes directly, so a failed or short grab must stop the test here.
  ASSERT_EQ(shot.size(), size_t(kScreenW * kScreenH * 3));
  ExpectEveryKindDrawn(shot, 3);
}

// The whole screen as a PNG file holds the window's pixels where the window stands, in their
// own channel order; a file that cannot be written is refused.
TEST_F(MWinEveryKindX11Test, TheScreensPictureHoldsWhatTheWindowShows) {
  const std::vector<unsigned char> shot = Shot();
  ASSERT_EQ(shot.size(), size_t(kScreenW * kScreenH * 3));
  TempDir dir;
  ASSERT_TRUE(SaveScreenPng(dir.file("screen.png")));
  EXPECT_FALSE(SaveScreenPng(dir.file("no-such-folder/screen.png")));
  const std::string png = ReadFile(dir.file("screen.png"));
  plat::gfx::DecodedImage image;
  ASSERT_TRUE(plat::gfx::ImageDecode(reinterpret_cast<const uint8_t*>(png.data()), png.size(),
                                     4096, &image));
  ASSERT_EQ(image.kind, plat::gfx::ImageKind::kPng);
  int left = 0, top = 0;
  // The PNG covers the whole screen, so window pixel (x, y) is found at (left + x, top + y) in it.
  SDL_GetWindowPosition(window_, &left, &top);
  // Makes sure the window's right and bottom edges lie within the picture before the loop indexes
  // it.
  ASSERT_GE(image.width, uint32_t(left + kScreenW));
  ASSERT_GE(image.height, uint32_t(top + kScreenH));
  for (int y = 0; y < kScreenH; y += 37) {
    for (int x = 0; x < kScreenW; x += 41) {
      const unsigned char* rgb = &shot[(size_t(y) * kScreenW + size_t(x)) * 3];
      // The decoded picture stores blue first and the screenshot red first, hence the reversed
      // indices. PNG loses nothing, so the values must match exactly.
      const uint8_t* bgra = &image.bgra[(size_t(top + y) * image.width + size_t(left + x)) * 4];
      ASSERT_EQ((std::vector<int>{bgra[2], bgra[1], bgra[0]}),
                (std::vector<int>{rgb[0], rgb[1], rgb[2]}))
          << x << "," << y;
    }
  }
}

TEST_F(MWinEveryKindX11Test, ATextPopupOverTheDimmedScreen) {
  // Static because the popup is given this buffer and is still open when the test body returns.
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
  // Row 470 is the first below the window (40 + 430), where the clear colour shows. Undimmed, its
  // channels add up to 0.99 * 255, about 252; the limit is about 142.
  EXPECT_LT(brightness(20, 470), 3 * 0.31f * 255 * 0.6f);
  EXPECT_GT(brightness(popup->rect[0] + 30, popup->rect[1] + 8), 0);
}

}  // namespace
}  // namespace tess::test
