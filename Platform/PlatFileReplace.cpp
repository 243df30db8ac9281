/*
 * One public call runs the whole replacement in a fixed order, with small helpers for the name,
 * the writing and the folder flush. A failure before the rename removes the temporary file and
 * leaves the target as it was. Tests reach in through two file-level variables, one forcing a
 * failure and one hearing the steps.
 */
#include "Platform/PlatFileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat {
namespace {
ReplaceResult g_failNext = ReplaceResult::kOk;
void (*g_stepHook)(test::ReplaceStep) = nullptr;

void Step(test::ReplaceStep step) {
  if (g_stepHook) g_stepHook(step);
}

// "/a/b.cfg" gives "/a/.b.cfg.XXXXXX"; mkostemp then fills in the X characters in place.
std::string TemporaryName(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t name = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, name) + "." + path.substr(name) + ".XXXXXX";
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SyncFolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  // For "/x" the slash is at index 0, so one character is kept and "/" is opened instead of an
  // empty name.
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
}  // namespace

ReplaceResult ReplaceFileDurably(const char* path, const void* data, size_t size) {
  if (!path || !path[0] || (!data && size)) return ReplaceResult::kCreateFailed;
  ReplaceResult fail = g_failNext;
  // Cleared before any work, so a forced failure hits one replace only.
  g_failNext = ReplaceResult::kOk;
  if (fail == ReplaceResult::kCreateFailed) return fail;
  std::string temp = TemporaryName(path);
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ReplaceResult::kCreateFailed;
  Step(test::ReplaceStep::kTempCreated);
  bool ok = fail == ReplaceResult::kOk && WriteAll(fd, data, size);
  if (ok) Step(test::ReplaceStep::kDataWritten);
  ok = ok && fsync(fd) == 0;
  if (ok) Step(test::ReplaceStep::kDataFlushed);
  // close comes first in the expression, so the descriptor is released even after a failed step.
  ok = close(fd) == 0 && ok;
  if (ok) Step(test::ReplaceStep::kTempClosed);
  if (!ok || rename(temp.c_str(), path) != 0) {
    unlink(temp.c_str());
    return ReplaceResult::kWriteFailed;
  }
  Step(test::ReplaceStep::kRenamed);
  // The new content is already in place, so a failed folder flush does not change the result.
  SyncFolderOf(path);
  Step(test::ReplaceStep::kFolderFlushed);
  return ReplaceResult::kOk;
}

namespace test {
void FailNextReplace(ReplaceResult stage) { g_failNext = stage; }
void SetReplaceStepHook(void (*hook)(ReplaceStep step)) { g_stepHook = hook; }
}  // namespace test

}  // namespace plat
