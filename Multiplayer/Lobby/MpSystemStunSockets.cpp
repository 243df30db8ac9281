// The STUN client's three socket operations, its name resolution and its random numbers. The
// diagnostics go to the standard streams, not to the program's log.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Multiplayer/Lobby/MpSystemStun.h"
#include "Platform/PlatEntropy.h"
#include "Platform/PlatSockets.h"
#include "Platform/PlatTime.h"

using plat::NetErrorKind;

namespace {
constexpr u32 kLoopback = 0x7F000001;
constexpr u32 kMaxNameText = 512;
constexpr u16 kLowestPort = 1024;
constexpr u16 kHighestPort = 65534;
// Lies above kHighestPort, so ReadPort can't produce it; it marks a server that was not resolved.
constexpr u16 kUnusablePort = 65535;

// Text that is empty or not wholly a number gives the default, so "3478x" counts as no port at
// all. A proper number outside the range, such as "80", is an error instead, and so is a default
// outside it.
bool ReadPort(const char* text, u16 defaultPort, u16* port) {
  char* end = nullptr;
  long value = strtol(text, &end, 10);
  if (!text[0] || *end || end == text) value = defaultPort;
  if (value < kLowestPort || value > kHighestPort) return false;
  *port = static_cast<u16>(value);
  return true;
}
}  // namespace

u32 MpSystemStunRandom32() {
  // The system's random bytes: the game's own generator is neither seeded nor advanced here.
  u32 value = 0;
  if (!plat::RandomBytes(&value, sizeof value)) {
    u64 ticks = 0;
    plat::PerfCounter(&ticks);
    // The counter changes mostly in its low bits; the multiplication, which may wrap, carries
    // those changes up into the high half that is kept.
    value = static_cast<u32>(ticks * 0x9E3779B97F4A7C15ull >> 32);
  }
  return value;
}

// Gives 16384 to 32767, so the next port up, which the NAT test opens too, is valid as well.
u32 MpSystemStunRandomPort() { return 0x4000 | (MpSystemStunRandom32() & 0x3FFF); }

bool MpSystemStunResolveHostAndPort(const char* text, u32* ip, u16* port, u16 defaultPort) {
  if (!text || !ip || !port) return false;
  char host[kMaxNameText + 1];
  // Works on a copy because the colon is overwritten to end the host name; text over 512
  // characters is cut.
  snprintf(host, sizeof host, "%s", text);
  char* colon = strchr(host, ':');
  *port = defaultPort;
  if (colon) {
    *colon = 0;
    if (!ReadPort(colon + 1, defaultPort, port)) return false;
  } else if (defaultPort < kLowestPort || defaultPort > kHighestPort) {
    return false;
  }
  // A leading digit decides for a dotted address, and such text never goes to name lookup.
  if (host[0] >= '0' && host[0] <= '9') return plat::ParseDottedV4(host, ip);
  if (plat::ResolveV4(host, ip)) return true;
  int code = plat::NetLastError();
  fprintf(stderr, "error was %d %s\n", code, plat::NetErrorText(code));
  return false;
}

bool MpSystemStunResolveServer(const char* name, MpSystemStunAddress* server) {
  if (!server) return false;
  server->addr = 0;
  // A missing port becomes MP_STUN_PORT; a null name fails here.
  bool ok = MpSystemStunResolveHostAndPort(name, &server->addr, &server->port, MP_STUN_PORT);
  if (!ok) server->port = kUnusablePort;
  return ok;
}

// The caller owns the returned socket and must close it. Port 0 lets the system choose one.
int MpSystemStunOpenUdpSocket(u16 port, u32 interfaceIp, bool verbose) {
  int s = plat::UdpCreate();
  if (s == plat::kInvalidSocket) {
    fprintf(stderr, "Could not create a UDP socket: %d\n", plat::NetLastError());
    return plat::kInvalidSocket;
  }
  u32 bindIp = 0;
  // Zero and loopback both leave bindIp at 0, which means all interfaces.
  if (interfaceIp != 0 && interfaceIp != kLoopback) {
    bindIp = interfaceIp;
    if (verbose) printf("Binding to interface 0x%x\n", interfaceIp);
  }
  if (!plat::UdpBind(s, port, bindIp)) {
    int code = plat::NetLastError();
    switch (plat::NetErrorKindOf(code)) {
      case NetErrorKind::kAddressInUse:
        fprintf(stderr, "Port %u for receiving UDP is in use\n", port);
        break;
      // An expected outcome when BehindNat tries to bind the mapped address, so it is reported
      // only when verbose.
      case NetErrorKind::kAddressNotAvailable:
        if (verbose) fprintf(stderr, "Cannot assign requested address\n");
        break;
      case NetErrorKind::kNone:
        fprintf(stderr, "Could not bind socket\n");
        break;
      default:
        fprintf(stderr, "Could not bind UDP receive port Error=%d %s\n", code,
                plat::NetErrorText(code));
    }
    // The error code was read before this call, which could replace it.
    plat::SocketClose(s);
    return plat::kInvalidSocket;
  }
  if (verbose) printf("Opened port %u with fd %d\n", port, s);
  return s;
}

// On entry length is the buffer's capacity, on success the size of the datagram; on failure it is
// unchanged.
bool MpSystemStunReceiveDatagram(int socket, u8* buffer, i32* length, u32* fromIp, u16* fromPort,
                                 bool verbose) {
  if (!buffer || !length || *length < 1) return false;
  int n = plat::UdpReceiveFrom(socket, buffer, *length, fromIp, fromPort);
  if (n < 0) {
    int code = plat::NetLastError();
    switch (plat::NetErrorKindOf(code)) {
      case NetErrorKind::kNotASocket:
        fprintf(stderr, "Error fd not a socket\n");
        break;
      case NetErrorKind::kConnectionReset:
        fprintf(stderr, "Error connection reset - host not reachable\n");
        break;
      default:
        fprintf(stderr, "Socket Error=%d\n", code);
    }
    return false;
  }
  // UDP allows empty datagrams, but none could hold a STUN header, so this counts as a failure.
  if (n == 0) {
    fprintf(stderr, "socket closed? zero len\n");
    return false;
  }
  // The last byte of the buffer is kept for the NUL, so a datagram that fills it is too large.
  if (n + 1 >= *length) {
    // With a buffer of 2048 bytes, 2046 is the largest size accepted: 2047 + 1 reaches the
    // capacity.
    fprintf(stderr, "Received a message that was too large\n");
    return false;
  }
  *length = n;
  buffer[n] = 0;
  if (verbose) printf("Received %d bytes\n", n);
  return true;
}

bool MpSystemStunSendDatagram(int socket, const u8* data, i32 length, u32 toIp, u16 toPort,
                              bool verbose) {
  int n = plat::UdpSendTo(socket, data, length, toIp, toPort);
  if (n < 0) {
    int code = plat::NetLastError();
    switch (plat::NetErrorKindOf(code)) {
      // Silent because an unreachable target is an ordinary result of the test, whose passes send
      // unanswered requests again.
      case NetErrorKind::kConnectionRefused:
      case NetErrorKind::kHostDown:
      case NetErrorKind::kHostUnreachable:
        break;
      case NetErrorKind::kFamilyNotSupported:
        fprintf(stderr, "err EAFNOSUPPORT in send\n");
        break;
      default:
        fprintf(stderr, "err %d %s in send\n", code, plat::NetErrorText(code));
    }
    return false;
  }
  if (n == 0) {
    fprintf(stderr, "no data sent in send\n");
    return false;
  }
  // A datagram sent in part is no usable request, so it counts as not sent.
  if (n != length) {
    if (verbose) fprintf(stderr, "only %d out of %d bytes sent\n", n, length);
    return false;
  }
  return true;
}
