// The screen machine: numbered screens, each a row of optional callbacks; one is current.
// Switching runs the old screen's clean-up and the new one's start-up; every frame the
// current screen's tick runs, then the UI toolkit's. The toolkit is reached through the
// machine's hooks, and must be on for a screen to start.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 ENG_MAX_SCREENS = 100;

using EngScreenCallback = void (*)();

struct EngScreenEntry {
  EngScreenCallback init;
  EngScreenCallback create;  // a screen without it cannot start
  EngScreenCallback cleanup;
  EngScreenCallback starting;
  EngScreenCallback update;
  EngScreenCallback tick;
  EngScreenCallback finished;  // stored only
  i32 previous;                // -1 when reset
};

// What the machine asks of the layers above. The empty answers stand for no toolkit at
// all: it is never on, so no screen starts.
struct EngScreenHooks {
  void (*beforeStart)() = [] {};
  void (*afterStart)() = [] {};
  void (*perTick)() = [] {};
  bool (*toolkitIsOn)() = [] { return false; };
  bool (*toolkitStartup)() = [] { return true; };
  void (*toolkitShutdown)() = [] {};
  void (*toolkitTick)() = [] {};
  void (*toolkitButtonsChanged)() = [] {};
};
// Replaces the machine's table with a copy of hooks; nullptr restores the empty answers.
void EngScreenSetHooks(const EngScreenHooks* hooks);

i32 EngScreenAdd();
// name: "Init", "Create", "Cleanup", "Starting", "Update", "Tick" or "Finished", exactly.
void EngScreenAddCallback(i32 id, const char* name, EngScreenCallback callback);
void EngScreenAddCreateCallback(i32 id, EngScreenCallback callback);
void EngScreenAddStartingCallback(i32 id, EngScreenCallback callback);
void EngScreenAddTickCallback(i32 id, EngScreenCallback callback);
void EngScreenRemove(i32 id);
void EngScreenRemoveAll();
i32 EngScreenGetCurrent();
bool EngScreenSetCurrent(i32 id);
void EngScreenSetPrevious(i32 id);
void EngScreenStartCurrent();
void EngScreenStopCurrent();
void EngScreenGoto(i32 id);
void EngScreenGoBack();
bool EngScreenTick();
void EngScreenStart(bool startToolkit);
// mode 0 stops the screen, 1 also the toolkit, 2 also forgets the current screen.
void EngScreenStop(u8 mode);
bool EngScreenIsStarted();
const EngScreenEntry* EngScreenGetEntry(i32 id);

// For tests only: no screens, none current, stopped, the empty hooks.
namespace eng_screen_test {
void Reset();
}
