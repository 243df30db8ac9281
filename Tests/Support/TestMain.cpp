// The main of every test program: the log goes to a file of the process's own, so that
// tests running side by side never share "ErrorLog.txt".
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "Engine/Core/Debug.h"
#include "Tests/Support/LoopbackHttpServer.h"
#include "Tests/Support/TestSupport.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tess::test::TempDir logDir;
  std::string log = logDir.file("ErrorLog.txt");
  DebugSetLogFilename(log.c_str(), true);
  // What the program reaches on the internet stays on the loopback network in tests: the
  // maker's web servers are a port where nothing listens, the first-run internet test searches
  // for no host and binds a port of the process's own.
  const std::string web =
      "http://127.0.0.1:" + std::to_string(tess::test::LoopbackHttpServer::ClosedPort());
  setenv("TESSARON_WEB_SERVER", web.c_str(), 0);
  setenv("TESSARON_WEB_SCRIPTS_SERVER", web.c_str(), 0);
  setenv("TESSARON_INTERNET_TEST_ADDRESS", "", 0);
  setenv("TESSARON_INTERNET_TEST_PORT", std::to_string(20000 + getpid() % 20000).c_str(), 0);
  return RUN_ALL_TESTS();
}
