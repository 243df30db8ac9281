/*
 * Measures the whole program in a process of its own. The parent forks, the child re-executes the
 * same binary with its request in environment variables, and name and value lines come back over a
 * pipe until the child closes it. Start-up is timed from just before the fork to the first frame;
 * the other measures run the program's main loop and count inside its tick. A run that fails, or
 * never reaches its screen, gives the caller an empty map.
 */
#include "Bench/ProgramProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Bench/BenchProgram.h"
#include "Engine/Core/EngClock.h"

namespace tess::bench {

namespace {

constexpr const char* kMeasureVar = "TESS_BENCH_PROCESS";
constexpr const char* kPipeVar = "TESS_BENCH_PROCESS_FD";
constexpr const char* kStartVar = "TESS_BENCH_PROCESS_START";
constexpr const char* kX11Var = "TESS_BENCH_PROCESS_X11";

// Seconds on the screen before the measure starts (the computer's move, the screen's
// first-frame work), then the measured span.
constexpr f64 kSettleSeconds = 2.0;
constexpr f64 kIdleSeconds = 10.0;
constexpr f64 kFrameRateSeconds = 60.0;

// The pipe's write end; RunProgramProcess opens it before a measure can call Write.
FILE* g_out = nullptr;

void Write(const char* name, f64 value) { fprintf(g_out, "%s %.6f\n", name, value); }

f64 PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200.
  return static_cast<f64>(usage.ru_maxrss) / 1024.0;
}

int StartUp() {
  // The parent's clock reading, so fork and exec count as start-up; both processes must read the
  // same clock.
  const f64 processStart = atof(getenv(kStartVar));
  Program* program = StartProgram();
  if (!program) return 1;
  ProgramFrame(program);
  const f64 firstFrame = WallSeconds();
  Write("to_dialog_ms", (DialogShownAt() - processStart) * 1e3);
  Write("dialog_to_frame_ms", (firstFrame - DialogShownAt()) * 1e3);
  Write("to_first_frame_ms", (firstFrame - processStart) * 1e3);
  StopProgram(program);
  return 0;
}

// The real frame loop on a screen: once the fade-in is over the screen is reached, and after
// the settling span the process's CPU time and the frames are counted over the measured span.
class IdleProgram : public Program {
 public:
  // Static because Make takes no arguments; Idle sets it before the program is created.
  static inline ProgramMeasure measure = ProgramMeasure::kIdleUsers;
  static Program* Make() { return new IdleProgram(); }
  bool Tick() override {
    const bool result = Program::Tick();
    const f64 now = WallSeconds();
    // phase_ goes from 0 (fade-in) through 1 (settling) and 2 (counting) to 3 (written, quitting).
    if (phase_ == 0 && started && g_EngMiscCurrentTime >= startTime + kProgramFadeInSeconds) {
      if (!Reach()) {
        SetQuitFlag();
        // Nothing has been written and the exit status stays 0, so the parent's map is empty.
        return result;
      }
      phase_ = 1;
      mark_ = now + kSettleSeconds;
    } else if (phase_ == 1 && now >= mark_) {
      phase_ = 2;
      // mark_ was the end of settling and now becomes the start of the span; this tick itself is
      // not counted.
      mark_ = now;
      cpu_ = ProcessSeconds();
      mainCpu_ = ThreadSeconds();
      wakes_ = OtherThreadsWakes();
    } else if (phase_ == 2 && now < mark_ + Span()) {
      frames_++;
      slowest_ = std::max(slowest_, now - last_);
      // The tick that ends the span comes late and is not counted, so frame rates divide by the
      // time of the last counted one: 599 frames in 9.983 s give 60 fps.
      lastCounted_ = now;
      // The frame before this tick's.
      const i64 pixels = PresentedPixels();
      presents_ += pixels > 0;
      pixels_ += pixels;
    } else if (phase_ == 2) {
      // CPU time sums over threads: 15 s used in a 10 s span reads 150.
      Write("cpu_percent", (ProcessSeconds() - cpu_) / (now - mark_) * 100.0);
      // The program's own share; the rest is the renderer's threads (and the sound's).
      Write("main_cpu_percent", (ThreadSeconds() - mainCpu_) / (now - mark_) * 100.0);
      Write("peak_mb", PeakMegabytes());
      Write("fps", frames_ / (lastCounted_ - mark_));
      Write("presents_per_s", presents_ / (lastCounted_ - mark_));
      Write("px_per_s", static_cast<f64>(pixels_) / (lastCounted_ - mark_));
      Write("wakes_per_s", static_cast<f64>(OtherThreadsWakes() - wakes_) / (now - mark_));
      Write("slowest_frame_ms", slowest_ * 1e3);
      phase_ = 3;
      SetQuitFlag();
    }
    last_ = now;
    return result;
  }

 private:
  static f64 Span() {
    return measure == ProgramMeasure::kFrameRate ? kFrameRateSeconds : kIdleSeconds;
  }
  static bool Reach() {
    if (measure == ProgramMeasure::kIdleUsers || measure == ProgramMeasure::kFrameRate)
      return true;
    if (!EnterMainMenu()) return false;
    return measure == ProgramMeasure::kIdleMainMenu || PressMainButton(MAIN_SINGLE_GAME);
  }
  i32 phase_ = 0;
  f64 mark_ = 0.0;
  f64 cpu_ = 0.0;
  f64 mainCpu_ = 0.0;
  f64 last_ = 0.0;
  f64 lastCounted_ = 0.0;
  f64 slowest_ = 0.0;
  i32 frames_ = 0;
  i64 wakes_ = 0;
  i32 presents_ = 0;
  i64 pixels_ = 0;
};

int Idle(ProgramMeasure measure) {
  IdleProgram::measure = measure;
  Program* program = StartProgram(IdleProgram::Make);
  if (!program) return 1;
  program->MainLoop();
  StopProgram(program);
  return 0;
}

}  // namespace

bool IsProgramProcess() { return getenv(kMeasureVar) != nullptr; }

int RunProgramProcess() {
  g_out = fdopen(atoi(getenv(kPipeVar)), "w");
  if (!g_out) return 1;
  const auto measure = static_cast<ProgramMeasure>(atoi(getenv(kMeasureVar)));
  ProgramEnvironment(getenv(kX11Var) != nullptr);
  const int status = measure == ProgramMeasure::kStartUp ? StartUp() : Idle(measure);
  fclose(g_out);
  return status;
}

std::map<std::string, double> RunInProcess(ProgramMeasure measure, bool x11) {
  std::map<std::string, double> values;
  int fds[2];
  if (pipe(fds) != 0) return values;
  const f64 start = WallSeconds();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    setenv(kMeasureVar, std::to_string(static_cast<int>(measure)).c_str(), 1);
    setenv(kPipeVar, std::to_string(fds[1]).c_str(), 1);
    char startText[64];
    snprintf(startText, sizeof startText, "%.9f", start);
    setenv(kStartVar, startText, 1);
    if (x11) setenv(kX11Var, "1", 1);
    // The pipe's write end stays open across exec, which is why its number can be passed on; the
    // parent's command-line flags are not.
    execl("/proc/self/exe", "tess_bench", static_cast<char*>(nullptr));
    // Reached only if exec fails; _exit skips the exit handlers and stdio buffers copied from the
    // parent.
    _exit(127);
  }
  // With this copy left open, the read loop below would never see the end of the pipe.
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    return values;
  }
  FILE* in = fdopen(fds[0], "r");
  char name[64];
  double value = 0;
  while (in && fscanf(in, "%63s %lf", name, &value) == 2) values[name] = value;
  if (in) fclose(in);
  int status = 0;
  // Waiting comes after reading, since a child blocked on a full pipe would never exit.
  waitpid(child, &status, 0);
  // Lines from a child that then failed are dropped, so no partial result gets through.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) values.clear();
  return values;
}

}  // namespace tess::bench
