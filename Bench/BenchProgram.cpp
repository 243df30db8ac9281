/*
 * Runs the program inside a benchmark and reports what its frames cost. A caller sets the
 * environment, starts a program, runs it past its fade-in and gathers one cost per frame, which
 * ReportFrames turns into medians, 99th percentiles and a ratio to the floor. The frame clock, the
 * dialog's time, the home folder and the floor are shared by the whole process, so the floor must
 * be measured before the frames that are compared with it.
 */
#include "Bench/BenchProgram.h"

#include <time.h>
#include <unistd.h>

#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Core/EngText.h"
#include "Engine/Device/EngDeviceDX9.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/Gfx/GlDevice.h"
#include "Platform/NativeUi/PlatDialog.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatTime.h"
#include "Screens/Screens.h"
#include "Screens/Startup/Splash.h"
#include "Services/Users.h"

namespace tess::bench {

namespace {

f64 Seconds(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return static_cast<f64>(t.tv_sec) + static_cast<f64>(t.tv_nsec) * 1e-9;
}

// The start-up dialog's Windowed check box and PLAY button.
constexpr int kDialogWindowed = 1002;
constexpr int kDialogPlay = 1000;

f64 g_dialogAt = 0.0;

// The time is taken before the clicks, so what they set going counts as after the dialog.
void PlayWindowed(plat::Dialog* dialog) {
  g_dialogAt = WallSeconds();
  plat::test::Click(dialog, kDialogWindowed);
  plat::test::Click(dialog, kDialogPlay);
}

plat::test::FakeClock g_frameClock;
bool g_frameClockOn = false;
// Zero means no floor has been measured yet, and ReportFrames then leaves x_floor out.
f64 g_floorProcessMs = 0.0;

// Takes a copy, so sorting leaves the caller's order alone. The index is rounded down and held to
// the last value: of 200 values the 99th percentile is index 198, of 4 the median is index 2. The
// list must not be empty, as size - 1 would wrap.
f64 Percentile(std::vector<f64> values, size_t percent) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * percent / 100)];
}

}  // namespace

f64 ThreadSeconds() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
f64 ProcessSeconds() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }
f64 WallSeconds() { return Seconds(CLOCK_MONOTONIC); }

namespace {
// The process's own per-user folder, made empty on first use and removed when the process
// ends: a later run, whatever its process id, starts with no player and no settings.
std::string g_home;

void RemoveHome() {
  std::error_code ignored;
  std::filesystem::remove_all(g_home, ignored);
}

const char* BenchHome() {
  if (g_home.empty()) {
    char dir[] = "/tmp/tessaron-bench-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    g_home = dir;
    // Exit handlers run in reverse order, so this one still finds g_home, constructed earlier,
    // alive.
    std::atexit(RemoveHome);
  }
  return g_home.c_str();
}
}  // namespace

void ProgramEnvironment(bool x11) {
  // The final 1 forces the drivers and the data folder; the servers, address and port below take 0
  // and give way to values already set.
  setenv("SDL_VIDEODRIVER", x11 ? "x11" : "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_DATA_HOME", BenchHome(), 1);
  // The first start's internet test reads and searches nothing beyond this machine, on a port
  // of its own, and its boxes are answered here.
  setenv("TESSARON_WEB_SERVER", "http://127.0.0.1:1", 0);
  setenv("TESSARON_WEB_SCRIPTS_SERVER", "http://127.0.0.1:1", 0);
  setenv("TESSARON_INTERNET_TEST_ADDRESS", "", 0);
  // The process id spreads the ports over 20000 to 39999, so runs side by side seldom meet:
  // process 45123 gets 20000 + 5123 = 25123.
  setenv("TESSARON_INTERNET_TEST_PORT", std::to_string(20000 + getpid() % 20000).c_str(), 0);
  plat::test::SetMsgBoxResponder([](const plat::test::MsgBoxCall&) { return int{plat::IDOK}; });
  // The program names its pictures by relative paths such as Data/1000.dat, so it must run from
  // its own folder.
  if (chdir(TESS_PROGRAM_DIR) != 0) std::abort();
  plat::test::SetDialogResponder(PlayWindowed);
  if (ShotsWanted()) UseFrameClock();
}

f64 DialogShownAt() { return g_dialogAt; }

// SaveShot writes under the folder this variable names, so it may be called only when this is
// true.
bool ShotsWanted() { return getenv("TESS_BENCH_SHOTS") != nullptr; }

void UseFrameClock() {
  g_frameClockOn = true;
  g_frameClock.seconds = 1000.0;
  plat::test::SetClock(&g_frameClock);
}

// Each frame moves the clock by a sixtieth of a second however long it took to draw, so a given
// frame falls at the same program time in every run.
void AdvanceFrameClock() {
  if (g_frameClockOn) g_frameClock.seconds += 1.0 / 60;
}

void SaveShot(const char* folder, const char* name, i32 w, i32 h) {
  std::vector<u8> rows(static_cast<size_t>(w) * h * 3);
  // Rows must come without padding, which the default alignment of 4 would add: 657 pixels make
  // 1971 bytes, not a multiple of 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  const std::string dir = std::string(getenv("TESS_BENCH_SHOTS")) + "/" + folder;
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  const std::string path = dir + "/" + name + ".ppm";
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    // GL returns the bottom row first and PPM starts at the top, so the rows are written from h -
    // 1 down.
    for (i32 y = h - 1; y >= 0; y--) fwrite(&rows[static_cast<size_t>(y) * w * 3], 3, w, f);
    fclose(f);
  }
}

void SaveFrameShots(Program* program, const char* name) {
  const i32 w = g_EngMiscScreenWidth, h = g_EngMiscScreenHeight;
  SaveShot("shown", name, w, h);
  program->Render();
  ComDxWinDrawTextureCursor(program->window);
  // The device's pending drawing has to reach GL before SaveShot reads the pixels back.
  plat::gfx::gl::FlushToGl(g_EngD3DDevice);
  SaveShot("whole", name, w, h);
}

Program* StartProgram(Program* (*make)()) {
  // A run of its own, as a process's first: the main menu's ticker, which outlives a program
  // and holds until a time on the program's clock (which starts again at 0), would otherwise
  // wait out the last run's hold, and a benchmark repeated would time a main menu that draws
  // nothing.
  main_control_test::Reset();
  ProgramSetHooks();
  Program* program = make ? make() : new Program();
  // A program that did not start is deleted without Close; once started, a failure goes through
  // StopProgram, which closes it first.
  if (program->Start(nullptr, "") <= 0) {
    delete program;
    return nullptr;
  }
  EngWindowSettings settings = g_EngWindowDefaultSettings;
  EngSafeStrcpy(settings.className, "TessaronClass", sizeof settings.className);
  u8 result = 0;
  EngWindow* window = program->CreateMainWindow("Tessaron", settings, &result);
  if (!window || !window->CreateGraphicsDevice()) {
    StopProgram(program);
    return nullptr;
  }
  return program;
}

void StopProgram(Program* program) {
  program->Close();
  delete program;
}

void ProgramFrame(Program* program) {
  // Stepped before the program's time is updated, so this frame's tick and drawing already run at
  // the new time.
  AdvanceFrameClock();
  EngMiscUpdateTime();
  if (program->window) program->window->DoFrameStep();
  program->DoTick();
  program->DoDraw();
}

void ProgramPastFadeIn(Program* program) {
  // Stops only when 30 frames have run, the program has started and the fade's time has passed.
  // startTime is not looked at until started is set.
  for (i32 i = 0; i < 30 || !program->started ||
                  g_EngMiscCurrentTime < program->startTime + kProgramFadeInSeconds;
       i++)
    ProgramFrame(program);
}

bool EnterMainMenu() {
  if (!UserNew("Bench", "Scotland")) return false;
  // While the splash holds, ProgramScreensTick returns before it ticks the screen, so the splash
  // has to go first.
  if (SplashIsOn()) SplashStop();
  ScreensGoto(g_ScreenMain);
  return ScreensGetCurrent() == g_ScreenMain;
}

namespace {
// Calls the button's callback directly, without a pointer or a hit test. A null button gives
// false.
bool Press(MWinButton* button) {
  if (!button) return false;
  MWinCallbackInfo info;
  button->InitCallbackInfo(&info);
  button->CallCallback(&info);
  return true;
}
}  // namespace

bool PressMainButton(MainButton which) { return Press(MainGetButton(which)); }

bool PressPopupButton(i32 index) {
  MWin* mw = ScreensGetToolkit();
  if (!mw || !mw->IsPopupOpen() || index < 0 || index >= 3) return false;
  return Press(mw->popupButtons[index]);
}

// Sleeps out what is left of each sixtieth of a second: a 4 ms frame leaves about 12.7 ms, one
// over 16.7 ms leaves none. The pace and the limit use wall time, so they hold on the fixed-step
// clock too.
bool FramesAtPlayersPace(Program* program, f64 seconds, bool (*done)()) {
  const f64 until = WallSeconds() + seconds;
  while (!done() && WallSeconds() < until) {
    const f64 frameEnd = WallSeconds() + 1.0 / 60;
    ProgramFrame(program);
    const f64 left = frameEnd - WallSeconds();
    if (left > 0) usleep(static_cast<useconds_t>(left * 1e6));
  }
  // Asked again because the last frame before the limit may have brought it about.
  return done();
}

i64 PresentedPixels() {
  const plat::gfx::Rect r = plat::gfx::gl::PresentedPart(g_EngD3DDevice);
  // An empty or reversed rectangle gives 0 pixels, which ReportFrames counts as a skipped frame.
  return static_cast<i64>(std::max(0, r.right - r.left)) * std::max(0, r.bottom - r.top);
}

FrameCost CostNow() { return {ThreadSeconds(), ProcessSeconds(), WallSeconds(), 0}; }

FrameCost CostSince(const FrameCost& start, i64 pixels) {
  const FrameCost now = CostNow();
  return {now.thread - start.thread, now.process - start.process, now.wall - start.wall, pixels};
}

FrameCost MeasuredFrame(Program* program) {
  const FrameCost start = CostNow();
  ProgramFrame(program);
  return CostSince(start, PresentedPixels());
}

// The sum runs from each thread's start, so only the difference between two calls says anything
// about the frames between them.
i64 OtherThreadsWakes() {
  i64 wakes = 0;
  const std::string self = std::to_string(gettid());
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    if (task.path().filename() == self) continue;
    FILE* f = fopen((task.path() / "status").c_str(), "r");
    if (!f) continue;
    char line[256];
    long long n = 0;
    // The pattern must match from the start of the line, so the nonvoluntary_ctxt_switches line is
    // not counted.
    while (fgets(line, sizeof line, f))
      if (sscanf(line, "voluntary_ctxt_switches: %lld", &n) == 1) wakes += n;
    fclose(f);
  }
  return wakes;
}

void ReportWakes(benchmark::State& state, i64 wakes, size_t frames) {
  if (frames > 0) state.counters["wakes_per_frame"] = static_cast<f64>(wakes) / frames;
}

void SetFloorProcessMs(f64 ms) { g_floorProcessMs = ms; }

// Each measure is sorted by itself, so the medians of thread, process and wall time may come from
// different frames. With no frames no counter is set.
void ReportFrames(benchmark::State& state, std::vector<FrameCost> frames) {
  if (frames.empty()) return;
  std::vector<f64> thread, process, wall, processDrawn;
  i64 pixels = 0;
  for (const FrameCost& f : frames) {
    thread.push_back(f.thread * 1e3);
    process.push_back(f.process * 1e3);
    wall.push_back(f.wall * 1e3);
    if (f.pixels > 0) processDrawn.push_back(f.process * 1e3);
    pixels += f.pixels;
  }
  const size_t drawn = processDrawn.size();
  state.counters["thread_ms"] = Percentile(thread, 50);
  state.counters["thread_p99_ms"] = Percentile(thread, 99);
  state.counters["process_ms"] = Percentile(process, 50);
  state.counters["process_p99_ms"] = Percentile(process, 99);
  state.counters["wall_ms"] = Percentile(wall, 50);
  state.counters["wall_p99_ms"] = Percentile(wall, 99);
  state.counters["drawn"] = static_cast<f64>(drawn);
  state.counters["skipped"] = static_cast<f64>(frames.size() - drawn);
  // Where most frames are skipped, what a frame that draws costs.
  if (drawn > 0) state.counters["process_drawn_ms"] = Percentile(processDrawn, 50);
  state.counters["px_per_frame"] = static_cast<f64>(pixels) / static_cast<f64>(frames.size());
  // A median of 5 ms over a floor of 2 ms gives 2.5.
  if (g_floorProcessMs > 0) state.counters["x_floor"] = Percentile(process, 50) / g_floorProcessMs;
}

}  // namespace tess::bench
