// UDP helpers of the STUN and lobby tests and the Debian stun-server package's stund, run on
// the loopback network at its two addresses 127.0.0.1 and 127.0.0.2.
#pragma once
#include <sys/types.h>

#include <string>

#include "Engine/Core/EngTypes.h"

namespace tess::test {

// A UDP socket bound to ip (host order, 0 every interface) and port, or -1.
int UdpSocket(u32 ip, u16 port);
u16 PortOf(int socket);
// A port whose port + 1 is free as well, for the STUN test's two sockets.
u16 FreePortPair();

class StunServer {
 public:
  StunServer() = default;
  ~StunServer();
  StunServer(const StunServer&) = delete;
  StunServer& operator=(const StunServer&) = delete;
  // stund at port and port + 1; false when it did not come up.
  bool Start(u16 port);
  std::string name() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  bool Answers();
  pid_t pid_ = -1;
  u16 port_ = 0;
};

}  // namespace tess::test
