#include "Platform/PlatFs.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plat {
namespace {
thread_local int g_lastError = 0;

bool Fail() {
  g_lastError = errno;
  return false;
}

struct Listing {
  std::vector<FindData> entries;
  size_t next = 0;
};

bool CopyOut(const std::string& value, char* buffer, int size) {
  if (!buffer || size < 1 || value.empty() || value.size() >= static_cast<size_t>(size)) return false;
  memcpy(buffer, value.c_str(), value.size() + 1);
  return true;
}

// Creates the folder and every missing parent (mode 0700, as the XDG rules ask).
bool MakeDirs(const std::string& path) {
  if (IsDirectory(path.c_str())) return true;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash))) return false;
  return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(path.c_str())) || Fail();
}

std::string Home() {
  const char* home = getenv("HOME");
  return home ? home : "";
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The folder the user-dirs convention names for key ("DESKTOP", "DOWNLOAD"): the last
// XDG_<key>_DIR="..." line of $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs),
// else the variable of that name in the environment; "$HOME" at its start stands for the
// home. A relative value, the home itself (the convention's way of switching a folder off) and
// a folder that does not exist give an empty text.
std::string UserDir(const std::string& home, const char* key) {
  const std::string name = std::string("XDG_") + key + "_DIR";
  std::string value;
  bool named = false;
  const char* config = getenv("XDG_CONFIG_HOME");
  const std::string dirs =
      (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  if (FILE* f = fopen(dirs.c_str(), "r")) {
    const std::string prefix = name + "=\"";
    char line[1024];
    while (fgets(line, sizeof line, f)) {
      if (strncmp(line, prefix.c_str(), prefix.size()) != 0) continue;
      value = line + prefix.size();
      value = value.substr(0, value.find('"'));
      named = true;
    }
    fclose(f);
  }
  if (!named && getenv(name.c_str())) value = getenv(name.c_str());
  if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) value = home + value.substr(5);
  value = WithoutTrailingSlashes(value);
  if (value.empty() || value[0] != '/' || value == WithoutTrailingSlashes(home) ||
      !IsDirectory(value.c_str()))
    return "";
  return value;
}

// Copies then deletes; the target is created exclusively so nothing is ever replaced.
bool CopyAndDelete(const char* from, const char* to) {
  int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail();
  int out = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    Fail();
    close(in);
    return false;
  }
  char block[65536];
  bool ok = true;
  for (;;) {
    ssize_t got = read(in, block, sizeof block);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = Fail();
      break;
    }
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(out, block + done, static_cast<size_t>(got - done));
      if (put < 0) {
        if (errno == EINTR) continue;
        ok = Fail();
        break;
      }
      done += put;
    }
    if (!ok) break;
  }
  close(in);
  if (close(out) != 0) ok = Fail();
  if (!ok) {
    unlink(to);
    return false;
  }
  return unlink(from) == 0 || Fail();
}
}  // namespace

bool IsRegularFile(const char* path) {
  struct stat st{};
  return path && *path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const char* path) {
  struct stat st{};
  return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDir(const char* path) { return path && mkdir(path, 0700) == 0 ? true : Fail(); }

bool DeleteFile(const char* path) { return path && unlink(path) == 0 ? true : Fail(); }

bool MoveFileNoReplace(const char* from, const char* to) {
  if (!from || !to) return false;
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno == EXDEV) return CopyAndDelete(from, to);
  if (errno == EINVAL || errno == ENOSYS) {
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing target.
    if (link(from, to) == 0) return unlink(from) == 0 || Fail();
    // No hard links either (or another file system): the exclusive copy still never replaces.
    if (errno == EXDEV || errno == EPERM || errno == EOPNOTSUPP) return CopyAndDelete(from, to);
  }
  return Fail();
}

void* FindFirst(const char* folder, FindData* out) {
  if (!folder || !out) return nullptr;
  DIR* dir = opendir(folder);
  if (!dir) {
    Fail();
    return nullptr;
  }
  auto* listing = new Listing;
  while (dirent* entry = readdir(dir)) {
    if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
    if (strlen(entry->d_name) >= sizeof(FindData::name)) continue;
    FindData data{};
    strcpy(data.name, entry->d_name);
    std::string full = std::string(folder) + kSep + entry->d_name;
    struct stat st{};
    if (stat(full.c_str(), &st) == 0) {
      data.attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : 0;
      data.size = static_cast<uint64_t>(st.st_size);
    }
    listing->entries.push_back(data);
  }
  closedir(dir);
  std::sort(listing->entries.begin(), listing->entries.end(),
            [](const FindData& a, const FindData& b) {
              int c = strcasecmp(a.name, b.name);
              return c != 0 ? c < 0 : strcmp(a.name, b.name) < 0;
            });
  if (!FindNext(listing, out)) {
    delete listing;
    return nullptr;
  }
  return listing;
}

bool FindNext(void* handle, FindData* out) {
  auto* listing = static_cast<Listing*>(handle);
  if (!listing || !out || listing->next >= listing->entries.size()) return false;
  *out = listing->entries[listing->next++];
  return true;
}

void FindClose(void* handle) { delete static_cast<Listing*>(handle); }

int LastError() { return g_lastError; }
const char* LastErrorText() { return g_lastError ? strerror(g_lastError) : nullptr; }
void SetLastError(int code) { g_lastError = code; }

bool AppDataDir(char* buffer, int size) {
  const char* xdg = getenv("XDG_DATA_HOME");
  std::string home = Home();
  // The XDG rules ignore a relative value.
  std::string dir = xdg && xdg[0] == '/' ? std::string(xdg)
                    : home.empty()       ? std::string()
                                         : home + "/.local/share";
  // The folder always exists on the other platform; a fresh account here may lack it.
  return !dir.empty() && MakeDirs(dir) && CopyOut(dir, buffer, size);
}

bool DesktopDir(char* buffer, int size) {
  const std::string home = Home();
  if (home.empty()) return false;
  std::string desktop = UserDir(home, "DESKTOP");
  if (desktop.empty() && IsDirectory((home + "/Desktop").c_str())) desktop = home + "/Desktop";
  return CopyOut(desktop, buffer, size);
}

bool DownloadDir(char* buffer, int size) {
  const std::string home = Home();
  return !home.empty() && CopyOut(UserDir(home, "DOWNLOAD"), buffer, size);
}

bool CurrentDir(char* buffer, int size) {
  if (!buffer || size < 2) return false;
  return getcwd(buffer, static_cast<size_t>(size)) != nullptr || Fail();
}

}  // namespace plat
