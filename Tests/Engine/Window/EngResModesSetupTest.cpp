#include <gtest/gtest.h>

#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngResModes.h"
#include "Tests/Support/TestSupport.h"

namespace tess::test {
namespace {

// Exits 0 when asking before the list exists logs and changes nothing.
void AskBeforeListing() {
  LogCapture log;
  g_EngGraphicsType = 0;
  bool listed = EngResModesGetModesAvailable();
  i32 w = 1000, h = 700, bits = 32;
  bool found = EngResModesGetClosestFullScreenModeToMode(&w, &h, &bits, nullptr);
  bool unchanged = w == 1000 && h == 700 && bits == 32;
  bool logged = log.Contains("Device type not set") &&
                log.Contains("( EngResModesGetClosestFullScreenModeToMode )    Modes not setup");
  exit(!listed && !found && unchanged && logged ? 0 : 1);
}

TEST(EngResModesBeforeListing, AskingTooEarlyLogsAndChangesNothing) {
  // A fresh process: the other tests of this program have listed modes already.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AskBeforeListing(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tess::test
