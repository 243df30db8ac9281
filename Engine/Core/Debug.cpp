/*
 * Formats each message, cuts it if it is too long, puts its level's prefix before it in a queue
 * slot and then tries to write the whole queue to the log file. Lines gather in the queue only
 * while the file cannot be opened; the next message tries again and brings the waiting ones out
 * first. All state sits in one object without a lock, and the formatting buffers are reused by
 * each message. While the file is being written the busy flag is up, and a message raised from
 * inside that work is dropped instead of starting another write.
 */
#include "Engine/Core/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/EngFile.h"

namespace {
constexpr i32 kQueueSize = 200;
// The limits fit together: a message of 482 characters with a nine-character prefix and a space is
// 492, under the 512 of a line. A cut message keeps 462 characters and gains a 16-character
// notice, 478 in all, so it passes the 482 check.
constexpr i32 kMaxLine = 512;
constexpr size_t kMaxMessage = 482;
constexpr size_t kKeptWhenCut = 462;
constexpr const char* kDefaultLog = "ErrorLog.txt";
// Indexed by DebugLevel, so the order must follow that enum.
constexpr const char* kPrefixes[] = {"<WARNING>", " <ERROR> ", " <EXIT>  ", "<EXIT NM>",
                                     " <POPUP> ", " | ",       ""};

struct DebugMessage {
  char text[544];
  i32 level;
};

struct DebugState {
  DebugMessage queue[kQueueSize]{};
  i32 count = 0;
  // Up only while DebugWriteFormattedMessagesToFile runs.
  u8 busy = 0;
  u8 exiting = 0;
  char logName[1024] = "ErrorLog.txt";
  // Stays set until a log file has been opened, so the first successful write starts the file
  // afresh and later ones append.
  u8 recreateAtFirstWrite = 1;
  char formatted[4096]{};
  char errorLine[544]{};
  char reason[544]{};
  char doString[544]{};
  DebugHooks hooks;
};
// Set before any code runs: static objects of other modules may log while they are made.
constinit DebugState g;

void DebugDoString(const char* text, i32 level);

// The entry must be the slot at g.count with its level already set. An empty text or one over 512
// characters is dropped without using the slot; a null text is logged as "(no message)".
void DebugAddMessageToQueue(DebugMessage* entry, const char* text) {
  if (text && (text[0] == '\0' || strlen(text) > static_cast<size_t>(kMaxLine))) return;
  char line[sizeof entry->text];
  int n;
  if (entry->level == D_PLAIN && text)
    n = snprintf(line, sizeof line, "%s", text);
  else if (text)
    n = snprintf(line, sizeof line, "%s %s", kPrefixes[entry->level], text);
  else
    n = snprintf(line, sizeof line, "%s (no message)", kPrefixes[entry->level]);
  // n leaves out the closing zero, which the copy below adds; a line of 512 characters is still
  // taken.
  if (n < 0 || n > kMaxLine) return;
  memcpy(entry->text, line, static_cast<size_t>(n) + 1);
  // Counted before the write, because the writer takes only the first g.count entries.
  g.count++;
  DebugWriteFormattedMessagesToFile();
  // A count of 200 here means the file could not be opened. After one more try the waiting lines
  // are given up for a three-line notice, and the next message takes slot 3.
  if (g.count == kQueueSize) {
    DebugWriteFormattedMessagesToFile();
    if (g.count == kQueueSize) {
      const char* overflow[] = {" ", "(MESSAGE LOG OVERFLOWED)", " "};
      for (i32 i = 0; i < 3; i++) {
        g.queue[i].level = D_PLAIN;
        snprintf(g.queue[i].text, sizeof g.queue[i].text, "%s", overflow[i]);
      }
      g.count = 3;
    }
  }
}

void DebugDoString(const char* text, i32 level) {
  if (g.busy || !text) return;
  // The refusal is itself logged through this function; its text is short, so the recursion ends
  // after one step.
  if (strlen(text) > kMaxMessage) {
    DebugError("DebugDoString", "Error String Too Long");
    return;
  }
  // Copied first: the recovery message below reuses the module's buffers.
  char copy[sizeof g.doString];
  snprintf(copy, sizeof copy, "%s", text);
  // The count is the index of the slot to fill. It is put right before the error is logged,
  // because that call comes back through here.
  if (g.count < 0 || g.count >= kQueueSize) {
    g.count = 0;
    DebugError("DebugDoFormattedString", "Invalid message num - truncating file");
  }
  // The level later picks a prefix from the table, so one outside it is named in the text and
  // logged as a warning.
  if (level < D_WARNING || level > D_PLAIN) {
    // Cut to the buffer; a line that grows too long is dropped when it is composed.
    if (snprintf(g.doString, sizeof g.doString, "<invalid D_ value: %d> %s", level, copy) < 0)
      g.doString[0] = '\0';
    level = D_WARNING;
  } else {
    memcpy(g.doString, copy, strlen(copy) + 1);
  }
  DebugMessage* entry = &g.queue[g.count];
  entry->level = level;
  DebugAddMessageToQueue(entry, g.doString);
}

// A text too long for the line, cut with its notice into cut (which the result then is);
// a short one is returned as it stands.
using CutText = char[kKeptWhenCut + 17];
// 482 characters pass unchanged; 483 become the first 462 and the notice. The result may point
// into cut, which must then outlive its use.
const char* CutIfLong(const char* text, CutText cut) {
  if (strlen(text) <= kMaxMessage) return text;
  memcpy(cut, text, kKeptWhenCut);
  memcpy(cut + kKeptWhenCut, " ... (TRUNCATED)", 17);
  return cut;
}

// Cuts a long message so that it always fits the line, then queues it.
void DebugDoStringTruncated(const char* text, i32 level) {
  if (g.busy || !text) return;
  CutText cut;
  DebugDoString(CutIfLong(text, cut), level);
}

// These take printf formats, so that the compiler checks their callers' formats.
__attribute__((format(printf, 1, 0))) void FormatMessage(const char* format, va_list args) {
  if (!format) {
    g.formatted[0] = '\0';
    return;
  }
  // A longer text is cut to 4095 characters here, before the cut for the line.
  vsnprintf(g.formatted, sizeof g.formatted, format, args);
}

// Builds "( where )<gap>message" into the error line, cut to its buffer, and returns it.
const char* BuildErrorLine(const char* where, const char* gap) {
  snprintf(g.errorLine, sizeof g.errorLine, "( %s )%s%s", where ? where : "", gap, g.formatted);
  return g.errorLine;
}

__attribute__((format(printf, 3, 0))) void LogError(i32 level, const char* where,
                                                   const char* format, va_list args) {
  // Tested before formatting, so that a dropped message leaves the shared buffers as they are.
  if (g.busy) return;
  FormatMessage(format, args);
  DebugDoStringTruncated(BuildErrorLine(where, "    "), level);
}

__attribute__((format(printf, 2, 0))) void LogMessage(i32 level, const char* format,
                                                     va_list args) {
  if (g.busy) return;
  FormatMessage(format, args);
  DebugDoStringTruncated(g.formatted, level);
}
}  // namespace

void DebugInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogMessage(D_INFO, format, args);
  va_end(args);
}

void DebugPlain(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogMessage(D_PLAIN, format, args);
  va_end(args);
}

void DebugError(const char* where, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogError(D_ERROR, where, format, args);
  va_end(args);
}

void DebugErrorExitNm(const char* where, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogError(D_EXIT_NM, where, format, args);
  va_end(args);
}

// Only logs, at the exit level, and returns to its caller; DebugFatalExitIf is what ends the
// program. Without a where the brackets are left out.
void DebugErrorExit(const char* where, const char* format, ...) {
  if (g.busy) return;
  va_list args;
  va_start(args, format);
  FormatMessage(format, args);
  va_end(args);
  if (where && where[0])
    DebugDoStringTruncated(BuildErrorLine(where, "     "), D_EXIT);
  else
    DebugDoStringTruncated(g.formatted, D_EXIT);
}

// Hands the condition back, so that a caller can log and branch in one expression.
bool DebugCheck(bool condition, const char* where, const char* format, ...) {
  if (condition) return true;
  va_list args;
  va_start(args, format);
  LogError(D_ERROR, where, format, args);
  va_end(args);
  return false;
}

void DebugFatalExitIf(bool condition, const char* where, const char* format, ...) {
  // With an exit already under way a second failure returns to its caller, so one raised while the
  // box is up does not start another exit.
  if (!condition || g.exiting) return;
  g.exiting = 1;
  // A space makes the blank line, since an empty text would be dropped.
  DebugPlain(" ");
  DebugPlain("EXITING DUE TO FOLLOWING ERROR:");
  DebugPlain(" ");
  va_list args;
  va_start(args, format);
  // Formatted after the heading lines, because those go through the same g.formatted buffer.
  FormatMessage(format, args);
  va_end(args);
  // The reason shows the line as it was logged, so a long one carries the same cut.
  CutText cut;
  const char* line = CutIfLong(BuildErrorLine(where, "    "), cut);
  DebugDoString(line, D_ERROR);
  snprintf(g.reason, sizeof g.reason, "Reason:\n\n%s", line);
  // Another try for lines still waiting; with an empty queue it returns at once.
  DebugWriteFormattedMessagesToFile();
  g.hooks.exitWithError("INTERNAL PROGRAM ERROR ", g.reason);
  exit(-1);
}

// A null or empty name brings back the default, and deleteExisting then has no effect. A name of
// 1024 characters or more does the same but answers false, with the error going to the default
// log.
bool DebugSetLogFilename(const char* name, bool deleteExisting) {
  if (!name || !name[0]) {
    snprintf(g.logName, sizeof g.logName, "%s", kDefaultLog);
    return true;
  }
  if (strlen(name) >= sizeof g.logName) {
    snprintf(g.logName, sizeof g.logName, "%s", kDefaultLog);
    DebugError("DebugSetLogFilename", "Filename too long");
    return false;
  }
  snprintf(g.logName, sizeof g.logName, "%s", name);
  if (deleteExisting && EngFileExists(g.logName)) EngFileDelete(g.logName);
  return true;
}

// Points at the live buffer, so a later change of name shows through it.
char* DebugGetLogFilename() { return g.logName; }

void DebugWriteFormattedMessagesToFile() {
  g.busy = 1;
  if (g.count == 0) {
    g.busy = 0;
    return;
  }
  if (g.recreateAtFirstWrite && EngFileExists(g.logName)) EngFileDelete(g.logName);
  EngFile file;
  bool open = g.recreateAtFirstWrite ? file.OpenForWriting(g.logName, true)
                                     : file.OpenForAppending(g.logName, true);
  // The queue and the recreate flag are left as they are, so the next call tries the same lines
  // again.
  if (!open) {
    g.busy = 0;
    return;
  }
  g.recreateAtFirstWrite = 0;
  for (i32 i = 0; i < g.count && i < kQueueSize; i++) file.Printf("%s\n", g.queue[i].text);
  file.Close();
  g.count = 0;
  g.busy = 0;
}

void DebugSetHooks(const DebugHooks* hooks) { g.hooks = hooks ? *hooks : DebugHooks{}; }

namespace debug_test {
void ResetToProgramStart() {
  g.count = 0;
  g.busy = 0;
  g.exiting = 0;
  snprintf(g.logName, sizeof g.logName, "%s", kDefaultLog);
  g.recreateAtFirstWrite = 1;
  g.hooks = DebugHooks{};
}
}  // namespace debug_test
