// The first-run internet test: the player is told, the version-check script is read once and
// the game transport is run as a server and as a client, so that a firewall asks now.
#include <cstdio>
#include <cstdlib>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Multiplayer/Lobby/MpInternetTest.h"
#include "Platform/PlatSettings.h"
#include "Screens/Startup/ResolutionDialog.h"
#include "Services/Resolution.h"
#include "Services/Updater.h"

namespace {
constexpr char kTitle[] = "Internet Test";

u16 TestPort() {
  char text[16];
  if (!plat::SettingGet("INTERNET_TEST_PORT", text, sizeof text)) return RESOLUTION_INTERNET_TEST_PORT;
  char* end = nullptr;
  const long port = strtol(text, &end, 10);
  if (end == text || *end || port < 1 || port > 65535) return RESOLUTION_INTERNET_TEST_PORT;
  return static_cast<u16>(port);
}
}  // namespace

void ResolutionInternetTest() {
  EngMiscMessageBox(0, kTitle, "Preforming an internet test in order to enable network games.");
  EngMiscMessageBox(0, kTitle,
                    "If your firewall system pops up a message, be sure to choose   ALLOW  ");
  // Asked to end under its boxes, the program does not wait for the test's network steps; the
  // test is still due at the next start.
  if (EngMiscEndRequested()) return;
  char result[64];
  UpdaterInternetTest(result, sizeof result);
  DebugInfo("Internet test: %s", result);
  char address[256];
  if (!plat::SettingGet("INTERNET_TEST_ADDRESS", address, sizeof address)) address[0] = 0;
  MpInternetTestRun(address, TestPort());
  EngMiscMessageBox(0, kTitle, "Internet Test Completed");
  ResolutionSettings& s = *ResolutionGet();
  s.internetTest[ResolutionGetParams()->updaterProgramType == 0 ? 0 : 1] = RESOLUTION_TEST_DONE;
}
