// The manual connection's list of addresses: the player's saved hosts (address, port and an
// optional name), the address and port last typed, and the text file that keeps them beside
// the per-user folder ("<per-user folder>_<player>_IPs.txt").
//
// File lines: the current address, the current port, then one "_<ip>_ _<name>_ <port>" per
// entry. A line is at most 95 characters; a longer one is skipped whole.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 DIRECTCLIENT_MAX_ENTRIES = 128;
constexpr i32 DIRECTCLIENT_IP_SIZE = 64;
constexpr i32 DIRECTCLIENT_NAME_SIZE = 16;
// The name popup takes at most this many characters.
constexpr i32 DIRECTCLIENT_NAME_INPUT = 14;
constexpr i32 DIRECTCLIENT_LINE_MAX = 95;
// A port is kept in this range wherever it is typed or read back: the game also binds the
// port above it (the STUN test's second socket).
constexpr i32 DIRECTCLIENT_PORT_MIN = 1024;
constexpr i32 DIRECTCLIENT_PORT_MAX = 65534;

struct IpListEntry {
  char ip[DIRECTCLIENT_IP_SIZE];
  u32 port;
  char name[DIRECTCLIENT_NAME_SIZE];
};

struct DirectClientIpList {
  IpListEntry entries[DIRECTCLIENT_MAX_ENTRIES];
  i32 count;
  char currentIp[DIRECTCLIENT_IP_SIZE];
  i32 currentPort;
};

// The one list of the program.
DirectClientIpList* DirectClientGetIpList();
// Empties the entries and the current address; the port becomes 0.
void DirectClientClearIpList();

// The list file of the given player. False (and a log line) when the name is not a valid,
// non-empty player name or the path does not fit.
bool DirectClientGetIpListFilename(const char* playerName, char* out, i32 outSize);
// Reads the file into the list (a missing file leaves it empty and is no failure); the current
// port stays as it was unless the file names one. Lines that cannot be read are logged as
// "Error in file at line <...>" and skipped.
bool DirectClientLoadIpList(const char* path);
// Writes the list, its current port kept in range; failure: "Could not write to file <path>".
// The old file stays whole.
bool DirectClientSaveIpList(const char* path);

// "[ ip : port ]", or "name   [ ip : port ]" for a named entry; "XXX" outside the list. The
// text lives in a static buffer until the next call.
const char* DirectClientIpListRowText(i32 index);

// A port below the range becomes its lowest value, one above it its highest.
i32 DirectClientCheckPort(i32 port);

// Commas become points (the text is changed in place); then valid means at least 7
// characters, only digits and points, exactly three points after the first character, and
// four decimal numbers 0..255.
bool DirectClientIsIpValid(char* ip);
// Pasted text: only digits and points are kept, at most size - 1 of them.
void DirectClientFilterPastedIp(const char* text, char* out, i32 outSize);
// A name the list can store and read back: no '_', at most DIRECTCLIENT_NAME_INPUT characters.
bool DirectClientIsEntryNameValid(const char* name);

// The index of the entry with this address and port, or -1.
i32 DirectClientFindEntry(const char* ip, i32 port);
// Appends an entry (name may be empty). -1 when the list is full, else its index.
i32 DirectClientAddEntry(const char* ip, i32 port, const char* name);
// Removes the entry at index; false outside the list.
bool DirectClientDeleteEntry(i32 index);
