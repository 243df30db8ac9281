// Ids, lookups and the fixed tables of collections, textures, texture buttons and fonts.
#include <string>

#include "Engine/Font/EngFont.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Tests/Engine/MWin/MWinFixture.h"

namespace tess::test {
namespace {

TEST(MWinIdTest, CopyCompareAndPrint) {
  LogCapture log;
  char id[MWIN_ID_SIZE];
  // 31 characters plus the terminator is the longest id that fits; the 32 below is the first
  // length refused.
  EXPECT_TRUE(MWinCopyID(id, std::string(31, 'a').c_str()));
  EXPECT_FALSE(MWinCopyID(id, std::string(32, 'b').c_str()));
  EXPECT_TRUE(log.Contains("Source string Too Long <bbbb"));
  EXPECT_FALSE(MWinCopyID(nullptr, "x"));
  EXPECT_FALSE(MWinCopyID(id, nullptr));
  EXPECT_TRUE(log.Contains("No Dest ID") && log.Contains("No Source ID"));
  // None of the refused copies touched the destination, which still holds the id from the first
  // one.
  EXPECT_STREQ(id, std::string(31, 'a').c_str());
  // Two empty ids do not match, so a blank id cannot be found by searching for an empty string.
  EXPECT_FALSE(MWinIsSameID("", ""));
  EXPECT_FALSE(MWinIsSameID("Ok", "ok"));
  EXPECT_TRUE(MWinIsSameID("Ok", "Ok"));
  EXPECT_STREQ(MWinGetPrintableID(nullptr), "(empty id)");
  EXPECT_EQ(MWinSetArea(nullptr, 0, 0, 1, 1), nullptr);
  EXPECT_TRUE(log.Contains("Parameter Error"));
}

TEST_F(MWinTest, LookupsByIdsAndTheirMessages) {
  MWinWindow* w = AddScreen("Main", "W");
  MWinButton* b = AddButton(w, "Ok", MWIN_BUTTON_BASIC, 10, 10);
  EXPECT_EQ(mw->GetButtonFromIDs("Main", "W", "Ok"), b);
  struct Miss {
    const char *c, *w, *b, *line;
  };
  // Each row has a single bad id, so the expected line shows which of the three was at fault. An
  // empty id gets its own message, apart from one that is well formed but unknown.
  const Miss misses[] = {
      {"Main", "W", "", "No Button ID"},       {"Main", "", "Ok", "No Window ID"},
      {"", "W", "Ok", "No Collection ID"},     {"Other", "W", "Ok", "ID <Other> not found"},
      {"Main", "X", "Ok", "ID <X> not found"}, {"Main", "W", "Cancel", "ID <Cancel> not found"},
  };
  for (const Miss& m : misses) {
    // Without this, a line logged for an earlier row could satisfy the check for a later one.
    log.Clear();
    EXPECT_EQ(mw->GetButtonFromIDs(m.c, m.w, m.b), nullptr) << m.line;
    EXPECT_TRUE(log.Contains(m.line)) << m.line;
  }
  // The setter returns nothing that is checked here; a wrong id shows up in the log, named as
  // window and button.
  MWinSetButtonCallback(mw, "Main", "W", "Nope", nullptr, 0, 0);
  EXPECT_TRUE(log.Contains("Could not find button W:Nope"));
}

TEST_F(MWinTest, ACollectionIdIsTakenOnce) {
  AddScreen("Main", "W");
  // A duplicate gives null and not the existing collection, so a caller cannot use this call as a
  // lookup.
  EXPECT_EQ(mw->GetDesktop()->AddCollection("Main"), nullptr);
  EXPECT_TRUE(log.Contains("Collection already exists <Main>"));
  // Nothing was linked behind the first collection by the refused call.
  EXPECT_EQ(mw->GetDesktop()->first->next, nullptr);
  EXPECT_FALSE(mw->GetDesktop()->RemoveCollection("Other"));
  EXPECT_TRUE(log.Contains("Could not find collection"));
}

TEST_F(MWinTest, WindowRecordsAreNormalisedForTheCaller) {
  MWinCollection* c = mw->GetDesktop()->AddCollection("Main");
  // A position of -1 asks for centring and a height of -5 is replaced by 100. The results are
  // written back into the caller's record.
  MWinWindowInfo info = WindowInfo(-1, -1, 200, -5);
  info.hideButton = 1;
  MWinWindow* w = c->AddWindow("W", &info);
  EXPECT_FLOAT_EQ(info.x, 220);
  EXPECT_FLOAT_EQ(info.h, 100);
  // (480 - 100) / 2 = 190, so the height is repaired before the centring; centring with -5 would
  // give 242.5.
  EXPECT_FLOAT_EQ(info.y, 190);
  EXPECT_FALSE(w->info.hideButton);
  EXPECT_TRUE(log.Contains("Hide button but no title bar"));
  // A missing record still yields a window, built from default values, and the log tells of it.
  EXPECT_EQ(c->AddWindow("N", nullptr)->rect[2], 50);
  EXPECT_TRUE(log.Contains("No info passed in"));
}

TEST_F(MWinTest, TheHideButtonSitsInTheTitleBarAndTakesNoInput) {
  MWinCollection* c = mw->GetDesktop()->AddCollection("Main");
  MWinWindowInfo info = WindowInfo(100, 100, 200, 100);
  info.titleBar = 1;
  info.hideButton = 1;
  MWinWindow* w = c->AddWindow("W", &info);
  ASSERT_NE(w->hideButton, nullptr);
  EXPECT_STREQ(w->hideButton->id, "STD_HIDE");
  EXPECT_FLOAT_EQ(w->hideButton->absX, 100 + 200 - 12);
  // The title bar lies above the body, from 70 to 100 here, so the button's top is 3 below the
  // bar's top, at 73.
  EXPECT_FLOAT_EQ(w->hideButton->absY, 100 + 3 - 30);
  // The hide button belongs to the window but is not found by its id through this lookup.
  EXPECT_EQ(w->GetButtonFromID("STD_HIDE", false), nullptr);
  // A body at y = 10 would put the title bar's top at -20, so y becomes 30. The hide button
  // follows the new right edge: 50 + 300 - 12 = 338.
  w->Move(50, 10, 300, 100);  // the title bar is kept on the screen
  EXPECT_FLOAT_EQ(w->rect[1], 30);
  EXPECT_FLOAT_EQ(w->hideButton->absX, 50 + 300 - 12);
}

TEST_F(MWinTest, TextureAndTextureButtonLimits) {
  TempDir dir;
  // The contents are no image: adding a texture needs the file to exist, and does not fail over
  // what is in it.
  WriteFile(dir.file("a.png"), "x");
  MWinTextures* t = mw->GetTextures();
  EXPECT_FALSE(t->AddTexture("Missing", dir.file("none.png").c_str(), 1, 2));
  EXPECT_TRUE(log.Contains("File does not exist <"));
  EXPECT_FALSE(t->AddTexture("Long", std::string(256, 'f').c_str(), 1, 2));
  EXPECT_TRUE(log.Contains("Filename too long"));
  for (i32 i = 0; i < MWIN_MAX_TEXTURES; ++i)
    ASSERT_TRUE(t->AddTexture(("T" + std::to_string(i)).c_str(), dir.file("a.png").c_str(), 1, 2));
  EXPECT_FALSE(t->AddTexture("T64", dir.file("a.png").c_str(), 1, 2));
  EXPECT_TRUE(log.Contains("Too many textures"));

  EXPECT_EQ(
      t->AddTextureButton("", "T0", 0, 0, 1, 1, "", 0, 0, 0, 0, "", 0, 0, 0, 0, "", 0, 0, 0, 0),
      nullptr);
  EXPECT_TRUE(log.Contains("Invalid ID passed in"));
  // An unknown texture for the second state does not fail the whole button. The state gets texture
  // -1 and the log names the missing id.
  MWinTexBut* first = t->AddTextureButton("B0", "T0", 0, 0, 1, 1, "Nope", 0, 0, 1, 1, "", 0, 0, 0,
                                          0, "", 0, 0, 0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(log.Contains("Texture <Nope> does not exist"));
  EXPECT_EQ(first->states[1].texture, -1);
  // Until a draw style is set, a button is drawn as one slice across, with a border of 16 already
  // filled in.
  EXPECT_EQ(first->slicesX, 1);
  EXPECT_FLOAT_EQ(first->pixelBorderY, 16);
  EXPECT_EQ(
      t->AddTextureButton("B0", "T0", 0, 0, 1, 1, "", 0, 0, 0, 0, "", 0, 0, 0, 0, "", 0, 0, 0, 0),
      nullptr);
  EXPECT_TRUE(log.Contains("Texture button alread exits <B0>"));
  // B0 already takes the first place, so the loop starts at 1 to fill the table exactly.
  for (i32 i = 1; i < MWIN_MAX_TEXBUTS; ++i)
    ASSERT_NE(t->AddTextureButton(("B" + std::to_string(i)).c_str(), "T0", 0, 0, 1, 1, "", 0, 0, 0,
                                  0, "", 0, 0, 0, 0, "", 0, 0, 0, 0),
              nullptr);
  EXPECT_EQ(
      t->AddTextureButton("B256", "T0", 0, 0, 1, 1, "", 0, 0, 0, 0, "", 0, 0, 0, 0, "", 0, 0, 0, 0),
      nullptr);
  EXPECT_TRUE(log.Contains("Too many texture buttons"));

  EXPECT_FALSE(t->SetStandardTextureToTexBut(24, "B0"));
  EXPECT_TRUE(log.Contains("Invalid std tex num 24"));
  EXPECT_FALSE(t->SetStandardTextureToTexBut(3, "Nope"));
  EXPECT_TRUE(log.Contains("Texture Button <Nope> does not exist"));
  EXPECT_TRUE(t->SetStandardTextureToTexBut(3, "B5"));
  // Texture buttons are numbered in the order they were added, so B5 has number 5.
  EXPECT_EQ(t->GetStandardTexButNum(3), 5);
  // Removing the slot's button blanks its id.
  EXPECT_TRUE(t->RemoveStandardTexBut(3));
  // The slot is empty after the first removal, so a second one reports failure.
  EXPECT_FALSE(t->RemoveStandardTexBut(3));
  EXPECT_EQ(t->GetTexButNumFromID("B5"), -1);
  // An empty slot and a number out of range both give null; the latter is also logged.
  EXPECT_EQ(t->GetStandardTexButID(3), nullptr);
  EXPECT_EQ(t->GetStandardTexButID(30), nullptr);
  EXPECT_TRUE(log.Contains("Invalid standard texbut num: 30"));
  EXPECT_FALSE(t->SetTexButDrawStyle("Nope", 3, 0.25f, 16, 3, 0.25f, 16));
}

TEST_F(MWinTest, ARemovedStandardLookCanBeDefinedAgain) {
  TempDir dir;
  WriteFile(dir.file("a.png"), "x");
  MWinTextures* t = mw->GetTextures();
  t->AddTexture("T", dir.file("a.png").c_str(), 1, 2);
  ASSERT_TRUE(t->AddStandardTextureButton(0, "Window", "T", 0, 0, 1, 1, "", 0, 0, 0, 0, "", 0, 0, 0,
                                          0, "", 0, 0, 0, 0));
  // Removing blanks the id, which is what lets the same name pass the duplicate check below.
  EXPECT_TRUE(t->RemoveStandardTexBut(0));
  EXPECT_TRUE(t->AddStandardTextureButton(0, "Window", "T", 0, 0, 0.5f, 0.5f, "", 0, 0, 0, 0, "", 0,
                                          0, 0, 0, "", 0, 0, 0, 0));
  // The new look has number 1, not 0: the removed entry's place is not reused, so each round of
  // removing and defining takes another place in the table.
  EXPECT_EQ(t->GetStandardTexButNum(0), 1);
}

TEST_F(MWinTest, FontSlots) {
  MWinFonts* f = mw->GetFonts();
  // Eight fonts fill the user slots and the ninth has to be refused.
  EngFont fonts[9];
  EXPECT_EQ(f->AddUserFontPointer("Main", &fonts[0]), 0);
  // The id decides, not the pointer: a different font under a taken name is refused. Slot 0 is a
  // valid result, so failure must be tested against MWIN_FONT_NO_FONT and not against zero.
  EXPECT_EQ(f->AddUserFontPointer("Main", &fonts[1]), MWIN_FONT_NO_FONT);
  EXPECT_TRUE(log.Contains("Font <Main> already created"));
  EXPECT_EQ(f->AddUserFontPointer("", &fonts[1]), MWIN_FONT_NO_FONT);
  EXPECT_TRUE(log.Contains("No id specified"));
  EXPECT_EQ(f->AddUserFontPointer("Null", nullptr), MWIN_FONT_NO_FONT);
  EXPECT_TRUE(log.Contains("No font passed in"));
  // The refused calls above took no slot, so F1 still gets number 1.
  for (i32 i = 1; i < 8; ++i)
    EXPECT_EQ(f->AddUserFontPointer(("F" + std::to_string(i)).c_str(), &fonts[i]), i);
  EXPECT_EQ(f->AddUserFontPointer("F8", &fonts[8]), MWIN_FONT_NO_FONT);
  EXPECT_TRUE(log.Contains("No more user fonts can be created"));

  // The log is emptied so that the check below proves the two reserved names are resolved without
  // a message, unlike an unknown id.
  log.Clear();
  EXPECT_EQ(f->GetFontNumFromID("MWIN_FONT_NONE"), MWIN_FONT_NO_FONT);
  EXPECT_EQ(f->GetFontNumFromID("MWIN_FONT_DEFAULT"), MWIN_FONT_STANDARD);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(f->GetFontNumFromID("Other"), MWIN_FONT_NO_FONT);
  EXPECT_TRUE(log.Contains("Font <Other> does not exist"));
  EXPECT_EQ(f->GetFont(MWIN_FONT_STANDARD), nullptr);  // no standard font in this program
  EXPECT_EQ(f->GetFont(9), nullptr);

  // A device change keeps the registration; only the toolkit's end drops it.
  mw->DestroyGraphicsObjects();
  mw->CreateGraphicsObjects();
  EXPECT_EQ(f->GetFontNumFromID("Main"), 0);
  // The slot gives back the caller's own address, so the font object must outlive its use by the
  // toolkit.
  EXPECT_EQ(f->GetFont(0), &fonts[0]);
  mw->Shutdown();
  // The slot still answers after Shutdown, so shutting down does not by itself release a
  // registered font.
  EXPECT_EQ(f->GetFont(0), &fonts[0]);
}

}  // namespace
}  // namespace tess::test
