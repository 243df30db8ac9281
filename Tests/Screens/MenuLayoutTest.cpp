/*
 * Builds the menu screens through ScreensStart and ScreensGoto and compares the resulting windows
 * and buttons with tables of expected values. One table holds the button count of each listed
 * screen, the other the place, look and text of chosen buttons. Both are checked after the screen
 * has been entered, so what its start writes into a button counts too. The last test calls the
 * layout builders directly, with missing objects and an unknown font, and looks for the failures
 * in the captured log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinTextures.h"
#include "Engine/MWin/MWinWindow.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Tests/Screens/ScreensFixture.h"

namespace {
using tess::test::LogCapture;
using tess::test::ScreensTest;

// Follows the window's own chain from first by next, so it counts the buttons really linked in,
// whatever a layout table claims; an empty window gives 0.
i32 CountButtons(MWinWindow* w) {
  i32 n = 0;
  for (MWinButton* b = w->first; b; b = b->next) ++n;
  return n;
}

// Every screen builds its one full-screen window with all of its buttons and no failure.
TEST_F(ScreensTest, EveryScreenBuildsItsWindow) {
  // Holds the addresses of the screen numbers because the table is made before ScreensStart; each
  // number is read only when its turn comes. The button count is exact, so adding or removing a
  // button in a layout means changing its row.
  const struct {
    const i32* screen;
    const char* collection;
    const char* window;
    i32 buttons;
  } screens[] = {
      {&g_ScreenUsers, "Users", "MainWin", 6},
      {&g_ScreenUserLoad, "UserLoad", "MainWin", 6},
      {&g_ScreenUserNew, "UserNew", "MainWin", 7},
      {&g_ScreenCountry, "Country", "MainWin", 4},
      {&g_ScreenMain, "Main", "Main", 18},
      {&g_ScreenOptions, "Options", "MainWin", 5},
      {&g_ScreenGraphics, "Graphics", "Graphics", 9},
      {&g_ScreenControls, "Controls", "Controls", 20},
      {&g_ScreenAbout, "About", "About", 10},
      {&g_ScreenPause, "Pause", "MainWin", 7},
      {&g_ScreenOnline, "Online", "MainWin", 18},
      {&g_ScreenNetwork, "Network", "MainWin", 7},
      {&g_ScreenMpPreGame, "MpPreGame", "MainWin", 18},
      {&g_ScreenMpPaused, "MpPaused", "MainWin", 8},
      {&g_ScreenDirectServer, "DirectServer", "MainWin", 18},
      {&g_ScreenDirectClient, "DirectClient", "MainWin", 13},
  };
  tess::test::NetworkScreenWithoutItsControl();
  ScreensStart();
  for (const auto& s : screens) {
    SCOPED_TRACE(s.collection);
    // Made anew for each screen, so a failure found in the log belongs to the screen being traced.
    LogCapture log;
    ScreensGoto(*s.screen);
    EXPECT_FALSE(log.Contains("Could not add"));
    MWinWindow* w = mw->GetWindowFromIDs(s.collection, s.window);
    // The window is read below, so a missing one ends the whole test and later screens go
    // unchecked; the other checks let the loop go on.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(CountButtons(w), s.buttons);
    const f32 body[4] = {0, 0, 640, 480};
    for (i32 i = 0; i < 4; ++i) EXPECT_EQ(w->rect[i], body[i]);
    EXPECT_EQ(w->info.titleBar, 0);
    EXPECT_EQ(w->info.dragMode, MWIN_DRAG_FIXED);
    EXPECT_EQ(w->windowTexBut, -1);
  }
}

// Rows of the layouts as the screens' design gives them: place, look, font, text, alignment,
// scale and text colour.
TEST_F(ScreensTest, ButtonsStandWhereTheDesignPutsThem) {
  // Rows of one screen stand together, so the loop, which leaves a current screen alone, does not
  // switch back and forth. An empty look or font stands for none. The text is the one after the
  // screen's start, which may differ from what the layout gives, as in the rows for the ports and
  // the address list.
  const struct {
    const i32* screen;
    const char* collection;
    const char* window;
    const char* id;
    i32 kind;
    f32 x, y, w, h;
    const char* look;  // texture button, "" for none
    const char* font;
    const char* text;
    i32 align;
    f32 scaleX, scaleY;
    f32 colourAlpha;
  } rows[] = {
      {&g_ScreenMain, "Main", "Main", "Title", 1, 128, 0, 384, 84, "Bg", "", "", 1, 1, 1, 1},
      {&g_ScreenMain, "Main", "Main", "Player", 1, 220, 130, 190, 25, "Main", "Main",
       "Change Player", 1, 0.8f, 1.0f, 0.6f},
      {&g_ScreenMain, "Main", "Main", "Version", 1, 556.93f, 3.84f, 80, 20, "", "Main",
       "Version 1.60", 2, 0.8f, 1.3f, 0.6f},
      // The advertisement panel takes the place of the Ad button's look when the screen starts.
      {&g_ScreenMain, "Main", "Main", "Ad", 1, 67.6f, 374.91f, 504.8f, 99.99f, "", "Main", "", 1,
       0.9f, 1.6f, 0.6f},
      {&g_ScreenMain, "Main", "Main", "AdTellFriend", 1, 477.43f, 439.83f, 88.85f, 26.87f, "Main",
       "Main", "Tell a Friend", 1, 0.6f, 1.0f, 0.6f},
      {&g_ScreenAbout, "About", "About", "GameTitle", 0, 100, 80, 440, 40, "", "Main", "Tessaron",
       1, 1.2f, 2.0f, 0.8f},
      {&g_ScreenAbout, "About", "About", "Version", 0, 10, 440, 120, 24, "", "Main", "Version 1.0",
       0, 0.8f, 1.3f, 0.6f},
      {&g_ScreenControls, "Controls", "Controls", "Keys4b", 0, 280, 279, 350, 20, "", "Main",
       "Control + Mouse Button + Move Mouse", 0, 1.2f, 1.4f, 0.7f},
      {&g_ScreenControls, "Controls", "Controls", "Back", 0, 272, 429.61f, 96, 36, "Main", "Main",
       "Back", 1, 0.9f, 2.0f, 0.6f},
      {&g_ScreenGraphics, "Graphics", "Graphics", "Chat2Col", 9, 290, 220, 270, 50, "Main", "Main",
       "", 1, 1.2f, 1.4f, 0.7f},
      {&g_ScreenOptions, "Options", "MainWin", "Back", 1, 272, 419.61f, 96, 36, "Main", "Main",
       "Back", 1, 0.9f, 1.3f, 0.6f},
      {&g_ScreenPause, "Pause", "MainWin", "Resume", 1, 511.97f, 419.61f, 96, 36, "Main", "Main",
       "Resume", 1, 0.9f, 1.3f, 0.6f},
      {&g_ScreenUsers, "Users", "MainWin", "Exit", 1, 423, 429, 187, 39, "Main", "Main",
       "Exit Game", 1, 0.9f, 1.2f, 0.7f},
      {&g_ScreenUsers, "Users", "MainWin", "SolTextPic", 1, 130, 2, 380, 80, "", "Main", "", 1,
       0.7f, 1.0f, 0.7f},
      {&g_ScreenUserLoad, "UserLoad", "MainWin", "Panel", 8, 207, 143, 226, 225, "Panel", "Main",
       "", 1, 1, 1.2f, 0.7f},
      {&g_ScreenUserNew, "UserNew", "MainWin", "CountryText", 1, 89, 284, 113, 17, "", "Main",
       "Country", 2, 1, 1.2f, 0.7f},
      {&g_ScreenCountry, "Country", "MainWin", "Title", 1, 189, 18, 262, 18, "", "Main",
       "SELECT YOUR COUNTRY", 1, 1.3f, 1.3f, 0.7f},
      {&g_ScreenNetwork, "Network", "MainWin", "PlayersText", 1, 168.5f, 87, 303, 23, "", "Main",
       "Players available to play", 1, 1.27f, 1.73f, 1},
      // Light names, small enough for twelve rows, on the skin's dark panel rows.
      {&g_ScreenNetwork, "Network", "MainWin", "Panel", 8, 120.5f, 119.05f, 399, 201.46f, "Panel",
       "Main", "unset", 1, 0.8f, 0.95f, 0.7f},
      {&g_ScreenNetwork, "Network", "MainWin", "Status", 1, 66, 400, 508, 26, "", "Main",
       "Status: OK", 1, 0.83f, 1.3f, 0.6f},
      // The screen's start writes the ports (the profile's port 0 taken as 1024).
      {&g_ScreenOnline, "Online", "MainWin", "PortsText2", 1, 360, 150, 180, 30, "", "Main",
       "1024, 1025, 2998 and 2999.", 0, 0.5f, 1.0f, 0.7f},
      {&g_ScreenOnline, "Online", "MainWin", "ShowOfflineText", 1, 90, 270, 260.14f, 30, "",
       "Main", "Show Players going Offline:", 2, 0.9f, 1.3f, 0.7f},
      {&g_ScreenOnline, "Online", "MainWin", "Bg", 1, 80, 100, 480, 300, "Back1", "Main", "", 1,
       1.1f, 1.2f, 0.7f},
      {&g_ScreenMpPreGame, "MpPreGame", "MainWin", "Platform2", 1, 580, 170, 40, 30, "Back3",
       "Main", "", 0, 1.2f, 1.4f, 0.7f},
      {&g_ScreenMpPreGame, "MpPreGame", "MainWin", "Wins1", 1, 250, 156, 50, 50, "", "Main", "00",
       1, 1.2f, 2.0f, 0.8f},
      {&g_ScreenMpPaused, "MpPaused", "MainWin", "ChatInfo", 1, 135, 380, 370, 20, "", "Main",
       "Press the Spacebar during play to chat.", 1, 1.2f, 1.4f, 0.7f},
      {&g_ScreenDirectServer, "DirectServer", "MainWin", "IIPTextNote", 1, 130, 180, 250, 25, "",
       "Main", " You can also see your Internet IP address from:", 2, 0.8f, 1.0f, 0.7f},
      {&g_ScreenDirectServer, "DirectServer", "MainWin", "Title", 1, 0, 0, 640, 30, "Back1",
       "Main", "Manual Connection - Host Game", 1, 1.3f, 1.3f, 0.7f},
      // The screen's start fills the list (here the empty list's row).
      {&g_ScreenDirectClient, "DirectClient", "MainWin", "IpList", 5, 160, 115, 320, 30, "Panel",
       "Main", "No entries in list", 1, 0.9f, 1.2f, 0.7f},
      {&g_ScreenDirectClient, "DirectClient", "MainWin", "IpDel", 1, 495, 115, 80, 30, "Panel",
       "Main", "Remove From List", 1, 0.6f, 1.0f, 0.7f},
  };
  tess::test::NetworkScreenWithoutItsControl();
  ScreensStart();
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.collection) + ":" + r.id);
    if (ScreensGetCurrent() != *r.screen) ScreensGoto(*r.screen);
    MWinButton* b = Button(r.collection, r.window, r.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, r.kind);
    // Fractions such as 556.93 have no exact float form, so these checks allow for tiny rounding,
    // where the window's rectangle in the test above is compared exactly.
    EXPECT_FLOAT_EQ(b->x, r.x);
    EXPECT_FLOAT_EQ(b->y, r.y);
    EXPECT_FLOAT_EQ(b->w, r.w);
    EXPECT_FLOAT_EQ(b->h, r.h);
    // Without a look this compares two empty strings and does not read the id at all; the index of
    // -1 checked next is what shows that the button has none.
    EXPECT_STREQ(r.look[0] ? b->texButId : "", r.look);
    if (!r.look[0]) {
      EXPECT_EQ(b->texButIndex, -1);
    }
    // The number is asked from the toolkit by the font's id, so the row does not depend on the
    // order of the fonts. The Title of Main names no font and must have -1.
    EXPECT_EQ(b->fontNum, r.font[0] ? mw->GetFonts()->GetFontNumFromID(r.font) : -1);
    EXPECT_STREQ(b->HasText() ? b->GetTextP() : "", r.text);
    EXPECT_EQ(b->textAlign, r.align);
    EXPECT_FLOAT_EQ(b->textScaleX, r.scaleX);
    EXPECT_FLOAT_EQ(b->textScaleY, r.scaleY);
    // Only the fourth component, the alpha, is compared; the rows say nothing of red, green and
    // blue.
    EXPECT_FLOAT_EQ(b->textColour[3], r.colourAlpha);
  }
}

TEST_F(ScreensTest, LayoutFailuresAreLogged) {
  LogCapture log;
  // A null window is refused with false. The name in the log line comes from the layout, as
  // SpareBuilder shows further down, so it tells which builder failed.
  EXPECT_FALSE(MenuLayoutAddButtons(nullptr, &kMainLayout));
  EXPECT_TRUE(log.Contains("( MainAddMainWindowToCollectionNormal )    No window"));
  // With the toolkit taken from the screens' code there is no default desktop to put a collection
  // on, and the builder answers nullptr.
  ScreensSetToolkit(nullptr);
  EXPECT_EQ(MenuLayoutAddCollection(nullptr, &kMainLayout), nullptr);
  EXPECT_TRUE(
      log.Contains("( MainAddMainWindowToCollectionNormal )    Could not get default desktop"));
  ScreensSetToolkit(mw);
  // A font the toolkit does not know: every button is still made, the failure is said once.
  MWinCollection* c = mw->GetDesktop()->AddCollection("Spare");
  ASSERT_NE(c, nullptr);
  const MenuStyle odd = {"Main", "NoSuchFont", {1, 1, 1, 1}, {1, 1}, 1};
  // Two rows with the same faulty style: the second shows that a font failure at the first does
  // not stop the loop.
  const MenuButtonDef rows[] = {
      {.id = "A", .kind = 1, .style = &odd, .text = "a", .x = 0, .y = 0, .w = 10, .h = 10},
      {.id = "B", .kind = 1, .style = &odd, .text = "b", .x = 0, .y = 20, .w = 10, .h = 10}};
  // The last value is the length of rows and must match it, 2 here.
  const MenuScreenLayout spare = {"Spare", "MainWin", "", nullptr, "SpareBuilder", rows, 2};
  // Drops the lines of the earlier failures, so that those sought below come from building this
  // window.
  log.Clear();
  MWinWindow* w = MenuLayoutAddWindow(c, &spare);
  // The window is returned even though its buttons had failures, so a non-null result does not
  // mean that all went well; the log tells.
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CountButtons(w), 2);
  EXPECT_TRUE(log.Contains("( SpareBuilder )    Could not add button(s) to window"));
  EXPECT_TRUE(log.Contains("( SpareBuilder )    Could not add buttons to window"));
}
}  // namespace
