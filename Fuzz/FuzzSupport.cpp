/*
 * Gives the fuzz targets their shared services: a table they enter themselves into, a way to fail,
 * and a temporary folder for files and log. Registration happens during static initialization,
 * before main. The folder is made on first request and removed at normal exit, and the log lies
 * inside it, so asking for the log also creates the folder.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Core/Debug.h"
#include "Fuzz/FuzzTarget.h"

namespace {

// A function-local static exists from its first use, so registrars in other files can run in any
// order.
std::vector<FuzzTargetEntry>& Table() {
  static std::vector<FuzzTargetEntry> table;
  return table;
}

std::string& Folder() {
  static std::string folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  if (!Folder().empty()) std::filesystem::remove_all(Folder(), ignored);
}

std::string LogPath() { return std::string(FuzzTempFolder()) + "/ErrorLog.txt"; }

}  // namespace

const FuzzTargetEntry* FuzzTargets(size_t* count) {
  *count = Table().size();
  // The pointer holds only until another target is registered, since the vector may then move.
  return Table().data();
}

void FuzzRegisterTarget(const char* name, FuzzTargetFn run) { Table().push_back({name, run}); }

void FuzzFail(const char* file, int line, const char* what) {
  fprintf(stderr, "%s:%d: fuzz property failed: %s\n", file, line, what);
  // abort skips the exit handlers, so the temporary folder stays behind after a failure.
  abort();
}

const char* FuzzTempFolder() {
  if (Folder().empty()) {
    const char* tmp = getenv("TMPDIR");
    std::string base = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/tess-fuzz-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, terminated copy.
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) FuzzFail(__FILE__, __LINE__, "no temporary folder");
    Folder() = name.data();
    atexit(RemoveFolder);
  }
  return Folder().c_str();
}

bool FuzzWriteFile(const char* path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path, "wb");
  if (!f) return false;
  bool ok = size == 0 || fwrite(data, 1, size, f) == size;
  // fclose stands first so that it runs even after a short write.
  return fclose(f) == 0 && ok;
}

void FuzzLogRestart() { DebugSetLogFilename(LogPath().c_str(), true); }

bool FuzzLogHas(const char* text) {
  FILE* f = fopen(DebugGetLogFilename(), "rb");
  if (!f) return false;
  std::string all;
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) all.append(chunk, n);
  fclose(f);
  return all.find(text) != std::string::npos;
}

bool FuzzReadHexFile(const char* path, std::vector<uint8_t>* out) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  out->clear();
  // high holds the first digit of a pair, or -1 between pairs: "4f" stores 4, then 4 * 16 + 15 =
  // 79. A digit left over at the end makes the result false.
  int high = -1;
  bool ok = true;
  for (int c = fgetc(f); c != EOF && ok; c = fgetc(f)) {
    if (c == '#') {
      while (c != EOF && c != '\n') c = fgetc(f);
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    int v = (c >= '0' && c <= '9') ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (v < 0) ok = false;
    if (high < 0) {
      high = v;
    } else {
      out->push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  fclose(f);
  return ok && high < 0;
}
