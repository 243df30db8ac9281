// The waits, frames, boxes and exits that need the main window.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngFolders.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatMsg.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatShell.h"
#include "Platform/PlatTime.h"
#include "Platform/PlatWindow.h"

namespace {
// Tests the window as well as its device, so callers may use g_EngMainWindow straight after a true
// result.
bool DeviceExists() { return g_EngMainWindow && g_EngMainWindow->HasDevice(); }

// Win32 keeps a show count for the cursor, so a single call may not undo several earlier hides.
void ShowCursorFourTimes() {
  for (i32 i = 0; i < 4; i++) plat::ShowCursor(true);
}

// A wait shorter than this is not seen: the window is not drawn during it.
constexpr f64 kWaitMomentSeconds = 0.1;
// Time of the last frame drawn by EngMiscDuringWait. It is kept between calls, so successive waits
// share one frame rate.
f64 s_lastWaitFrame = 0.0;

plat::MsgBoxIcon IconOf(i32 type) {
  if (type == 2) return plat::kIconError;
  if (type == 1) return plat::kIconExclamation;
  return plat::kIconNone;
}
}  // namespace

// Returns false only when the pump reports quit. A span of zero or less returns true at once
// without pumping.
bool EngMiscWaitAndProcessMessages(f64 seconds) {
  if (seconds <= 0.0) return true;
  f64 end = EngMiscUpdateTime() + seconds;
  while (g_EngMiscCurrentTime < end) {
    if (g_EngMainWindow && g_EngMainWindow->PumpMessage() == -1) return false;
    plat::SleepMs(10);
    EngMiscUpdateTime();
  }
  return true;
}

void EngMiscHandleWaitingMessages() {
  // Inside a message's own handling (a button's callback) the others keep their turn in the
  // frame loop: the toolkit is not entered twice.
  if (plat::Dispatching()) return;
  // The count is taken once, so messages queued by the handlers wait for a later call. The window
  // is tested on each pass because a handled message may have destroyed it.
  for (size_t n = plat::QueuedMessages(); n > 0; --n)
    if (!g_EngMainWindow || g_EngMainWindow->PumpMessage() != 1) return;
}

// Called repeatedly from inside a long wait; false tells the caller to give up. A waiting close
// message is dispatched here first, so the application still gets to handle it.
bool EngMiscDuringWait(f64 waitStart) {
  EngProgram* program = g_EngProgram;
  if (program && program->quit) return false;
  plat::Msg close;
  if (plat::TakeClose(&close)) {
    plat::Dispatch(close);
    return false;
  }
  if (!program || !g_EngMainWindow) return true;
  const f64 now = EngMiscUpdateTime();
  // At 60 frames per second this is about 0.0167 s. A target of zero or less makes a frame due on
  // each call.
  const f64 frame = program->targetFramesPerSecond > 0 ? 1.0 / program->targetFramesPerSecond : 0.0;
  // The clock starts again with each program object.
  const bool frameDue = now - s_lastWaitFrame >= frame || now < s_lastWaitFrame;
  if (now - waitStart > kWaitMomentSeconds && frameDue) {
    s_lastWaitFrame = now;
    // Timing is left out, so frames drawn during a wait do not go through UpdateFrameTiming here.
    EngMiscDrawFrame(true, false);
  }
  return true;
}

// Handles no messages, so the window does not respond meanwhile. It sleeps in 10 ms steps and can
// overrun the end by about one step.
void EngMiscWait(f64 seconds) {
  f64 end = EngMiscUpdateTime() + seconds;
  while (g_EngMiscCurrentTime < end) {
    plat::SleepMs(10);
    EngMiscUpdateTime();
  }
}

// Fractions of a millisecond are dropped: 0.0025 s sleeps 2 ms.
void EngMiscSleep(f64 seconds) {
  if (seconds > 0.0) plat::SleepMs(static_cast<u32>(seconds * 1000.0));
}

void EngMiscDrawFrame(bool render, bool updateTiming) {
  if (render && g_EngProgram) {
    g_EngProgram->Render();
    if (g_EngMainWindow) ComDxWinDrawTextureCursor(g_EngMainWindow);
    if (DeviceExists()) g_EngMainWindow->device->SwapBuffers();
  }
  if (updateTiming && g_EngProgram) g_EngProgram->UpdateFrameTiming();
}

// Throws messages away without dispatching them. The time is checked after each one, so even a
// span of zero discards one if any is waiting.
void ComDxWinDrainMessages(f64 seconds) {
  f64 end = EngMiscUpdateTime() + seconds;
  while (plat::DiscardOne()) {
    if (EngMiscUpdateTime() >= end) break;
  }
}

// Falls back to the whole desktop, then to an empty rectangle that gives zeros. Null outputs are
// skipped.
void EngMiscGetDesktopWorkArea_PC(i32* x, i32* y, i32* width, i32* height) {
  plat::Rect r;
  if (!plat::WorkArea(&r) && !plat::DesktopRect(&r)) r = plat::Rect{};
  if (x) *x = r.left;
  if (y) *y = r.top;
  if (width) *width = r.right - r.left;
  if (height) *height = r.bottom - r.top;
}

void EngMiscGetDesktopWorkArea(i32* x, i32* y, i32* width, i32* height) {
  EngMiscGetDesktopWorkArea_PC(x, y, width, height);
}

// Closes the program as well as the device, which sets its quit flag. The result is false only if
// a device still exists on a full-screen display, where a message box should not be opened.
bool EngMiscExitDeviceIfCreated() {
  if (!DeviceExists()) return true;
  DebugInfo("EngMiscExitDeviceIfCreated - Destroying the device");
  g_EngMainWindow->DestroyDeviceAndWindow();
  if (g_EngProgram) g_EngProgram->Close();
  return !DeviceExists() || g_EngScreenWindowed;
}

// With a device present, showing this box ends the program; EngMiscNoticeBox leaves everything
// running. A result of 0 means that no box was shown.
i32 EngMiscMessageBox(i32 type, const char* title, const char* text) {
  if (!EngMiscExitDeviceIfCreated()) return 0;
  if (g_EngWindowEverCreated) {
    ComDxWinDrainMessages(2.0);
    ShowCursorFourTimes();
  }
  return plat::MessageBox(IconOf(type), title, text, false);
}

i32 EngMiscNoticeBox(i32 type, const char* title, const char* text) {
  return plat::MessageBox(IconOf(type), title, text, false);
}

bool EngMiscEndRequested() { return plat::EndRequested(); }

void EngMiscExitWithError(const char* title, const char* text) {
  if (g_EngProgram) g_EngProgram->ExitWithError(title, text);
}

void EngMiscCloseDown() {
  DebugInfo("CLOSING DOWN");
  if (g_EngProgram) g_EngProgram->Close();
}

i32 EngMiscShowErrorRunningProgram() {
  // Written before the file is looked for below, so that the pending messages are in the log
  // offered to the user.
  DebugWriteFormattedMessagesToFile();
  if (!EngMiscExitDeviceIfCreated()) return 0;
  const char* log = DebugGetLogFilename();
  bool haveLog = log && log[0] && EngFileExists(log);
  // Empties the queue with no time limit, unlike ComDxWinDrainMessages.
  while (plat::DiscardOne()) {
  }
  ShowCursorFourTimes();
  const char* title = "Error Running Program";
  if (!haveLog) {
    return plat::MessageBox(
        plat::kIconError, title,
        "The program had to terminate prematurely. No error logs were generated.", false);
  }
  i32 answer = plat::MessageBox(
      plat::kIconError, title,
      "The program had to terminate prematurely.\n\nDo you wish to see the log file ?", true);
  // Any answer but yes is returned as it is; after yes the caller gets ShellOpen's result instead.
  if (answer != plat::IDYES) return answer;
  return plat::ShellOpen(log);
}
