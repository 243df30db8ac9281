#include "Multiplayer/Transport/MpAddressText.h"

#include <cstdio>
#include <cstring>

const char* MpAddressText(const ENetAddress& address, char (&out)[MP_ADDRESS_TEXT_SIZE]) {
  // ENet keeps the host in network order: its bytes in memory are the address's, first first.
  u8 b[4];
  memcpy(b, &address.host, sizeof b);
  snprintf(out, sizeof out, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3],
           static_cast<unsigned>(address.port));
  return out;
}
