/*
 * Puts the program's own steps around the engine's screen machine: it registers the screens, fades
 * between them and clears the toolkit's desktop before a new one is built. ScreensSetup stores the
 * program's callbacks and has to come before ScreensInit, which registers the screens and so gives
 * the ids their values. Going to a screen, going back, starting and stopping share one pattern:
 * fade to black, change, fade in. The toolkit is reached through a single pointer that may be
 * null, so its uses here test it first.
 */
#include "Screens/Screens.h"

#include <initializer_list>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Device/EngDim.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngScreen.h"
#include "Engine/Window/EngWindow.h"
#include "Screens/Players/UserScreens.h"

// Each id is -1 until ScreensAdd stores the number the engine gave it, so a negative id means that
// the screen was not added.
i32 g_ScreenUsers = -1;
i32 g_ScreenUserLoad = -1;
i32 g_ScreenUserNew = -1;
i32 g_ScreenCountry = -1;
i32 g_ScreenOnline = -1;
i32 g_ScreenNetwork = -1;
i32 g_ScreenMpPreGame = -1;
i32 g_ScreenMpPaused = -1;
i32 g_ScreenDirectServer = -1;
i32 g_ScreenDirectClient = -1;
i32 g_ScreenMain = -1;
i32 g_ScreenOptions = -1;
i32 g_ScreenGraphics = -1;
i32 g_ScreenControls = -1;
i32 g_ScreenAbout = -1;
i32 g_ScreenPause = -1;

namespace {
// ScreensSetup fills this by position, so the order of the fields has to match its list of values.
struct ScreensSetupRecord {
  u8 setUp;
  u8 userScreens;
  u8 fades;
  ScreensCallback registerGameScreens;
  ScreensCallback onStart;
  ScreensCallback beforeScreenStart;
  ScreensIdCallback afterScreenStart;
  ScreensCallback afterStop;
  ScreensCallback registerMpScreens;
};
ScreensSetupRecord g_setup{};
MWin* g_mw = nullptr;

// The fade's quad stops short of the steps' count when the frames are this slow.
constexpr i32 kMaxFadeSteps = 1000000;

// Does nothing before the first screen. The program's callback runs first, while the old screen's
// collections are still on the desktop; then they are removed so the new screen starts with an
// empty one.
void BeforeScreenStart() {
  if (EngScreenGetCurrent() < 0) return;
  if (g_setup.beforeScreenStart) g_setup.beforeScreenStart();
  if (g_mw) g_mw->GetDesktop()->RemoveAllCollections();
}

// Passes -1 instead of the screen's id when the toolkit is missing or off, so the callback can
// tell that there are no buttons to work with.
void AfterScreenStart() {
  if (g_setup.afterScreenStart)
    g_setup.afterScreenStart(g_mw && g_mw->IsOn() ? EngScreenGetCurrent() : -1);
}


// Draws a whole frame by itself, because the main loop does not run during a fade. The dimming
// comes after the picture and the cursor so that it covers both.
void DrawFadeFrame(f32 alpha) {
  if (g_EngProgram) g_EngProgram->Render();
  if (g_EngMainWindow) ComDxWinDrawTextureCursor(g_EngMainWindow);
  EngDimRender(alpha);
  if (g_EngMainWindow && g_EngMainWindow->HasDevice()) g_EngMainWindow->device->SwapBuffers();
}

// The setup's switch is tested here and not in ScreensDoFade, which fades even when fades are
// turned off.
void Fade(i8 direction) {
  if (g_setup.fades) ScreensDoFade(direction, SCREENS_FADE_SECONDS);
}

// The program's start callback and the screen's start both run between the fades, while the
// picture is black.
void StartAtCurrent() {
  Fade(-1);
  if (g_setup.onStart) g_setup.onStart();
  EngScreenStart(true);
  Fade(1);
}
}  // namespace

// The hooks look at g_mw when they are called, so they may be filled in before the toolkit is set
// and still work after it changes.
void ScreensFillMachineHooks(EngScreenHooks* hooks) {
  hooks->beforeStart = BeforeScreenStart;
  hooks->afterStart = AfterScreenStart;
  hooks->toolkitIsOn = [] { return g_mw && g_mw->IsOn(); };
  hooks->toolkitStartup = [] { return g_mw && g_mw->Startup(); };
  hooks->toolkitShutdown = [] {
    if (g_mw) g_mw->Shutdown();
  };
  hooks->toolkitTick = [] {
    if (g_mw) g_mw->Tick();
  };
  hooks->toolkitButtonsChanged = [] {
    if (g_mw) g_mw->ButtonsChanged();
  };
}

void DoNothing() {}

// Only asks for the end: the flag is set and the caller carries on.
void ScreensCloseProgram() {
  DebugInfo("CLOSING DOWN");
  if (g_EngProgram) g_EngProgram->SetQuitFlag();
}

void ScreensSetToolkit(MWin* mw) { g_mw = mw; }

MWin* ScreensGetToolkit() { return g_mw; }

void ScreensSetup(u8 useUserScreens, ScreensCallback registerGameScreens, ScreensCallback onStart,
                  ScreensCallback beforeScreenStart, ScreensIdCallback afterScreenStart,
                  ScreensCallback afterStop, ScreensCallback registerMpScreens, u8 fadesEnabled) {
  // The leading 1 marks the module as set up, which ScreensInit tests. The whole record is
  // replaced, so callbacks from an earlier setup do not remain.
  g_setup = {1,       useUserScreens,    fadesEnabled,     registerGameScreens, onStart,
             beforeScreenStart, afterScreenStart, afterStop, registerMpScreens};
}

bool ScreensInit() {
  // Comes before the test, so a failed init leaves no old screens behind and a repeated one does
  // not add them twice.
  EngScreenRemoveAll();
  if (!g_setup.setUp) {
    DebugError("ScreensInit", "Module not setup");
    return false;
  }
  // The player screens are registered first, so they take the first numbers after the clearing
  // above.
  if (g_setup.userScreens) ScreensAddUserScreens();
  if (g_setup.registerMpScreens) g_setup.registerMpScreens();
  if (g_setup.registerGameScreens) g_setup.registerGameScreens();
  return true;
}

bool ScreensAdd(i32* screenIdOut, ScreensCallback create, ScreensCallback starting,
                ScreensCallback tick) {
  // The id is written even when adding fails, so it then holds the engine's negative result. The
  // callbacks are optional.
  if (!screenIdOut) return false;
  *screenIdOut = EngScreenAdd();
  if (*screenIdOut < 0) return false;
  if (create) EngScreenAddCreateCallback(*screenIdOut, create);
  if (starting) EngScreenAddStartingCallback(*screenIdOut, starting);
  if (tick) EngScreenAddTickCallback(*screenIdOut, tick);
  return true;
}

bool ScreensAddUserScreens() {
  // The order of these calls decides the order of the ids.
  ScreensAdd(&g_ScreenUsers, UsersCreateCB, UsersControlStartingCB, UsersControlTickCB);
  ScreensAdd(&g_ScreenUserLoad, UserLoadCreateCB, UserLoadControlStartingCB, nullptr);
  ScreensAdd(&g_ScreenUserNew, UserNewCreateCB, UserNewControlStartingCB, UserNewControlTickCB);
  return ScreensAdd(&g_ScreenCountry, CountryCreateCB, CountryControlStartingCB, DoNothing);
}

bool ScreensSetFirstScreen() {
  if (!g_setup.userScreens) {
    DebugError("ScreensInit", "User screens not setup");
    return false;
  }
  // Only chooses the screen; it starts when ScreensStart is called.
  EngScreenSetCurrent(g_ScreenUsers);
  return true;
}

i32 ScreensGetCurrent() { return EngScreenGetCurrent(); }

void ScreensTick() { EngScreenTick(); }

void ScreensGoto(i32 screenId) {
  Fade(-1);
  // The engine's change runs between the two fades, so the old screen's removal and the new one's
  // building are not seen.
  EngScreenGoto(screenId);
  Fade(1);
}

void ScreensGoBack() {
  Fade(-1);
  EngScreenGoBack();
  Fade(1);
}

void ScreensStart() { StartAtCurrent(); }

void ScreensSetCurrentAndStart(i32 screenId) {
  EngScreenSetCurrent(screenId);
  StartAtCurrent();
}

void ScreensStop() {
  Fade(-1);
  EngScreenStop(1);
  // Runs before the picture fades in again, so what it sets up is complete when it becomes
  // visible.
  if (g_setup.afterStop) g_setup.afterStop();
  Fade(1);
}

void ScreensFade(i8 direction) { Fade(direction); }

// Blocks until the fade is done. One frame is timed to find how many fit: 0.5 seconds with frames
// of 0.02 gives 25 steps of 0.04 each. A negative direction goes to black, any other comes from
// black.
void ScreensDoFade(i8 direction, f64 seconds) {
  if (g_EngFramesPerSecond <= 1 || seconds <= 0) return;
  const bool toBlack = direction < 0;
  f64 t0 = EngMiscUpdateTime();
  // Shows the state the fade starts from and is at the same time the frame that is measured.
  DrawFadeFrame(toBlack ? 0.0f : 1.0f);
  f64 d = EngMiscUpdateTime() - t0;
  if (d <= 0) return;
  f64 t1 = EngMiscUpdateTime();
  f64 stepsF = static_cast<f64>(static_cast<f32>(seconds)) / d;
  // Refuses a fade with less than one frame in it, such as 0.5 / 0.6 = 0.83, and one whose frame
  // time is so small that the steps pass the limit. It also keeps the division below from having 0
  // steps.
  if (stepsF < 1 || stepsF > kMaxFadeSteps) return;
  const i32 steps = static_cast<i32>(stepsF);
  const f32 step = 1.0f / static_cast<f32>(steps);
  f32 a = 0;
  for (i32 i = 0; i < steps; ++i) {
    // Held at 1, because the rounded steps may add up to a little more.
    a = a + step < 1.0f ? a + step : 1.0f;
    // If the frames turn out slower than the measured one, the fade jumps to its end state after
    // twice its planned time.
    if (EngMiscUpdateTime() - t1 > 2 * seconds) a = 1.0f;
    DrawFadeFrame(toBlack ? a : 1.0f - a);
  }
}

namespace screens_test {
// Puts all ids, the setup and the toolkit pointer back as at program start, so one test's screens
// do not reach the next. The toolkit itself is not freed, since only the pointer is kept here.
void Reset() {
  g_setup = {};
  g_mw = nullptr;
  for (i32* id : {&g_ScreenUsers, &g_ScreenUserLoad, &g_ScreenUserNew, &g_ScreenCountry,
                  &g_ScreenOnline, &g_ScreenNetwork, &g_ScreenMpPreGame, &g_ScreenMpPaused,
                  &g_ScreenDirectServer, &g_ScreenDirectClient, &g_ScreenMain, &g_ScreenOptions,
                  &g_ScreenGraphics, &g_ScreenControls, &g_ScreenAbout, &g_ScreenPause})
    *id = -1;
  EngScreenSetHooks(nullptr);
}
}  // namespace screens_test
