#include "Platform/PlatDatagram.h"

#include <sys/socket.h>

namespace plat {

long DatagramWaitingSize(int socket) {
  char byte = 0;
  // With MSG_TRUNC the call answers the datagram's whole length, however little it copies.
  const ssize_t size = recv(socket, &byte, sizeof(byte), MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  return size < 0 ? -1 : static_cast<long>(size);
}

void DatagramDiscard(int socket) {
  char byte = 0;
  recv(socket, &byte, sizeof(byte), MSG_DONTWAIT);
}

}  // namespace plat
