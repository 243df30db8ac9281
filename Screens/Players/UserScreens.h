// The player screens (Users, UserLoad, UserNew) and the Country screen: choosing, creating,
// loading and deleting players, shown with the title picture and the countries' flags.
#pragma once
#include "Engine/Core/EngTypes.h"

class MWinButton;
struct SplashHooks;

constexpr i32 USERS_LIST_MAX = 50;
constexpr i32 USERS_LIST_NAME_SIZE = 16;  // a player name: longer file names are not listed

struct UsersListEntry {
  char name[USERS_LIST_NAME_SIZE];
  i32 country;  // row of the country table, -1 when unknown
};

// The Users module set up as the game has it: the title picture (Data/1020.dat) at
// (130, 2, 380, 80), the flag atlas (Data/1051.dat), the splash on the Users screen.
void UserScreensSetup();
// The splash's table as the player screens show it: it holds until one of their buttons stops
// it (the only splash of the program).
void UserScreensFillSplashHooks(SplashHooks* hooks);
const char* GameGetModulesItemFilenameCB(i32 item);

void UsersCreateCB();
void UserLoadCreateCB();
void UserNewCreateCB();
void CountryCreateCB();

void UsersControlStartingCB();
// The Users screen's tick: runs the continue-at-once load that a start asked for, so that no
// screen changes from inside a screen's start.
void UsersControlTickCB();

// The players in the Users folder, sorted by name ignoring case; names longer than a player
// name can be are left out.
void UsersControlBuildUserList();
i32 UsersControlGetUserCount();
const UsersListEntry* UsersControlGetUser(i32 index);
// The last player (the one a load or a save names); exactly one listed player becomes it.
void UsersControlSetLastPlayer(const char* name);
const char* UsersControlGetLastPlayer();
// Builds the list; then checks the last player's file.
bool UsersControlCheckLastPlayer(u8* continueAtOnce);
// Screens 0 to 3 are current.
bool UsersControlIsUserScreenCurrent();
bool UsersControlCreateGraphics();
void UsersControlDestroyGraphics();
void UsersControlSetTitlePicture(MWinButton* button);

void UsersControlNewCB();
void UsersControlContinueCB();
void UsersControlLoadCB();
void UsersControlQuitCB();

// The language file's text of the token, or the built-in text.
const char* UserScreensText(const char* token, const char* builtIn);

// The UserNew screen: the name and the country chosen so far, kept across visits.
void UserNewControlStartingCB();
void UserNewControlTickCB();
void UserNewControlEnterNameCB();
void UserNewControlGotoCountryCB();
void UserNewControlContinueCB();
void UserNewControlBackCB();
// False for a text a name (isName) or a country cannot be.
bool UserNewControlIsTextValid(const char* text, bool isName);
char* UserNewGetNameBuffer();
char* UserNewGetCountryBuffer();

// The UserLoad screen: the stored players with their flags, loaded or deleted.
void UserLoadControlStartingCB();
void UserLoadControlDeleteCB();
void UserLoadControlDeleteConfirmCB(i32 result);
void UserLoadControlLoadCB();
void UserLoadControlBackCB();

// The Country screen: the country table as a list with flags.
void CountryControlStartingCB();
void CountryControlContinueCB();
// The Country screen for the new player's country buffer (UserNew's Country button).
void CountryControlChooseForNewPlayer();
// The Country screen for the loaded player, whose stored country the table does not know (a
// player made before a country was required): the choice is saved in the profile, and the
// screen goes back to where it was reached from.
void CountryControlChooseForPlayer();
// Draws the visible rows' flags left of the list; the menu rendering calls it while the
// Country screen is current.
void CountryControlRenderFlags();

// Forgets the player screens' cached buttons, each screen's or all four.
void UsersClearButtons();
void UserLoadClearButtons();
void UserNewClearButtons();
// The UserNew screen as at the program's start: its next visit is the first (the name popup
// opens by itself) and no name is typed.
void UserNewControlReset();
void CountryClearButtons();
void UserScreensClearButtons();

// For tests only: the UserNew screen as at program start (no name, no country, not visited).
namespace user_new_test {
void Reset();
}
