#include "Multiplayer/Lobby/MpInternetTest.h"

#include "Multiplayer/Transport/MpMain.h"
#include "Multiplayer/Lobby/MpSystem.h"
#include "Multiplayer/Transport/MpSystemMain.h"

namespace {
constexpr i32 kServerChannels = 1;
}  // namespace

void MpInternetTestRun(const char* address, u16 port) {
  MpMainSetup();
  if (MpMainInit()) {
    // Asking the web script for the public address is part of what the firewall should see.
    char internet[MPSYSTEM_ADDRESS_SIZE], local[MPSYSTEM_ADDRESS_SIZE], host[MPSYSTEM_HOST_NAME_SIZE],
        error[MPSYSTEM_ERROR_SIZE] = "";
    MpSystemGetIpAddresses(internet, local, host, error);
    // A port already in use is logged by the transport and passed over.
    MpSystemMainCreateServer(kServerChannels, port);
    MpSystemMainShutdown();
  }
  if (!address || !address[0]) return;
  MpMainSetup();
  if (MpMainInit()) {
    if (MpSystemMainCreateClient() && MpSystemMainClientStartSearchForHost(address, port, 1))
      MpSystemMainClientStopSearchForHost();
    MpSystemMainShutdown();
  }
}
