// The screen registry: the game's layer over the engine's screen machine. It registers the
// sixteen menu screens in a fixed order, which fixes every screen's id (stored ids never
// shift, so the multiplayer screens' ids are reserved even before those screens exist),
// changes screens, enters and leaves the menus and owns the blocking full-screen fade.
#pragma once
#include "Engine/Core/EngTypes.h"

class MWin;
struct EngScreenHooks;

// Each screen's id, -1 until it is registered.
extern i32 g_ScreenUsers;
extern i32 g_ScreenUserLoad;
extern i32 g_ScreenUserNew;
extern i32 g_ScreenCountry;
extern i32 g_ScreenOnline;
extern i32 g_ScreenNetwork;
extern i32 g_ScreenMpPreGame;
extern i32 g_ScreenMpPaused;
extern i32 g_ScreenDirectServer;
extern i32 g_ScreenDirectClient;
extern i32 g_ScreenMain;
extern i32 g_ScreenOptions;
extern i32 g_ScreenGraphics;
extern i32 g_ScreenControls;
extern i32 g_ScreenAbout;
extern i32 g_ScreenPause;

constexpr i32 SCREENS_COUNT = 16;
constexpr f64 SCREENS_FADE_SECONDS = 0.15;

using ScreensCallback = void (*)();
using ScreensIdCallback = void (*)(i32 screenId);

// The toolkit the screens are built in; the registry reaches it for the machine's hooks.
void ScreensSetToolkit(MWin* mw);
MWin* ScreensGetToolkit();

// Stores the options (each callback optional) and marks the module set up.
void ScreensSetup(u8 useUserScreens, ScreensCallback registerGameScreens, ScreensCallback onStart,
                  ScreensCallback beforeScreenStart, ScreensIdCallback afterScreenStart,
                  ScreensCallback afterStop, ScreensCallback registerMpScreens, u8 fadesEnabled);
// The engine's screen machine's table as the registry drives it: its set-up's before- and
// after-start callbacks and the toolkit's start-up, shutdown, tick and button changes.
void ScreensFillMachineHooks(EngScreenHooks* hooks);
// Removes every engine screen and registers the screens in their order. False, with nothing
// registered, before ScreensSetup.
bool ScreensInit();
// Registers one screen; its id goes to *screenIdOut (-1 when the table is full).
bool ScreensAdd(i32* screenIdOut, ScreensCallback create, ScreensCallback starting,
                ScreensCallback tick);
// Screens 0 to 3: Users, UserLoad, UserNew, Country.
bool ScreensAddUserScreens();
// Makes the Users screen current (nothing starts); false without user screens.
bool ScreensSetFirstScreen();

i32 ScreensGetCurrent();
void ScreensTick();
void ScreensGoto(i32 screenId);
void ScreensGoBack();
// Enters the menus (the toolkit started) at the current screen, or at the given one.
void ScreensStart();
void ScreensSetCurrentAndStart(i32 screenId);
// Leaves the menus for the game view: the screen's clean-up, the toolkit shut down.
void ScreensStop();
void ScreensFade(i8 direction);
// The blocking fade: -1 to black, 1 from black, over seconds of frames it draws itself.
void ScreensDoFade(i8 direction, f64 seconds);
// Ends the program at the end of this frame. The menus' Exit buttons use it rather than
// closing the program at once: that would take the toolkit down inside its own call.
void ScreensCloseProgram();
// An empty screen callback, for screens whose tick does nothing.
void DoNothing();

// For tests only: not set up, no ids, no toolkit.
namespace screens_test {
void Reset();
}
