// A temporary per-user folder with the profile cipher ready, for the profile tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/TestSupport.h"

namespace tess::test {

class UsersFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The path of a player's file in the Users folder.
  std::string UserFile(const std::string& name) const;

  TempDir home_;
  std::string savedXdg_;
  bool hadXdg_ = false;
  static std::vector<std::string> lastPlayers_;
  static int mainScreens_;
};

}  // namespace tess::test
