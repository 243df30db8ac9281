#include "Tests/Support/ProgramPair.h"

#include <SDL2/SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Platform/PlatCore.h"
#include "Tests/Support/TestSupport.h"
#include "Tests/Support/WindowScript.h"

namespace tess::test {
namespace {

// How long an X server may take to name its display.
constexpr i32 kDisplayWaitMs = 20000;

// In a side's process: its outcome and the program it makes.
SideOutcome* g_outcome = nullptr;
ProgramMakeFn g_make = nullptr;

// The side's program, made once RunInWindow has made its per-user folder, which is noted
// first so that the test finds the side's log when the side has to be killed.
Program* MakeNoted() {
  const char* home = getenv("XDG_DATA_HOME");
  snprintf(g_outcome->home, sizeof g_outcome->home, "%s", home ? home : "");
  return g_make();
}

void Stop(pid_t* pid, int signal) {
  if (*pid <= 0) return;
  kill(*pid, signal);
  waitpid(*pid, nullptr, 0);
  *pid = -1;
}

i64 NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<i64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// A test's process that ends without its clean-up (a crash, an X error's exit) takes its X
// servers and sides with it: left over, they would hold the test run's output open.
void EndWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
}
}  // namespace

// An X server of its own; its display number is read from the server itself, through a pipe
// that stays open for the server's life: the server writes the number and its newline apart
// (and again whenever it resets), and ends when a write finds the pipe closed. Nor does it
// reset when its last client leaves (the program's first probes of the display come and go).
pid_t StartXServer(std::string* display, int* pipeEnd, const char* screen) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    EndWithParent(parent);
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-noreset",
           "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char number[16] = {};
  ssize_t n = -1;
  pollfd ready = {fds[0], POLLIN, 0};
  if (pid > 0 && poll(&ready, 1, kDisplayWaitMs) == 1) n = read(fds[0], number, sizeof number - 1);
  if (n <= 0) {
    close(fds[0]);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    return -1;
  }
  *pipeEnd = fds[0];
  number[strcspn(number, "\n")] = 0;
  *display = std::string(":") + number;
  return pid;
}

ProgramPair::ProgramPair(size_t recordSize) {
  stride = (sizeof(SideOutcome) + recordSize + 15) / 16 * 16;
  shared = mmap(nullptr, 2 * stride, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    perror("ProgramPair: mmap");
    abort();
  }
  memset(shared, 0, 2 * stride);
}

ProgramPair::~ProgramPair() {
  KillSides();
  for (pid_t& server : servers) Stop(&server, SIGTERM);
  for (int fd : displayPipes)
    if (fd >= 0) close(fd);
  // A killed side leaves its fresh per-user folder behind; one that ended removed its own.
  for (i32 k = 0; k < 2; ++k) {
    const SideOutcome& out = Outcome(k);
    if (!out.ended && out.home[0] && homes[k].empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(out.home, ignored);
    }
  }
  munmap(shared, 2 * stride);
}

void* ProgramPair::Record(i32 side) {
  return static_cast<char*>(shared) + side * stride + sizeof(SideOutcome);
}

const SideOutcome& ProgramPair::Outcome(i32 side) const {
  return *reinterpret_cast<const SideOutcome*>(static_cast<const char*>(shared) + side * stride);
}

bool ProgramPair::StartDisplays(const char* screen) {
  // One after the other, so that each picks a display the other has not taken.
  for (i32 k = 0; k < 2; ++k) {
    servers[k] = StartXServer(&displays[k], &displayPipes[k], screen);
    if (servers[k] < 0) return false;
  }
  return true;
}

void ProgramPair::Start(i32 side, const std::function<void()>& prepare, ProgramMakeFn make) {
  // A side is a program of its own: nothing of SDL that an earlier test of this process left
  // up (its X connection, its sound device) may be shared with the forked side. The platform's
  // video goes down through the platform, so that the next program of this process brings it
  // up again rather than taking it for up.
  plat::VideoShutdown();
  SDL_Quit();
  fflush(stdout);
  fflush(stderr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) {
    sides[side] = pid;
    return;
  }
  EndWithParent(parent);
  auto* out = reinterpret_cast<SideOutcome*>(static_cast<char*>(shared) + side * stride);
  *out = SideOutcome{};
  g_outcome = out;
  g_make = make;
  setenv("DISPLAY", displays[side].c_str(), 1);
  setenv("TESSARON_LOCAL_ADDRESS", "127.0.0.1", 1);
  setenv("TESSARON_LOBBY_FALLBACK_ADDRESS", "127.0.0.1", 1);
  if (prepare) prepare();
  const WindowRun run =
      RunInWindow(MakeNoted, nullptr, realDialogs[side], homes[side].c_str(), realBoxes[side]);
  snprintf(out->skipped, sizeof out->skipped, "%s", run.skipped.c_str());
  out->exitCode = run.exitCode;
  // The per-user folder is gone with the run: its log is kept in the pair's own folder.
  WriteFile(logs.file("side" + std::to_string(side) + ".log"), run.log);
  out->ended = 1;
  _exit(0);
}

void ProgramPair::SetHome(i32 side, const std::string& home) { homes[side] = home; }

void ProgramPair::Kill(i32 side) { Stop(&sides[side], SIGKILL); }

void ProgramPair::Signal(i32 side, int signal) {
  if (sides[side] > 0) kill(sides[side], signal);
}

void ProgramPair::KillDisplay(i32 side) { Stop(&servers[side], SIGKILL); }

bool ProgramPair::Wait(i32 seconds) {
  i64 end = NowMs() + static_cast<i64>(seconds) * 1000;
  i32 running = 0;
  bool oneEnded = false;  // by itself, during this wait (not killed before it)
  for (;;) {
    running = 0;
    for (pid_t& pid : sides) {
      if (pid <= 0) continue;
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = -1;
        oneEnded = true;
      } else {
        ++running;
      }
    }
    if (running == 0 || NowMs() >= end) break;
    if (running == 1 && oneEnded) end = std::min(end, NowMs() + kOtherSideSeconds * 1000);
    usleep(100 * 1000);
  }
  KillSides();
  return running == 0;
}

bool ProgramPair::WaitSettled(const std::function<bool()>& done, i32 settleMs,
                              i32 seconds) const {
  const i64 end = NowMs() + static_cast<i64>(seconds) * 1000;
  i64 since = -1;
  while (NowMs() < end && !Outcome(0).ended && !Outcome(1).ended) {
    if (!done())
      since = -1;
    else if (since < 0)
      since = NowMs();
    else if (NowMs() - since >= settleMs)
      return true;
    usleep(50 * 1000);
  }
  return false;
}

void ProgramPair::KillSides() {
  for (pid_t& pid : sides) Stop(&pid, SIGKILL);
}

std::string ProgramPair::Skipped() const {
  for (i32 k = 0; k < 2; ++k)
    if (Outcome(k).skipped[0]) return Outcome(k).skipped;
  return "";
}

std::string ProgramPair::LogTail(i32 side, size_t bytes) const {
  const SideOutcome& out = Outcome(side);
  const std::string log =
      out.ended ? ReadFile(logs.file("side" + std::to_string(side) + ".log"))
                : ReadFile(std::string(out.home) + "/Quorvane/Tessaron/LogFile.txt");
  return log.size() > bytes ? log.substr(log.size() - bytes) : log;
}

void ProgramPair::PrintLogs(size_t bytes) const {
  for (i32 k = 0; k < 2; ++k)
    printf("--- the log of side %d ---\n%s\n", k, LogTail(k, bytes).c_str());
}

}  // namespace tess::test
