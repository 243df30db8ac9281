// A test that needs what the machine may lack (a video driver, GL, an X display and its test
// extension) skips without it, except in CI (CI=true), where the test command provides the
// display: there a test that cannot run fails instead of counting as passed.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace tess::test {
inline bool InCi() {
  const char* ci = getenv("CI");
  return ci && strcmp(ci, "true") == 0;
}
}  // namespace tess::test

// Used as GTEST_SKIP() is, with the reason streamed after it.
#define TESS_SKIP_WITHOUT_DISPLAY()                                                     \
  return ::testing::internal::AssertHelper(tess::test::InCi()                            \
                                               ? ::testing::TestPartResult::kFatalFailure \
                                               : ::testing::TestPartResult::kSkip,        \
                                           __FILE__, __LINE__, "cannot run here") =       \
             ::testing::Message()
