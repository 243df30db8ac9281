#include "Platform/PlatShell.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The opener hands the target on and exits at once (some 40 ms here, failures included); one
// that has found nothing to open says so by its exit status. An opener still running after
// the wait is taken as showing the target itself (the generic one runs the browser in the
// foreground), and is reaped later.
constexpr int kOpenerWaitMs = 500;
constexpr int kOpenerPollMs = 5;

int AwaitOpener(pid_t pid) {
  for (int waited = 0; waited < kOpenerWaitMs; waited += kOpenerPollMs) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kShellOk : kShellNoOpener;
    }
    if (done < 0) return kShellOk;  // reaped elsewhere: nothing more to learn
    usleep(kOpenerPollMs * 1000);
  }
  g_children.push_back(pid);
  return kShellOk;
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
  return AwaitOpener(pid);
}

namespace test {
void SetShellRecorder(std::vector<std::string>* record) { g_record = record; }
}  // namespace test

}  // namespace plat
