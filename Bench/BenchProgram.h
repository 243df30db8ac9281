// The program as the player runs it, for the benchmarks: its real start-up with the start-up
// dialog answered (Windowed, PLAY: a 1024 x 768 window), its frames as the frame loop runs
// them, and the ways from the Users screen to the main menu and into a game. Each frame's
// cost is taken three ways: the main thread's CPU time, the whole process's (the software
// renderer draws on threads of its own) and the wall time.
#pragma once
#include <benchmark/benchmark.h>

#include <vector>

#include "App/Program.h"
#include "Screens/Menus/GameMenus.h"

namespace tess::bench {

f64 ThreadSeconds();
f64 ProcessSeconds();
f64 WallSeconds();

// The offscreen video driver (or X11 when x11 is true and a display is named), silent sound,
// a per-user folder of the process's own, the built Data folder as the working folder, and
// the dialog's answer.
void ProgramEnvironment(bool x11);
// When the start-up dialog was last shown (the wall clock), to be answered at once.
f64 DialogShownAt();
// The entry point's steps up to a running program with its window and device (the program
// object from make, a Program when null); nullptr when it did not start. The program draws
// from its first frame on.
Program* StartProgram(Program* (*make)() = nullptr);
void StopProgram(Program* program);
// One frame as the constant-rate loop runs it, without the sleep to the frame's end.
void ProgramFrame(Program* program);
// Frames until the designed black frames and the fade-in are over.
void ProgramPastFadeIn(Program* program);

// A new player made on the Users screen, which stops the splash and goes to the main menu.
bool EnterMainMenu();
// A button of the main menu pressed as the toolkit presses it.
bool PressMainButton(MainButton which);
// A button of the open popup (0 the first), pressed likewise; false when none is open.
bool PressPopupButton(i32 index);
// Frames a 60th of a second apart on the wall clock, as the player's loop paces them (what
// waits on the network waits in real time), until done or seconds have passed: done's answer.
bool FramesAtPlayersPace(Program* program, f64 seconds, bool (*done)());

struct FrameCost {
  f64 thread;
  f64 process;
  f64 wall;
  // The pixels the frame presented (0: the frame was skipped, nothing on the screen changed).
  i64 pixels;
};
// The clocks now, and their advance since start for a frame that presented pixels.
FrameCost CostNow();
FrameCost CostSince(const FrameCost& start, i64 pixels);
// The pixels the last presented frame put on the screen.
i64 PresentedPixels();
// The times the process's other threads (the renderer's) have gone to sleep and been woken
// since it started: their voluntary context switches.
i64 OtherThreadsWakes();
// A frame of the program timed and its presented pixels counted.
FrameCost MeasuredFrame(Program* program);
// The frames' clock from here on: the settable one, moved on by a 60th of a second each
// frame as the player's constant-rate loop moves it, so that what moves on the screen moves
// from frame to frame as the player sees it however long a frame takes, and two builds draw
// the same frames.
void UseFrameClock();
void AdvanceFrameClock();
// The frames as pictures, when the environment names a folder (TESS_BENCH_SHOTS), on the
// frames' clock, so that the pictures of two builds can be compared pixel by pixel.
bool ShotsWanted();
// Writes the window's pixels as the presented frames left them ("<folder>/shown/<name>.ppm"),
// then the same frame drawn again whole ("<folder>/whole/<name>.ppm"): where the two differ,
// a frame drawn only where it changed left a stale pixel.
void SaveFrameShots(Program* program, const char* name);
// The current GL context's back buffer of w x h as "<folder>/<name>.ppm" under that folder.
void SaveShot(const char* folder, const char* name, i32 w, i32 h);

// The frames' median and 99th percentile of each measure, in milliseconds, the frames drawn
// and skipped, the pixels presented a frame, and the process time's ratio to the floor's
// when the floor was measured in this run.
void ReportFrames(benchmark::State& state, std::vector<FrameCost> frames);
// The wakes of the other threads a frame over frames that woke them wakes times.
void ReportWakes(benchmark::State& state, i64 wakes, size_t frames);
// The floor: the median process time of a frame that clears and draws one window-sized
// textured quad on the same driver, as its benchmark measured it (0 until then).
void SetFloorProcessMs(f64 ms);

}  // namespace tess::bench
