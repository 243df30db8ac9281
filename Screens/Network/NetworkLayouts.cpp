// The six network screens' layouts, one row per button as the screens' design lists them.
// Their texts are the screens' own literals (no language tokens).
#include "Engine/MWin/MWinButton.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/NetworkScreens.h"

// clang-format off
namespace {
// A row's kind has to suit the calls made on its button later: OnlineControl.cpp makes TextEdit
// calls on the Online screen's Port and Choice calls on its No/Yes rows, so those rows must stay
// kEdit and kChoice.
constexpr i32 kText = MWIN_BUTTON_TEXT;
constexpr i32 kEdit = MWIN_BUTTON_TEXTEDIT;
constexpr i32 kList = MWIN_BUTTON_LIST;
constexpr i32 kChoice = MWIN_BUTTON_CHOICE;
constexpr i32 kPanel = MWIN_BUTTON_PANEL;
// Values for .align. A row that leaves .align out takes MenuButtonDef's own default, so a row that
// depends on the left or right edge names it.
constexpr i32 kLeft = 0;
constexpr i32 kRight = 2;
// Rows hold a pointer to a style, not a copy, so a change to one of these shared styles reaches
// each row that points at it. The pointers are plain addresses of static objects, so the tables
// below do not depend on the order in which source files are initialised.
const MenuStyle* const kMenu = &kMenuStyleMenu;
const MenuStyle* const kGrey = &kMenuStyleGrey;
const MenuStyle* const kHeading = &kMenuStyleHeading;
const MenuStyle* const kTitle = &kMenuStyleTitle;

// The network screens' own styles. Text without a button of its own stands on the skin's dark
// boxes and the black screen, so it is light where the brass buttons' text is dark.
const MenuStyle kMenuTextStyle = {"MWIN_TEXBUT_NONE", "Main", {1, 1, 1, 0.7f}, {0.9f, 1.3f}, 1};
// Has no box of its own; a row that wants one names it in .texBut, as the Quit rows of the two
// Direct screens do with "Main". It differs from kMenuTextStyle only in the second scale value,
// 1.2 against 1.3.
const MenuStyle kLightStyle = {"MWIN_TEXBUT_NONE", "Main", {1, 1, 1, 0.7f}, {0.9f, 1.2f}, 1};
// kLightStyle with both scale values at 1.3, for the Direct screens' headings and their main
// action buttons.
const MenuStyle kLightLargeStyle = {"MWIN_TEXBUT_NONE", "Main", {1, 1, 1, 0.7f}, {1.3f, 1.3f}, 1};
// The dark colour belongs with the "Main" box this style names: the lobby's Connect and Back stand
// on it, while the lobby's other texts need the light style below.
const MenuStyle kLobbyStyle = {"Main", "Main", {0.1f, 0.08f, 0, 0.61f}, {0.9f, 1.3f}, 1};
// Slightly narrower and fainter than kMenuTextStyle: 0.83 against 0.9, and alpha 0.6 against 0.7.
// The lobby's PlayersText row starts from it but gives its own scale and colour.
const MenuStyle kLobbyLabelStyle = {"MWIN_TEXBUT_NONE", "Main", {1, 1, 1, 0.6f}, {0.83f, 1.3f}, 1};
const MenuStyle* const kMenuText = &kMenuTextStyle;
const MenuStyle* const kLight = &kLightStyle;
const MenuStyle* const kLightLarge = &kLightLargeStyle;
const MenuStyle* const kLobby = &kLobbyStyle;
const MenuStyle* const kLobbyLabel = &kLobbyLabelStyle;

// Centred on the 640-wide window: 128 + 384 / 2 = 320. The four screens that share it place it at
// different rows, so its index differs from screen to screen (5 in the lobby, 14 in Online) and
// must be taken from that screen's enum. The two Direct screens write their own full-width "Title"
// row instead.
#define TITLE_BANNER {.id = "Title", .kind = kText, .style = kTitle, .text = "", .x = 128, .y = 0, .w = 384, .h = 84}

// This table has no button enum and no cached array, so its rows may be reordered without breaking
// an index. The four main buttons are centred (220 + 200 / 2 = 320) and stand 50 apart, from Rules
// at 150 down to Quit at 300, whatever their order here.
const MenuButtonDef kMpPaused[] = {
    {.id = "Status", .kind = kText, .style = kGrey, .text = "Status: OK", .x = 135, .y = 430, .w = 370, .h = 20},
    {.id = "Quit", .kind = kText, .style = kMenu, .text = "Quit Game", .x = 220, .y = 300, .w = 200, .h = 40},
    TITLE_BANNER,
    {.id = "Graphics", .kind = kText, .style = kMenu, .text = "Change Colours", .x = 220, .y = 200, .w = 200, .h = 40},
    {.id = "Controls", .kind = kText, .style = kMenu, .text = "View Controls", .x = 220, .y = 250, .w = 200, .h = 40},
    {.id = "Rules", .kind = kText, .style = kMenu, .text = "View Game Rules", .x = 220, .y = 150, .w = 200, .h = 40},
    {.id = "Resume", .kind = kText, .style = kMenu, .text = "Resume", .x = 511.97f, .y = 419.61f, .w = 96, .h = 36},
    {.id = "ChatInfo", .kind = kText, .style = kGrey, .text = "Press the Spacebar during play to chat.", .x = 135, .y = 380, .w = 370, .h = 20, .tint = {0.987f, 1, 0.443f, 1}},
};

// Row order must follow MpPreGameButton, which indexes the cached buttons. The two boxes mirror
// each other about x = 320 (10 to 300 and 340 to 630), but their contents do not: flag, name and
// platform move right by 380 (20 to 400, 70 to 450, 200 to 580), while the wins stay at each box's
// inner edge, at 250 and 340. Moving a box means moving its contents by hand, as every position is
// absolute.
const MenuButtonDef kMpPreGame[] = {
    {.id = "Player1", .kind = kText, .style = kGrey, .text = "Player 1", .x = 10, .y = 130, .w = 240, .h = 30},
    {.id = "Player1Box", .kind = kText, .style = kMenu, .text = "", .x = 10, .y = 160, .w = 290, .h = 50, .texBut = "Back2"},
    {.id = "Name1", .kind = kText, .style = kMenuText, .text = "Unset", .x = 70, .y = 170, .w = 120, .h = 30},
    {.id = "VsText", .kind = kText, .style = kGrey, .text = "vs", .x = 310, .y = 160, .w = 20, .h = 50},
    {.id = "Player2", .kind = kText, .style = kGrey, .text = "Player 2", .x = 390, .y = 130, .w = 240, .h = 30},
    {.id = "Player2Box", .kind = kText, .style = kMenu, .text = "", .x = 340, .y = 160, .w = 290, .h = 50, .texBut = "Back2"},
    {.id = "Name2", .kind = kText, .style = kMenuText, .text = "Unset", .x = 450, .y = 170, .w = 120, .h = 30},
    {.id = "Status", .kind = kText, .style = kGrey, .text = "Status: OK", .x = 20, .y = 450, .w = 600, .h = 20},
    {.id = "Quit", .kind = kText, .style = kMenu, .text = "Main Menu", .x = 255, .y = 400, .w = 130, .h = 40},
    {.id = "Start", .kind = kText, .style = kMenu, .text = "Start Game", .x = 250, .y = 290, .w = 140, .h = 50},
    TITLE_BANNER,
    {.id = "Flag1", .kind = kText, .style = kGrey, .text = "", .x = 20, .y = 170, .w = 40, .h = 30, .texBut = "Back3", .align = kLeft},
    {.id = "Flag2", .kind = kText, .style = kGrey, .text = "", .x = 400, .y = 170, .w = 40, .h = 30, .texBut = "Back3", .align = kLeft},
    {.id = "Platform1", .kind = kText, .style = kGrey, .text = "", .x = 200, .y = 170, .w = 40, .h = 30, .texBut = "Back3", .align = kLeft},
    {.id = "Platform2", .kind = kText, .style = kGrey, .text = "", .x = 580, .y = 170, .w = 40, .h = 30, .texBut = "Back3", .align = kLeft},
    {.id = "Wins1", .kind = kText, .style = kHeading, .text = "00", .x = 250, .y = 156, .w = 50, .h = 50},
    {.id = "Wins2", .kind = kText, .style = kHeading, .text = "00", .x = 340, .y = 156, .w = 50, .h = 50},
    {.id = "ChatInfo", .kind = kText, .style = kGrey, .text = "Press the Spacebar now or during play to chat.", .x = 80, .y = 360, .w = 480, .h = 20, .tint = {0.978f, 1, 0.544f, 1}},
};

// The players list's names are light, as on the skin's other panels, and small enough for the
// twelve rows a page holds once twelve players are online.
const MenuButtonDef kNetwork[] = {
    {.id = "PlayersText", .kind = kText, .style = kLobbyLabel, .text = "Players available to play", .x = 168.5f, .y = 87, .w = 303, .h = 23, .scaleX = 1.27f, .scaleY = 1.73f, .colour = {0.7f, 0.7f, 0.7f, 1}},
    {.id = "Status", .kind = kText, .style = kLobbyLabel, .text = "Status: OK", .x = 66, .y = 400, .w = 508, .h = 26},
    {.id = "Connect", .kind = kText, .style = kLobby, .text = "Request Connection", .x = 207.66f, .y = 361, .w = 224.68f, .h = 36},
    {.id = "Panel", .kind = kPanel, .style = kLight, .text = "unset", .x = 120.5f, .y = 119.05f, .w = 399, .h = 201.46f, .texBut = "Panel", .scaleX = 0.8f, .scaleY = 0.95f},
    {.id = "Back", .kind = kText, .style = kLobby, .text = "Back", .x = 272, .y = 430.01f, .w = 96, .h = 36},
    TITLE_BANNER,
    {.id = "Info", .kind = kText, .style = kLobbyLabel, .text = "No Info.", .x = 30, .y = 327.33f, .w = 580, .h = 27.67f},
};

// The label ends at 90 + 260.14 = 350.14, about 10 short of the control at 360. The parameters
// must not be called id, text or y: the preprocessor would then replace the field names after the
// dots as well.
#define ONLINE_LABEL(name, label, top) {.id = name, .kind = kText, .style = kMenuText, .text = label, .x = 90, .y = top, .w = 260.14f, .h = 30, .align = kRight}
// Takes the same top as its label, so the pair stays on one line when both are moved together. The
// blank text is a placeholder: OnlineControlSetupButtons gives each choice its No/Yes strings.
#define ONLINE_CHOICE(name, top) {.id = name, .kind = kChoice, .style = kMenu, .text = " ", .x = 360, .y = top, .w = 180, .h = 30}
// Expands to a bare field, so it can only stand inside a row, and after .align: C++ wants
// designated fields in the order the struct declares them.
#define ONLINE_NOTE_TINT .tint = {1, 1, 1, 0.504f}
// Row order must follow OnlineButton, not the order on screen: the automatic log-in stands at 190,
// between the ports and the first choice, yet its rows come near the end. The ids matter beyond
// this screen, since the Options window is searched for these same ids; a renamed one would no
// longer be found there. The NNN text and the Login caption are overwritten during set-up.
const MenuButtonDef kOnline[] = {
    {.id = "Bg", .kind = kText, .style = kLight, .text = "", .x = 80, .y = 100, .w = 480, .h = 300, .texBut = "Back1", .scaleX = 1.1f, .scaleY = 1.2f},
    ONLINE_LABEL("PortText", "Port Number to use for Connections:", 120),
    {.id = "Port", .kind = kEdit, .style = kMenu, .text = " ", .x = 360, .y = 120, .w = 90, .h = 30},
    {.id = "PortsText1", .kind = kText, .style = kMenuText, .text = "The game will use the following ports:", .x = 90, .y = 150, .w = 260.14f, .h = 30, .scaleX = 0.5f, .scaleY = 1.0f, .align = kRight, ONLINE_NOTE_TINT},
    {.id = "PortsText2", .kind = kText, .style = kMenuText, .text = "NNN, NNN, NNN and NNN.", .x = 360, .y = 150, .w = 180, .h = 30, .scaleX = 0.5f, .scaleY = 1.0f, .align = kLeft, ONLINE_NOTE_TINT},
    ONLINE_LABEL("ShowOnlineText", "Show Players coming Online:", 230),
    ONLINE_CHOICE("ShowOnline", 230),
    ONLINE_LABEL("ShowOfflineText", "Show Players going Offline:", 270),
    ONLINE_CHOICE("ShowOffline", 270),
    ONLINE_LABEL("ShowNumOnlineText", "Show Number of People Online:", 310),
    ONLINE_CHOICE("ShowNumOnline", 310),
    ONLINE_LABEL("SoundsText", "Connection Sounds:", 350),
    ONLINE_CHOICE("Sounds", 350),
    {.id = "Done", .kind = kText, .style = kMenu, .text = "Back", .x = 272, .y = 430.4f, .w = 96, .h = 36},
    TITLE_BANNER,
    ONLINE_LABEL("AutoLoginText", "Login Automatically:", 190),
    ONLINE_CHOICE("AutoLogin", 190),
    {.id = "Login", .kind = kText, .style = kMenu, .text = " Login", .x = 460, .y = 120, .w = 82.06f, .h = 30},
};

// A smaller scale than kLight's 0.9 by 1.2, used by the three 80-wide side buttons, of which
// "Remove From List" has the longest text. It expands to two fields and must follow .texBut in the
// row.
#define SMALL_LIGHT .scaleX = 0.6f, .scaleY = 1.0f
// Row order must follow DirectClientButton. The side buttons share the top of the row they act
// beside: IpDel is level with the list at 115, Paste and IpAdd with the address field at 210. The
// middle column runs from 160 to 480 and leaves a gap of 15 on either side, so Paste ends at 145
// and IpAdd starts at 495.
const MenuButtonDef kDirectClient[] = {
    {.id = "Title", .kind = kText, .style = kLightLarge, .text = "Manual Connection - Search for Game", .x = 0, .y = 0, .w = 640, .h = 30, .texBut = "Back1"},
    {.id = "SelectText", .kind = kText, .style = kLight, .text = "Select an IP from the list below:", .x = 160, .y = 85, .w = 320, .h = 30},
    {.id = "Search", .kind = kText, .style = kLightLarge, .text = "Search for game", .x = 230, .y = 345, .w = 180, .h = 40, .texBut = "Main"},
    {.id = "IpList", .kind = kList, .style = kLight, .text = "First Panel Entry 1", .x = 160, .y = 115, .w = 320, .h = 30, .texBut = "Panel"},
    {.id = "Quit", .kind = kText, .style = kLight, .text = "Quit", .x = 285, .y = 437.71f, .w = 70, .h = 35, .texBut = "Main"},
    {.id = "Status", .kind = kText, .style = kLight, .text = "Unset", .x = 25, .y = 400, .w = 591.61f, .h = 27.13f},
    {.id = "EnterText", .kind = kText, .style = kLight, .text = "or type an ip address here:", .x = 160, .y = 180, .w = 320, .h = 30},
    {.id = "Ip", .kind = kEdit, .style = kLight, .text = "unset", .x = 160, .y = 210, .w = 320, .h = 30, .texBut = "Panel"},
    {.id = "IpAdd", .kind = kText, .style = kLight, .text = "Add To List", .x = 495, .y = 210, .w = 80, .h = 30, .texBut = "Panel", SMALL_LIGHT},
    {.id = "IpDel", .kind = kText, .style = kLight, .text = "Remove From List", .x = 495, .y = 115, .w = 80, .h = 30, .texBut = "Panel", SMALL_LIGHT},
    {.id = "Paste", .kind = kText, .style = kLight, .text = "Paste", .x = 65, .y = 210, .w = 80, .h = 30, .texBut = "Panel", SMALL_LIGHT},
    {.id = "Port", .kind = kEdit, .style = kLight, .text = "0", .x = 285, .y = 290, .w = 70, .h = 35, .texBut = "Main"},
    {.id = "PortText", .kind = kText, .style = kLight, .text = "Port number to use", .x = 250, .y = 260, .w = 140, .h = 25},
};

// COPY_BUTTON, ADDRESS and ADDRESS_LABEL make one address line when given the same top. The line
// runs from 125 to 460 + 55 = 515, the same span as the PlayersText heading above it.
#define COPY_BUTTON(name, top) {.id = name, .kind = kText, .style = kLight, .text = "Copy", .x = 460, .y = top, .w = 55, .h = 25, .texBut = "Main"}
// Ends at 265 + 190 = 455, 5 short of the Copy button. The zero address is only the text the box
// is built with; this table supplies no real one.
#define ADDRESS(name, top) {.id = name, .kind = kText, .style = kLight, .text = "0.0.0.0", .x = 265, .y = top, .w = 190, .h = 25, .texBut = "Back3"}
// Right-aligned to end at 125 + 130 = 255, 10 short of the address box, so labels of different
// lengths keep the same distance from it.
#define ADDRESS_LABEL(name, label, top) {.id = name, .kind = kText, .style = kLight, .text = label, .x = 125, .y = top, .w = 130, .h = 25, .align = kRight}
// Row order must follow DirectServerButton. The address lines stand 30 apart, at 85, 115 and 145,
// but the middle one (LIP2) comes after Host in the table, so its place on screen says nothing
// about its index.
const MenuButtonDef kDirectServer[] = {
    {.id = "Title", .kind = kText, .style = kLightLarge, .text = "Manual Connection - Host Game", .x = 0, .y = 0, .w = 640, .h = 30, .texBut = "Back1"},
    {.id = "PlayersText", .kind = kText, .style = kLightLarge, .text = "Information for opponent(s)", .x = 125, .y = 50, .w = 390, .h = 20},
    COPY_BUTTON("CopyLIP1", 85),
    ADDRESS("LIP1", 85),
    {.id = "Quit", .kind = kText, .style = kLight, .text = "Quit", .x = 285, .y = 437.71f, .w = 70, .h = 35, .texBut = "Main"},
    {.id = "Status", .kind = kText, .style = kLight, .text = "Unset", .x = 25, .y = 390, .w = 591.61f, .h = 37.13f},
    ADDRESS_LABEL("LIP1Text", "Local IP Address 1", 85),
    COPY_BUTTON("CopyIIP", 145),
    ADDRESS("IIP", 145),
    ADDRESS_LABEL("IIPText", "Internet IP Address", 145),
    {.id = "Port", .kind = kEdit, .style = kLight, .text = "0", .x = 285, .y = 290, .w = 70, .h = 35, .texBut = "Main"},
    {.id = "PortText", .kind = kText, .style = kLight, .text = "Port number to use", .x = 250, .y = 260, .w = 140, .h = 25},
    {.id = "Host", .kind = kText, .style = kLightLarge, .text = "Host Game", .x = 250, .y = 345, .w = 140, .h = 40, .texBut = "Main"},
    COPY_BUTTON("CopyLIP2", 115),
    ADDRESS("LIP2", 115),
    ADDRESS_LABEL("LIP2Text", "Local IP Address 2", 115),
    {.id = "IIPTextNote", .kind = kText, .style = kLight, .text = " You can also see your Internet IP address from:", .x = 130, .y = 180, .w = 250, .h = 25, .scaleX = 0.8f, .scaleY = 1.0f, .align = kRight},
    // Its text is the IP_CHECK_SITE_NAME setting, set when the screen is built.
    {.id = "IpCheckSite", .kind = kText, .style = kLight, .text = "", .x = 385, .y = 180, .w = 130, .h = 25, .texBut = "Main"},
};
}  // namespace
// clang-format on

const MenuScreenLayout kOnlineLayout = {"Online", "MainWin", "", "MWIN_TEXBUT_NONE",
                                        "OnlineAddMainWinWindowToCollectionNormal", kOnline,
                                        MenuLayoutCount(kOnline)};
// A const at namespace scope is normally private to its file; the extern declarations in
// NetworkScreens.h, included above, are what let other files link to these layouts. The row count
// is taken here because only here is the table still an array of known size.
const MenuScreenLayout kNetworkLayout = {"Network", "MainWin", "", "MWIN_TEXBUT_NONE",
                                         "NetworkAddMainWinWindowToCollectionNormal", kNetwork,
                                         MenuLayoutCount(kNetwork)};
// The collection and window names are also the ones GetAll searches with, so creating a screen and
// looking up its buttons stay in step as long as both use this object.
const MenuScreenLayout kMpPreGameLayout = {"MpPreGame", "MainWin", "", "MWIN_TEXBUT_NONE",
                                           "MpPreGameAddMainWinWindowToCollectionNormal",
                                           kMpPreGame, MenuLayoutCount(kMpPreGame)};
// Used for creation only: NetworkScreens.cpp keeps no buttons for this screen, which is why no
// count is checked for it below.
const MenuScreenLayout kMpPausedLayout = {"MpPaused", "MainWin", "", "MWIN_TEXBUT_NONE",
                                          "MpPausedAddMainWinWindowToCollectionNormal", kMpPaused,
                                          MenuLayoutCount(kMpPaused)};
// DirectServerCreateCB also searches this layout for the id "IpCheckSite" to fill in that button's
// text.
const MenuScreenLayout kDirectServerLayout = {
    "DirectServer", "MainWin", "", "MWIN_TEXBUT_NONE",
    "DirectServerAddMainWinWindowToCollectionNormal", kDirectServer,
    MenuLayoutCount(kDirectServer)};
const MenuScreenLayout kDirectClientLayout = {
    "DirectClient", "MainWin", "", "MWIN_TEXBUT_NONE",
    "DirectClientAddMainWinWindowToCollectionNormal", kDirectClient,
    MenuLayoutCount(kDirectClient)};

// GetAll hands the look-up a bare array with no size, so a table with more rows than its enum
// could be written past the array's end. These checks stop the build first.
static_assert(MenuLayoutCount(kOnline) == ONLINE_BUTTON_COUNT);
// The enum counts from 0, so its last entry equals the number of buttons: seven rows here,
// NETWORK_INFO = 6 and NETWORK_BUTTON_COUNT = 7.
static_assert(MenuLayoutCount(kNetwork) == NETWORK_BUTTON_COUNT);
// Only the number is compared. Two swapped rows still compile, and MpPreGameGetButton would then
// return the wrong button, so a new row and its enum entry must go in at the same position.
static_assert(MenuLayoutCount(kMpPreGame) == MPPREGAME_BUTTON_COUNT);
static_assert(MenuLayoutCount(kDirectServer) == DIRECTSERVER_BUTTON_COUNT);
static_assert(MenuLayoutCount(kDirectClient) == DIRECTCLIENT_BUTTON_COUNT);
