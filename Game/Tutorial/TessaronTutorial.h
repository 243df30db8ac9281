// The tutorial (game type 2): a solo game on the normal game screen led through 27 pages of
// text. Some pages wait for the continue button; the others wait for an action on the board,
// and several first force a prepared position. While a page with the button shows, the board
// takes no click, pointer move or rotation.
#pragma once
#include "Game/Rules/GameLayout.h"

struct GameHooks;

constexpr i32 kTutorialSteps = 27;
constexpr i32 kTutorialPageLines = 7;
constexpr i32 kTutorialLineChars = 63;
constexpr f32 kTutorialButtonW = 110.0f;
constexpr f32 kTutorialButtonH = 32.0f;
constexpr f32 kTutorialLineStep = 24.0f;
constexpr i32 kTutorialButtonSound = 43;

// One page as written: x is the lines' centre, y the top line.
struct TutorialPageDef {
  f32 x;
  f32 y;
  bool button;
  i32 lineCount;
  const char* lines[kTutorialPageLines];
};
// The page of a step 1..27 (step 1's for anything outside).
const TutorialPageDef& TutorialPageDefFor(i32 step);

struct TutorialState {
  u8 step;       // 1..27
  u8 builtStep;  // the step whose page was last built; 0 before the first
  bool buttonShown;
  bool overButton;  // the pointer lies over the button
  GameRect button;  // virtual units
  const TutorialPageDef* page;
};
extern TutorialState g_Tutorial;

// Starts the tutorial as a new game with new seats: what the Main screen's Tutorial button does
// before it leaves the menus for the game view.
void TutorialStart();

// At every new game: back to step 1 and its page (nothing is built outside game type 2).
void TutorialReset();
// Per frame from the game tick: the step advances on the player's action, a failed try is set
// up again, and a new step gets its set-up and its page.
void TutorialTick();
// True while a page with the button shows: the game ignores the move.
bool TutorialMouseOver();
// True while a page with the button shows (the event goes no further); only a left press over
// the button acts. (-1, -1) only asks whether the button shows.
bool TutorialMouseButton(i8 button, i8 down);
// The forced set-up of the current step, after the tutorial's camera.
void TutorialSetupStep();
// The page's lines and the button.
void TutorialRender();

// Tile moves of the set-ups; each answers false and changes nothing when the tile is not in
// the main core (or the hand or the cell cannot take it).
bool TutorialTakeTileFromMainCore(i32 tile);
bool TutorialGiveTileToHand(i32 tile);
bool TutorialPlaceTileOnBoard(i32 tile, i32 x, i32 y, i32 rotation);

// The rules' tutorial slots: the reset at a new game, the mouse button and the pointer moves.
void TutorialFillGameHooks(GameHooks* hooks);
