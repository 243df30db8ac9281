/*
 * Turns a screen's button table into live toolkit objects and finds those objects again by id.
 * Building goes from collection to window to buttons, and each row is merged with its style just
 * before its button is set up. No button pointer is kept here: a lookup asks the toolkit by
 * collection, window and button id, so it can succeed only once the collection has been built.
 * Failures are logged under the layout's builder name, and one failed button does not stop the
 * rest.
 */
#include "Screens/MenuLayout.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinCollection.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinWindow.h"
#include "Screens/Screens.h"

const MenuStyle kMenuStyleMenu = {"Main", "Main", {0.1f, 0.1f, 0, 0.6f}, {0.9f, 1.3f}, 1};
const MenuStyle kMenuStyleSmallMenu = {"Main", "Main", {0.1f, 0.1f, 0, 0.6f}, {0.6f, 1.0f}, 1};
const MenuStyle kMenuStyleLabel = {"MWIN_TEXBUT_NONE", "Main", {1, 1, 1, 0.6f}, {0.8f, 1.3f}, 1};
const MenuStyle kMenuStyleHeading = {"MWIN_TEXBUT_NONE", "Main", {1, 1, 1, 0.8f}, {1.2f, 2.0f}, 1};
const MenuStyle kMenuStyleGrey = {"MWIN_TEXBUT_NONE", "Main", {0.7f, 0.7f, 0.7f, 0.7f},
                                  {1.2f, 1.4f}, 1};
const MenuStyle kMenuStyleTitle = {"Bg", "MWIN_FONT_DEFAULT", {0, 0, 0, 1}, {1, 1}, 1};
const MenuStyle kMenuStyleDarkBack = {"Main", "Main", {0, 0, 0, 0.6f}, {0.9f, 2.0f}, 1};
const MenuStyle kMenuStylePlayer = {"Main", "Main", {1, 1, 1, 0.7f}, {1, 1.2f}, 1};

namespace {
// Every menu window covers the 640 x 480 screen, fixed, with no title bar or background:
// the screen draws the skin's background behind the toolkit.
MWinWindowInfo MenuWindowInfo(const MenuScreenLayout* layout) {
  MWinWindowInfo info{};
  info.w = 640;
  info.h = 480;
  info.dragMode = MWIN_DRAG_FIXED;
  // The "%s" keeps a percent sign in a title from being read as a format, and snprintf cuts a
  // title that is too long for the record.
  snprintf(info.title, sizeof info.title, "%s", layout->title ? layout->title : "");
  snprintf(info.titleTexBut, sizeof info.titleTexBut, "%s",
           layout->titleLook ? layout->titleLook : "MWIN_TEXBUT_NONE");
  strcpy(info.windowTexBut, "MWIN_TEXBUT_NONE");
  strcpy(info.titleFont, "MWIN_FONT_DEFAULT");
  return info;
}

bool AddButton(MWinWindow* window, const MenuButtonDef& d) {
  const MenuStyle* s = d.style;
  MWinButton* b = window->AddButton(d.id, d.kind, d.texBut ? d.texBut : s->texBut,
                                    d.text ? d.text : "", d.x, d.y, d.w, d.h);
  if (!b) return false;
  // Only the font decides the answer once the button exists; a failed font still leaves the button
  // in the window with its colour, scale and alignment set.
  bool ok = b->SetFont(s->font);
  // The alpha alone marks a colour as given, so black can be asked for: the Main screen's "Ad" row
  // has {0, 0, 0, 0.6f} and wins over its style, while the default alpha of -1 takes the style's.
  const f32* c = d.colour[3] >= 0 ? d.colour : s->colour;
  b->SetTextColour(c[0], c[1], c[2], c[3]);
  // The two axes fall back separately. The Main screen's "Player" row gets 0.8 by 1.0 in place of
  // its style's 0.9 by 1.3; a row with only scaleX would keep the style's height.
  b->SetTextScale(d.scaleX > 0 ? d.scaleX : s->scale[0], d.scaleY > 0 ? d.scaleY : s->scale[1]);
  // Unset has to be -1 because 0 is a real choice, left.
  b->SetTextAlign(d.align >= 0 ? d.align : s->align);
  if (d.tint[3] >= 0) b->SetColour(d.tint[0], d.tint[1], d.tint[2], d.tint[3]);
  if (d.token) b->SetLanguageToken(d.token);
  return ok;
}
}  // namespace

bool MenuLayoutAddButtons(MWinWindow* window, const MenuScreenLayout* layout) {
  if (!window) {
    DebugError(layout->builder, "No window");
    return false;
  }
  bool ok = true;
  // AddButton stands left of && so that it runs for every row; the other way round, the first
  // failure would skip all the later buttons.
  for (i32 i = 0; i < layout->count; ++i) ok = AddButton(window, layout->buttons[i]) && ok;
  if (!ok) DebugError(layout->builder, "Could not add button(s) to window");
  return ok;
}

MWinWindow* MenuLayoutAddWindow(MWinCollection* collection, const MenuScreenLayout* layout) {
  MWinWindowInfo info = MenuWindowInfo(layout);
  MWinWindow* window = collection->AddWindow(layout->window, &info);
  if (!window) {
    DebugError(layout->builder, "Could not add window");
    return nullptr;
  }
  if (!MenuLayoutAddButtons(window, layout))
    DebugError(layout->builder, "Could not add buttons to window");
  // A window with failed buttons is still returned, so null means that the window itself is
  // missing.
  return window;
}

MWinCollection* MenuLayoutAddCollection(MWinDesktop* desktop, const MenuScreenLayout* layout) {
  MWin* mw = ScreensGetToolkit();
  // A desktop passed in wins; the toolkit's is fetched only for null.
  if (!desktop && mw) desktop = mw->GetDesktop();
  if (!desktop) {
    DebugError(layout->builder, "Could not get default desktop");
    return nullptr;
  }
  MWinCollection* collection = desktop->AddCollection(layout->collection);
  if (!collection) {
    DebugError(layout->builder, "Could not create collection <%s>", layout->collection);
    return nullptr;
  }
  // The program has one layout, Normal; every screen layout mode falls back to it.
  collection->SetScreenLayout(desktop->mw->GetScreenLayout());
  MenuLayoutAddWindow(collection, layout);
  return collection;
}

MWinButton* MenuLayoutGetButton(const MenuScreenLayout* layout, const char* buttonId) {
  MWin* mw = ScreensGetToolkit();
  return mw ? mw->GetButtonFromIDs(layout->collection, layout->window, buttonId) : nullptr;
}

bool MenuLayoutGetButtons(const MenuScreenLayout* layout, const char* const* ids, i32 count,
                          MWinButton** out) {
  bool all = true;
  for (i32 i = 0; i < count; ++i) {
    // The lookup is done before the && so that every entry of out is written, with null for a
    // button not found.
    out[i] = MenuLayoutGetButton(layout, ids[i]);
    all = all && out[i];
  }
  return all;
}

bool MenuLayoutGetAllButtonsFromIDs(const MenuScreenLayout* layout, const char* collectionId,
                                    const char* windowId, MWinButton** out) {
  MWin* mw = ScreensGetToolkit();
  bool all = true;
  for (i32 i = 0; i < layout->count; ++i) {
    // out needs room for layout->count entries, and entry i belongs to table row i; without a
    // toolkit all of them become null.
    out[i] = mw ? mw->GetButtonFromIDs(collectionId, windowId, layout->buttons[i].id) : nullptr;
    all = all && out[i];
  }
  return all;
}
