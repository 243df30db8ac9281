// The main of every test program: the log goes to a file of the process's own, so that
// tests running side by side never share "ErrorLog.txt".
#include <gtest/gtest.h>

#include "Engine/Core/Debug.h"
#include "Tests/Support/TestSupport.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tess::test::TempDir logDir;
  std::string log = logDir.file("ErrorLog.txt");
  DebugSetLogFilename(log.c_str(), true);
  return RUN_ALL_TESTS();
}
