
/*
 * Keeps the program's clock and builds folder paths. ComDxWinStartTimer fills the shared g_clock,
 * which the time reading and the sleep both use, so their times agree; without a performance
 * counter both work from the platform's millisecond tick. A folder request is fetched into a local
 * buffer, checked against the caller's size and only then copied. The sub-folder functions first
 * shrink the size they pass down, so the names they append afterwards are known to fit.
 */
#include <cmath>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngFolders.h"
#include "Platform/PlatFs.h"
#include "Platform/PlatTime.h"

namespace {
struct ClockState {
  bool hasCounter = false;
  u64 frequency = 0;
  u64 start = 0;
  bool started = false;
};
ClockState g_clock;
}  // namespace

void ComDxWinStartTimer() {
  g_clock.frequency = plat::PerfFrequency();
  // The frequency is tested first because ComDxWinGetTime divides by it whenever hasCounter is
  // true.
  g_clock.hasCounter = g_clock.frequency != 0 && plat::PerfCounter(&g_clock.start);
  g_clock.started = true;
}

f64 ComDxWinGetTime() {
  u64 now = 0;
  if (g_clock.hasCounter && plat::PerfCounter(&now))
    return static_cast<f64>(now - g_clock.start) / static_cast<f64>(g_clock.frequency);
  // Tick time is not offset by start: a tick of 2500 reads as 2.5 seconds.
  return static_cast<f64>(plat::TickMs()) / 1000.0;
}

void ComDxWinSleepUntil(f64 time) {
  const f64 left = time - ComDxWinGetTime();
  // Written as a negation so that a NaN time returns too, instead of reaching the casts below.
  if (!(left > 0.0)) return;
  if (!g_clock.hasCounter) {
    // The cast drops the fraction, so one is added to avoid waking early: 2.5 microseconds left
    // becomes a sleep of 3.
    plat::SleepUs(static_cast<u32>(left * 1e6) + 1);
    return;
  }
  // Rounded up: the clock then reads at least time on waking.
  plat::SleepUntil(g_clock.start +
                   static_cast<u64>(std::ceil(time * static_cast<f64>(g_clock.frequency))));
}

// Folders -------------------------------------------------------------------------------------

namespace {
constexpr i32 kMinFolderBuffer = 256;

// Fetches a folder through the platform, then checks that it fits the caller's buffer; the two
// failures log their own texts.
bool GetFolder(bool (*fetch)(char*, int), char* buffer, i32 size, const char* where,
               const char* notFound, const char* noPath) {
  // A RoomBefore result of -1 is refused here too, so a null or overlong name fails before
  // anything is appended.
  if (!buffer || size < kMinFolderBuffer) return false;
  char path[4096];
  if (!fetch(path, sizeof path)) return DebugCheck(false, where, "%s", notFound);
  // The terminator needs a byte as well: a 256-byte buffer takes a path of 255 characters, not
  // 256.
  if (strlen(path) >= static_cast<size_t>(size)) return DebugCheck(false, where, "%s", noPath);
  memcpy(buffer, path, strlen(path) + 1);
  return true;
}

bool CreateIfMissing(const char* path, const char* where) {
  if (EngFileDirectoryExists(path) || EngFileCreateDirectory(path)) return true;
  return DebugCheck(false, where, "Could not create dir <%s>", path);
}

// Room left in a buffer of size once '/' and name are appended (below 0 when name is NULL).
i32 RoomBefore(const char* name, i32 size) {
  if (!name) return -1;
  // With size 300 and a name of 5 characters the room is 294: 293 path characters and their
  // terminator, which the separator then replaces.
  i64 room = static_cast<i64>(size) - static_cast<i64>(strlen(name)) - 1;
  return room < 0 ? -1 : static_cast<i32>(room);
}
}  // namespace

bool EngMiscGetDesktopDirectory_PC(char* buffer, i32 size) {
  return GetFolder(plat::DesktopDir, buffer, size, "EngMiscGetDesktopDirectory_PC",
                   "Could not get desktop directory", "Could not get desktop path");
}

bool EngMiscGetDesktopDirectory(char* buffer, i32 size) {
  return EngMiscGetDesktopDirectory_PC(buffer, size);
}

bool EngMiscGetUserApplicationDataDirectory_PC(char* buffer, i32 size) {
  return GetFolder(plat::AppDataDir, buffer, size, "EngMiscGetUserApplicationDataDirectory_PC",
                   "Could not get app data directory", "Could not get app data path");
}

bool EngMiscGetUserApplicationDataDirectory(char* buffer, i32 size) {
  return EngMiscGetUserApplicationDataDirectory_PC(buffer, size);
}

bool EngMiscGetUserApplicationDataSubDirectory(const char* sub, char* buffer, i32 size) {
  // The application-data path must leave room for the separator and sub.
  if (!EngMiscGetUserApplicationDataDirectory(buffer, RoomBefore(sub, size))) return false;
  size_t len = strlen(buffer);
  // The separator overwrites the terminator; the copy below brings a new one along with sub.
  buffer[len] = plat::kSep;
  memcpy(buffer + len + 1, sub, strlen(sub) + 1);
  return true;
}

bool EngMiscCreateUserApplicationDataSubDirectoryIfNeeded(const char* sub, char* buffer,
                                                          i32 size) {
  return EngMiscGetUserApplicationDataSubDirectory(sub, buffer, size) &&
         CreateIfMissing(buffer, "EngMiscCreateUserApplicationDataSubDirectoryIfNeeded");
}

bool EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(const char* sub, const char* subsub,
                                                             char* buffer, i32 size) {
  const char* where = "EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded";
  // Room is reserved for both names at once: size 300 with a 9-character subsub passes on 290, and
  // a 5-character sub leaves 284 for the base path. The parent folder is created before the path
  // grows, and it stays if the second creation fails.
  if (!EngMiscGetUserApplicationDataSubDirectory(sub, buffer, RoomBefore(subsub, size)) ||
      !CreateIfMissing(buffer, where))
    return false;
  size_t len = strlen(buffer);
  buffer[len] = plat::kSep;
  memcpy(buffer + len + 1, subsub, strlen(subsub) + 1);
  return CreateIfMissing(buffer, where);
}
