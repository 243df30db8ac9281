/*
 * Walks a folder one entry at a time. The public functions only choose one of two static iterators
 * and its message texts; the shared functions do the work. An iterator goes from closed to opened
 * to listing, and preparing, fetching or cleaning up in the wrong state logs an error and changes
 * nothing. During a listing the next entry is always read ahead, so the platform's search is
 * closed as soon as the last one is taken, while the state stays at listing until the clean-up.
 */
#include "Engine/Core/DirList.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"

namespace {
// In kListing the search may already be null: the folder gave nothing or its entries have run out.
enum : u8 { kClosed = 0, kOpened = 1, kListing = 2 };

// The messages of one iterator.
struct Names {
  const char* open;
  const char* prepare;
  const char* cleanup;
  const char* notOpened;
  const char* callPrepare;
};

struct Iterator {
  u8 state = kClosed;
  char folder[DIRLIST_MAX_PATH + 1] = {};
  DirListFilterCB filter = nullptr;
  u32 count = 0;
  void* search = nullptr;
  // The entry read ahead and not yet judged; it means something only while search is set.
  plat::FindData current = {};
  // The returned name needs its own copy, because reading ahead overwrites current before the
  // caller sees it.
  char result[sizeof(plat::FindData::name)] = {};
};

// Apart from the names, so that a returned name can be passed straight back in.
char g_pathResult[DIRLIST_MAX_PATH + 1 + sizeof(plat::FindData::name)];

Iterator g_main;
Iterator g_second;

const Names kMainNames = {
    "DirListOpenDir",
    "DirListPrepareToGetFilenamesInDir",
    "DirListCleanupAfterGettingFilenamesInDir",
    "Directory not opened - call DirListOpenDir() first.",
    "Call DirListPrepareToGetFilenamesInDir() first.",
};
const Names kSecondNames = {
    "DirListUnicodeOpenDir",
    "DirListUnicodePrepareToGetFilenamesInDir",
    "DirListUnicodeCleanupAfterGettingFilenamesInDir",
    "Directory not opened - call DirListUnicodeOpenDir() first.",
    "Call DirListUnicodePrepareToGetFilenamesInDir() first.",
};

// Clears the handle as well, so a repeated call does not close the same search twice.
void EndSearch(Iterator* it) {
  if (it->search) plat::FindClose(it->search);
  it->search = nullptr;
}

// A null, empty or overlong path is refused before anything changes, so a listing under way goes
// on. A folder that does not exist leaves the iterator closed, because its old search has been
// ended by then.
bool Open(Iterator* it, const Names& names, const char* folder, DirListFilterCB filter,
          bool second) {
  // The length is bounded, so at most 1025 characters are looked at; that result means too long.
  size_t len = folder ? strnlen(folder, DIRLIST_MAX_PATH + 1) : 0;
  if (len < 1 || len > static_cast<size_t>(DIRLIST_MAX_PATH)) {
    DebugError(names.open, "Invalid Path Passed In");
    return false;
  }
  EndSearch(it);
  it->state = kClosed;
  char path[DIRLIST_MAX_PATH + 1];
  memcpy(path, folder, len + 1);
  // The second iterator takes a folder with one trailing separator too.
  if (second && len > 1 && path[len - 1] == plat::kSep) path[--len] = 0;
  if (!EngFileDirectoryExists(path)) {
    if (second)
      DebugError(names.open, "Directory does not exist <%s>", path);
    else
      DebugError(names.open, "Directory does not exist");
    return false;
  }
  memcpy(it->folder, path, len + 1);
  it->filter = filter;
  it->count = 0;
  it->state = kOpened;
  return true;
}

// A second listing of the same folder needs a clean-up first, not a new open.
bool Prepare(Iterator* it, const Names& names) {
  if (it->state == kClosed) {
    DebugError(names.prepare, "%s", names.notOpened);
    return false;
  }
  if (it->state == kListing) {
    DebugError(names.prepare, "Error - get filenames in progress");
    return false;
  }
  it->count = 0;
  // A folder that cannot be read, or holds nothing, leaves no search: the listing is empty.
  it->search = plat::FindFirst(it->folder, &it->current);
  it->state = kListing;
  return true;
}

const char* Next(Iterator* it, const Names& names, plat::FindData* out) {
  // Cleared up front, so each path that returns an empty text leaves a zeroed record.
  if (out) *out = plat::FindData{};
  if (it->state != kListing) {
    DebugError(names.prepare, "%s", names.callPrepare);
    return "";
  }
  if (!it->search) return "";
  bool accepted = false;
  bool more = true;
  plat::FindData taken{};
  while (!accepted && more) {
    // Saved before FindNext overwrites current; this copy is what out receives.
    taken = it->current;
    const char* name = taken.name;
    if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0 &&
        (!it->filter || it->filter(it->count, name, it->folder))) {
      accepted = true;
      snprintf(it->result, sizeof it->result, "%s", name);
    }
    // Runs after an accepted name too, which is how the last entry is known as the last.
    more = plat::FindNext(it->search, &it->current);
  }
  // The entries ran out on refused names, so the listing is over.
  if (!accepted) {
    EndSearch(it);
    return "";
  }
  ++it->count;
  // Nothing follows this name: the next call finds no search and answers an empty text without an
  // error.
  if (!more) EndSearch(it);
  if (out) *out = taken;
  return it->result;
}

void Cleanup(Iterator* it, const Names& names) {
  if (it->state != kListing) {
    DebugError(names.cleanup, "Not getting files in dir");
    return;
  }
  EndSearch(it);
  // Back to opened with folder and filter kept, so Prepare can list the folder again.
  it->state = kOpened;
}

// Allowed in any state. The folder text stays, but the closed state keeps it from being used.
void Close(Iterator* it) {
  EndSearch(it);
  it->state = kClosed;
  it->filter = nullptr;
  it->count = 0;
}
}  // namespace

bool DirListOpenDir(const char* folder, DirListFilterCB filter) {
  return Open(&g_main, kMainNames, folder, filter, false);
}
bool DirListPrepareToGetFilenamesInDir() { return Prepare(&g_main, kMainNames); }
const char* DirListGetNextFilenameInDir() { return Next(&g_main, kMainNames, nullptr); }
void DirListCleanupAfterGettingFilenamesInDir() { Cleanup(&g_main, kMainNames); }
void DirListCloseDir() { Close(&g_main); }

// Uses the main iterator's folder, so that one must be opened or listing. The result lies in one
// shared buffer and is overwritten by the next call.
const char* DirListGetFilenameWithPath(const char* name) {
  const char* where = "DirListGetFilenameWithPath";
  if (g_main.state == kClosed) {
    DebugError(where, "Not setup");
    return "";
  }
  if (!name || !name[0]) {
    DebugError(where, "No filename");
    return "";
  }
  // The root already ends in its separator: "/" and "a" give "/a", not "//a".
  bool root = g_main.folder[0] == plat::kSep && g_main.folder[1] == 0;
  snprintf(g_pathResult, sizeof g_pathResult, root ? "%s%s" : "%s/%s", g_main.folder, name);
  return g_pathResult;
}

bool DirListUnicodeOpenDir(const char* folder, DirListFilterCB filter) {
  return Open(&g_second, kSecondNames, folder, filter, true);
}
bool DirListUnicodePrepareToGetFilenamesInDir() { return Prepare(&g_second, kSecondNames); }
const char* DirListUnicodeGetNextFilenameInDir(plat::FindData* out) {
  return Next(&g_second, kSecondNames, out);
}
void DirListUnicodeCleanupAfterGettingFilenamesInDir() { Cleanup(&g_second, kSecondNames); }
void DirListUnicodeCloseDir() { Close(&g_second); }
