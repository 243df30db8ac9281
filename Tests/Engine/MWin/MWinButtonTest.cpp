// Every button kind's look, input and callback, and the common setters.
#include <cstring>

#include "Engine/Core/EngLanguages.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Tests/Engine/MWin/MWinFixture.h"

namespace tess::test {
namespace {

using Calls = std::vector<std::string>;

class MWinButtonTest : public MWinTest {
 protected:
  void SetUp() override {
    MWinTest::SetUp();
    WriteFile(dir.file("skin.png"), "not read before the device exists");
    MWinTextures* t = mw->GetTextures();
    ASSERT_TRUE(t->AddTexture("Skin", dir.file("skin.png").c_str(), 1, 2));
    // These are the slots that kKinds expects "MWIN_TEXBUT_DEFAULT" to resolve to. Each look gets
    // one rectangle only; the other three have an empty texture id.
    for (i32 slot : {3, 4, 10, 12}) {
      std::string id = "Look" + std::to_string(slot);
      ASSERT_TRUE(t->AddStandardTextureButton(slot, id.c_str(), "Skin", 0, 0, 1, 1, "", 0, 0, 0, 0,
                                              "", 0, 0, 0, 0, "", 0, 0, 0, 0));
    }
    w = AddScreen("Main", "W");
  }
  TempDir dir;
  MWinWindow* w = nullptr;
};

struct KindRow {
  i32 kind;
  i32 slot;          // the standard look of "MWIN_TEXBUT_DEFAULT"
  bool interactive;  // from its creation on
  bool keptInClient;
  bool plainClick;  // a press and a release make a click; the others have input of their own
};

// Kinds 0 and 1 are the plain-click kinds that react from creation. Kinds 3, 4, 11 and 13 are
// plain-click but not interactive, so for them the same press and release must cause no call.
constexpr KindRow kKinds[] = {
    {0, 3, true, false, true},   {1, 3, true, true, true},    {2, 4, false, true, false},
    {3, 10, false, true, true},  {4, 12, false, true, true},  {5, 4, false, true, false},
    {6, 3, true, true, false},   {7, 4, false, true, false},  {8, 4, false, true, false},
    {9, 10, true, true, false},  {10, 3, false, true, false}, {11, 3, false, true, true},
    {12, 3, true, true, false}, {13, 4, false, true, true},  {14, 3, true, true, false},
};

TEST_F(MWinButtonTest, EveryKindsLookStatesAndClick) {
  MWinTextures* t = mw->GetTextures();
  for (const KindRow& row : kKinds) {
    SCOPED_TRACE(row.kind);
    // Each round starts with an empty window and no recorded calls, because the buttons share one
    // place and the call count below is absolute.
    w->RemoveAllButtons();
    calls.clear();
    MWinButton* b = AddButton(w, "B", row.kind, 100, 100);
    Recording(b);
    EXPECT_EQ(b->texButIndex, t->GetStandardTexButNum(row.slot));
    EXPECT_EQ(bool(b->interactive), row.interactive);
    EXPECT_EQ(b->GetState(), MWIN_STATE_NORMAL);
    Move(110, 105);
    EXPECT_EQ(b->GetState(), MWIN_STATE_OVER);
    if (row.plainClick) {
      Press();
      // A button that is not interactive still shows the hover state, but a press leaves it there.
      EXPECT_EQ(b->GetState(), row.interactive ? MWIN_STATE_PRESSED : MWIN_STATE_OVER);
      Release();
      EXPECT_EQ(calls.size(), row.interactive ? 1u : 0u);
    }
    // Disabled wins over hover: the pointer has not moved off the button.
    b->enabled = 0;
    EXPECT_EQ(b->GetState(), MWIN_STATE_DISABLED);
    // Compared with the count so far, since kinds 0 and 1 already have the call from their click.
    const size_t before = calls.size();
    Press();
    Release();
    EXPECT_EQ(calls.size(), before);
    // Placed partly outside the client area: kept inside, or left as put (kind 0).
    b->SetPos(-20, 470);
    // A kept button moves just far enough: x from -20 to 0, and y from 470 to 460, where a height
    // of 20 ends at the client's 480.
    EXPECT_FLOAT_EQ(b->x, row.keptInClient ? 0 : -20);
    EXPECT_FLOAT_EQ(b->y, row.keptInClient ? 460 : 470);
  }
  // Read once after the loop, so it shows that some kind logged this, not which one.
  EXPECT_TRUE(log.Contains("Use individual class buttons instead"));
}

TEST_F(MWinButtonTest, TheCallbackInfoNamesTheButtonAndItsWindow) {
  // Static, so that the lambda can fill it without a capture. The checks inside the lambda run
  // only if the click arrives; the id check after the click proves that it did.
  static MWinCallbackInfo seen;
  MWinButton* b = AddButton(w, "Ok", MWIN_BUTTON_BASIC, 10, 10);
  b->SetCallback(
      [](MWinCallbackInfo* info, u32 u1, u32 u2) {
        seen = *info;
        EXPECT_EQ(u1, 3u);
        EXPECT_EQ(u2, 4u);
      },
      3, 4);
  Click(20, 15);
  EXPECT_STREQ(seen.id, "Ok");
  EXPECT_STREQ(seen.windowId, "W");
  EXPECT_EQ(seen.button, b);
  EXPECT_TRUE(MWinIsSameID(seen.id, "Ok"));
  // A simple callback replaces the full one and its user values.
  b->SetSimpleCallback([] { calls.push_back("simple"); });
  Click(20, 15);
  EXPECT_EQ(calls, Calls{"simple"});
  EXPECT_EQ(b->user1, 0u);
}

TEST_F(MWinButtonTest, SizesComeFromTheMetricsAndTheClientArea) {
  // A size of -1 takes the default from the metrics, here 60 x 20. Given sizes are limited: 900
  // wide is cut to the client's 640, and 2 high is raised to 5.
  MWinButton* b = w->AddButton("D", MWIN_BUTTON_TEXT, "MWIN_TEXBUT_NONE", "", 10, 10, -1, -1);
  EXPECT_FLOAT_EQ(b->w, 60);
  EXPECT_FLOAT_EQ(b->h, 20);
  MWinButton* wide = w->AddButton("Wide", MWIN_BUTTON_TEXT, "MWIN_TEXBUT_NONE", "", 0, 0, 900, 2);
  EXPECT_FLOAT_EQ(wide->w, 640);
  EXPECT_FLOAT_EQ(wide->h, 5);
  // A position of -1 centres the button: (640 - 100) / 2 = 270 and (480 - 40) / 2 = 220.
  MWinButton* centred =
      w->AddButton("C", MWIN_BUTTON_TEXT, "MWIN_TEXBUT_NONE", "", -1, -1, 100, 40);
  EXPECT_FLOAT_EQ(centred->x, 270);
  EXPECT_FLOAT_EQ(centred->y, 220);
  // A text button with a look keeps a wider margin.
  MWinSettings s;
  // Settings go in as a whole, so they are read first and one metric is changed.
  mw->GetSettings(&s);
  s.metrics[0].value[MWIN_METRIC_TEXT_BUTTON_MARGIN] = 0.1f;
  mw->SetSettings(&s);
  MWinButton* looked = AddButton(w, "L", MWIN_BUTTON_TEXT, 10, 100, 200, 20);
  // The plain margin of 3 plus 0.1 x the width of 200 gives 23; the button without a look stays at
  // 3.
  EXPECT_FLOAT_EQ(looked->textMargin, 23);
  EXPECT_FLOAT_EQ(b->textMargin, 3);
}

TEST_F(MWinButtonTest, TextsTokensFontsAndColours) {
  MWinButton* b = AddButton(w, "T", MWIN_BUTTON_BASIC, 10, 10);
  // Source and destination are the same buffer here, so the old text must survive until the new
  // one is taken.
  EXPECT_TRUE(b->SetText(b->GetTextP()));  // its own text
  EXPECT_STREQ(b->GetTextP(), "T");
  b->SetTextF("%d of %d", 3, 4);
  EXPECT_STREQ(b->GetTextP(), "3 of 4");
  EXPECT_TRUE(b->SetText(""));
  EXPECT_FALSE(b->HasText());
  EXPECT_EQ(b->GetTextP(), nullptr);
  EXPECT_TRUE(log.Contains("No text present. Ensure call HasText() first."));
  EXPECT_FALSE(b->HasText(2));
  EXPECT_TRUE(log.Contains("Invalid text number 2"));
  // The overlong text is reported but not cut: the stored length is still 600.
  std::string longText(600, 'x');
  b->SetText(longText.c_str());
  EXPECT_TRUE(log.Contains("String too long"));
  EXPECT_EQ(b->textLength[0], 600);
  b->SetText2("second");
  EXPECT_EQ(b->textAllocCount, 2);

  // A token of 64 characters is refused and leaves the button in plain text mode. An accepted one
  // switches the language on, until the next SetText switches it off.
  b->SetLanguageToken(std::string(64, 't').c_str());
  EXPECT_FALSE(b->languageOn);
  b->SetLanguageToken("SOME_TOKEN");
  EXPECT_TRUE(b->languageOn);
  b->SetText("plain");
  EXPECT_FALSE(b->languageOn);

  // A failed SetFont does not leave the number unset: after the empty id it is the standard font.
  EXPECT_FALSE(b->SetFont(""));
  EXPECT_TRUE(log.Contains("Font id is empty"));
  EXPECT_EQ(b->fontNum, MWIN_FONT_STANDARD);
  EXPECT_FALSE(b->SetFont("Main"));
  EXPECT_TRUE(log.Contains("User font <Main> not found"));
  EXPECT_TRUE(b->SetFont("MWIN_FONT_NONE"));
  EXPECT_EQ(b->fontNum, MWIN_FONT_NO_FONT);

  // A negative channel means "leave as it is", so only green changes and alpha stays 1.
  b->SetTextColour(-1, 0.5f, -1, -1);
  EXPECT_FLOAT_EQ(b->textColour[1], 0.5f);
  EXPECT_FLOAT_EQ(b->textColour[3], 1);
  // Full alpha needs no tint, so the flag comes on only with the second call.
  b->SetColourAlpha(1);
  EXPECT_FALSE(b->tintOn);
  b->SetColourAlpha(0);
  EXPECT_TRUE(b->tintOn);

  EXPECT_FALSE(b->SetTexBut("NoSuchLook"));
  EXPECT_TRUE(b->SetTexBut("MWIN_TEXBUT_NONE"));
  EXPECT_EQ(b->texButIndex, -1);
}

TEST_F(MWinButtonTest, HidingAHoveredButtonResetsItAndTakesItOutOfTheInput) {
  MWinButton* b = AddButton(w, "H", MWIN_BUTTON_BASIC, 10, 10);
  Recording(b);
  // The pointer has to be over the button first, or there would be no hover for Hide to reset.
  Move(20, 15);
  b->Hide();
  EXPECT_FALSE(b->mouseOver);
  Click(20, 15);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace tess::test
