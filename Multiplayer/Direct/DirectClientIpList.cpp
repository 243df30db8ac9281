/*
 * Keeps the saved hosts of the manual connection in one static list and carries them to and from a
 * text file. Loading empties the list, then takes the current address, the current port and the
 * entries line by line; saving writes the same order back. The remaining functions check typed
 * text, or search and edit the list, where the slots 0 to count - 1 are the valid ones. A port
 * goes through DirectClientCheckPort before an entry stores it. An index is a plain position, so
 * deleting an earlier entry changes it.
 */
#include "Multiplayer/Direct/DirectClientIpList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngText.h"
#include "Platform/PlatFileReplace.h"
#include "Services/PrefFolder.h"
#include "Services/UserProfile.h"

namespace {

DirectClientIpList g_list;
// The longest row fits: 15 characters of name, 63 of address, 10 digits of port and 10 of
// punctuation make 98.
char g_rowText[DIRECTCLIENT_IP_SIZE + DIRECTCLIENT_NAME_SIZE + 32];

// One line of the file without its end. False at the end of the file; a line longer than the
// limit is read away to its end and reported through tooLong.
bool ReadListLine(EngFile& file, char (&line)[DIRECTCLIENT_LINE_MAX + 2], bool& tooLong) {
  tooLong = false;
  // The buffer has room for 95 characters, the line end and the NUL, so a line of exactly 95 still
  // arrives with its end. 96 characters without an end make the line too long.
  if (!file.ReadLine(line, sizeof line)) return false;
  size_t len = strlen(line);
  bool ended = len > 0 && line[len - 1] == '\n';
  if (ended) line[--len] = '\0';
  if (len > static_cast<size_t>(DIRECTCLIENT_LINE_MAX)) {
    tooLong = true;
    char rest[DIRECTCLIENT_LINE_MAX + 2];
    // The rest has to be consumed here, or the next call would take the tail of this line for a
    // line of its own.
    while (!ended && file.ReadLine(rest, sizeof rest)) {
      size_t restLen = strlen(rest);
      ended = restLen > 0 && rest[restLen - 1] == '\n';
    }
    line[DIRECTCLIENT_LINE_MAX] = '\0';
  }
  while (len > 0 && line[len - 1] == '\r') line[--len] = '\0';
  return true;
}

void CopyCut(char* to, i32 toSize, const char* from, size_t fromLen) {
  size_t n = fromLen < static_cast<size_t>(toSize - 1) ? fromLen : static_cast<size_t>(toSize - 1);
  memcpy(to, from, n);
  to[n] = '\0';
}

// "_<ip>_ _<name>_ <port>": the four marks in order, or false.
bool ParseEntry(const char* line, IpListEntry* entry) {
  const char* first = strchr(line, '_');
  if (!first) return false;
  const char* second = strstr(first + 1, "_ ");
  if (!second) return false;
  const char* third = strchr(second + 2, '_');
  if (!third) return false;
  const char* fourth = strstr(third + 1, "_ ");
  if (!fourth) return false;
  CopyCut(entry->ip, DIRECTCLIENT_IP_SIZE, first + 1, static_cast<size_t>(second - first - 1));
  CopyCut(entry->name, DIRECTCLIENT_NAME_SIZE, third + 1, static_cast<size_t>(fourth - third - 1));
  entry->port = static_cast<u32>(DirectClientCheckPort(atoi(fourth + 2)));
  return true;
}

// The current address line into the list when it holds what the screen would have kept: an
// empty text, or an address that passes the screen's own check (its commas made points).
bool TakeCurrentIp(const char* line) {
  char ip[DIRECTCLIENT_IP_SIZE];
  if (strlen(line) >= sizeof ip) return false;
  // The check below rewrites commas in place, so it works on a copy and the caller can still log
  // the line as it was read.
  snprintf(ip, sizeof ip, "%s", line);
  if (ip[0] && !DirectClientIsIpValid(ip)) return false;
  EngSafeStrcpy(g_list.currentIp, ip, DIRECTCLIENT_IP_SIZE);
  return true;
}

}  // namespace

DirectClientIpList* DirectClientGetIpList() { return &g_list; }

void DirectClientClearIpList() { memset(&g_list, 0, sizeof g_list); }

bool DirectClientGetIpListFilename(const char* playerName, char* out, i32 outSize) {
  if (!playerName || !playerName[0] || !UserIsNameValid(playerName)) {
    DebugError("DirectClientGetIpListFilename", "Invalid player name");
    return false;
  }
  int n = snprintf(out, static_cast<size_t>(outSize), "%s_%s_IPs.txt", PrefFolderGetMainFolder(),
                   playerName);
  // snprintf returns the length the whole path needs, so a result of outSize or more means that
  // out holds a cut path.
  if (n < 0 || n >= outSize) {
    DebugError("DirectClientGetIpListFilename", "File name is too long");
    return false;
  }
  return true;
}

bool DirectClientLoadIpList(const char* path) {
  // Clearing also zeroes the port, so it is carried across; it then survives a missing file or a
  // file without a usable second line.
  const i32 port = g_list.currentPort;
  DirectClientClearIpList();
  g_list.currentPort = port;
  EngFile file;
  if (!file.OpenForReadingIfExists(path, true)) return true;
  char line[DIRECTCLIENT_LINE_MAX + 2];
  bool tooLong = false;
  if (ReadListLine(file, line, tooLong) && (tooLong || !TakeCurrentIp(line)))
    DebugError("DirectClientLoadIpList", "Error in file at line <%s>", line);
  // A line without a leading number counts as 0 and so becomes 1024.
  if (ReadListLine(file, line, tooLong) && !tooLong)
    g_list.currentPort = DirectClientCheckPort(atoi(line));
  // The count is tested first, so a full list reads no further line and the slot at count stays
  // inside the array. A line that fails does not advance count, and the next one uses the same
  // slot.
  while (g_list.count < DIRECTCLIENT_MAX_ENTRIES && ReadListLine(file, line, tooLong)) {
    if (tooLong || !ParseEntry(line, &g_list.entries[g_list.count])) {
      DebugError("DirectClientLoadIpList", "Error in file at line <%s>", line);
      continue;
    }
    g_list.count++;
  }
  return true;
}

bool DirectClientSaveIpList(const char* path) {
  std::string text;
  char line[DIRECTCLIENT_IP_SIZE + DIRECTCLIENT_NAME_SIZE + 32];
  // Only the written port is put in range; the list keeps its own value. An empty address gives an
  // empty first line, which TakeCurrentIp accepts.
  snprintf(line, sizeof line, "%s\n%d\n", g_list.currentIp, DirectClientCheckPort(g_list.currentPort));
  text += line;
  for (i32 i = 0; i < g_list.count; i++) {
    const IpListEntry& e = g_list.entries[i];
    // With a port in range an entry takes at most 89 characters, below the 95 that ReadListLine
    // accepts.
    snprintf(line, sizeof line, "_%s_ _%s_ %u\n", e.ip, e.name, e.port);
    text += line;
  }
  // The text is complete in memory before the file is touched, so the replacement happens in one
  // call.
  if (plat::ReplaceFileDurably(path, text.data(), text.size()) != plat::ReplaceResult::kOk) {
    DebugError("DirectClientSaveIpList", "Could not write to file <%s>", path);
    return false;
  }
  return true;
}

const char* DirectClientIpListRowText(i32 index) {
  if (index < 0 || index >= g_list.count) return "XXX";
  const IpListEntry& e = g_list.entries[index];
  if (e.name[0])
    snprintf(g_rowText, sizeof g_rowText, "%s   [ %s : %u ]", e.name, e.ip, e.port);
  else
    snprintf(g_rowText, sizeof g_rowText, "[ %s : %u ]", e.ip, e.port);
  return g_rowText;
}

i32 DirectClientCheckPort(i32 port) {
  if (port < DIRECTCLIENT_PORT_MIN) return DIRECTCLIENT_PORT_MIN;
  if (port > DIRECTCLIENT_PORT_MAX) return DIRECTCLIENT_PORT_MAX;
  return port;
}

bool DirectClientIsIpValid(char* ip) {
  for (char* c = ip; *c; c++)
    if (*c == ',') *c = '.';
  if (strlen(ip) < 7) return false;
  i32 points = 0;
  for (const char* c = ip; *c; c++) {
    if (*c != '.' && (*c < '0' || *c > '9')) return false;
    // A leading point is not counted but still fails below: ".1.2.3.4" has three counted points,
    // yet its first part does not start with a digit.
    if (*c == '.' && c != ip) points++;
  }
  if (points != 3) return false;
  const char* c = ip;
  for (i32 part = 0; part < 4; part++) {
    if (*c < '0' || *c > '9') return false;
    i32 value = 0;
    while (*c >= '0' && *c <= '9') {
      value = value * 10 + (*c - '0');
      // Testing after each digit keeps value small however long the number is: 25 followed by 6
      // gives 256 and ends the check at once.
      if (value > 255) return false;
      c++;
    }
    // The first three parts step over their point; the last leaves c in place for the end test.
    if (part < 3 && *c++ != '.') return false;
  }
  return *c == '\0';
}

void DirectClientFilterPastedIp(const char* text, char* out, i32 outSize) {
  i32 n = 0;
  for (const char* c = text; *c && n < outSize - 1; c++)
    if (*c == '.' || (*c >= '0' && *c <= '9')) out[n++] = *c;
  out[n] = '\0';
}

bool DirectClientIsEntryNameValid(const char* name) {
  // An underscore followed by a space inside a name would be taken by ParseEntry for the closing
  // mark. An empty name passes.
  return strlen(name) <= static_cast<size_t>(DIRECTCLIENT_NAME_INPUT) && !strchr(name, '_');
}

i32 DirectClientFindEntry(const char* ip, i32 port) {
  for (i32 i = 0; i < g_list.count; i++)
    if (g_list.entries[i].port == static_cast<u32>(port) && strcmp(g_list.entries[i].ip, ip) == 0)
      return i;
  return -1;
}

// Duplicates are not looked for here; DirectClientFindEntry answers that. With 3 entries the new
// one goes to slot 3, 3 is returned and count becomes 4.
i32 DirectClientAddEntry(const char* ip, i32 port, const char* name) {
  if (g_list.count >= DIRECTCLIENT_MAX_ENTRIES) return -1;
  IpListEntry& e = g_list.entries[g_list.count];
  EngSafeStrcpy(e.ip, ip, DIRECTCLIENT_IP_SIZE);
  EngSafeStrcpy(e.name, name, DIRECTCLIENT_NAME_SIZE);
  e.port = static_cast<u32>(DirectClientCheckPort(port));
  return g_list.count++;
}

bool DirectClientDeleteEntry(i32 index) {
  if (index < 0 || index >= g_list.count) return false;
  // The ranges overlap, hence memmove. Deleting index 1 of 5 moves three entries down and keeps
  // their order; deleting the last moves nothing.
  memmove(&g_list.entries[index], &g_list.entries[index + 1],
          sizeof(IpListEntry) * static_cast<size_t>(g_list.count - index - 1));
  g_list.count--;
  return true;
}
