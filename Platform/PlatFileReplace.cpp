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
  g_failNext = ReplaceResult::kOk;
  if (fail == ReplaceResult::kCreateFailed) return fail;
  std::string temp = std::string(path) + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ReplaceResult::kCreateFailed;
  bool ok = fail == ReplaceResult::kOk && WriteAll(fd, data, size) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), path) != 0) {
    unlink(temp.c_str());
    return ReplaceResult::kWriteFailed;
  }
  SyncFolderOf(path);
  return ReplaceResult::kOk;
}

namespace test {
void FailNextReplace(ReplaceResult stage) { g_failNext = stage; }
}  // namespace test

}  // namespace plat
