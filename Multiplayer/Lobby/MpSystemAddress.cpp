/*
 * Works out which addresses this player can be reached at, and holds small helpers for name
 * clean-up and byte order. MpSystemGetIpAddresses joins two sources, the web script's answer from
 * ReadPublicAddress and the machine's own address from LocalV4, and sorts them by whether they lie
 * in a private range. The STUN lookup is separate and leaves its result in g_mps for later use.
 * The other functions write to the caller's buffers or to a static one. The web read can block the
 * caller, so its time-out is short.
 */
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngInternet.h"
#include "Multiplayer/Lobby/MpSystemInternal.h"
#include "Multiplayer/Lobby/MpSystemStun.h"
#include "Platform/PlatSettings.h"
#include "Platform/PlatSockets.h"

namespace {
constexpr char kRemoved[] = "\"'(){}[]\\/<>,:;!@#$%^&*~`|";
static_assert(sizeof kRemoved - 1 == 26, "the characters a lobby name must not hold");
constexpr size_t kMostNameLength = 127;
constexpr i32 kWebTimeoutSeconds = 5;

// Takes the address in host byte order, highest byte first, so 0x0A000001 would print 10 as its
// first group. The buffer must hold MPSYSTEM_ADDRESS_SIZE bytes.
void Dotted(u32 ip, char* out) {
  snprintf(out, MPSYSTEM_ADDRESS_SIZE, "%u.%u.%u.%u", (ip >> 24) & 255, (ip >> 16) & 255,
           (ip >> 8) & 255, ip & 255);
}

// The injected address (the LOCAL_ADDRESS setting), else the first interface's.
bool LocalV4(u32* ip) {
  char text[MPSYSTEM_ADDRESS_SIZE] = "";
  // A setting that is present but does not parse makes the lookup fail; it does not fall through
  // to the interface.
  if (plat::SettingGet("LOCAL_ADDRESS", text, sizeof text) && text[0])
    return plat::ParseDottedV4(text, ip);
  return plat::FirstInterfaceV4(ip);
}

// The public address script's answer: a dotted IPv4 address of 7 to 15 characters, with one
// trailing newline allowed.
bool ReadPublicAddress(char* out) {
  char url[512], answer[64] = "";
  char base[256] = "";
  plat::SettingGet("WEB_SCRIPTS_SERVER", base, sizeof base);
  snprintf(url, sizeof url, "%s/cgi-bin/common/GetIPAddress.cgi", base);
  u32 length = 0;
  if (!EngInternetConnectAndReadURL(url, answer, 63, &length, nullptr, nullptr, kWebTimeoutSeconds))
    return false;
  // The terminator goes in by the reported length, capped at 63 so that it stays inside the 64
  // bytes.
  answer[length < 63 ? length : 63] = 0;
  size_t n = strlen(answer);
  if (n > 0 && answer[n - 1] == '\n') answer[--n] = 0;
  u32 ip = 0;
  // Four single digits with three dots make 7 characters and four groups of three make 15. The
  // parse then rejects other text of a fitting length, such as an error page.
  if (n < 7 || n > 15 || !plat::ParseDottedV4(answer, &ip)) return false;
  memcpy(out, answer, n + 1);
  return true;
}
}  // namespace

const char* MpSytemFormatName(const char* name) {
  // One buffer serves all callers, so the next call overwrites an earlier result; copy it if it
  // must last.
  static char formatted[kMostNameLength + 1];
  if (!name) return "";
  if (strlen(name) > kMostNameLength) {
    DebugError("MpSytemFormatName", "Invalid name");
    return name;
  }
  size_t n = 0;
  // The loop ends at the name's terminator, so strchr is never asked for 0, which it would find at
  // the end of kRemoved. "Al<ex>" becomes "Alex", and a name made only of removed characters
  // becomes empty.
  for (const char* c = name; *c; ++c)
    if (!strchr(kRemoved, *c)) formatted[n++] = *c;
  formatted[n] = 0;
  return formatted;
}

bool MpSystemGetIpGetIpAddressUsingWinsock(char* ip, char* hostName, char* errorText) {
  const char* where = "MpSystemGetIpGetIpAddressUsingWinsock";
  if (ip) ip[0] = 0;
  char host[MPSYSTEM_HOST_NAME_SIZE] = "";
  if (!plat::HostName(host, sizeof host)) {
    DebugError(where, "gethostname() failed");
    MpSystemSetError(errorText, "gethostname() failed");
    return false;
  }
  if (hostName) snprintf(hostName, MPSYSTEM_HOST_NAME_SIZE, "%s", host);
  u32 address = 0;
  if (!LocalV4(&address)) {
    DebugError(where, "no ip address returned");
    MpSystemSetError(errorText, "no ip address returned");
    return false;
  }
  if (ip) Dotted(address, ip);
  return true;
}

bool MpSystemGetLocalIpAddress(char* ip) {
  if (MpSystemGetIpGetIpAddressUsingWinsock(ip, nullptr, nullptr)) return true;
  if (ip) ip[0] = 0;
  return false;
}

// The dot at the end of each prefix matters: "10." does not match an address that starts with 100.
// The loop covers second groups 16 to 31, both included.
bool MpSystemIsPrivateIpAddress(const char* ip) {
  if (!ip || !ip[0]) return false;
  if (!strncmp(ip, "10.", 3) || !strncmp(ip, "192.168.", 8)) return true;
  for (int second = 16; second <= 31; ++second) {
    char prefix[16];
    snprintf(prefix, sizeof prefix, "172.%02d.", second);
    if (!strncmp(ip, prefix, strlen(prefix))) return true;
  }
  return false;
}

bool MpSystemGetIpAddresses(char* internetIp, char* localIp, char* hostName, char* errorText) {
  if (!internetIp && !localIp && !hostName) return false;
  if (internetIp) internetIp[0] = 0;
  if (localIp) localIp[0] = 0;
  if (hostName) hostName[0] = 0;
  char pub[MPSYSTEM_ADDRESS_SIZE] = "", local[MPSYSTEM_ADDRESS_SIZE] = "";
  if (!ReadPublicAddress(pub)) pub[0] = 0;
  // A failure here is not final while the public address is known, so errorText may be filled
  // although the call answers true.
  if (!MpSystemGetIpGetIpAddressUsingWinsock(local, hostName, errorText)) local[0] = 0;
  // A loopback address is of no use to another machine, so it counts as not found.
  if (!strcmp(pub, "127.0.0.1")) pub[0] = 0;
  if (!strcmp(local, "127.0.0.1")) local[0] = 0;
  if (!pub[0] && !local[0]) return false;
  const char* internet = "";
  const char* inside = "";
  bool pubPrivate = MpSystemIsPrivateIpAddress(pub),
       localPrivate = MpSystemIsPrivateIpAddress(local);
  // With one address known, its range alone picks the output and the other output stays empty.
  // With two of the same kind the web script's answer wins and the local one is dropped.
  if (!pub[0]) {
    (localPrivate ? inside : internet) = local;
  } else if (!local[0]) {
    (pubPrivate ? inside : internet) = pub;
  } else if (pubPrivate == localPrivate) {
    (pubPrivate ? inside : internet) = pub;
  } else {
    // One address of each kind: the private one goes to the local output, whichever source it came
    // from.
    internet = pubPrivate ? local : pub;
    inside = pubPrivate ? pub : local;
  }
  if (internetIp) snprintf(internetIp, MPSYSTEM_ADDRESS_SIZE, "%s", internet);
  if (localIp) snprintf(localIp, MPSYSTEM_ADDRESS_SIZE, "%s", inside);
  return true;
}

void MpSystemGetStunAddress(u16 port) {
  // An address once found is kept, so later calls return at once, even for another port.
  if (g_mps.haveStunAddress) return;
  char ip[MPSYSTEM_ADDRESS_SIZE] = "";
  u16 mapped = 0;
  if (MpSystemGetNetAddressFromStunServer(port, ip, &mapped)) {
    snprintf(g_mps.stunAddress, sizeof g_mps.stunAddress, "%s", ip);
    g_mps.stunPort = mapped;
    g_mps.haveStunAddress = true;
    DebugInfo("MPSYSTEM> Got STUN address:  %s:%u", g_mps.stunAddress, g_mps.stunPort);
  } else {
    DebugInfo("MPSYSTEM> Could not get STUN address.");
  }
}

void MpSystemConvertU16(u16* value, bool toNetwork) {
  if (value) *value = toNetwork ? htons(*value) : ntohs(*value);
}

void MpSystemConvertU32(u32* value, bool toNetwork) {
  if (value) *value = toNetwork ? htonl(*value) : ntohl(*value);
}
