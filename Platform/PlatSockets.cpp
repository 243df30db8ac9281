/*
 * Wraps the system's IPv4 datagram calls so that callers work in host byte order: Address converts
 * on the way out, ntohl and ntohs on the way back. Failures answer -1 or false, and where a code
 * is stored it goes into the shared g_lastError, which NetLastError returns and NetErrorKindOf or
 * NetErrorText turn into a case or a text. A socket made by UdpCreate belongs to the caller until
 * SocketClose.
 */
#include "Platform/PlatSockets.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {
namespace {
// Written only on failure: a later success leaves the old code standing, so read it right after a
// call has failed. One value serves all sockets.
int g_lastError = 0;
// Name look-up failures carry the resolver's own code above this base.
constexpr int kResolverBase = 1 << 20;

// Must run straight after the failing call, since another library call in between may overwrite
// errno.
int Failed() {
  g_lastError = errno;
  return -1;
}

sockaddr_in Address(uint32_t ip, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(ip);
  a.sin_port = htons(port);
  return a;
}
}  // namespace

int UdpCreate() {
  int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return s < 0 ? Failed() : s;
}

bool UdpBind(int socket, uint16_t port, uint32_t ip) {
  sockaddr_in a = Address(ip, port);
  if (bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return true;
  Failed();
  return false;
}

int UdpSendTo(int socket, const void* data, int length, uint32_t ip, uint16_t port) {
  if (length < 0) {
    g_lastError = EINVAL;
    return -1;
  }
  sockaddr_in a = Address(ip, port);
  // With port 0 the address built above goes unused and the datagram goes to the peer the socket
  // is connected to.
  ssize_t n = port == 0 ? send(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL)
                        : sendto(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                                 reinterpret_cast<sockaddr*>(&a), sizeof a);
  return n < 0 ? Failed() : static_cast<int>(n);
}

int UdpReceiveFrom(int socket, void* buffer, int size, uint32_t* ip, uint16_t* port) {
  if (size < 0) {
    g_lastError = EINVAL;
    return -1;
  }
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ssize_t n =
      recvfrom(socket, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&a), &len);
  if (n < 0) return Failed();
  // Both outputs are optional, and a failed receive leaves them untouched.
  if (ip) *ip = ntohl(a.sin_addr.s_addr);
  if (port) *port = ntohs(a.sin_port);
  return static_cast<int>(n);
}

long UdpWaitingSize(int socket) {
  char byte = 0;
  // With MSG_TRUNC the call answers the datagram's whole length, however little it copies.
  const ssize_t n = recv(socket, &byte, sizeof(byte), MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  // An empty datagram gives 0, which is distinct from the -1 for none. The last error is not
  // updated here.
  return n < 0 ? -1 : static_cast<long>(n);
}

void UdpDiscard(int socket) {
  char byte = 0;
  // One byte is enough: a datagram socket drops the part that did not fit, so a 1200-byte datagram
  // is gone after this read.
  recv(socket, &byte, sizeof(byte), MSG_DONTWAIT);
}

int WaitReadable(int socket1, int socket2, int timeoutMs, bool* readable1, bool* readable2) {
  pollfd p[2] = {{socket1, POLLIN, 0}, {socket2, POLLIN, 0}};
  int n = poll(p, 2, timeoutMs);
  if (n < 0) return Failed();
  // A pending socket error counts as readable, so the caller's next receive collects it. poll
  // skips negative descriptors, and their flag stays false.
  if (readable1) *readable1 = socket1 >= 0 && (p[0].revents & (POLLIN | POLLERR));
  if (readable2) *readable2 = socket2 >= 0 && (p[1].revents & (POLLIN | POLLERR));
  return n > 0 ? 1 : 0;
}

void SocketClose(int socket) {
  if (socket >= 0) close(socket);
}

int NetLastError() { return g_lastError; }

NetErrorKind NetErrorKindOf(int code) {
  switch (code) {
    case 0:
      return NetErrorKind::kNone;
    case EADDRINUSE:
      return NetErrorKind::kAddressInUse;
    case EADDRNOTAVAIL:
      return NetErrorKind::kAddressNotAvailable;
    case ENOTSOCK:
    case EBADF:
      return NetErrorKind::kNotASocket;
    case ECONNRESET:
      return NetErrorKind::kConnectionReset;
    case ECONNREFUSED:
      return NetErrorKind::kConnectionRefused;
    case EHOSTDOWN:
      return NetErrorKind::kHostDown;
    case EHOSTUNREACH:
    case ENETUNREACH:
      return NetErrorKind::kHostUnreachable;
    case EAFNOSUPPORT:
      return NetErrorKind::kFamilyNotSupported;
    default:
      return NetErrorKind::kOther;
  }
}

const char* NetErrorText(int code) {
  // Undoes the packing in ResolveV4: a resolver result of -2 is stored as 1048576 + 2 = 1048578,
  // and the subtraction gives -2 back.
  return code > kResolverBase ? gai_strerror(kResolverBase - code) : strerror(code);
}

bool ParseDottedV4(const char* text, uint32_t* ip) {
  in_addr a{};
  if (!text || inet_pton(AF_INET, text, &a) != 1) return false;
  *ip = ntohl(a.s_addr);
  return true;
}

bool ResolveV4(const char* host, uint32_t* ip) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host, nullptr, &hints, &found);
  if (rc != 0 || !found) {
    // EAI_SYSTEM means the real cause is in errno, so that is kept as an ordinary system code
    // below the base.
    g_lastError = rc == EAI_SYSTEM ? errno : kResolverBase - rc;
    return false;
  }
  *ip = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

bool HostName(char* name, int size) {
  if (!name || size < 1) return false;
  char buffer[256] = "";
  // A name that fills the buffer may come back without a terminator, so the last byte is held back
  // and set to zero below.
  if (gethostname(buffer, sizeof buffer - 1) != 0) {
    g_lastError = errno;
    return false;
  }
  buffer[sizeof buffer - 1] = 0;
  snprintf(name, static_cast<size_t>(size), "%s", buffer);
  return true;
}

bool FirstInterfaceV4(uint32_t* ip) {
  ifaddrs* list = nullptr;
  if (!ip || getifaddrs(&list) != 0) {
    g_lastError = errno;
    return false;
  }
  bool found = false;
  for (const ifaddrs* a = list; a && !found; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    *ip = ntohl(reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
    found = true;
  }
  freeifaddrs(list);
  return found;
}

}  // namespace plat
