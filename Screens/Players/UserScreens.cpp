/*
 * Runs the Users screen and holds what the other player screens share: the list of stored players,
 * the title picture, the flag atlas, the splash and the fallback texts. UserScreensSetup has to
 * run first, because the Users screen's start stops with an error when the module is not set up.
 * That start builds the list, checks the last player's profile and shows or hides its buttons by
 * the result. The button callbacks forget the cached buttons and stop the splash before they
 * change screen, load a player or quit. A load wanted at once is only marked during the start and
 * is run by the next tick.
 */
#include "Screens/Players/UserScreens.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/DirList.h"
#include "Engine/Core/EngLanguages.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Texture/EngTexture.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Services/Country.h"
#include "Services/CountryFlags.h"
#include "Services/PrefFolder.h"
#include "Services/Resolution.h"
#include "Services/Users.h"

namespace {
// The order has to match kUsersIds, since one index serves both the ids and g_users.
enum UsersButton : i32 { U_CONTINUE, U_NEW, U_LOAD, U_EXIT, U_TITLE, U_PROGRESS, U_COUNT };
const char* const kUsersIds[U_COUNT] = {"Continue", "New",        "Load",
                                        "Exit",     "SolTextPic", "LoadProgress"};
MWinButton* g_users[U_COUNT] = {};

// One fixed array behind every entry pointer handed out; the next build overwrites it in place, so
// no caller should keep such a pointer across a build.
UsersListEntry g_list[USERS_LIST_MAX];
i32 g_listCount = 0;
i32 g_lastPlayerCountry = -1;
bool g_continuePending = false;
// The player told this run that the last player's profile could not be read: the whole name
// as the start-up settings hold it, so two names alike in their first letters stay two.
char g_lastPlayerProblemTold[RESOLUTION_LAST_PLAYER_SIZE] = "";
EngTexture* g_title = nullptr;

constexpr char kExtension[] = ".usr";
// Has to equal the length of kExtension without its terminator, as it is used to cut the extension
// off.
constexpr i32 kExtensionLength = 4;

// Needs at least one character before the extension, so ".usr" alone is refused. For "Ann.usr" n
// is 7 and the comparison starts at 3. The length test comes first, because a shorter name would
// make the subtraction wrap.
bool IsUserFile(u32, const char* name, const char*) {
  size_t n = strlen(name);
  return n >= kExtensionLength + 1 && !strcmp(name + n - kExtensionLength, kExtension);
}

// Runs on each draw of the button, so it has to bear a picture that is not loaded: nothing is
// drawn then.
void DrawTitle(MWinButton*, f32* rect, i32) {
  if (!g_title || !g_title->IsCreated()) return;
  g_title->PositionRatioedRect(rect);
  g_title->Draw();
}

void DrawLastPlayerFlag(MWinButton*, f32* rect, i32) {
  CountryDrawFlagRightOf(g_lastPlayerCountry, rect);
}

// A splash that is already on is left running, so coming back to the Users screen does not restart
// it; only its rectangle is set again.
void StartSplash() {
  if (!UsersGetSetupBlock()->splash) return;
  if (!SplashIsOn()) {
    if (SplashSetup("Data/1200.dat", "Data/1201.dat", "Data/1202.dat", "Data/1203.dat",
                    "Data/1204.dat", nullptr, nullptr, nullptr, 0.0f, 0.0f) &&
        SplashStart())
      SplashSkipFadeIn();
  }
  SplashSetRect(210.0f, 115.0f, 220.0f, 240.0f);
}

void ShowIf(MWinButton* b, bool show) {
  if (show)
    b->Show();
  else
    b->Hide();
}
}  // namespace

// Item 0 is the title picture and item 1 the flag atlas, the two numbers
// UsersControlCreateGraphics asks for; other items have no file.
const char* GameGetModulesItemFilenameCB(i32 item) {
  return item == 0 ? "Data/1020.dat" : item == 1 ? "Data/1051.dat" : nullptr;
}

void UserScreensFillSplashHooks(SplashHooks* hooks) {
  // The splash behind the player screens holds until one of their buttons stops it.
  hooks->hold = [](f64) { return false; };
}

void UserScreensSetup() {
  g_lastPlayerProblemTold[0] = 0;
  UserNewControlReset();
  // Zeroed first, so titleAlphaA and titleAlphaB stay 0 and the title picture is loaded as opaque.
  UsersSetupBlock block{};
  block.useTitlePicture = 1;
  block.x = 130;
  block.y = 2;
  block.w = 380;
  block.h = 80;
  block.splash = 1;
  UsersSetup(&block, GameGetModulesItemFilenameCB);
}

// An empty translation counts as a missing one, so a button or popup does not end up blank.
const char* UserScreensText(const char* token, const char* builtIn) {
  const char* s = EngLanguagesGetFirstString(token);
  return s && s[0] ? s : builtIn;
}

void UsersCreateCB() { MenuLayoutAddCollection(nullptr, &kUsersLayout); }
void UserLoadCreateCB() { MenuLayoutAddCollection(nullptr, &kUserLoadLayout); }
void UserNewCreateCB() { MenuLayoutAddCollection(nullptr, &kUserNewLayout); }
void CountryCreateCB() { MenuLayoutAddCollection(nullptr, &kCountryLayout); }

void UsersClearButtons() { memset(g_users, 0, sizeof g_users); }

void UserScreensClearButtons() {
  UsersClearButtons();
  UserLoadClearButtons();
  UserNewClearButtons();
  CountryClearButtons();
}

void UsersControlSetLastPlayer(const char* name) { ResolutionSetLastPlayer(name); }

const char* UsersControlGetLastPlayer() { return ResolutionGet()->lastPlayer; }

i32 UsersControlGetUserCount() { return g_listCount; }

// Null for an index outside 0 to count - 1, which lets callers pass a panel position without
// checking it.
const UsersListEntry* UsersControlGetUser(i32 index) {
  return index >= 0 && index < g_listCount ? &g_list[index] : nullptr;
}

// Opens each listed player's profile to learn the country, so it costs one file check per player.
// It also changes what UserGetCheckedProfile returns.
void UsersControlBuildUserList() {
  g_listCount = 0;
  // The listing comes sorted by name, ignoring case.
  if (!DirListOpenDir(PrefFolderGetSubFolder("Users"), IsUserFile)) return;
  DirListPrepareToGetFilenamesInDir();
  for (const char* file = DirListGetNextFilenameInDir(); file && file[0];
       file = DirListGetNextFilenameInDir()) {
    // Leaves the loop and not the function, so the two closing calls below still run when the list
    // is full.
    if (g_listCount >= USERS_LIST_MAX) break;
    // Cannot wrap, because IsUserFile lets through only names longer than the extension: "Ann.usr"
    // gives 7 - 4 = 3.
    size_t n = strlen(file) - kExtensionLength;
    // No player can be named so: its file name was made by hand.
    if (n >= static_cast<size_t>(USER_NAME_SIZE)) continue;
    UsersListEntry& e = g_list[g_listCount++];
    // The name and its terminator fit only while USER_NAME_SIZE is no larger than
    // USERS_LIST_NAME_SIZE, so the two sizes have to change together.
    memcpy(e.name, file, n);
    e.name[n] = 0;
    e.country = -1;
    // The 1 asks for a check without making the player the loaded one. A profile that fails it
    // stays in the list with country -1, so it can still be chosen and deleted.
    if (UserLoad(e.name, 1, nullptr))
      e.country = CountryGetPosFromName(UserGetCheckedProfile()->country);
  }
  DirListCleanupAfterGettingFilenamesInDir();
  DirListCloseDir();
}

namespace {
// The last player's profile is there but cannot be read: the player hears which and why, once.
void TellLastPlayerProblem(const char* name) {
  // Has to be read before another UserLoad, which would replace it. A missing file is not
  // reported, since there is nothing the player could have lost sight of.
  const UserLoadProblem problem = UserGetLoadProblem();
  if (problem == USER_LOAD_OK || problem == USER_LOAD_MISSING) return;
  if (!strcmp(g_lastPlayerProblemTold, name)) return;
  snprintf(g_lastPlayerProblemTold, sizeof g_lastPlayerProblemTold, "%s", name);
  char text[256];
  UserDescribeLoadProblem(name, problem, text, sizeof text);
  DebugError("UsersControlStartingCB", "%s", text);
  if (MWin* mw = ScreensGetToolkit()) mw->PopupOKNoTitle(text);
}
}  // namespace

// Builds the list first, then checks the last player, so the checked profile left behind on
// success is the last player's and not that of the list's final entry.
bool UsersControlCheckLastPlayer(u8* continueAtOnce) {
  UsersControlBuildUserList();
  // With a single stored player there is nothing to choose, so that one replaces whatever name the
  // settings held.
  if (g_listCount == 1) UsersControlSetLastPlayer(g_list[0].name);
  const char* last = UsersControlGetLastPlayer();
  if (!last[0]) return false;
  if (UserLoad(last, 1, continueAtOnce)) return true;
  TellLastPlayerProblem(last);
  return false;
}

// Ids are -1 until their screens are added and the current screen is negative when there is none;
// without the first test those would compare equal and give true.
bool UsersControlIsUserScreenCurrent() {
  i32 s = ScreensGetCurrent();
  return s >= 0 && (s == g_ScreenUsers || s == g_ScreenUserLoad || s == g_ScreenUserNew ||
                    s == g_ScreenCountry);
}

bool UsersControlCreateGraphics() {
  const UsersSetupBlock* block = UsersGetSetupBlock();
  const char* titleFile = UsersGetItemFilename(0);
  // Called at each start of a player screen, so the picture is loaded only when it is not there
  // yet. After a failed load the same object is tried again.
  if (block->useTitlePicture && titleFile && !(g_title && g_title->IsCreated())) {
    if (!g_title) g_title = new EngTexture();
    const bool alpha = block->titleAlphaA && block->titleAlphaB;
    g_title->LoadFromFile(titleFile, alpha, alpha ? ETAT_FROM_FILE : ETAT_OPAQUE);
  }
  if (const char* flags = UsersGetItemFilename(1)) CountryLoadFlagAtlas(flags);
  if (block->splash) SplashLoadTextures();
  return true;
}

void UsersControlDestroyGraphics() {
  delete g_title;
  // Set to null so that the next UsersControlCreateGraphics loads the picture afresh and DrawTitle
  // draws nothing until then.
  g_title = nullptr;
  CountryReleaseFlagAtlas();
  SplashReleaseTextures();
}

void UsersControlSetTitlePicture(MWinButton* button) {
  if (!button) return;
  button->SetDrawCallback(DrawTitle);
  const UsersSetupBlock* b = UsersGetSetupBlock();
  // The setup's rectangle (130, 2, 380, 80) replaces the layout's (170, 10, 300, 90); a block
  // without a size leaves the layout's in place.
  if (b->w > 0 && b->h > 0) button->SetPos(b->x, b->y, b->w, b->h);
}

void UsersControlStartingCB() {
  if (!UsersIsSetup()) {
    DebugError("UsersControlStartingCB", "Users module is not setup");
    return;
  }
  if (!MenuLayoutGetButtons(&kUsersLayout, kUsersIds, U_COUNT, g_users)) return;
  g_users[U_NEW]->SetSimpleCallback(UsersControlNewCB);
  g_users[U_CONTINUE]->SetSimpleCallback(UsersControlContinueCB);
  g_users[U_LOAD]->SetSimpleCallback(UsersControlLoadCB);
  g_users[U_EXIT]->SetSimpleCallback(UsersControlQuitCB);
  g_users[U_CONTINUE]->SetDrawCallback(DrawLastPlayerFlag);
  u8 continueAtOnce = 0;
  // Has to come before g_listCount is read below, because this call builds the list.
  const bool last = UsersControlCheckLastPlayer(&continueAtOnce);
  ShowIf(g_users[U_LOAD], g_listCount > 0);
  const char* label = UserScreensText("Users_ContinuePlayer", "Continue Player");
  if (last) {
    g_users[U_CONTINUE]->SetTextF("%s: %s", label, UsersControlGetLastPlayer());
    // Still the last player's profile, since that check was the last one made.
    g_lastPlayerCountry = CountryGetPosFromName(UserGetCheckedProfile()->country);
  } else {
    g_users[U_CONTINUE]->SetText(label);
  }
  ShowIf(g_users[U_CONTINUE], last);
  StartSplash();
  UsersControlCreateGraphics();
  UsersControlSetTitlePicture(g_users[U_TITLE]);
  g_users[U_PROGRESS]->Hide();
  if (last && continueAtOnce) {
    g_users[U_LOAD]->Hide();
    g_users[U_EXIT]->Hide();
    g_users[U_NEW]->Hide();
    // The load waits for the screen's tick, which does not run while the splash is on; the
    // load would stop the splash at once anyway.
    SplashStop();
    g_continuePending = true;
  }
}

void UsersControlTickCB() {
  if (!g_continuePending) return;
  // Cleared before the load, so the load runs once even if it brings this screen back.
  g_continuePending = false;
  UsersControlContinueCB();
}

void UsersControlNewCB() {
  // The cached buttons go first, because the screen change removes the collections they belong to.
  UserScreensClearButtons();
  SplashStop();
  ScreensGoto(g_ScreenUserNew);
}

void UsersControlContinueCB() {
  SplashStop();
  UserScreensClearButtons();
  // The 0 makes this a real load, unlike the check at the screen's start.
  UserLoad(UsersControlGetLastPlayer(), 0, nullptr);
}

void UsersControlLoadCB() {
  UserScreensClearButtons();
  SplashStop();
  ScreensGoto(g_ScreenUserLoad);
}

void UsersControlQuitCB() {
  UserScreensClearButtons();
  SplashStop();
  ScreensCloseProgram();
}
