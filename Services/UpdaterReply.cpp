// The version-check script's answer and the download's name: both come from the network.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Services/Updater.h"

namespace {
constexpr char kMarker[] = "#DL:<";
// sizeof counts the terminator too, so the 6 bytes of the array give a length of 5.
constexpr size_t kMarkerLength = sizeof kMarker - 1;

// Spelled-out ranges do not depend on the locale, and they keep out '/', '\' and '%'.
bool AllowedInName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}
}  // namespace

void UpdaterFormatVersion(f32 version, char* out, i32 size) {
  // Thousandths in whole numbers: printf's point follows the locale.
  const long long thousandths = std::llround(static_cast<f64>(version) * 1000.0);
  // The sign is printed separately because the whole part alone can lose it: -0.5 becomes -500
  // thousandths and prints "-0.500". 1.6 prints "1.600".
  const long long whole = thousandths < 0 ? -thousandths : thousandths;
  snprintf(out, static_cast<size_t>(size), "%s%lld.%03lld", thousandths < 0 ? "-" : "",
           whole / 1000, whole % 1000);
}

bool UpdaterParseReply(char* reply, char* link, i32 linkSize) {
  link[0] = 0;
  // An empty answer or one starting with " X" is the script's error report.
  if (!reply[0] || (reply[0] == ' ' && reply[1] == 'X')) {
    DebugError("UpdaterReadURL", "Got result <%s>", reply);
    return false;
  }
  char* marker = strstr(reply, kMarker);
  if (!marker) return true;
  const size_t marked = strlen(marker);
  // The length runs from the marker to the end of the reply, not just to the '>'. At 256 or more
  // the link stays empty, yet the answer still counts as good and its text is kept.
  if (marked >= static_cast<size_t>(UPDATER_LINK_SIZE)) {
    marker[UPDATER_LINK_SIZE - 1] = 0;
    DebugError("UpdaterReadURL", "Link too long <%s...>", marker);
  } else if (marked > static_cast<size_t>(UPDATER_MIN_MARKED)) {
    const char* start = marker + kMarkerLength;
    // Without a closing '>' the rest of the reply is the link. "#DL:<abcdef>" is 12 long, passes
    // the minimum and gives "abcdef".
    const char* end = strchr(start, '>');
    const size_t n = end ? static_cast<size_t>(end - start) : strlen(start);
    snprintf(link, static_cast<size_t>(linkSize), "%.*s", static_cast<int>(n), start);
  }
  *marker = 0;
  return true;
}

bool UpdaterFileNameFromLink(const char* link, char* out, i32 size) {
  out[0] = 0;
  if (!link || size < 2) return false;
  // The query is cut off before the last '/' is sought, so "a/setup.exe?f=x/y" gives "setup.exe"
  // and not "y".
  const size_t end = strcspn(link, "?#");
  const char* last = nullptr;
  for (size_t i = 0; i < end; i++)
    if (link[i] == '/') last = link + i;
  if (!last) return false;
  i32 n = 0;
  for (const char* c = last + 1; c < link + end && n < size - 1; c++)
    out[n++] = AllowedInName(*c) ? *c : '_';
  out[n] = 0;
  // A link ending in '/' leaves n at 0. The test for a leading dot also refuses "..".
  if (n == 0 || out[0] == '.') {
    out[0] = 0;
    return false;
  }
  return true;
}
