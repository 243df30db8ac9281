// Plain UDP sockets for the STUN test, in the shape of the system's socket library: addresses
// and ports in host byte order, one datagram per call, the last error as a code with a kind.
#pragma once
#include <cstdint>

namespace plat {

constexpr int kInvalidSocket = -1;

// The error cases the callers tell apart; everything else is kNetOther.
enum class NetErrorKind {
  kNone,
  kAddressInUse,
  kAddressNotAvailable,
  kNotASocket,
  kConnectionReset,
  kConnectionRefused,
  kHostDown,
  kHostUnreachable,
  kFamilyNotSupported,
  kOther,
};

int UdpCreate();
// ip 0 binds every interface.
bool UdpBind(int socket, uint16_t port, uint32_t ip);
// port 0 sends on a connected socket. The count sent, or -1.
int UdpSendTo(int socket, const void* data, int length, uint32_t ip, uint16_t port);
// The datagram's length (at most size; a longer one is cut), or -1.
int UdpReceiveFrom(int socket, void* buffer, int size, uint32_t* ip, uint16_t* port);
// The whole length of the next datagram waiting on the socket, without reading it (never
// waits), or -1 when none waits: for a caller that leaves the reading to a network library that
// stops at datagrams it cannot take (empty ones, ones longer than its buffer).
long UdpWaitingSize(int socket);
// Reads the next datagram waiting on the socket and throws it away (never waits).
void UdpDiscard(int socket);
// Waits until either socket has a datagram or the time passes: 1 with the readable ones
// marked, 0 when the time passed, -1 on failure. A socket of kInvalidSocket is not watched.
int WaitReadable(int socket1, int socket2, int timeoutMs, bool* readable1, bool* readable2);
void SocketClose(int socket);

int NetLastError();
NetErrorKind NetErrorKindOf(int code);
const char* NetErrorText(int code);

// A dotted IPv4 address ("10.0.0.1") into host order; false when the text is not one.
bool ParseDottedV4(const char* text, uint32_t* ip);
// The first IPv4 address of a host name.
bool ResolveV4(const char* host, uint32_t* ip);
// The computer's host name, cut to size - 1 characters.
bool HostName(char* name, int size);
// The first IPv4 address of an interface that is up and not the loopback (a host name's own
// look-up answers 127.0.1.1 on many systems).
bool FirstInterfaceV4(uint32_t* ip);

}  // namespace plat
