// The game-menu screens: Main (the main menu), Options, Graphics, Controls, About and Pause.
// Their Create callbacks build their layouts; the Main screen's control is here, the other
// five screens' controls are in SmallMenusControl.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Game/Rules/GameHooks.h"
#include "Screens/Screens.h"

class MWinButton;
struct MWinCallbackInfo;
struct GameAdsHooks;
struct UsersHooks;

constexpr f32 MAIN_PROGRAM_VERSION = 1.6f;
// The best solo score a player needs before network play.
constexpr i32 MAIN_NETWORK_MIN_SOLO_SCORE = 10;

// Registers screens 10 to 15, then makes the Users screen current.
bool GameAddScreens();

void MainCreateCB();
void OptionsCreateCB();
void GraphicsCreateCB();
void ControlsCreateCB();
void AboutCreateCB();
void PauseCreateCB();

// The Main screen's eighteen cached buttons, in the layout's order.
enum MainButton : i32 {
  MAIN_VERSION,
  MAIN_TITLE,
  MAIN_WELCOME,
  MAIN_PLAYER,
  MAIN_STATS,
  MAIN_MP_GAME,
  MAIN_SOLO_GAME,
  MAIN_SINGLE_GAME,
  MAIN_TUTORIAL,
  MAIN_RULES,
  MAIN_OPTIONS,
  MAIN_ABOUT,
  MAIN_EXIT,
  MAIN_AD,
  MAIN_AD_PREV,
  MAIN_AD_NEXT,
  MAIN_AD_HOME_PAGE,
  MAIN_AD_TELL_FRIEND,
  MAIN_BUTTON_COUNT,
};
bool MainGetMainWindowButtons();
void MainClearMainWindowButtons();
MWinButton* MainGetButton(MainButton which);

void MainControlStartingCB();
void MainControlButtonsCB(MWinCallbackInfo* info, u32 user1, u32 user2);
// The statistics ticker: one line of the player's statistics after another, fading.
void MainControlTickCB();
// The rules document: a notice, then the document opened through the desktop.
void MainControlViewRules();
void MainControlOpenRulesCB(i32 result);
// The advertisement panel on the Main window: its pictures "Data/1300.dat" to "Data/1327.dat"
// (two for each of the fourteen advertisements), the maker's pages, the profile's current
// advertisement, moved on at the first Main start of a run.
const char* MainControlGetGameAdsPicFilenameCB(i32 ad, i32 picture);
// The advertisements' table: each picture's file as above.
void MainControlFillGameAdsHooks(GameAdsHooks* hooks);
void MainControlSetupAds();
// Every way out of the Main screen: the pictures released and the next advertisement chosen,
// so that each visit shows another one.
void MainControlLeaveScreen();
// The ticker's line for a step (0..7) of the current profile, and the step it moves to.
i32 MainControlTickerStep(i32 step);
void MainControlTickerLine(i32 step, char* out, i32 size);


// Forgets the game-menu screens' cached buttons.
void GameMenusClearButtons();

namespace main_control_test {
// The ticker back to its first line and the cycle to its start; the next Main start is the
// run's first again.
void Reset();
}

// What the game's screens tell the program above them: a screen has started (its id, or -1
// when the toolkit is off), and the menus have stopped. The empty answers do nothing.
struct GameMenusHooks {
  void (*afterScreenStart)(i32 screenId) = [](i32) {};
  void (*afterStop)() = [] {};
};
// Replaces the live table with a copy of hooks; nullptr restores the empty answers.
void GameMenusSetHooks(const GameMenusHooks* hooks);

// The game's set-up of the screen registry: user screens on, the game screens, the network
// screens' ids held, the screens' button caches cleared before every start, fades off; after
// each start and stop the program is told through GameMenusHooks.
void GameSetupScreens();
// The profiles' table as the screens answer it: a load goes to the Main screen, and the last
// player is the one loaded or saved.
void GameMenusFillUsersHooks(UsersHooks* hooks);

// Leaving the game view for the menus: a running local game pauses on the Pause screen;
// everything else, the network games' ways out too until their screens exist, goes to the
// Main screen.
void GameLeaveGameScreen(GameLeaveTarget target);
