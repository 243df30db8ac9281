// The UserNew screen: a new player's name, typed in a popup, and country, chosen on the
// Country screen; Continue creates the player.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Screens/Players/UserScreens.h"
#include "Services/Country.h"
#include "Services/CountryFlags.h"
#include "Services/UserProfile.h"
#include "Services/Users.h"

namespace {
enum : i32 { N_NAME, N_BACK, N_NAME_TEXT, N_COUNTRY, N_COUNTRY_TEXT, N_CONTINUE, N_TITLE, N_COUNT };
const char* const kIds[N_COUNT] = {"Name",        "Back",     "NameText",  "Country",
                                   "CountryText", "Continue", "SolTextPic"};
MWinButton* g_buttons[N_COUNT] = {};

char g_name[USER_NAME_SIZE] = "";
char g_country[USER_COUNTRY_SIZE] = "";
i32 g_countryIndex = -1;
bool g_visited = false;
// Frames until the typed name is checked, so the popup has closed first; 0 for none.
u8 g_nameCheck = 0;
constexpr u8 kNameCheckFrames = 5;
constexpr f64 kMessageSeconds = 2.0;

void ShowName() {
  if (g_buttons[N_NAME]) g_buttons[N_NAME]->SetText(g_name);
}

void DrawCountryFlag(MWinButton*, f32* rect, i32) {
  CountryDrawFlagInsideRight(g_countryIndex, rect);
}

void NameEntered(i32 result) {
  if (result == MWIN_POPUP_FIRST) g_nameCheck = kNameCheckFrames;
}

void Message(const char* token, const char* builtIn) {
  if (MWin* mw = ScreensGetToolkit())
    mw->PopupMessageForSeconds(nullptr, UserScreensText(token, builtIn), kMessageSeconds);
}

void CheckName() {
  // A profile's name becomes its file's name, so it holds only letters, digits and blanks;
  // the player hears of another character here rather than from a Continue that does nothing.
  if (!UserNewControlIsTextValid(g_name, true) || !UserIsNameValid(g_name)) {
    Message("UserNew_InvalidPlayerName", "That is not a valid player name.");
    g_name[0] = 0;
  } else if (UserLoad(g_name, 1, nullptr)) {
    Message("UserNew_ThatPlayerAlreadyExists", "That player already exists.");
    g_name[0] = 0;
  }
  ShowName();
}
}  // namespace

char* UserNewGetNameBuffer() { return g_name; }
char* UserNewGetCountryBuffer() { return g_country; }

void UserNewClearButtons() { memset(g_buttons, 0, sizeof g_buttons); }

void UserNewControlReset() {
  g_visited = false;
  g_name[0] = 0;
}

void UserNewControlStartingCB() {
  if (!MenuLayoutGetButtons(&kUserNewLayout, kIds, N_COUNT, g_buttons)) return;
  g_buttons[N_NAME]->SetSimpleCallback(UserNewControlEnterNameCB);
  g_buttons[N_COUNTRY]->SetSimpleCallback(UserNewControlGotoCountryCB);
  g_buttons[N_CONTINUE]->SetSimpleCallback(UserNewControlContinueCB);
  g_buttons[N_BACK]->SetSimpleCallback(UserNewControlBackCB);
  g_buttons[N_BACK]->SetEscapeButtonForParentWindow();
  ShowName();
  if (!g_country[0]) snprintf(g_country, sizeof g_country, "%s", CountryGetLocalCountryName());
  g_buttons[N_COUNTRY]->SetText(g_country);
  g_countryIndex = CountryGetPosFromName(g_country);
  g_buttons[N_COUNTRY]->SetDrawCallback(DrawCountryFlag);
  UsersControlCreateGraphics();
  UsersControlSetTitlePicture(g_buttons[N_TITLE]);
  if (!g_visited) {
    g_visited = true;
    UserNewControlEnterNameCB();
  }
}

void UserNewControlEnterNameCB() {
  g_name[0] = 0;
  if (MWin* mw = ScreensGetToolkit())
    mw->PopupTextEdit(nullptr, UserScreensText("UserNew_EnterAPlayerName", "Enter a player name:"),
                      g_name, sizeof g_name, NameEntered);
}

void UserNewControlTickCB() {
  if (g_nameCheck > 1) {
    --g_nameCheck;
    return;
  }
  if (g_nameCheck != 1) return;
  g_nameCheck = 0;
  CheckName();
}

bool UserNewControlIsTextValid(const char* text, bool isName) {
  if (!text || !text[0] || text[0] == ' ' || text[0] == '\t') return false;
  const size_t n = strlen(text);
  if (n > static_cast<size_t>(isName ? USER_NAME_SIZE : USER_COUNTRY_SIZE)) return false;
  if (text[n - 1] == ' ' || text[n - 1] == '\t') return false;
  for (const char* word : {"unset", "unselected", "not selected"})
    if (!strcasecmp(text, word)) return false;
  return true;
}

void UserNewControlGotoCountryCB() { CountryControlChooseForNewPlayer(); }

void UserNewControlBackCB() { ScreensGoBack(); }

void UserNewControlContinueCB() {
  MWin* mw = ScreensGetToolkit();
  if (!UserNewControlIsTextValid(g_name, true)) {
    if (mw)
      mw->PopupOKNoTitle(
          UserScreensText("UserNew_PleaseEnterAPlayerName", "Please enter a player name."));
    return;
  }
  // A country outside the table ("(Unknown Country)", where the locale names none) would
  // make a player whose details every network game refuses: its pre-game would wait for
  // ever.
  if (!UserNewControlIsTextValid(g_country, false) || CountryGetPosFromName(g_country) < 0) {
    if (mw)
      mw->PopupOKNoTitle(
          UserScreensText("UserNew_PleaseSelectACountryMessage", "Please select a country."));
    return;
  }
  if (!UserNew(g_name, g_country)) return;
  // Written at once, not only when the program ends: a program that dies first would lose the
  // player, and with the player's id the network games saved under it.
  UserSave();
  if (SplashIsOn()) SplashStop();
  ScreensGoto(g_ScreenMain);
}

namespace user_new_test {
void Reset() {
  g_name[0] = 0;
  g_country[0] = 0;
  g_countryIndex = -1;
  g_visited = false;
  g_nameCheck = 0;
}
}  // namespace user_new_test
