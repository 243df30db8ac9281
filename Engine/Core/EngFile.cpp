/*
 * Wraps a C stream in an object that remembers whether it is open, for reading and in text mode,
 * and adds path helpers that check their arguments and log failures. The public open methods go
 * through OpenChecked, which closes any earlier file and lets DoOpen set the state once fopen
 * succeeds. Reads and writes test that state before touching the stream, so an object handles one
 * direction at a time. The existence and move helpers build on a quiet open for reading.
 */
#include "Engine/Core/EngFile.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Platform/PlatFs.h"

namespace {
// The C library on Linux makes no text/binary difference; text mode is the object's own flag.
const char* Mode(char kind, bool text) {
  (void)text;
  switch (kind) {
    case 'r': return "rb";
    case 'w': return "wb";
    default: return "ab";
  }
}

bool Empty(const char* name) { return !name || !name[0]; }

// Shared by all objects, so Printf calls must not overlap, and one call writes at most 4095
// characters.
char g_printfBuffer[4096];
}  // namespace

// May be called on an object that was never opened, as the destructor does. Clearing the pointer
// and flags lets the object be opened again.
void EngFile::Close() {
  if (file_) fclose(file_);
  file_ = nullptr;
  open_ = forReading_ = textMode_ = 0;
}

bool EngFile::DoOpen(const char* name, const char* mode, bool text, bool forReading) {
  // On Linux a folder opens as a file; only a regular file counts here.
  if (forReading && !plat::IsRegularFile(name)) return false;
  file_ = fopen(name, mode);
  if (!file_) return false;
  // The flags are set only after fopen succeeds, so a failed open leaves the object closed.
  open_ = 1;
  forReading_ = forReading ? 1 : 0;
  textMode_ = text ? 1 : 0;
  return true;
}

// What every open shares: an open object is closed first (logged under reopened), then a
// missing name and a failed open are logged under where with the failure text; a NULL where
// fails quietly.
bool EngFile::OpenChecked(const char* reopened, const char* where, const char* failure,
                          const char* name, char kind, bool text) {
  if (open_) {
    DebugError(reopened, "File was already opened");
    // The old file is gone even if the new open fails; the object doesn't fall back to it.
    Close();
  }
  if (Empty(name)) {
    if (where) DebugError(where, "No filename specified");
    return false;
  }
  if (!DoOpen(name, Mode(kind, text), text, kind == 'r')) {
    if (where) DebugError(where, "%s <%s>", failure, name);
    return false;
  }
  return true;
}

bool EngFile::OpenForReading(const char* name, bool text) {
  return OpenChecked("EngFile::OpenForReading", "EngFile::OpenForReading", "Could not open file",
                     name, 'r', text);
}

// EngFileExists uses this to probe for a file without logging when it is missing.
bool EngFile::OpenForReadingIfExists(const char* name, bool text) {
  return OpenChecked("EngFile::OpenForReadingIfExists", nullptr, nullptr, name, 'r', text);
}

bool EngFile::CreateForWriting(const char* name, bool text) {
  return OpenChecked("EngFile::CreateForWriting", "EngFile::DoCreateForWriting",
                     "Could not create file", name, 'w', text);
}

// Mode 'w' empties an existing file, just as in CreateForWriting; the two differ only in what they
// log. OpenForAppending keeps the old content.
bool EngFile::OpenForWriting(const char* name, bool text) {
  return OpenChecked("EngFile::OpenForWriting", "EngFile::DoOpenForWriting",
                     "Could not open or create file", name, 'w', text);
}

bool EngFile::OpenForAppending(const char* name, bool text) {
  return OpenChecked("EngFile::OpenForAppending", "EngFile::OpenForAppending",
                     "Could not open or create file", name, 'a', text);
}

// Succeeds only when the full size arrives. With 40 bytes left, a request for 100 fails, though
// those 40 are already in the buffer and the position has moved. A null buffer or size 0 also
// fails.
bool EngFile::Read(void* buffer, u32 size) {
  if (!open_) return DebugCheck(false, "EngFile::Read", "File is not open");
  if (!forReading_) return DebugCheck(false, "EngFile::Read", "File is not open for reading");
  size_t got = (buffer && size) ? fread(buffer, 1, size, file_) : 0;
  if (got == 0) return DebugCheck(false, "EngFile::Read", "Could not read from file");
  if (got != size)
    return DebugCheck(false, "EngFile::Read", "Problem reading from file [ read %u not %u ]",
                      static_cast<u32>(got), size);
  return true;
}

bool EngFile::ReadLine(char* buffer, i32 size) {
  if (!open_) return DebugCheck(false, "EngFile::ReadLine", "File is not open");
  if (!forReading_) return DebugCheck(false, "EngFile::ReadLine", "File is not open for reading");
  // A size below 2 has no room for a character and its NUL. This false is not logged, since the
  // end of the file is the normal way for a reading loop to stop. A line longer than size - 1
  // comes back in parts over several calls.
  if (!buffer || size < 2 || !fgets(buffer, size, file_)) return false;
  if (textMode_) {
    size_t len = strlen(buffer);
    // "ab\r\n" has length 4, so index 2 becomes the newline and index 3 the NUL, giving "ab\n".
    if (len >= 2 && buffer[len - 2] == '\r' && buffer[len - 1] == '\n') {
      buffer[len - 2] = '\n';
      buffer[len - 1] = '\0';
    } else if (len >= 1 && buffer[len - 1] == '\r') {
      // The buffer filled up between CR and LF: the pair still reads as one LF.
      int next = fgetc(file_);
      // With size 4, fgets stops at "ab\r"; the LF is then consumed and the CR becomes the
      // newline. Any other character is pushed back so the next read still gets it.
      if (next == '\n')
        buffer[len - 1] = '\n';
      else if (next != EOF)
        ungetc(next, file_);
    }
  }
  return true;
}

bool EngFile::Write(const void* data, u32 size) {
  if (!open_) return DebugCheck(false, "EngFile::Write", "File is not open");
  if (forReading_) return DebugCheck(false, "EngFile::Write", "File is not open for writing");
  // A null pointer or size 0 counts as nothing written and fails.
  size_t put = (data && size) ? fwrite(data, 1, size, file_) : 0;
  if (put == 0) return DebugCheck(false, "EngFile::Write", "Could not write to file");
  if (put != size && !textMode_)
    return DebugCheck(false, "EngFile::Write", "Only wrote %u of %u bytes to file",
                      static_cast<u32>(put), size);
  return true;
}

bool EngFile::Printf(const char* format, ...) {
  if (!open_) return DebugCheck(false, "EngFile::Printf", "File is not open");
  if (forReading_) return DebugCheck(false, "EngFile::Printf", "File is not open for writing");
  va_list args;
  va_start(args, format);
  int n = format ? vsnprintf(g_printfBuffer, sizeof g_printfBuffer, format, args) : -1;
  va_end(args);
  // The length is taken from the buffer because vsnprintf returns the untruncated length: for 5000
  // characters n is 5000, but 4095 are stored. Output of no characters fails, as Write refuses
  // size 0.
  u32 len = n < 0 ? 0 : static_cast<u32>(strlen(g_printfBuffer));
  if (!Write(g_printfBuffer, len))
    return DebugCheck(false, "EngFile::Printf", "Could not write to file");
  return true;
}

bool EngFile::Rewind() {
  if (!open_) return DebugCheck(false, "EngFile::Rewind", "File is not opened");
  // In a file opened for appending, writes still go to the end after this, since mode 'a' ignores
  // the position for output.
  if (fseek(file_, 0, SEEK_SET) != 0)
    return DebugCheck(false, "EngFile::Rewind", "Error rewinding file");
  return true;
}

bool EngFile::MoveToEnd() {
  if (!open_) return DebugCheck(false, "EngFile::Rewind", "File is not opened");
  if (fseek(file_, 0, SEEK_END) != 0)
    return DebugCheck(false, "EngFile::MoveToEnd", "Error moving to end of file");
  return true;
}

// Measures by seeking to the end and then returns to the saved position, so it can be called
// between reads. A result of 0 means either an empty file or a failure.
i32 EngFile::GetSize() {
  if (!open_) {
    DebugError("EngFile::Rewind", "File is not opened");
    return 0;
  }
  long here = ftell(file_);
  fseek(file_, 0, SEEK_END);
  long size = ftell(file_);
  if (here >= 0) fseek(file_, here, SEEK_SET);
  // A size the result cannot hold counts as no size, as on a system whose offsets are 32-bit.
  if (size < 0 || size > INT32_MAX) {
    DebugError("EngFile::GetSize", "Problem getting size");
    return 0;
  }
  return static_cast<i32>(size);
}

bool EngFileExists(const char* name) {
  if (Empty(name)) {
    DebugError("EngFileExists", "No filename specified");
    return false;
  }
  // A file exists here if it is a regular file that can be opened for reading. The destructor
  // closes it on return.
  EngFile file;
  return file.OpenForReadingIfExists(name, false);
}

bool EngFileDirectoryExists(const char* path) {
  if (Empty(path)) {
    DebugError("EngFileDirectoryExists", "No filename specified");
    return false;
  }
  return plat::IsDirectory(path);
}

void EngFileDelete(const char* name) {
  if (Empty(name)) {
    DebugError("EngFileDelete", "No filename specified");
    return;
  }
  plat::DeleteFile(name);
}

bool EngFileCreateDirectory(const char* path) {
  if (Empty(path)) {
    DebugError("EngFileCreateDirectory", "No filename specified");
    return false;
  }
  if (!plat::MakeDir(path)) {
    DebugError("EngFileCreateDirectory", "Failed to create directory <%s>", path);
    return false;
  }
  // Success is confirmed by looking at the path itself, not just by the result of the call.
  if (!plat::IsDirectory(path)) {
    DebugError("EngFileCreateDirectory", "Directory was not created <%s>", path);
    return false;
  }
  return true;
}

bool EngFileMoveFile(const char* from, const char* to) {
  const char* where = "EngFileMoveFile";
  if (Empty(from) || Empty(to)) return DebugCheck(false, where, "Invalid parameters");
  if (EngFileExists(to)) return DebugCheck(false, where, "File <%s> exists", to);
  if (!EngFileExists(from)) return DebugCheck(false, where, "File <%s> does not exist", from);
  // The result of the move is judged by what is on disk afterwards: the target must be there and
  // the source gone.
  plat::MoveFileNoReplace(from, to);
  if (!EngFileExists(to))
    return DebugCheck(false, where, "File was not moved: <%s> to <%s>", from, to);
  if (EngFileExists(from))
    return DebugCheck(false, where, "Existing file still exists: <%s> to <%s>", from, to);
  return true;
}

void EngFileLogLastError(const char* where) {
  char name[300];
  snprintf(name, sizeof name, "%s [Last Error]", where ? where : "(unknown)");
  const char* text = plat::LastErrorText();
  // The text goes through "%s" so that a percent sign in it isn't taken as a format.
  if (text)
    DebugError(name, "%s", text);
  else
    DebugError(name, "No msg");
}
