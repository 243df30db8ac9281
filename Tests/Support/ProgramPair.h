// Two instances of the program as it ships, each in a process of its own with its own X
// server (Xvfb), per-user folder and the loopback network for everything it reaches, played by
// a WindowScriptProgram each. The test and both sides share a record per side in memory; the
// wait for the sides is bounded, and sides still running when it expires are killed, so a hang
// fails the test with both sides' logs instead of holding the test run.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

#include "App/Program.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {

// The screen the tests' X servers have unless a test asks for another.
inline constexpr const char* kXScreen = "1280x1024x24";

// An X server (Xvfb) of its own, on a free display it names itself (":N" into display), with
// one screen of the size given as Xvfb takes it; the server ends when pipeEnd is closed. -1
// when there is no Xvfb or it does not answer.
pid_t StartXServer(std::string* display, int* pipeEnd, const char* screen = kXScreen);

// What the pair itself keeps of a side, beside the test's own record.
struct SideOutcome {
  char skipped[128];  // why the program could not run there; empty when it ran
  char home[256];     // the side's per-user folder, for its log once the side has ended
  i32 exitCode;
  i32 ended;  // the side's program returned
};

// What a side saw of a game that the test interrupts by killing one side's process, and of the
// saved game's resumption once both are started again: part of the tests' own records.
struct KilledGameRecord {
  i32 paused;  // at the board the test kills at, nobody acting
  i32 pausedTiles;
  u32 pausedDigest;
  i32 lostSeen;  // the connection-lost popup on the main menu
  char lostText[256];
  i32 questions;  // resume questions answered yes
  char otherPopup[128];
  i32 resumeOffered;  // the Start button read "Resume"
  i32 resumed;
  i32 resumedTiles;
  u32 resumedDigest;
};
// Both sides wait at the same board for the kill.
inline bool PausedAtOneBoard(const KilledGameRecord& a, const KilledGameRecord& b) {
  return a.paused && b.paused && a.pausedDigest == b.pausedDigest && a.pausedTiles == b.pausedTiles;
}

class ProgramPair {
 public:
  // recordSize bytes of shared, zeroed memory for each side's own record.
  explicit ProgramPair(size_t recordSize);
  ~ProgramPair();  // kills what still runs, stops the X servers, removes the per-user folders
  ProgramPair(const ProgramPair&) = delete;
  ProgramPair& operator=(const ProgramPair&) = delete;

  // The side's record, written by the side and read by the test.
  void* Record(i32 side);
  template <class T>
  T* Record(i32 side) {
    return static_cast<T*>(Record(side));
  }
  // One X server for each side, each on a free display it names itself, with a screen of that
  // size; false when there is no Xvfb (or it does not answer).
  bool StartDisplays(const char* screen = kXScreen);
  // Forks the side: on its own display, with the local and lobby addresses on loopback, prepare
  // runs in the new process (the script's globals, more of the environment), then the program
  // made by make runs through its real start-up until it quits.
  void Start(i32 side, const std::function<void()>& prepare, ProgramMakeFn make);
  // The side's per-user folder for every Start from now on, which the pair leaves as the
  // side's runs leave it (so a side started again finds its player and what it stored); without
  // one each run has a fresh folder of its own.
  void SetHome(i32 side, const std::string& home);
  // The side's start-up dialog is shown on its display and clicked through, not answered.
  void ShowRealDialog(i32 side) { realDialogs[side] = true; }
  // The side's message boxes are shown on its display, not answered by the test.
  void ShowRealBoxes(i32 side) { realBoxes[side] = true; }
  // The side's X display (":N"), once StartDisplays has made it.
  const std::string& DisplayName(i32 side) const { return displays[side]; }
  // Sends the signal to the side's process while it runs.
  void Signal(i32 side, int signal);
  // Kills the side's X server outright, as a display that goes away under the program.
  void KillDisplay(i32 side);
  // Kills the side's process outright (SIGKILL), as a crash or a power cut ends a program, and
  // waits for it; its display stays for the next Start.
  void Kill(i32 side);
  // Waits for both sides at most seconds of real time, and once one side has ended by itself
  // during the wait at most kOtherSideSeconds more for the other (a side whose script failed
  // ends, and the other then waits for it in vain; a side killed before the wait does not
  // count); false when they had not both ended, and then both are killed.
  bool Wait(i32 seconds);
  static constexpr i32 kOtherSideSeconds = 20;
  // Polls until done has held for settleMs without a break; false when seconds pass or a side
  // ends first.
  bool WaitSettled(const std::function<bool()>& done, i32 settleMs, i32 seconds) const;

  const SideOutcome& Outcome(i32 side) const;
  // Why a side could not run (for the test's skip); empty when both ran.
  std::string Skipped() const;
  // The end of the side's log file, at most bytes of it.
  std::string LogTail(i32 side, size_t bytes) const;
  // Both sides' log tails on the standard output, for a test that failed.
  void PrintLogs(size_t bytes) const;

 private:
  void KillSides();

  void* shared = nullptr;
  size_t stride = 0;
  pid_t servers[2] = {-1, -1};
  int displayPipes[2] = {-1, -1};  // where each server names its display
  pid_t sides[2] = {-1, -1};
  std::string displays[2];
  std::string homes[2];
  bool realDialogs[2] = {false, false};
  bool realBoxes[2] = {false, false};
  TempDir logs;  // the logs of the sides that ended
};

}  // namespace tess::test
