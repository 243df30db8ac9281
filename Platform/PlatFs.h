// Files and folders: the tests, creation, deletion, moves and listings the engine needs.
#pragma once
#include <cstdint>

namespace plat {

constexpr char kSep = '/';

// A regular file (a folder is never a file, unlike a bare fopen on Linux).
bool IsRegularFile(const char* path);
bool IsDirectory(const char* path);
// Creates one folder (mode 0700: every folder the program makes holds per-user data).
// Fails when it already exists.
bool MakeDir(const char* path);
bool DeleteFile(const char* path);
// Moves a file without ever replacing an existing target; across file systems the file is
// copied and the source deleted.
bool MoveFileNoReplace(const char* from, const char* to);

// Folder listing, in case-insensitive name order; "." and ".." are left out.
constexpr uint32_t kAttrDirectory = 0x10;
struct FindData {
  char name[260];
  uint32_t attributes;
  uint64_t size;
};
// Returns a listing handle positioned on the first entry (copied to out), or nullptr when
// the folder cannot be read or is empty.
void* FindFirst(const char* folder, FindData* out);
bool FindNext(void* handle, FindData* out);
void FindClose(void* handle);

// The last error of a failed platform call in this module (errno), and its text.
int LastError();
const char* LastErrorText();
void SetLastError(int code);

// Per-user folders: the application-data folder ($XDG_DATA_HOME, else ~/.local/share; created
// with its parents when missing), the desktop (XDG_DESKTOP_DIR of the user-dirs convention,
// else ~/Desktop when it exists), the downloads folder (XDG_DOWNLOAD_DIR) and the working
// folder. The home itself is never the desktop or the downloads folder. False when the folder
// cannot be found or does not fit.
bool AppDataDir(char* buffer, int size);
bool DesktopDir(char* buffer, int size);
bool DownloadDir(char* buffer, int size);
bool CurrentDir(char* buffer, int size);

}  // namespace plat
