// A look at the next datagram waiting on a UDP socket without reading it, for a caller that
// leaves the reading to a network library that stops at datagrams it cannot take (empty ones,
// ones longer than its buffer).
#pragma once

namespace plat {

// The size in bytes of the next datagram waiting on the socket, or -1 when none waits.
long DatagramWaitingSize(int socket);
// Reads the next datagram waiting on the socket and throws it away.
void DatagramDiscard(int socket);

}  // namespace plat
