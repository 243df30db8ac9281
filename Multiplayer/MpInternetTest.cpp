#include "Multiplayer/MpInternetTest.h"

#include "Engine/Core/Debug.h"
#include "Multiplayer/MpMain.h"
#include "Multiplayer/MpSystemMain.h"

namespace {
constexpr i32 kServerChannels = 1;
}  // namespace

void MpInternetTestRun(const char* address, u16 port) {
  MpMainSetup();
  if (MpMainInit()) {
    // The lobby client's address look-up belongs here too; it is not built yet.
    DebugInfo("Internet test: the local and public address look-up is not built yet");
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
