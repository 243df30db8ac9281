// The program in a process of its own, started by a benchmark: from the process's start to
// its first presented frame, its CPU use and peak memory while it idles on a screen, or its
// frame rate. The
// benchmark runs its own program again with the wanted measure named in the environment; the
// started process writes "name value" lines to the pipe it was given, then ends.
#pragma once
#include <map>
#include <string>

namespace tess::bench {

// What a started process measures: the frame rate over a minute on the Users screen, where
// the splash moves in every frame.
enum class ProgramMeasure { kStartUp, kIdleUsers, kIdleMainMenu, kIdleGame, kFrameRate };

bool IsProgramProcess();
int RunProgramProcess();
// Starts the process (SDL's X11 driver when x11, else the offscreen one) and answers what it
// wrote; empty when it failed.
std::map<std::string, double> RunInProcess(ProgramMeasure measure, bool x11);

}  // namespace tess::bench
