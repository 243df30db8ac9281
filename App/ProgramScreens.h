// The program's screens: the one toolkit object with the skin and the UI font, the screen
// registry set up as the game has it, and the menus' share of the frame (tick, drawing,
// input) while the toolkit is on.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngFont;
class MWin;
struct GameMenusHooks;

// Before the device: the toolkit, the skin's definitions and the layout metrics; the UI font
// registered as "Main".
bool ProgramScreensCreate(EngFont* uiFont);
void ProgramScreensRelease();
MWin* ProgramScreensToolkit();
// With the graphics objects: the toolkit's images, the player screens' pictures while one of
// them is current and the advertisement panel's while the Main screen is.
bool ProgramScreensCreateGraphics();
void ProgramScreensDestroyGraphics();
// After the device: the sixteen screens registered, then the menus entered at the Users screen.
bool ProgramScreensStart();
// After each screen's start and the menus' stop: the clear colour (black behind the menus, the
// player's background behind the game) and the lobby panel laid out again.
void ProgramScreensFillMenusHooks(GameMenusHooks* hooks);
bool ProgramScreensOn();
void ProgramScreensTick();
void ProgramScreensRender();
bool ProgramScreensInput(i32 code, i32 a, i32 b);
