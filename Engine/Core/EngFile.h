// The one file object every module uses, and the free functions for files and folders.
// Each failure is one log line under the operation's name and a false (or 0) result.
#pragma once
#include <cstdio>

#include "Engine/Core/EngTypes.h"

class EngFile {
 public:
  EngFile() = default;
  ~EngFile() { Close(); }
  EngFile(const EngFile&) = delete;
  EngFile& operator=(const EngFile&) = delete;

  void Close();
  bool OpenForReading(const char* name, bool text);
  bool OpenForReadingIfExists(const char* name, bool text);
  bool CreateForWriting(const char* name, bool text);
  bool OpenForWriting(const char* name, bool text);
  bool OpenForAppending(const char* name, bool text);
  bool Read(void* buffer, u32 size);
  // One line of at most size - 1 characters with its newline; in text mode a CR LF line end
  // reads as LF. False at the end of the file.
  bool ReadLine(char* buffer, i32 size);
  bool Write(const void* data, u32 size);
  bool Printf(const char* format, ...) ENG_PRINTF(2, 3);
  bool Rewind();
  bool MoveToEnd();
  i32 GetSize();

  bool IsOpen() const { return open_ != 0; }

 private:
  bool DoOpen(const char* name, const char* mode, bool text, bool forReading);
  bool OpenChecked(const char* reopened, const char* where, const char* failure,
                   const char* name, char kind, bool text);

  u8 open_ = 0;
  u8 forReading_ = 0;
  u8 textMode_ = 0;
  FILE* file_ = nullptr;
};

bool EngFileExists(const char* name);
bool EngFileDirectoryExists(const char* path);
void EngFileDelete(const char* name);
bool EngFileCreateDirectory(const char* path);
bool EngFileMoveFile(const char* from, const char* to);
void EngFileLogLastError(const char* where);
