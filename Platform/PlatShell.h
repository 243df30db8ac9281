// Opens a web page or a document with the desktop's opener ("xdg-open"), with no shell
// between: only http and https addresses and files that exist are handed on.
#pragma once
#include <string>
#include <vector>

namespace plat {

// Win32's shell results: above 32 success.
enum : int { kShellOk = 33, kShellFileNotFound = 2, kShellRefused = 5, kShellNoOpener = 31 };

// kShellNoOpener also when the opener exits at once with a failure (nothing to open it with).
int ShellOpen(const char* target);

namespace test {
// While set, the checked targets (absolute paths, addresses) are recorded instead of opened.
void SetShellRecorder(std::vector<std::string>* record);
}  // namespace test

}  // namespace plat
