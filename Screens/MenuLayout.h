// Menu screen layouts: every menu screen is one collection named after the screen holding
// one 640 x 480 window with the screen's buttons, built from a table at each start of the
// screen. The tables give each button's id, kind, look, text and place; a style gives the
// font, text colour, scale and alignment, which a row may override.
#pragma once
#include "Engine/Core/EngTypes.h"

class MWinButton;
class MWinCollection;
class MWinDesktop;
class MWinWindow;

struct MenuStyle {
  const char* texBut;
  const char* font;
  f32 colour[4];
  f32 scale[2];
  i32 align;  // 0 left, 1 centred, 2 right
};

// The game-menu screens' styles.
extern const MenuStyle kMenuStyleMenu;
extern const MenuStyle kMenuStyleSmallMenu;
extern const MenuStyle kMenuStyleLabel;
extern const MenuStyle kMenuStyleHeading;
extern const MenuStyle kMenuStyleGrey;
extern const MenuStyle kMenuStyleTitle;
extern const MenuStyle kMenuStyleDarkBack;
// The player screens' style: "Main", white at 0.7, scale (1, 1.2), centred.
extern const MenuStyle kMenuStylePlayer;

struct MenuButtonDef {
  const char* id;
  i32 kind;
  const MenuStyle* style;
  const char* text;  // the built-in text
  f32 x, y, w, h;
  const char* texBut = nullptr;  // the style's when null
  f32 scaleX = 0, scaleY = 0;    // the style's when 0
  i32 align = -1;                // the style's when -1
  f32 tint[4] = {0, 0, 0, -1};   // none when the alpha is negative
  f32 colour[4] = {0, 0, 0, -1}; // the style's text colour when the alpha is negative
  const char* token = nullptr;   // language token
};

template <i32 N>
constexpr i32 MenuLayoutCount(const MenuButtonDef (&)[N]) {
  return N;
}

struct MenuScreenLayout {
  const char* collection;
  const char* window;
  const char* title;      // the window record's title (none shows)
  const char* titleLook;  // its title texture button
  const char* builder;    // the name failures are logged under
  const MenuButtonDef* buttons;
  i32 count;
};

// The window's buttons; goes on after a failed one and answers false when any failed.
bool MenuLayoutAddButtons(MWinWindow* window, const MenuScreenLayout* layout);
// The window (the fixed full-screen record) and its buttons; null when it cannot be added.
MWinWindow* MenuLayoutAddWindow(MWinCollection* collection, const MenuScreenLayout* layout);
// The screen's collection on the desktop (the toolkit's when null) with its window.
MWinCollection* MenuLayoutAddCollection(MWinDesktop* desktop, const MenuScreenLayout* layout);
// The button of the screen's window, or null.
MWinButton* MenuLayoutGetButton(const MenuScreenLayout* layout, const char* buttonId);
// Looks each of count ids up into out (in order); true only when every one was found.
bool MenuLayoutGetButtons(const MenuScreenLayout* layout, const char* const* ids, i32 count,
                          MWinButton** out);
// Looks every button of the layout up (in the table's order) in the given collection's window,
// which may be another screen's holding the same controls; true only when every one was found.
bool MenuLayoutGetAllButtonsFromIDs(const MenuScreenLayout* layout, const char* collectionId,
                                    const char* windowId, MWinButton** out);

// The six game-menu screens' and the four player screens' layouts.
extern const MenuScreenLayout kAboutLayout;
extern const MenuScreenLayout kControlsLayout;
extern const MenuScreenLayout kGraphicsLayout;
extern const MenuScreenLayout kMainLayout;
extern const MenuScreenLayout kOptionsLayout;
extern const MenuScreenLayout kPauseLayout;
extern const MenuScreenLayout kUsersLayout;
extern const MenuScreenLayout kUserLoadLayout;
extern const MenuScreenLayout kUserNewLayout;
extern const MenuScreenLayout kCountryLayout;
