// The Main screen's control: the welcome, the buttons that start games and lead to the other
// screens, the rules document, the advertisement panel and the statistics ticker.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinFonts.h"
#include "Game/Rules/TessaronGameVars.h"
#include "Game/Rules/TessaronTurnFlow.h"
#include "Game/Tutorial/TessaronTutorial.h"
#include "Platform/PlatFs.h"
#include "Platform/PlatSettings.h"
#include "Screens/Menus/GameAdsPanel.h"
#include "Screens/Menus/GameMenus.h"
#include "Screens/MenuLayout.h"
#include "Screens/Network/MpScreens.h"
#include "Screens/Network/NetworkControl.h"
#include "Screens/Players/UserScreens.h"
#include "Screens/Screens.h"
#include "Services/Country.h"
#include "Services/GameAds.h"
#include "Services/UserProfile.h"
#include "Services/Users.h"
#include "Services/Various.h"

namespace {
// The order must follow the MainButton values: the same index picks the id here and the button in
// g_buttons, and Is compares a pressed button's id with the entry of its enumerator. A new button
// needs its id at the matching place.
const char* const kMainIds[MAIN_BUTTON_COUNT] = {
    "Version",  "Title",      "Welcome",  "Player", "Stats",      "MpGame",
    "SoloGame", "SingleGame", "Tutorial", "Rules",  "Options",    "About",
    "Exit",     "Ad",         "AdPrev",   "AdNext", "AdHomePage", "AdTellFriend"};
MWinButton* g_buttons[MAIN_BUTTON_COUNT] = {};

// One line lasts 0.5 s before rising, 1 s rising, 2 s at the top, 1 s falling, 0.5 s at 0.
constexpr EngMiscCycle kTickerCycle = {2.0f, 0, 0, 0.8f, 0.4f, 0.4f, 1.0, 4.0, 1.0, 0, 0, 0};
constexpr i32 kTickerLines = 8;
constexpr i32 kCurrentDirMax = 480;
constexpr char kRulesDocument[] = "Data/1040.pdf";
constexpr char kRulesNotice[] =
    "The game rules are a PDF document: a PDF reader must be installed to view them.";
constexpr char kNetworkNotice[] =
    "You must score at least 10 points in a solo game to play online.\n\nThis is to ensure "
    "that all online players know how to play the game.\n\nSee the tutorial to find out how to "
    "play Tessaron.";

// The advertisement panel's web pages and pictures.
constexpr char kAdsLinksFolder[] = "/tessaron/iga/";
constexpr char kAdsProduct[] = "Tessaron";
constexpr char kAdsPanelTexture[] = "Data/1330.dat";
constexpr i32 kAdsFirstPicture = 1300;
// Each advertisement has two pictures in consecutive files, so 14 of them take the numbers 1300 to
// 1327.
constexpr i32 kAdsWithPictures = 14;

// The line now shown, 0 to 7. It reaches kTickerLines only inside a tick, which sets it back to 0
// before returning.
i8 g_tickerStep = 0;
// The first Main start of a run moves the panel on from the profile's advertisement.
u8 g_adsStepOnce = 1;
// Holds the last name built by MainControlGetGameAdsPicFilenameCB, which returns a pointer to it,
// so the next call overwrites the name an earlier caller got. The longest name, such as
// "Data/1327.dat", takes 14 bytes with its zero.
char g_adsPicture[16] = "";
EngMiscCycle g_tickerCycle = kTickerCycle;
char g_tickerLine[128] = "";

const MainButton kClickable[] = {MAIN_TUTORIAL, MAIN_SOLO_GAME, MAIN_SINGLE_GAME,
                                 MAIN_MP_GAME,  MAIN_RULES,     MAIN_OPTIONS,
                                 MAIN_ABOUT,    MAIN_PLAYER,    MAIN_EXIT};

// The game type is set before TessaronInitForNewGame so that the new game is prepared with the
// type already in gvars.
void StartGame(i32 gameType) {
  gvars.gameType = gameType;
  TessaronInitForNewGame(true);
  ScreensStop();
  MainControlLeaveScreen();
}

// Compares by id text, so info must not be null. MainControlButtonsCB checks that, and the window,
// before its first call.
bool Is(const MWinCallbackInfo* info, MainButton which) {
  return !strcmp(info->id, kMainIds[which]);
}
}  // namespace

void MainCreateCB() { MenuLayoutAddCollection(nullptr, &kMainLayout); }

bool MainGetMainWindowButtons() {
  return MenuLayoutGetButtons(&kMainLayout, kMainIds, MAIN_BUTTON_COUNT, g_buttons);
}

// With the pointers null, MainControlTickCB returns at once and MainControlLeaveScreen leaves the
// advertisement button alone.
void MainClearMainWindowButtons() { memset(g_buttons, 0, sizeof g_buttons); }

MWinButton* MainGetButton(MainButton which) { return g_buttons[which]; }

// The automatic login is scheduled even when the buttons cannot be found. Everything after that
// check uses the button pointers directly, so it depends on the lookup having succeeded. The
// closing tick fills the statistics line now instead of leaving it blank until the next one.
void MainControlStartingCB() {
  NetworkControlScheduleAutoLogin();
  if (!MainGetMainWindowButtons()) return;
  // The precision stops the read at USER_NAME_SIZE characters, so a name that fills its field with
  // no terminating zero does not run on into the next field.
  g_buttons[MAIN_WELCOME]->SetTextF("Welcome, %.*s.", USER_NAME_SIZE, UserProfile.name);
  // Single Player Game stays shown: the game against the computer starts from the main menu.
  for (MainButton b : kClickable) g_buttons[b]->SetCallback(MainControlButtonsCB, 0, 0);
  g_buttons[MAIN_VERSION]->SetTextF("Version %.2f", MAIN_PROGRAM_VERSION);
  MainControlSetupAds();
  GameAdsCreateAllGraphics(1);
  gvars.gameType = GAME_IDLE;
  MainControlTickCB();
}

// One callback serves all the buttons in kClickable and tells them apart by id. The window is
// checked first because the id alone does not say which screen the button belongs to. The rules
// and the two refusals of a network game leave the player on this screen, so they do not call
// MainControlLeaveScreen.
void MainControlButtonsCB(MWinCallbackInfo* info, u32, u32) {
  if (!info || strcmp(info->windowId, kMainLayout.window) != 0) return;
  if (Is(info, MAIN_TUTORIAL)) {
    TutorialStart();
    ScreensStop();
    MainControlLeaveScreen();
  } else if (Is(info, MAIN_SOLO_GAME)) {
    StartGame(GAME_SOLO);
  } else if (Is(info, MAIN_SINGLE_GAME)) {
    StartGame(GAME_COMPUTER);
  } else if (Is(info, MAIN_MP_GAME)) {
    // A network game takes only a player of a country of the table.
    if (UserProfile.bestSoloScore < MAIN_NETWORK_MIN_SOLO_SCORE)
      ScreensGetToolkit()->PopupOKNoTitle(kNetworkNotice);
    else if (CountryGetPosFromName(UserProfile.country) < 0)
      CountryControlChooseForPlayer();
    else
      MpScreensStartMpGame();
  } else if (Is(info, MAIN_RULES)) {
    MainControlViewRules();
  } else if (Is(info, MAIN_OPTIONS)) {
    ScreensGoto(g_ScreenOptions);
    MainControlLeaveScreen();
  } else if (Is(info, MAIN_ABOUT)) {
    ScreensGoto(g_ScreenAbout);
    MainControlLeaveScreen();
  } else if (Is(info, MAIN_PLAYER)) {
    UserSave();
    ScreensGoto(g_ScreenUsers);
    MainControlLeaveScreen();
  } else if (Is(info, MAIN_EXIT)) {
    ScreensDoFade(-1, 0.5);
    MainControlLeaveScreen();
    ScreensCloseProgram();
  }
}

// The file number is 1300 plus twice the advertisement plus the picture: advertisement 3, picture
// 1 gives 1307 and "Data/1307.dat". Valid input is 0 to 13 for the advertisement and 0 or 1 for
// the picture; anything else is logged and gives null.
const char* MainControlGetGameAdsPicFilenameCB(i32 ad, i32 picture) {
  if (ad < 0 || ad >= kAdsWithPictures || picture < 0 || picture > 1) {
    DebugError("MainControlGetGameAdsPicFilenameCB", "Unsuppored ad/pic [%d:%d]", ad, picture);
    return nullptr;
  }
  snprintf(g_adsPicture, sizeof g_adsPicture, "Data/%04d.dat",
           kAdsFirstPicture + 2 * ad + picture);
  return g_adsPicture;
}

void MainControlFillGameAdsHooks(GameAdsHooks* hooks) {
  hooks->picFilename = [](i32 ad, i32 picture, const char** name) {
    *name = MainControlGetGameAdsPicFilenameCB(ad, picture);
    return true;
  };
}

void MainControlSetupAds() {
  // Sized so that the server and the folder fit together in links: sizeof kAdsLinksFolder counts
  // the folder's terminating zero as well, so even the longest server text is not cut when they
  // are joined.
  char server[GAME_ADS_LINKS_PATH_SIZE - sizeof kAdsLinksFolder];
  char links[GAME_ADS_LINKS_PATH_SIZE];
  // Without the setting the path is the folder alone, with no server in front.
  if (!plat::SettingGet("WEB_SERVER", server, sizeof server)) server[0] = 0;
  snprintf(links, sizeof links, "%s%s", server, kAdsLinksFolder);
  char name[USER_NAME_SIZE + 1];
  snprintf(name, sizeof name, "%.*s", USER_NAME_SIZE, UserProfile.name);
  GameAdsSetInternetLinksPath(links, kAdsProduct, name);
  GameAdsSetAlwaysQuitToOpenLinks(0);
  u32* store = &UserProfile.currentAdvertisement;
  GameAdsSetCurGameAdStore(&store);
  // Cleared at its first use, so going back to Main does not step here again. From then on
  // MainControlLeaveScreen does the stepping.
  if (g_adsStepOnce) {
    g_adsStepOnce = 0;
    GameAdsNextGameAd();
  }
  MWin* mw = ScreensGetToolkit();
  // Each link of the chain may be missing: no toolkit gives no fonts, and no fonts gives a null
  // font, which is passed on as it is. The window below is treated the same way.
  MWinFonts* fonts = mw ? mw->GetFonts() : nullptr;
  EngFont* font = fonts ? fonts->GetFont(fonts->GetFontNumFromID("Main")) : nullptr;
  GameAdsInScreenSetup(g_buttons[MAIN_AD] ? g_buttons[MAIN_AD]->window : nullptr,
                       kAdsPanelTexture, font);
}

// The button drops its texture before the graphics are destroyed, so it is not left pointing at a
// released picture. That part needs the toolkit to be on and Main to be the current screen, while
// the release and the step to the next advertisement happen on every call.
void MainControlLeaveScreen() {
  MWin* mw = ScreensGetToolkit();
  if (mw && mw->IsOn() && ScreensGetCurrent() == g_ScreenMain && g_buttons[MAIN_AD])
    g_buttons[MAIN_AD]->SetTexButNone();
  GameAdsDestroyGraphics();
  GameAdsNextGameAd();
}

// Only shows the notice. The document is opened by MainControlOpenRulesCB once the popup is
// answered. The Pause screen's Rules button comes through here too.
void MainControlViewRules() {
  if (MWin* mw = ScreensGetToolkit()) mw->PopupOK(nullptr, kRulesNotice, MainControlOpenRulesCB);
}

void MainControlOpenRulesCB(i32) {
  char folder[kCurrentDirMax + 1];
  if (!plat::CurrentDir(folder, sizeof folder)) {
    DebugError("MainControlOpenRulesCB", "Could not read the program's folder");
    return;
  }
  // Room for the longest folder, the separator and the document name with its zero, so the path is
  // not cut.
  char path[kCurrentDirMax + sizeof kRulesDocument + 2];
  snprintf(path, sizeof path, "%s%c%s", folder, plat::kSep, kRulesDocument);
  // In full screen the player is asked, and the document opens as the program ends.
  VariousGoOnline("Exit game to view rules ?", path, 1, 0, 1, 0);
}

// Moves a step past lines that have nothing to show. The tests run in rising order so that one
// call can skip several lines: with no internet games, 3 becomes 4 and then 5. With no LAN games,
// 6 becomes 7 and then 8, which is the end of the list and makes the caller wrap. Steps 2 and 5
// are not skipped, as they have a text for zero games.
i32 MainControlTickerStep(i32 step) {
  const UserProfileRecord& p = UserProfile;
  if (p.internetGamesPlayed == 0) {
    if (step == 3) step = 4;
    if (step == 4) step = 5;
  }
  if (p.lanGamesPlayed == 0) {
    if (step == 6) step = 7;
    if (step == 7) step = 8;
  }
  // Games may have been played without a win or without a loss. An empty opponent name marks such
  // a missing result, and its line would name nobody.
  if (step == 3 && !p.bestInternetWin.opponentName[0]) step = 4;
  if (step == 4 && !p.worstInternetLoss.opponentName[0]) step = 5;
  if (step == 6 && !p.bestLanWin.opponentName[0]) step = 7;
  if (step == 7 && !p.worstLanLoss.opponentName[0]) step = 8;
  return step;
}

// A step outside 0 to 7 leaves the buffer as it was. Steps 3, 4, 6 and 7 print their record
// without testing it, so the step should first go through MainControlTickerStep.
void MainControlTickerLine(i32 step, char* out, i32 size) {
  const UserProfileRecord& p = UserProfile;
  auto result = [&](const char* what, const UserResult& r) {
    snprintf(out, size, "%s: %d - %d against %.*s ", what, r.ownScore, r.opponentScore,
             USER_NAME_SIZE, r.opponentName);
  };
  switch (step) {
    case 0:
      snprintf(out, size, "Highest Solo Game Score: %d", p.bestSoloScore);
      break;
    case 1:
      snprintf(out, size, "Number of Solo Games Completed: %u", p.soloGamesCompleted);
      break;
    case 2:
      if (p.internetGamesPlayed == 0)
        snprintf(out, size, "Internet Games Played: 0");
      else
        snprintf(out, size, "Internet Games Won: %u out of %u", p.internetGamesWon,
                 p.internetGamesPlayed);
      break;
    case 3:
      result("Best Internet Win", p.bestInternetWin);
      break;
    case 4:
      result("Worst Internet Loss", p.worstInternetLoss);
      break;
    case 5:
      if (p.lanGamesPlayed == 0)
        snprintf(out, size, "LAN Games Played: 0");
      else
        snprintf(out, size, "LAN Games Won: %u out of %u", p.lanGamesWon, p.lanGamesPlayed);
      break;
    case 6:
      result("Best LAN Win", p.bestLanWin);
      break;
    case 7:
      result("Worst LAN Loss", p.worstLanLoss);
      break;
    default:
      break;
  }
}

// Does nothing until the buttons have been found. The line number moves on when the fade cycle
// reports a completed pass, and the cycle's value becomes the text's opacity.
void MainControlTickCB() {
  MWinButton* stats = g_buttons[MAIN_STATS];
  if (!stats) return;
  if (EngMiscUpdateCycle(&g_tickerCycle)) ++g_tickerStep;
  stats->SetColourAlpha(g_tickerCycle.value);
  // Applied on every tick, not just after a move, so a line that has lost its data, for instance
  // after a change of profile, is passed over at once.
  g_tickerStep = static_cast<i8>(MainControlTickerStep(g_tickerStep));
  if (g_tickerStep >= kTickerLines) {
    // The text stays as it was for this frame.
    g_tickerStep = 0;
    return;
  }
  // The text is built again each tick, so a changed statistic appears even while its line is
  // showing.
  MainControlTickerLine(g_tickerStep, g_tickerLine, sizeof g_tickerLine);
  stats->SetText(g_tickerLine);
}

namespace main_control_test {
// Rewinds the ticker and allows the first advertisement step again. The button pointers stay;
// MainClearMainWindowButtons clears those.
void Reset() {
  g_tickerStep = 0;
  g_tickerCycle = kTickerCycle;
  g_tickerLine[0] = 0;
  g_adsStepOnce = 1;
}
}  // namespace main_control_test
