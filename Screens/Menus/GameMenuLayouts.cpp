// The six game-menu screens' layouts: About, Controls, Graphics, Main, Options and Pause.
#include "Engine/MWin/MWinButton.h"
#include "Screens/MenuLayout.h"

// One row per button, as the screen's design lists them.
// clang-format off
namespace {
// These two kinds serve whole screens: About and Controls use kBasic throughout, Main, Options and
// Pause use kText, and Graphics adds the colour kind for its pickers.
constexpr i32 kBasic = MWIN_BUTTON_BASIC;
constexpr i32 kText = MWIN_BUTTON_TEXT;
// Values of MenuStyle::align. kLeft is 0, which AddButton takes as a given alignment, since only a
// negative value falls back to the style's.
constexpr i32 kLeft = 0;
constexpr i32 kRight = 2;
// Short names for the shared styles. The rows hold pointers, so a change to a style in
// MenuLayout.cpp reaches every row that doesn't override the value.
const MenuStyle* const kMenu = &kMenuStyleMenu;
const MenuStyle* const kSmall = &kMenuStyleSmallMenu;
const MenuStyle* const kLabel = &kMenuStyleLabel;
const MenuStyle* const kHeading = &kMenuStyleHeading;
const MenuStyle* const kGrey = &kMenuStyleGrey;
const MenuStyle* const kTitle = &kMenuStyleTitle;
const MenuStyle* const kDarkBack = &kMenuStyleDarkBack;

// The same banner on all six screens, centred by (640 - 384) / 2 = 128. The parameter is called
// buttonKind because one called kind would also be replaced inside the designator .kind.
// Designators must follow the order of MenuButtonDef's fields, in this and every other row.
#define TITLE_BANNER(buttonKind) {.id = "Title", .kind = buttonKind, .style = kTitle, .text = "", .x = 128, .y = 0, .w = 384, .h = 84}
// A piece of a row, not a whole one: it has to stand after the place and any .align, and a row
// using it cannot have a second .tint. Its alpha is not negative, so AddButton applies it.
#define CREDIT_TINT .tint = {1, 1, 1, 0.701f}

// The credits share one centre line: x 160 plus half of 320 is 320, the same middle as the
// heading's 100 + 220 and the Back button's 272 + 48. The version line is the exception, set left
// at the bottom corner. "Creator" repeats the scale and alignment its style already has, so later
// changes to kMenuStyleGrey's scale won't reach that row, though they will reach "Creator2".
const MenuButtonDef kAbout[] = {
    {.id = "GameTitle", .kind = kBasic, .style = kHeading, .text = "Tessaron", .x = 100, .y = 80, .w = 440, .h = 40},
    {.id = "Version", .kind = kBasic, .style = kLabel, .text = "Version 1.0", .x = 10, .y = 440, .w = 120, .h = 24, .align = kLeft, .tint = {1, 1, 1, 0.608f}},
    {.id = "CreatedByText", .kind = kBasic, .style = kLabel, .text = "created by", .x = 160, .y = 160, .w = 320, .h = 10, CREDIT_TINT},
    {.id = "Creator", .kind = kBasic, .style = kGrey, .text = "Quorvane Games", .x = 160, .y = 180, .w = 320, .h = 30, .scaleX = 1.2f, .scaleY = 1.4f, .align = 1},
    {.id = "CreatedByText2", .kind = kBasic, .style = kLabel, .text = "www.quorvane.com", .x = 160, .y = 220, .w = 320, .h = 10, CREDIT_TINT},
    {.id = "CreatedByText3", .kind = kBasic, .style = kLabel, .text = "based on the board game Tessaron created by", .x = 160, .y = 280, .w = 320, .h = 10, CREDIT_TINT},
    {.id = "Creator2", .kind = kBasic, .style = kGrey, .text = "the Tessaron board game designers", .x = 160, .y = 300, .w = 320, .h = 30, .align = 1},
    {.id = "CreatedByText4", .kind = kBasic, .style = kLabel, .text = "www.quorvane.com/tessaron/boardgame.html", .x = 160, .y = 340, .w = 320, .h = 10, CREDIT_TINT},
    TITLE_BANNER(kBasic),
    {.id = "Back", .kind = kBasic, .style = kMenu, .text = "Back", .x = 272, .y = 429.61f, .w = 96, .h = 36},
};

// The left column, ending at x 270 with its text set right; KEYS starts at 280 with its text set
// left, so the two texts meet across a gap of 10. An action and its first key line need the same
// top to read as one line.
#define ACTION(name, label, top) {.id = name, .kind = kBasic, .style = kGrey, .text = label, .x = 30, .y = top, .w = 240, .h = 20, .align = kRight, .tint = {0.69f, 0.61f, 0.272f, 1}}
#define KEYS(name, label, top) {.id = name, .kind = kBasic, .style = kGrey, .text = label, .x = 280, .y = top, .w = 350, .h = 20, .align = kLeft, .tint = {1, 1, 1, 0.721f}}
// Help text only: the rows name keys but bind none, so a change to the controls must be repeated
// here by hand. "Keys1" has five key lines, of which the first shares its top of 86 and the others
// follow about 24 lower each. Larger steps separate the groups, such as 183 to 225 before the
// camera lines and 349 to 394 before the game menu.
const MenuButtonDef kControls[] = {
    ACTION("Keys1", "Rotate Tile:", 86),
    KEYS("Keys1a", "Mouse Wheel", 86),
    KEYS("Keys1b", "Mouse Right Button", 111.33f),
    KEYS("Keys1c", "Bracket Keys", 135.67f),
    KEYS("Keys1d", "Z and X Keys", 159.67f),
    KEYS("Keys1e", "Page Up, Page down Keys", 183),
    ACTION("Keys2", "Zoom and Rotate Camera:", 225),
    KEYS("Keys2b", "Control +  Move Mouse", 225),
    ACTION("Keys3", "Pan Camera:", 252),
    KEYS("Keys3b", "Shift + Move Mouse", 252),
    ACTION("Keys4", "Tilt Camera:", 279),
    KEYS("Keys4b", "Control + Mouse Button + Move Mouse", 279),
    ACTION("Keys5", "Start Chatting:", 321),
    KEYS("Keys5b", "Space", 321),
    ACTION("Keys6", "Send Chat Message:", 349),
    KEYS("Keys6b", "Enter", 349),
    ACTION("Keys7", "Game Menu:", 394),
    KEYS("Keys7b", "Escape", 394),
    TITLE_BANNER(kBasic),
    {.id = "Back", .kind = kBasic, .style = kDarkBack, .text = "Back", .x = 272, .y = 429.61f, .w = 96, .h = 36},
};

// Ends at x 290, exactly where COLOUR_PICKER begins, so a label and its picker with the same top
// form one line.
#define COLOUR_LABEL(name, label, top) {.id = name, .kind = kText, .style = kGrey, .text = label, .x = 30, .y = top, .w = 260, .h = 50, .align = kRight, .tint = {1, 1, 1, 0.835f}}
// The texture button is given here because the grey style's is MWIN_TEXBUT_NONE; without it the
// picker would take that one.
#define COLOUR_PICKER(name, top) {.id = name, .kind = MWIN_BUTTON_COLOUR, .style = kGrey, .text = "", .x = 290, .y = top, .w = 270, .h = 50, .texBut = "Main", .align = 1}
// Three label and picker pairs, 50 high and 60 apart, end at y 270, above the preview's place at
// 300 to 390. The preview row takes the title style but replaces its "Bg" look with none. Ids are
// matched as spelled: the third label is "ChatCol2Text" while its picker is "Chat2Col".
const MenuButtonDef kGraphics[] = {
    COLOUR_LABEL("BgColText", "Background Colour:", 100),
    COLOUR_PICKER("BgCol", 100),
    COLOUR_LABEL("Chat1ColText", "Your Chat Colour:", 160),
    COLOUR_PICKER("Chat1Col", 160),
    COLOUR_LABEL("ChatCol2Text", "Opponent Chat Colour:", 220),
    COLOUR_PICKER("Chat2Col", 220),
    // Where the colour preview is drawn.
    {.id = "BgColTest", .kind = kText, .style = &kMenuStyleTitle, .text = "", .x = 180, .y = 300, .w = 280, .h = 90, .texBut = "MWIN_TEXBUT_NONE"},
    TITLE_BANNER(kText),
    {.id = "Back", .kind = kText, .style = kDarkBack, .text = "Back", .x = 272, .y = 429.61f, .w = 96, .h = 36},
};

// The order is a contract: MainButton in GameMenus.h numbers these rows, from MAIN_VERSION at 0 to
// MAIN_AD_TELL_FRIEND at 17, so a row added, moved or removed needs the same change there. The
// main buttons form two columns of 180 at x 130 and 330, with rows 50 apart; "About" and "Exit"
// share one cell as 90 + 90. GameAdsInScreenSetup finds "Ad" and the four buttons after it by id,
// and those four lie inside the "Ad" rectangle, so moving the panel means moving them too.
const MenuButtonDef kMain[] = {
    {.id = "Version", .kind = kText, .style = kLabel, .text = "vX.X", .x = 556.93f, .y = 3.84f, .w = 80, .h = 20, .align = kRight},
    TITLE_BANNER(kText),
    {.id = "Welcome", .kind = kText, .style = kHeading, .text = "Wecome, Name.", .x = 120, .y = 90, .w = 400, .h = 40},
    {.id = "Player", .kind = kText, .style = kMenu, .text = "Change Player", .x = 220, .y = 130, .w = 190, .h = 25, .scaleX = 0.8f, .scaleY = 1.0f},
    {.id = "Stats", .kind = kText, .style = kLabel, .text = "Unset", .x = 10, .y = 160, .w = 620, .h = 40, .tint = {0.653f, 0.801f, 1, 1}},
    {.id = "MpGame", .kind = kText, .style = kMenu, .text = "Network Game", .x = 130, .y = 210, .w = 180, .h = 40},
    {.id = "SoloGame", .kind = kText, .style = kMenu, .text = "Solo Play", .x = 330, .y = 210, .w = 180, .h = 40},
    {.id = "SingleGame", .kind = kText, .style = kMenu, .text = "Single Player Game", .x = 519.07f, .y = 66.09f, .w = 113.64f, .h = 35},
    {.id = "Tutorial", .kind = kText, .style = kMenu, .text = "Tutorial", .x = 130, .y = 260, .w = 180, .h = 40},
    {.id = "Rules", .kind = kText, .style = kMenu, .text = "Game Rules", .x = 330, .y = 260, .w = 180, .h = 40},
    {.id = "Options", .kind = kText, .style = kMenu, .text = "Options", .x = 130, .y = 310, .w = 180, .h = 40},
    {.id = "About", .kind = kText, .style = kMenu, .text = "About", .x = 330, .y = 310, .w = 90, .h = 40},
    {.id = "Exit", .kind = kText, .style = kMenu, .text = "Exit", .x = 420, .y = 310, .w = 90, .h = 40},
    // The advertisement panel's place.
    {.id = "Ad", .kind = kText, .style = kMenu, .text = "", .x = 67.6f, .y = 374.91f, .w = 504.8f, .h = 99.99f, .scaleX = 0.9f, .scaleY = 1.6f, .colour = {0, 0, 0, 0.6f}},
    {.id = "AdPrev", .kind = kText, .style = kSmall, .text = "Prev", .x = 476.97f, .y = 384.5f, .w = 44.94f, .h = 26.87f},
    {.id = "AdNext", .kind = kText, .style = kSmall, .text = "Next", .x = 520.88f, .y = 383.97f, .w = 44.94f, .h = 26.87f},
    {.id = "AdHomePage", .kind = kText, .style = kSmall, .text = "Home Page", .x = 476.97f, .y = 412.23f, .w = 88.85f, .h = 26.87f},
    {.id = "AdTellFriend", .kind = kText, .style = kSmall, .text = "Tell a Friend", .x = 477.43f, .y = 439.83f, .w = 88.85f, .h = 26.87f},
};

// Three buttons 50 apart, centred by 220 + 100 = 320. "Back" is 10 higher here than on About,
// Controls and Graphics.
const MenuButtonDef kOptions[] = {
    TITLE_BANNER(kText),
    {.id = "Online", .kind = kText, .style = kMenu, .text = "Online Settings", .x = 220, .y = 188, .w = 200, .h = 40},
    {.id = "Graphics", .kind = kText, .style = kMenu, .text = "Change Colours", .x = 220, .y = 238, .w = 200, .h = 40},
    {.id = "Controls", .kind = kText, .style = kMenu, .text = "View Controls", .x = 220, .y = 288, .w = 200, .h = 40},
    {.id = "Back", .kind = kText, .style = kMenu, .text = "Back", .x = 272, .y = 419.61f, .w = 96, .h = 36},
};

// Five buttons from y 140 in steps of 50, the last ending at 380. "Online", "Graphics" and
// "Controls" repeat ids of the Options table, which is fine because a lookup also names the
// collection.
const MenuButtonDef kPause[] = {
    TITLE_BANNER(kText),
    {.id = "Rules", .kind = kText, .style = kMenu, .text = "View Game Rules", .x = 220, .y = 140, .w = 200, .h = 40},
    {.id = "Online", .kind = kText, .style = kMenu, .text = "Online Settings", .x = 220, .y = 190, .w = 200, .h = 40},
    {.id = "Graphics", .kind = kText, .style = kMenu, .text = "Change Colours", .x = 220, .y = 240, .w = 200, .h = 40},
    {.id = "Controls", .kind = kText, .style = kMenu, .text = "View Controls", .x = 220, .y = 290, .w = 200, .h = 40},
    {.id = "Quit", .kind = kText, .style = kMenu, .text = "Quit Game", .x = 220, .y = 340, .w = 200, .h = 40},
    {.id = "Resume", .kind = kText, .style = kMenu, .text = "Resume", .x = 511.97f, .y = 419.61f, .w = 96, .h = 36},
};
}  // namespace
// clang-format on

const MenuScreenLayout kAboutLayout = {"About", "About", "About", "MWIN_TEXBUT_DEFAULT",
                                       "AboutAddAboutWindowToCollectionNormal", kAbout,
                                       MenuLayoutCount(kAbout)};
// The values go by position: collection, window, title, title look, builder, table, count.
// MenuLayoutCount takes the table itself, so the count follows added rows, and passing a pointer
// would not compile. The extern declarations in MenuLayout.h give these constants external
// linkage; without that include they would be private to this source.
const MenuScreenLayout kControlsLayout = {"Controls", "Controls", "", "MWIN_TEXBUT_NONE",
                                          "ControlsAddControlsWindowToCollectionNormal",
                                          kControls, MenuLayoutCount(kControls)};
const MenuScreenLayout kGraphicsLayout = {"Graphics", "Graphics", "", "MWIN_TEXBUT_NONE",
                                          "GraphicsAddGraphicsWindowToCollectionNormal",
                                          kGraphics, MenuLayoutCount(kGraphics)};
// The count is 18, equal to MAIN_BUTTON_COUNT; an array filled from this layout by
// MenuLayoutGetAllButtonsFromIDs needs that many entries.
const MenuScreenLayout kMainLayout = {"Main", "Main", "", "MWIN_TEXBUT_NONE",
                                      "MainAddMainWindowToCollectionNormal", kMain, MenuLayoutCount(kMain)};
// The window id differs from the collection's here, so a lookup needs "Options" with "MainWin".
const MenuScreenLayout kOptionsLayout = {"Options", "MainWin", "", "MWIN_TEXBUT_NONE",
                                         "OptionsAddMainWinWindowToCollectionNormal", kOptions,
                                         MenuLayoutCount(kOptions)};
// Has the same window id as Options; only the collection name tells the two apart.
const MenuScreenLayout kPauseLayout = {"Pause", "MainWin", "", "MWIN_TEXBUT_NONE",
                                       "PauseAddMainWinWindowToCollectionNormal", kPause,
                                       MenuLayoutCount(kPause)};
