#include "Platform/PlatShell.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <climits>
#include <cstdlib>

extern char** environ;

namespace plat {
namespace {
std::vector<std::string>* g_record = nullptr;
std::vector<pid_t> g_children;

bool IsWebAddress(const char* t) {
  if (strncasecmp(t, "http://", 7) != 0 && strncasecmp(t, "https://", 8) != 0) return false;
  // Nothing an opener could read as more than one address.
  for (const char* c = t; *c; c++)
    if (static_cast<unsigned char>(*c) <= ' ' || *c == 127) return false;
  return true;
}

void ReapChildren() {
  std::erase_if(g_children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}
}  // namespace

int ShellOpen(const char* target) {
  if (!target || !target[0]) return kShellFileNotFound;
  std::string checked;
  if (IsWebAddress(target)) {
    checked = target;
  } else {
    struct stat st {};
    char full[PATH_MAX];
    if (stat(target, &st) != 0 || !S_ISREG(st.st_mode) || !realpath(target, full))
      return kShellFileNotFound;
    checked = full;  // absolute, so it can never read as an option
  }
  if (g_record) {
    g_record->push_back(checked);
    return kShellOk;
  }
  ReapChildren();
  char opener[] = "xdg-open";
  char* argv[] = {opener, checked.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return kShellNoOpener;
  g_children.push_back(pid);
  return kShellOk;
}

namespace test {
void SetShellRecorder(std::vector<std::string>* record) { g_record = record; }
}  // namespace test

}  // namespace plat
