/*
 * Runs the application: it creates the main window, repeats ticks and draws in one of four loop
 * modes, and takes everything down at the end. The expected order is construction, Start,
 * CreateMainWindow, then MainLoop, which returns after quit is set or the program is closed.
 * Application callbacks may close the program at almost any point, so the loops test quit,
 * g_EngProgram and the window again after calling out. Frame time and rate are published in
 * globals, either by the loop itself or by UpdateFrameTiming.
 */
#include "Engine/Window/EngProgram.h"

#include <cmath>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngRandom.h"
#include "Engine/Core/EngWaits.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Core/EngFrameTiming.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatTime.h"

EngProgram* g_EngProgram = nullptr;
void* g_EngProgramInstance = nullptr;
u8 g_EngWindowEverCreated = 0;

void EngProgramExitWithError(const char* title, const char* reason) {
  if (g_EngProgram) g_EngProgram->ExitWithError(title, reason);
}

// The new object makes itself the current program and restarts the engine clock at zero. The frame
// globals start at 60 per second, so code that reads them before the first frame gets usable
// values.
EngProgram::EngProgram() {
  g_EngGraphicsType = 1;
  g_EngFrameTime = 1.0f / 60.0f;
  g_EngFramesPerSecond = 60;
  g_EngMiscCurrentTime = 0.0;
  EngMiscSeedRandom(plat::TickMs());
  g_EngProgram = this;
}

EngProgram::~EngProgram() {
  // Inside the destructor the calls below reach the plain operations, not the application's.
  Close();
  DebugWriteFormattedMessagesToFile();
  // Close returns early when there is no window, so the global is cleared here for that case. The
  // comparison leaves a newer program object in place.
  if (g_EngProgram == this) g_EngProgram = nullptr;
}

i8 EngProgram::Init(const char*) { return 1; }
i8 EngProgram::PreCreateWindowCB(EngWindowSettings*) { return 1; }
bool EngProgram::PostCreateWindowCB() { return true; }
i8 EngProgram::PreDeviceInitCB() { return 1; }
i8 EngProgram::PostDeviceInitCB() { return 1; }
i8 EngProgram::PreCreateGraphicsObjectsCB() { return 1; }
bool EngProgram::CreateGraphicsObjectsCB() { return true; }
i8 EngProgram::PostCreateGraphicsObjectsCB() { return 1; }
void EngProgram::PreDestroyGraphicsObjectsCB() {}
void EngProgram::DestroyGraphicsObjects() {}
void EngProgram::PostDestroyGraphicsObjectsCB() {}
bool EngProgram::Tick() { return true; }

void EngProgram::Render() {
  if (!window || !window->HasDevice()) return;
  window->device->ClearTargetAndDepth(0.2f, 0.4f, 0.3f);
  ComDxWinDrawTextureCursor(window);
}

bool EngProgram::Input(i32, i32, i32) { return false; }
void EngProgram::ActivationChanged(bool) {}
void EngProgram::DisplaySizeChanged() {}
void EngProgram::PreDeviceDestroyCB() {}
void EngProgram::PostDeviceDestroyCB() {}
void EngProgram::Shutdown() {}

// The timer is started before Init, so the application can already use it there. Any positive
// result becomes 1, while zero and negative results pass through.
i8 EngProgram::Start(void* instance, const char* commandLine) {
  window = nullptr;
  g_EngProgramInstance = instance;
  ComDxWinStartTimer();
  i8 result = Init(commandLine);
  return result > 0 ? 1 : result;
}

EngWindow* EngProgram::CreateMainWindow(const char* title, EngWindowSettings settings, u8* result) {
  if (window) {
    DebugError("EngProgram::CreateMainWindow", "Can only have one window at a time");
    return nullptr;
  }
  // The member is set before Create runs, so callbacks made during creation can already find the
  // window. On failure it is deleted and reset, which allows another attempt.
  window = new EngWindow(this, title);
  i8 created = window->Create(&settings);
  if (created > 0) {
    if (result) *result = 1;
    g_EngWindowEverCreated = 1;
    return window;
  }
  delete window;
  window = nullptr;
  if (result) *result = static_cast<u8>(created);
  return nullptr;
}

// Close and ExitWithError clear g_EngProgram, and that is how a loop learns that a callback ended
// the program. It reads and writes this object, so closing must not free it while a loop is
// running.
bool EngProgram::ProgramGone() {
  if (g_EngProgram == this) return false;
  quit = 1;
  return true;
}

// The result tells the mode, not success: the constant-rate and fixed-step loops return false, the
// other two true. Unknown modes run at a constant rate.
bool EngProgram::MainLoop() {
  switch (loopMode) {
    case ELM_FIXED_STEP:
      return RunFixedStep();
    case ELM_DRAW_ON_DEMAND:
      return RunDrawOnDemand();
    case ELM_VARIABLE:
      return RunVariable();
    default:
      return RunConstantFrameRate();
  }
}

bool EngProgram::RunConstantFrameRate() {
  // The frames end on a schedule a period apart from a fixed origin: a late wake-up shortens
  // the next sleep instead of stretching every frame. A frame that overran the next end too
  // starts the schedule again where it ended, so missed frames are not caught up in a burst.
  f64 origin = EngMiscUpdateTime();
  i32 rate = targetFramesPerSecond;
  i64 frames = 0;
  for (;;) {
    f64 now = EngMiscUpdateTime();
    const f64 frameStart = now;
    // A new rate needs a new origin. After 600 frames at 60 the schedule stands at 10.0 s, but 600
    // / 63 is only 9.52 s, so the next ends would lie in the past.
    if (rate != targetFramesPerSecond) {
      rate = targetFramesPerSecond;
      origin = now;
      frames = 0;
    }
    frames++;
    // Worked out from the frame count instead of adding a period each time, so rounding errors do
    // not build up.
    const f64 frameEnd = origin + static_cast<f64>(frames) / rate;
    if (window) window->DoFrameStep();
    if (!quit) {
      if (ProgramGone()) return false;
      DoTick();
      if (ProgramGone()) return false;
      DoDraw();
    }
    if (ProgramGone()) return false;
    now = EngMiscUpdateTime();
    i32 sleeps = 0;
    if (frameEnd > now) {
      // In milliseconds, as the adaptive rate reads it.
      sleeps = static_cast<i32>(std::ceil((frameEnd - now) * 1000.0));
      ComDxWinSleepUntil(frameEnd);
      now = EngMiscUpdateTime();
    } else if (now - frameEnd >= 1.0 / rate) {
      origin = now;
      frames = 0;
    }
    // More than 8 ms to spare raises the target by 3 while it is below 200, and 5 to 8 ms does so
    // below 100. No spare time lowers it by 3 while it is above 60, and 1 to 4 ms leaves it alone.
    // The limit is tested before the step, so 198 can become 201. The change takes effect at the
    // top of the next pass.
    if (adaptiveRate) {
      if (sleeps > 8) {
        if (targetFramesPerSecond < 200) targetFramesPerSecond += 3;
      } else if (sleeps > 4) {
        if (targetFramesPerSecond < 100) targetFramesPerSecond += 3;
      } else if (sleeps == 0 && targetFramesPerSecond > 60) {
        targetFramesPerSecond -= 3;
      }
    }
    // Covers the whole pass, sleep included.
    g_EngFrameTime = static_cast<f32>(now - frameStart);
    if (g_EngFrameTime > 0) g_EngFramesPerSecond = static_cast<i32>(1.0f / g_EngFrameTime);
    if (quit) return false;
  }
}

// Ticks advance in equal steps and each pass draws once after them. At 60 per second, a pass that
// starts 40 ms behind runs three ticks, at 0, 16.7 and 33.3 ms. At most ten run before a draw;
// ticks still owed carry over to the next pass.
bool EngProgram::RunFixedStep() {
  f64 next = EngMiscUpdateTime();
  for (;;) {
    f64 now = EngMiscUpdateTime();
    for (i32 ticks = 0; next < now && ticks < 10; ticks++) {
      // Messages are handled once per tick, not once per draw.
      if (window) window->DoFrameStep();
      if (quit || ProgramGone()) return false;
      DoTick();
      if (ProgramGone()) return false;
      next += 1.0 / targetFramesPerSecond;
    }
    DoDraw();
    if (ProgramGone()) return false;
    SleepAfterFrame();
    if (quit) return false;
  }
}

bool EngProgram::RunDrawOnDemand() {
  for (;;) {
    f64 now = EngMiscUpdateTime();
    // Messages flow while idle too: they are what asks for the next frame.
    if (window) window->DoFrameStep();
    if (quit || ProgramGone()) return true;
    // Three things keep frames coming: counted requests, the short span after RequestFrame, and
    // the longer one set by ExtendDrawing. The counter starts at 1, so the first frame needs no
    // request.
    bool due = framesStillToDraw > 0 || now < mode2RefreshUntil_ || now < keepDrawingUntil;
    if (!due) {
      IdleSleep();
      if (idleCallback) idleCallback();
      continue;
    }
    f64 frameEnd = now + 1.0 / mode2FramesPerSecond;
    g_EngFramesPerSecond = mode2FramesPerSecond;
    g_EngFrameTime = 1.0f / static_cast<f32>(mode2FramesPerSecond);
    if (tickInMode2) DoTick();
    if (ProgramGone()) return true;
    if (drawInMode2) DoDraw();
    if (ProgramGone()) return true;
    // While ExtendDrawing's span lasts, frames are not held to the mode 2 rate by this sleep.
    if (keepDrawingUntil == 0.0) {
      ComDxWinSleepUntil(frameEnd);
    }
    // Counted down after drawing, so a RequestRedraw made during the frame still leaves one more
    // to draw.
    if (framesStillToDraw > 0) framesStillToDraw--;
    // Going back to exactly 0.0 matters, because the sleep above tests for that value.
    if (keepDrawingUntil != 0.0 && keepDrawingUntil < g_EngMiscCurrentTime) keepDrawingUntil = 0.0;
    if (quit) return true;
  }
}

// Has no target rate: each pass ticks and draws once, and the pace depends on the work, the swap
// and sleepAfterFrameMs.
bool EngProgram::RunVariable() {
  for (;;) {
    EngMiscUpdateTime();
    if (window) window->DoFrameStep();
    if (quit || ProgramGone()) return true;
    DoTickAndDraw();
    if (ProgramGone()) return true;
    SleepAfterFrame();
    if (quit) return true;
  }
}

// Setting quit stops the loops even when there is no window. The rest runs only for a call that
// finds a window, so a repeated Close does not shut down twice. The window goes first, then
// Shutdown, and the exit callback comes last, when g_EngProgram is already cleared.
void EngProgram::Close() {
  quit = 1;
  if (!window) return;
  delete window;
  window = nullptr;
  if (deviceInitialised) {
    // Cleared before the call, so Shutdown runs once per initialised device.
    deviceInitialised = 0;
    Shutdown();
  }
  if (g_EngProgram == this) g_EngProgram = nullptr;
  if (exitCallback) {
    EngProgramExitFn callback = exitCallback;
    ComDxWinDrainMessages(1.0);
    callback();
  }
}

// The window is removed before the box appears, so a full-screen display cannot cover it. With
// both strings null no box is shown. Unlike Close, it calls neither Shutdown nor the exit callback
// itself.
void EngProgram::ExitWithError(const char* title, const char* text) {
  quit = 1;
  if (window) {
    window->DestroyGraphicsDevice();
    delete window;  // tears down once more: the holder is already gone, so nothing is freed twice
    window = nullptr;
  }
  if (title || text) EngMiscMessageBox(2, title, text);
  if (g_EngProgram == this) g_EngProgram = nullptr;
  DebugWriteFormattedMessagesToFile();
}

void EngProgram::SetQuitFlag() { quit = 1; }
void EngProgram::RequestQuit() { quit = 1; }
void EngProgram::SetExitCallback(EngProgramExitFn fn) { exitCallback = fn; }

void EngProgram::SetLoopMode(i32 mode) {
  loopMode = mode;
  // Passing 0 keeps the current target and only publishes it again in the frame globals.
  if (mode == ELM_CONSTANT_FRAME_RATE || mode == ELM_FIXED_STEP)
    ConstantFrameRateLoopSetConstantFrameRate(0);
}

// Rates of zero or less leave the target as it was, which keeps the division below valid. A rate
// of 50 publishes a frame time of 0.02 s.
void EngProgram::ConstantFrameRateLoopSetConstantFrameRate(i32 fps) {
  if (loopMode != ELM_CONSTANT_FRAME_RATE && loopMode != ELM_FIXED_STEP) {
    DebugError("EngProgram::ConstantFrameRateLoopSetConstantFrameRate",
               "Constant frame rates not setup");
    return;
  }
  if (fps > 0) targetFramesPerSecond = fps;
  g_EngFramesPerSecond = targetFramesPerSecond;
  g_EngFrameTime = 1.0f / static_cast<f32>(targetFramesPerSecond);
}

void EngProgram::SetGpuSyncMethod(bool on, i32 method, bool tryOther) {
  gpuSyncMethod = on ? method : -1;
  tryOtherSyncMethod = tryOther ? 1 : 0;
}

i32 EngProgram::GetGpuSyncMethod() const { return gpuSyncMethod; }

// Asks for one frame and then keeps drawing for mode2RefreshSpan seconds; the default 0.5 s at 60
// per second is about 30 frames. Mouse moves count only while redrawOnMouseMove is set.
void EngProgram::RequestFrame(bool fromMouseMove) {
  if (loopMode != ELM_DRAW_ON_DEMAND) return;
  if (fromMouseMove && !redrawOnMouseMove) return;
  framesStillToDraw = 1;
  mode2RefreshUntil_ = g_EngMiscCurrentTime + mode2RefreshSpan;
}

// The return value is 2 in each mode, even where the request is ignored.
i32 EngProgram::RequestRedraw() {
  if (loopMode == ELM_DRAW_ON_DEMAND) framesStillToDraw = 2;
  return 2;
}

void EngProgram::RequestRepaint() { RequestFrame(false); }

// Ten seconds from the current engine time; a later call moves the end further on.
void EngProgram::ExtendDrawing() {
  if (loopMode == ELM_DRAW_ON_DEMAND) keepDrawingUntil = g_EngMiscCurrentTime + 10.0;
}

// Zero turns the idle sleep off, so the loop then polls without pausing.
void EngProgram::SetIdleSleep(i32 ms) {
  if (loopMode == ELM_DRAW_ON_DEMAND) idleSleepMs = ms < 0 ? 0 : ms;
}

void EngProgram::IdleSleep() {
  if (loopMode == ELM_DRAW_ON_DEMAND && idleSleepMs > 0)
    plat::SleepMs(static_cast<u32>(idleSleepMs));
}

void EngProgram::DoActivationChanged(bool active) {
  ActivationChanged(active);
  ExtendDrawing();
}

void EngProgram::DoDisplaySizeChanged() {
  DisplaySizeChanged();
  ExtendDrawing();
}

// Tick's result is ignored here, unlike in DoTickAndDraw. The window is tested afterwards because
// Tick may have closed the program.
void EngProgram::DoTick() {
  Tick();
  if (window) ComDxWinPollMouse(window);
}

void EngProgram::DoDraw() {
  if (!window || !window->HasDevice()) return;
  Render();
  // The application may have closed the program while drawing.
  if (!window || !window->HasDevice()) return;
  // Drawn after the application's own picture so that the cursor lies on top, and before the swap
  // that shows the frame.
  ComDxWinDrawTextureCursor(window);
  window->device->SyncWithGPU();
  window->device->SwapBuffers();
  UpdateFrameTiming();
}

// When Tick returns false the scene, cursor and mouse poll are skipped, but the buffers are still
// swapped and the timing updated.
void EngProgram::DoTickAndDraw() {
  if (Tick()) {
    Render();
    if (window) {
      ComDxWinDrawTextureCursor(window);
      ComDxWinPollMouse(window);
    }
  }
  if (!window || !window->HasDevice()) return;
  window->device->SyncWithGPU();
  window->device->SwapBuffers();
  UpdateFrameTiming();
}

void EngProgram::SleepAfterFrame() {
  if (sleepAfterFrameMs != 0) plat::SleepMs(static_cast<u32>(sleepAfterFrameMs));
}

// Only the variable loop measures its frames here; the other modes publish their own values. The
// first call just records a starting time.
void EngProgram::UpdateFrameTiming() {
  if (loopMode != ELM_VARIABLE) return;
  f64 now = EngMiscUpdateTime();
  if (!timingStarted_) {
    timingStarted_ = 1;
    timingPrevious_ = now;
    return;
  }
  f64 raw = now - timingPrevious_;
  if (raw == 0.0) return;
  f32 frameTime = static_cast<f32>(raw);
  // Averages this frame with the non-zero history entries, so unused slots do not pull the result
  // down. A frame of 0.02 s with 0.01, 0.01, 0 and 0 gives 0.04 / 3, about 0.0133 s or 75 frames
  // per second.
  if (frameTimeSmoothing) {
    f32 sum = frameTime;
    i32 count = 1;
    for (f32 h : frameTimeHistory) {
      if (h != 0.0f) {
        sum += h;
        count++;
      }
    }
    frameTime = sum / static_cast<f32>(count);
  }
  // The history holds the smoothed values when smoothing is on. After an interval of 0.1 ms or
  // less the start time is kept, so that time is counted in the next measurement.
  if (raw > 0.0001) {
    for (i32 i = 3; i > 0; i--) frameTimeHistory[i] = frameTimeHistory[i - 1];
    frameTimeHistory[0] = frameTime;
    timingPrevious_ = now;
  }
  g_EngFrameTime = frameTime;
  g_EngFramesPerSecond = frameTime == 0.0f ? 1000 : static_cast<i32>(1.0f / frameTime);
}
