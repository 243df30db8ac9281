// The advertisements' program-wide values, shared by the table's stepping and web addresses
// (GameAds.cpp) and the panel's graphics and buttons (Screens/Menus/GameAdsPanel.cpp).
#pragma once
#include "Services/GameAds.h"

class EngFont;

struct GameAdsValues {
  i32 current = 0;
  u32* store = nullptr;  // the profile's current advertisement, when bound
  char linksPath[GAME_ADS_LINKS_PATH_SIZE] = "";
  char fromProgram[GAME_ADS_FROM_PROG_SIZE] = "Unknown";
  char userName[GAME_ADS_USER_NAME_SIZE] = "";
  u8 alwaysQuit = 1;
  char panelTextureName[GAME_ADS_TEX_NAME_SIZE] = "";
  EngFont* titleFont = nullptr;
  f32 rects[4][4] = {};  // by GameAdsRect
  char url[GAME_ADS_URL_SIZE] = "";
};

// The values as the program starts: the links path is the maker's web site.
GameAdsValues GameAdsInitialValues();

extern GameAdsValues g_GameAdsValues;
