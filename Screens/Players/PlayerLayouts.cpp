// The player screens' layouts (Users, UserLoad, UserNew) and the Country screen's.
#include "Engine/MWin/MWinButton.h"
#include "Screens/MenuLayout.h"

// One row per button, as the screen's design lists them.
// clang-format off
namespace {
// One row's kind is either this or MWIN_BUTTON_PANEL, which the player list and the country list
// use.
constexpr i32 kText = MWIN_BUTTON_TEXT;
const MenuStyle* const kPlayer = &kMenuStylePlayer;

// The title picture's holder, moved to the Users module's title rectangle at each start.
#define TITLE_PICTURE {.id = "SolTextPic", .kind = kText, .style = kPlayer, .text = "", .x = 170, .y = 10, .w = 300, .h = 90, .texBut = "MWIN_TEXBUT_NONE", .scaleX = 0.7f, .scaleY = 1.0f, .colour = {0, 0, 0, 0.7f}}
// Shared by kUserLoad and kUserNew, so the button keeps its place when the player moves between
// those screens. The id must stay "Back", since both screens' code looks the button up by that
// name.
#define BACK {.id = "Back", .kind = kText, .style = kPlayer, .text = "Back", .x = 565, .y = 425, .w = 65, .h = 35, .token = "Common_ButtonGoBack"}

// Continue and LoadProgress share one rectangle (198, 381, 245 x 39), so the screen's start hides
// LoadProgress and shows Continue only when a last player can be read. Continue has no token
// because its text, a placeholder here, is written at each start. The lower three buttons leave
// gaps of 9: New ends at 31 + 187 = 218 and Load begins at 227; Load ends at 414 and Exit begins
// at 423.
const MenuButtonDef kUsers[] = {
    {.id = "Continue", .kind = kText, .style = kPlayer, .text = "Continue Player: HHHHHHHHHHHHHHHH", .x = 198, .y = 381, .w = 245, .h = 39, .scaleX = 0.9f, .scaleY = 1.2f},
    {.id = "New", .kind = kText, .style = kPlayer, .text = "Create New Player", .x = 31, .y = 429, .w = 187, .h = 39, .scaleX = 0.9f, .scaleY = 1.2f, .token = "Users_New"},
    {.id = "Load", .kind = kText, .style = kPlayer, .text = "Load / Delete Players", .x = 227, .y = 429, .w = 187, .h = 39, .scaleX = 0.9f, .scaleY = 1.2f, .token = "Users_Load"},
    {.id = "Exit", .kind = kText, .style = kPlayer, .text = "Exit Game", .x = 423, .y = 429, .w = 187, .h = 39, .scaleX = 0.9f, .scaleY = 1.2f, .token = "Users_Exit"},
    TITLE_PICTURE,
    {.id = "LoadProgress", .kind = kText, .style = kPlayer, .text = "Loading: N%", .x = 198, .y = 381, .w = 245, .h = 39, .texBut = "Back1"},
};

// LoadProgress lies over the Load button's row: it spans x 168 to 473 around Load's 207 to 433, at
// the same y and height, so the screen's start has to hide it. Panel and Load share x and width to
// form one column.
const MenuButtonDef kUserLoad[] = {
    {.id = "Panel", .kind = MWIN_BUTTON_PANEL, .style = kPlayer, .text = "", .x = 207, .y = 143, .w = 226, .h = 225, .texBut = "Panel"},
    {.id = "Delete", .kind = kText, .style = kPlayer, .text = "Delete Player", .x = 460, .y = 143, .w = 86, .h = 28, .scaleX = 0.8f, .scaleY = 0.9f, .token = "UserLoad_Delete"},
    {.id = "Load", .kind = kText, .style = kPlayer, .text = "Load Player", .x = 207, .y = 403, .w = 226, .h = 29, .token = "UserLoad_Load"},
    BACK,
    TITLE_PICTURE,
    {.id = "LoadProgress", .kind = kText, .style = kPlayer, .text = "Loading: N%", .x = 168, .y = 403, .w = 305, .h = 29, .texBut = "Back1"},
};

// Each label is centred on its field: NameText's middle is 209 + 17 / 2 = 217.5 and Name's is 199
// + 38 / 2 = 218. The labels end at 89 + 113 = 202, 7 units before the fields, so a label and its
// field have to move together. The screen's code lists these ids in another order, so a button is
// known by its id and not by its row.
const MenuButtonDef kUserNew[] = {
    {.id = "NameText", .kind = kText, .style = kPlayer, .text = "Player Name", .x = 89, .y = 209, .w = 113, .h = 17, .texBut = "MWIN_TEXBUT_NONE", .align = 2, .token = "UserNew_NameText"},
    {.id = "Name", .kind = kText, .style = kPlayer, .text = "", .x = 209, .y = 199, .w = 223, .h = 38},
    {.id = "CountryText", .kind = kText, .style = kPlayer, .text = "Country", .x = 89, .y = 284, .w = 113, .h = 17, .texBut = "MWIN_TEXBUT_NONE", .align = 2, .token = "UserNew_CountryText"},
    {.id = "Country", .kind = kText, .style = kPlayer, .text = "", .x = 209, .y = 274, .w = 223, .h = 38},
    {.id = "Continue", .kind = kText, .style = kPlayer, .text = "Continue", .x = 240, .y = 425, .w = 161, .h = 35, .token = "UserNew_Continue"},
    BACK,
    TITLE_PICTURE,
};

// The half unit in the panel's x centres its odd width on 320: 169.5 + 301 / 2 = 320, the same
// middle as the title (189 + 131) and the Continue button (250 + 70).
const MenuButtonDef kCountry[] = {
    {.id = "Title", .kind = kText, .style = kPlayer, .text = "SELECT YOUR COUNTRY", .x = 189, .y = 18, .w = 262, .h = 18, .texBut = "MWIN_TEXBUT_NONE", .scaleX = 1.3f, .scaleY = 1.3f, .token = "Country_Title"},
    {.id = "Country", .kind = MWIN_BUTTON_PANEL, .style = kPlayer, .text = " unset", .x = 169.5f, .y = 50, .w = 301, .h = 323, .texBut = "Panel"},
    {.id = "Note", .kind = kText, .style = kPlayer, .text = "Your country is displayed in network games.", .x = 135, .y = 380, .w = 371, .h = 33, .texBut = "MWIN_TEXBUT_NONE", .token = "Country_Note"},
    {.id = "Continue", .kind = kText, .style = kPlayer, .text = "Continue", .x = 250, .y = 425, .w = 140, .h = 35, .token = "Common_ButtonContinue"},
};
}  // namespace
// clang-format on

const MenuScreenLayout kUsersLayout = {"Users", "MainWin", "", "MWIN_TEXBUT_NONE",
                                       "UsersAddMainWinWindowToCollectionNormal", kUsers,
                                       MenuLayoutCount(kUsers)};
// Used twice: the create callback builds the screen's collection from it, and the starting
// callback finds the buttons through it, so both have to name the same object.
const MenuScreenLayout kUserLoadLayout = {"UserLoad", "MainWin", "", "MWIN_TEXBUT_NONE",
                                          "UserLoadAddMainWinWindowToCollectionNormal",
                                          kUserLoad, MenuLayoutCount(kUserLoad)};
// The count is taken from the array itself, so a row can be added to kUserNew without a number to
// keep in step.
const MenuScreenLayout kUserNewLayout = {"UserNew", "MainWin", "", "MWIN_TEXBUT_NONE",
                                         "UserNewAddMainWinWindowToCollectionNormal", kUserNew,
                                         MenuLayoutCount(kUserNew)};
// The strings are positional, so their order has to follow the fields of MenuScreenLayout.
const MenuScreenLayout kCountryLayout = {"Country", "MainWin", "", "MWIN_TEXBUT_NONE",
                                         "CountryAddMainWinWindowToCollectionNormal", kCountry,
                                         MenuLayoutCount(kCountry)};
