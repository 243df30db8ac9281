// The advertisements for the maker's other games: the table of advertisements and the current
// one (kept in the player's profile through a bound variable), and the two web pages it leads
// to (the game's page and a tell-a-friend page), opened through the desktop. The panel that
// shows them is drawn by Screens/Menus/GameAdsPanel.h. Program-wide state, main thread only.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 GAME_ADS_COUNT = 15;
constexpr i32 GAME_ADS_LINKS_PATH_SIZE = 400;
constexpr i32 GAME_ADS_FROM_PROG_SIZE = 64;
constexpr i32 GAME_ADS_USER_NAME_SIZE = 80;
constexpr i32 GAME_ADS_TEX_NAME_SIZE = 128;
constexpr i32 GAME_ADS_URL_SIZE = 512;

struct GameAdRecord {
  u8 enabled;  // 1: takes part in previous/next
  char upperTitle[64];
  char title[64];  // drawn on the panel
  char lines[4][128];
};

// The table: rows 0 to 13 enabled, 14 not.
extern const GameAdRecord g_GameAds[GAME_ADS_COUNT];
// The words of a row's web addresses; a number outside the table has "all" and "All".
const char* GameAdsPageKey(i32 ad);
const char* GameAdsRecommendName(i32 ad);

// What the advertisements ask of the screens that show them. The empty answer knows no file
// names, so no picture is loaded.
struct GameAdsHooks {
  // The file name of picture 0 or 1 of an advertisement into *name (null for none); false when
  // no one names the pictures.
  bool (*picFilename)(i32 ad, i32 picture, const char** name) = [](i32, i32, const char**) {
    return false;
  };
};
// Replaces the live table with a copy of hooks; nullptr restores the empty answers.
void GameAdsSetHooks(const GameAdsHooks* hooks);
// The live table, always complete.
extern const GameAdsHooks& g_GameAdsHooks;
// Checks and stores the base of the advertisement pages (ending in "/"), the program's own name
// and the player's name; a failure logs and changes nothing.
void GameAdsSetInternetLinksPath(const char* linksPath, const char* fromProgram,
                                 const char* userName);
// 1: opening a page always ends the program first; 0: in a window the program goes on.
void GameAdsSetAlwaysQuitToOpenLinks(u8 on);
// Binds the variable *store points to (null unbinds) and takes its value as the current one.
void GameAdsSetCurGameAdStore(u32** store);
void GameAdsSetCurGameAd(i32 ad);
i32 GameAdsGetCurGameAd();
void GameAdsPrevGameAd();
void GameAdsNextGameAd();

// The current advertisement's page, or the tell-a-friend page, in the URL buffer.
void GameAdsBuildGameAdURL();
void GameAdsBuildTellFriendURL();
const char* GameAdsGetURL();
// Hands the URL buffer to the desktop's opener, only when it is a web address; true when the
// opener took it.
bool GameAdsOpenURL();
// Opens the URL buffer; when it opened, ends the program at the end of this frame unless it
// runs in a window with always-quit off.
void GameAdsGoOnline();

void GameAdsHomePageCB();
void GameAdsTellFriendCB();

namespace game_ads_test {
// Every value and the hooks back to their start.
void Reset();
}  // namespace game_ads_test
