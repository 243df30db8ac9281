/*
 * Keeps a table of screens in one shared state and moves between them by running their callbacks.
 * Screens are added and given callbacks first; EngScreenStart then brings up the current one,
 * EngScreenTick drives it each frame, and EngScreenGoto and EngScreenGoBack switch. Switching and
 * starting share StartWithHooks, which wraps the screen's own start in the outer hooks. The
 * started flag decides whether ticks and stops do anything.
 */
#include "Engine/Window/EngScreen.h"

#include <cstring>

#include "Engine/Core/Debug.h"

namespace {

// An id is an index into table, valid below count. Since current begins at 0, the first screen
// added is the current one without further calls.
struct ScreenState {
  EngScreenEntry table[ENG_MAX_SCREENS];
  i32 count = 0;
  i32 current = 0;
  u8 started = 0;
};

ScreenState g;
EngScreenHooks g_hooks;

void ResetEntry(EngScreenEntry* e) {
  memset(e, 0, sizeof(*e));
  // An id of -1 fails CheckId, so EngScreenGoBack refuses to leave a screen that has no previous
  // one.
  e->previous = -1;
}

// The one id check: silent with no screens at all, logged under where otherwise.
bool CheckId(i32 id, const char* where) {
  if (g.count == 0) return false;
  if (id >= 0 && id < g.count) return true;
  DebugError(where, "Invalid screen num: %d (num screens = %d)", id, g.count);
  return false;
}

void Run(EngScreenCallback callback) {
  if (callback) callback();
}

// The after hook runs even when EngScreenStartCurrent refuses to start the screen.
void StartWithHooks() {
  g_hooks.beforeStart();
  EngScreenStartCurrent();
  g_hooks.afterStart();
}

}  // namespace

// The table is copied, so the caller's may go away afterwards. Its entries are called without a
// null test, so each must point to a function.
void EngScreenSetHooks(const EngScreenHooks* hooks) { g_hooks = hooks ? *hooks : EngScreenHooks{}; }

i32 EngScreenAdd() {
  if (g.count >= ENG_MAX_SCREENS) {
    DebugErrorExitNm("EngScreenAdd", "Too many screens (%d created)", g.count);
    return -1;
  }
  ResetEntry(&g.table[g.count]);
  return g.count++;
}

// A name that matches no slot changes nothing and is not logged. A null callback empties the slot.
void EngScreenAddCallback(i32 id, const char* name, EngScreenCallback callback) {
  if (!CheckId(id, "EngScreenAddCallback") || !name) return;
  EngScreenEntry& e = g.table[id];
  struct Slot {
    const char* name;
    EngScreenCallback* slot;
  };
  const Slot slots[] = {{"Init", &e.init},         {"Create", &e.create}, {"Cleanup", &e.cleanup},
                        {"Starting", &e.starting}, {"Update", &e.update}, {"Tick", &e.tick},
                        {"Finished", &e.finished}};
  for (const Slot& s : slots) {
    if (strcmp(s.name, name) == 0) {
      *s.slot = callback;
      return;
    }
  }
}

void EngScreenAddCreateCallback(i32 id, EngScreenCallback callback) {
  EngScreenAddCallback(id, "Create", callback);
}

void EngScreenAddStartingCallback(i32 id, EngScreenCallback callback) {
  EngScreenAddCallback(id, "Starting", callback);
}

void EngScreenAddTickCallback(i32 id, EngScreenCallback callback) {
  EngScreenAddCallback(id, "Tick", callback);
}

// The count stays as it is, so the ids of other screens do not shift. The emptied id remains valid
// but cannot start until it gets a new "Create" callback.
void EngScreenRemove(i32 id) {
  if (!CheckId(id, "EngScreenRemove")) return;
  Run(g.table[id].cleanup);
  ResetEntry(&g.table[id]);
}

void EngScreenRemoveAll() {
  for (i32 id = 0; id < g.count; ++id) EngScreenRemove(id);
  g.count = 0;
}

i32 EngScreenGetCurrent() { return g.current; }

bool EngScreenSetCurrent(i32 id) {
  if (!CheckId(id, "EngScreenSetCurrent")) return false;
  g.current = id;
  return true;
}

void EngScreenSetPrevious(i32 id) {
  if (!CheckId(id, "EngScreenSetPrevious")) return;
  if (!CheckId(g.current, "EngScreenSetPrevious(2)")) return;
  g.table[g.current].previous = id;
}

void EngScreenStartCurrent() {
  if (!CheckId(g.current, "EngScreenStartCurrent")) return;
  if (!g_hooks.toolkitIsOn()) {
    DebugError("EngScreenStartCurrent", "MWin is not on");
    return;
  }
  // The id is held here because a callback may change the current screen; the remaining steps
  // still belong to the screen that began starting.
  const i32 id = g.current;
  Run(g.table[id].init);
  if (!g.table[id].create) {
    DebugError("EngScreenStartCurrent", "Current Screen (%d) has no creation callback", id);
    // Init has already run, so clean-up follows it even though the screen never came up.
    Run(g.table[id].cleanup);
    return;
  }
  g.table[id].create();
  // Set before the next two callbacks, so they already see the machine as started.
  g.started = 1;
  Run(g.table[id].starting);
  Run(g.table[id].update);
  g_hooks.toolkitButtonsChanged();
}

void EngScreenStopCurrent() {
  if (!CheckId(g.current, "EngScreenStopCurrent")) return;
  Run(g.table[g.current].cleanup);
}

// The new id is checked before the old screen is cleaned up, so a bad id leaves the old one
// running. The previous link is written after the switch because it belongs to the current entry:
// going from 0 to 3 sets table[3].previous to 0.
void EngScreenGoto(i32 id) {
  const i32 old = g.current;
  if (!CheckId(id, "EngScreenGoto")) return;
  EngScreenStopCurrent();
  g.current = id;
  EngScreenSetPrevious(old);
  StartWithHooks();
}

// Going back does not rewrite the previous link of the screen it returns to, so repeated calls
// walk further back along the chain.
void EngScreenGoBack() {
  if (!CheckId(g.current, "EngScreenGoBack")) return;
  const i32 previous = g.table[g.current].previous;
  if (!CheckId(previous, "EngScreenGoBack2")) return;
  Run(g.table[g.current].cleanup);
  g.current = previous;
  StartWithHooks();
}

bool EngScreenTick() {
  if (!g.started) return false;
  if (CheckId(g.current, "EngScreenTick")) Run(g.table[g.current].tick);
  // A tick that stopped the machine skips the rest of this frame.
  if (g.started) g_hooks.perTick();
  if (g.started) g_hooks.toolkitTick();
  return true;
}

void EngScreenStart(bool startToolkit) {
  if (g.started) return;
  // The toolkit must come up first, because EngScreenStartCurrent refuses to run while it is off.
  if (startToolkit && !g_hooks.toolkitStartup()) {
    DebugErrorExit("", "Could not start the user interface");
    return;
  }
  StartWithHooks();
}

void EngScreenStop(u8 mode) {
  if (!g.started) return;
  // The screen is cleaned up while the toolkit is still running.
  EngScreenStopCurrent();
  if (mode != 0) g_hooks.toolkitShutdown();
  if (mode == 2) g.current = -1;
  g.started = 0;
}

bool EngScreenIsStarted() { return g.started != 0; }

// Unlike CheckId, an id out of range gives nullptr without logging.
const EngScreenEntry* EngScreenGetEntry(i32 id) {
  return id >= 0 && id < g.count ? &g.table[id] : nullptr;
}

namespace eng_screen_test {
void Reset() {
  g = ScreenState{};
  g_hooks = EngScreenHooks{};
}
}  // namespace eng_screen_test
