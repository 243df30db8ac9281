/*
 * Builds the menu screens without a display and drives them as a player would: clicks and
 * characters go through the toolkit's input handler, popup answers through its message queue.
 * SetUp creates the toolkit the helpers share and then registers the screens. TearDown stops the
 * screens and resets the modules' own state while that toolkit still exists, so the next test does
 * not inherit it.
 */
#include "Tests/Screens/ScreensFixture.h"

#include "App/Program.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/MWin/MWinFonts.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Window/EngScreen.h"
#include "Screens/Menus/GameAdsPanel.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Screens/Skin/TessaronMWinSkin.h"
#include "Screens/Players/UserScreens.h"
#include "Services/GameAds.h"
#include "Services/Users.h"

namespace tess::test {

void ScreensTest::SetUp() {
  g_EngMiscScreenWidth = 640;
  g_EngMiscScreenHeight = 480;
  UsersFolder::SetUp();
  ProgramSetScreensHooks();
  // ScreensInit fails while the user screens are not set up, so this has to come before it.
  UserScreensSetup();
  UserProfile = UserProfileRecord{};
  UsersControlSetLastPlayer("");
  mw = new MWin();
  mw->GetFonts()->AddUserFontPointer("Main", &font);
  {
    LogCapture quiet;  // the skin's image files are not here
    TessaronMWinSetupTexturesAndTexButs(mw);
  }
  TessaronMWinSetupLayoutMetrics(mw);
  ScreensSetToolkit(mw);
  GameMenusSetHooks(nullptr);
  GameSetupScreens();
  ASSERT_TRUE(ScreensInit());
}

void ScreensTest::TearDown() {
  EngScreenStop(2);
  eng_screen_test::Reset();
  screens_test::Reset();
  main_control_test::Reset();
  game_ads_panel_test::Reset();
  UserScreensClearButtons();
  GameMenusClearButtons();
  user_new_test::Reset();
  UsersControlDestroyGraphics();
  splash_test::Reset();
  // Comes after the resets above, because the screens were built on this toolkit.
  delete mw;
  UsersFolder::TearDown();
}

MWinButton* ScreensTest::Button(const char* collection, const char* window, const char* id) {
  LogCapture quiet;
  return mw->GetButtonFromIDs(collection, window, id);
}

void ScreensTest::Click(f32 x, f32 y) {
  // The two button events carry only the press (1) and the release (0), no position, so the move
  // before them decides what is hit.
  mw->HandleInput(MWIN_EVENT_MOUSE_MOVE, i32(x), i32(y));
  mw->HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 1);
  mw->HandleInput(MWIN_EVENT_MOUSE_BUTTON, 0, 0);
}

void ScreensTest::ClickButton(MWinButton* b) {
  ASSERT_NE(b, nullptr);
  Click(b->absX + b->w / 2, b->absY + b->h / 2);
}

std::string ScreensTest::PopupText() {
  if (!mw->IsPopupOpen() || !mw->popupWindow) return "";
  MWinButton* msg = mw->popupWindow->GetButtonFromID("MSG", false);
  return msg && msg->HasText() ? msg->GetTextP() : "";
}

void ScreensTest::AnswerPopup(const char* buttonId) {
  ASSERT_TRUE(mw->IsPopupOpen());
  // As Enter and Esc do: the button's callback through the toolkit's queue.
  mw->AddMessageToQueue("MWIN_POPUP", mw->popupWindow->id, buttonId);
  // The tick works off the queued message, so the button's callback has run when this returns.
  mw->Tick();
}

void ScreensTest::TypeIntoPopup(const std::string& text) {
  ASSERT_TRUE(mw->IsPopupOpen());  // its field is editing from the start
  // The cast keeps bytes above 127 positive where char is signed: 0xE9 arrives as 233, not as -23.
  for (char c : text) mw->HandleInput(MWIN_EVENT_CHAR, static_cast<unsigned char>(c), 0);
}

void ScreensTest::SaveUser(const char* name, const char* country) {
  // Creating and saving a user go through the current profile, so the test's own is put aside here
  // and put back afterwards.
  UserProfileRecord saved = UserProfile;
  ASSERT_TRUE(UserNew(name, country));
  UserSave();
  UserProfile = saved;
  UserLoad("", 1, nullptr);  // clears the loaded flag
  UsersControlSetLastPlayer("");
}

// Call it after the screens are registered: registration starts from an empty table and would lose
// the replacement.
void NetworkScreenWithoutItsControl() { EngScreenAddStartingCallback(g_ScreenNetwork, DoNothing); }

}  // namespace tess::test
