// The program's one diagnostic channel: every failure, progress line and fatal error is
// queued and written to the log file at once.
#pragma once
#include "Engine/Core/EngTypes.h"

enum DebugLevel : i32 {
  D_WARNING = 0,
  D_ERROR = 1,
  D_EXIT = 2,
  D_EXIT_NM = 3,
  D_POPUP = 4,
  D_INFO = 5,
  D_PLAIN = 6,
};

void DebugInfo(const char* format, ...) ENG_PRINTF(1, 2);
void DebugPlain(const char* format, ...) ENG_PRINTF(1, 2);
void DebugError(const char* where, const char* format, ...) ENG_PRINTF(2, 3);
void DebugErrorExitNm(const char* where, const char* format, ...) ENG_PRINTF(2, 3);
void DebugErrorExit(const char* where, const char* format, ...) ENG_PRINTF(2, 3);
bool DebugCheck(bool condition, const char* where, const char* format, ...) ENG_PRINTF(3, 4);
// Callers pass the negation of what must hold: a true condition ends the program.
void DebugFatalExitIf(bool condition, const char* where, const char* format, ...) ENG_PRINTF(3, 4);

bool DebugSetLogFilename(const char* name, bool deleteExisting);
char* DebugGetLogFilename();
void DebugWriteFormattedMessagesToFile();

// The fatal exit shows its box through the program object when one exists; the program
// object registers itself here. The empty answer shows no box.
struct DebugHooks {
  void (*exitWithError)(const char* title, const char* reason) = [](const char*, const char*) {};
};
// Replaces the log's table with a copy of hooks; nullptr restores the empty answer.
void DebugSetHooks(const DebugHooks* hooks);

// For tests only: puts the log back as it stands when the program starts ("ErrorLog.txt",
// nothing queued, no fatal exit under way, the empty hooks, the next message starting the file
// afresh), so that a test can act out a new run.
namespace debug_test {
void ResetToProgramStart();
}
