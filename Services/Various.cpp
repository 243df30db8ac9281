/*
 * Hands one stored target to the desktop's opener, at once, after a popup's OK, or as the program
 * ends. VariousGoOnline stores the target and picks the route; the popup's answer carries only a
 * number, so the later steps read the target from the shared buffer. Agreeing to exit raises a
 * flag that nothing here lowers, and the closing program's call to VariousOpenUrlIfExiting then
 * does the opening.
 */
#include "Services/Various.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngLanguages.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatShell.h"

namespace {
VariousHooks g_hooks{};
char g_target[VARIOUS_TARGET_SIZE];
u8 g_exiting = 0;
// How long the closing program waits after handing the target on.
constexpr f64 kExitWaitSeconds = 10.0;

// A given text wins even when empty; a null or empty language string gives the fallback.
const char* Question(const char* given, const char* token, const char* fallback) {
  if (given) return given;
  const char* text = EngLanguagesGetFirstString(token);
  return text && text[0] ? text : fallback;
}

}  // namespace

void VariousSetHooks(const VariousHooks* hooks) { g_hooks = hooks ? *hooks : VariousHooks{}; }

void VariousGoOnline(const char* question, const char* target, u8 askFullScreen, u8 askWindowed,
                     u8 exitFullScreen, u8 exitWindowed) {
  if (!target || strlen(target) > static_cast<size_t>(VARIOUS_TARGET_MAX)) {
    DebugError("VariousGoOnline", "Path too long");
    return;
  }
  // The target may already lie in the buffer: the same pointer needs no copy, and memmove copes
  // with an overlapping one.
  if (target != g_target) memmove(g_target, target, strlen(target) + 1);
  const bool windowed = g_EngScreenWindowed != 0;
  const u8 ask = windowed ? askWindowed : askFullScreen;
  const u8 exit = windowed ? exitWindowed : exitFullScreen;
  if (ask && exit) {
    g_hooks.popupOkCancel(
        Question(question, "Various_ExitProgramAndGoOnline", "Exit Program and Go Online ?"),
        VariousExitAndOpenUrl);
  } else if (ask) {
    g_hooks.popupOkCancel(Question(question, "Various_GoOnline", "Go Online ?"),
                          VariousOpenUrlIfOkCB);
  } else if (exit) {
    VariousExitAndOpenUrl(1);
  } else {
    VariousOpenUrl();
  }
}

bool VariousOpenUrl() {
  const bool opened = plat::ShellOpen(g_target) > 32;
  if (!opened) DebugError("VariousOpenUrl", "Could not open <%s>", g_target);
  // The wait blocks the caller, and follows a failed opening too.
  if (g_exiting) EngMiscSleep(kExitWaitSeconds);
  return opened;
}

void VariousExitAndOpenUrl(i32 result) {
  if (result != 1) return;
  // Set before either path below, so that VariousOpenUrl waits after opening.
  g_exiting = 1;
  if (!g_EngProgram) {
    VariousOpenUrl();
    return;
  }
  // The answer arrives inside the toolkit's own call: the program ends when this frame is
  // over, and the target opens as it ends (VariousOpenUrlIfExiting).
  g_EngProgram->SetQuitFlag();
}

void VariousOpenUrlIfExiting() {
  if (g_exiting) VariousOpenUrl();
}

void VariousOpenUrlIfOkCB(i32 result) {
  if (result == 1) VariousOpenUrl();
}

char* VariousGetTarget() { return g_target; }
bool VariousIsExiting() { return g_exiting != 0; }
