// The UserLoad screen: the stored players with their flags, one loaded or deleted.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Engine/Device/EngDevice.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Screens/MenuLayout.h"
#include "Screens/Screens.h"
#include "Screens/Players/UserScreens.h"
#include "Services/CountryFlags.h"
#include "Services/Users.h"

namespace {
// Indexes both kIds and g_buttons, so a new entry goes at the same place in the enum and in kIds,
// before L_COUNT.
enum : i32 { L_PANEL, L_DELETE, L_LOAD, L_BACK, L_TITLE, L_PROGRESS, L_COUNT };
const char* const kIds[L_COUNT] = {"Panel", "Delete", "Load", "Back", "SolTextPic", "LoadProgress"};
// Filled at each start of the screen and zeroed before it is left, because the desktop's buttons
// do not outlive a screen change.
MWinButton* g_buttons[L_COUNT] = {};
constexpr i32 kRowsPerPage = 7;
// The player the delete question is about.
char g_deleting[USERS_LIST_NAME_SIZE] = "";

// An index outside the list gives an empty row instead of a null string.
const char* RowText(i32 index) {
  const UsersListEntry* e = UsersControlGetUser(index);
  return e ? e->name : "";
}

// Reads the panel's position at the moment of the call. The result is null when the buttons are
// forgotten or the position is outside the list, so callers have to test it.
const UsersListEntry* Selected() {
  MWinButton* panel = g_buttons[L_PANEL];
  return panel ? UsersControlGetUser(panel->PanelGetPos()) : nullptr;
}

// The row counts from the top of the visible part, while the entry is the index in the whole list:
// if the first visible entry is 3, row 0 gets player 3's flag. The scissor is turned off only when
// it was turned on here.
void DrawFlags(MWinButton* panel, f32*, i32) {
  if (!panel->EnableScissorRect()) return;
  for (i32 row = 0; row < panel->PanelGetNumVisible(); ++row) {
    const UsersListEntry* e = UsersControlGetUser(panel->PanelGetVisibleEntry(row));
    f32 rect[4];
    if (e && panel->PanelGetVisibleEntryRect(row, rect))
      CountryDrawFlagInsideRight(e->country, rect);
  }
  panel->DisableScissorRect();
}

void SetEnabled(MWinButton* b, bool on) { b->enabled = on ? 1 : 0; }
}  // namespace

void UserLoadClearButtons() { memset(g_buttons, 0, sizeof g_buttons); }

// Also run again after a deletion and after a failed load, so it has to rebuild everything the
// screen shows and not count on a first visit.
void UserLoadControlStartingCB() {
  if (!MenuLayoutGetButtons(&kUserLoadLayout, kIds, L_COUNT, g_buttons)) return;
  g_buttons[L_PANEL]->SetSimpleCallback(DoNothing);
  g_buttons[L_DELETE]->SetSimpleCallback(UserLoadControlDeleteCB);
  g_buttons[L_LOAD]->SetSimpleCallback(UserLoadControlLoadCB);
  g_buttons[L_BACK]->SetSimpleCallback(UserLoadControlBackCB);
  g_buttons[L_BACK]->SetEscapeButtonForParentWindow();
  // The list has to be built before the count is read, because the panel's rows and the enabled
  // buttons both depend on it.
  UsersControlBuildUserList();
  const i32 count = UsersControlGetUserCount();
  g_buttons[L_PANEL]->PanelSetStringsCallback(count, kRowsPerPage, RowText);
  g_buttons[L_PANEL]->SetDrawCallback(DrawFlags);
  for (i32 b : {L_PANEL, L_LOAD, L_DELETE}) SetEnabled(g_buttons[b], count > 0);
  UsersControlCreateGraphics();
  UsersControlSetTitlePicture(g_buttons[L_TITLE]);
  g_buttons[L_PROGRESS]->Hide();
}

void UserLoadControlDeleteCB() {
  const UsersListEntry* e = Selected();
  MWin* mw = ScreensGetToolkit();
  if (!e || !mw) return;
  // The answer comes later through a callback, so the name is copied now: the selection or the
  // list may have changed by then. Both arrays have USERS_LIST_NAME_SIZE characters, so the
  // terminator is copied too.
  memcpy(g_deleting, e->name, sizeof g_deleting);
  mw->PopupYesNo(
      UserScreensText("UserLoad_Delete", "Delete Player"),
      UserScreensText("UserLoad_Confirm", "Are you sure you want to delete this player?"),
      UserLoadControlDeleteConfirmCB);
}

void UserLoadControlDeleteConfirmCB(i32 result) {
  if (result != MWIN_POPUP_FIRST || !g_deleting[0]) return;
  UserDelete(g_deleting);
  g_deleting[0] = 0;
  // Reads the folder again, so that the deleted player leaves the panel and the buttons go grey if
  // nobody is left.
  UserLoadControlStartingCB();
}

void UserLoadControlLoadCB() {
  const UsersListEntry* e = Selected();
  if (!e) return;
  char name[USERS_LIST_NAME_SIZE];
  // The entry lies in the shared list, which a rebuild overwrites; the copy keeps the name for
  // both the load and the message.
  memcpy(name, e->name, sizeof name);
  // A successful load shows the Main screen, which rebuilt the desktop: no cached button
  // of this screen may be used after it.
  UserLoadClearButtons();
  if (UserLoad(name, 0, nullptr)) return;
  char text[256];
  UserDescribeLoadProblem(name, UserGetLoadProblem(), text, sizeof text);
  if (MWin* mw = ScreensGetToolkit()) mw->PopupOKNoTitle(text);
  // The buttons were forgotten before the load, so the screen that stays has to look them up
  // again.
  UserLoadControlStartingCB();
}

void UserLoadControlBackCB() {
  // Forgotten before the change, since going back replaces the desktop that owns them.
  UserLoadClearButtons();
  ScreensGoBack();
}
