// The Country screen: the country table as a list with each row's flag; the chosen name goes
// back to the UserNew screen, or, for a loaded player whose country the table does not know,
// into that player's profile.
#include <cstdio>
#include <cstring>

#include "Engine/Device/EngDevice.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinKindData.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/Players/UserScreens.h"
#include "Services/Country.h"
#include "Services/CountryFlags.h"
#include "Services/UserProfile.h"
#include "Services/Users.h"

namespace {
enum : i32 { C_TITLE, C_CONTINUE, C_COUNTRY, C_NOTE, C_COUNT };
const char* const kIds[C_COUNT] = {"Title", "Continue", "Country", "Note"};
MWinButton* g_buttons[C_COUNT] = {};
constexpr i32 kRowsPerPage = 16;
// A row counts as chosen once the player selected it or the locale preselected it, so the
// first row can be chosen like any other, and an untouched list is not taken for a choice.
bool g_chosen = false;
// The screen was reached for the loaded player, not for a new one.
bool g_forPlayer = false;

const char* RowText(i32 index) {
  return index >= 0 && index < COUNTRY_COUNT ? g_CountryTable[index].name : "";
}

void PanelCB(MWinCallbackInfo* info, u32, u32) {
  if (!info) return;
  g_chosen = true;
  if (info->panelEvent == 1) CountryControlContinueCB();
}
}  // namespace

void CountryClearButtons() { memset(g_buttons, 0, sizeof g_buttons); }

void CountryControlStartingCB() {
  if (!MenuLayoutGetButtons(&kCountryLayout, kIds, C_COUNT, g_buttons)) return;
  g_buttons[C_CONTINUE]->SetSimpleCallback(CountryControlContinueCB);
  MWinButton* panel = g_buttons[C_COUNTRY];
  panel->PanelSetStringsCallback(COUNTRY_COUNT, kRowsPerPage, RowText);
  panel->SetCallback(PanelCB, 0, 0);
  g_chosen = false;
  const i32 local = CountryGetLocalCountryPos();
  if (local >= 0) {
    panel->PanelSetPos(local, 0, 0);
    panel->PanelScrollToPos();
    g_chosen = true;
  }
  UsersControlCreateGraphics();
}

void CountryControlContinueCB() {
  MWinButton* panel = g_buttons[C_COUNTRY];
  const i32 selected = panel ? panel->PanelGetPos() : -1;
  if (!g_chosen || selected < 0 || selected >= COUNTRY_COUNT) {
    if (MWin* mw = ScreensGetToolkit())
      mw->PopupOKNoTitle(
          UserScreensText("Country_PleaseSelectACountryFirst", "Please select a country first."));
    return;
  }
  if (g_forPlayer) {
    snprintf(UserProfile.country, sizeof UserProfile.country, "%s", g_CountryTable[selected].name);
    UserSave();
  } else {
    snprintf(UserNewGetCountryBuffer(), USER_COUNTRY_SIZE, "%s", g_CountryTable[selected].name);
  }
  CountryClearButtons();
  ScreensGoBack();
}

void CountryControlChooseForNewPlayer() {
  g_forPlayer = false;
  ScreensGoto(g_ScreenCountry);
}

void CountryControlChooseForPlayer() {
  g_forPlayer = true;
  ScreensGoto(g_ScreenCountry);
}

void CountryControlRenderFlags() {
  MWinButton* panel = g_buttons[C_COUNTRY];
  if (!g_EngDeviceCurrent || !panel || panel->PanelGetNumVisible() < 1) return;
  const bool entered = EngDevicePrepareFor2DIfNotPrepared(1);
  EngDeviceEnableBlendingType(0);
  // Clip to the list widened to the left, where the flags stand just outside its edge.
  EngDeviceEnableScissorRect(panel->absX - 20, panel->absY, panel->w + 20, panel->h);
  for (i32 row = 0; row < panel->PanelGetNumVisible(); ++row) {
    const i32 entry = panel->PanelGetVisibleEntry(row);
    f32 r[4];
    if (entry < 0 || entry >= COUNTRY_COUNT || !panel->PanelGetVisibleEntryRect(row, r)) continue;
    const f32 flag[4] = {r[0] - 19, r[1] - 0.5f, 20, r[3] + 2};
    CountryDrawFlag(static_cast<u32>(entry), flag);
  }
  panel->DisableScissorRect();
  EngDeviceDisableBlending();
  if (entered) EngDeviceRestoreAfter2D();
}
