/*
 * Redirects the per-user data folder to a temporary directory for each test and restores the
 * environment afterwards. SetUp sets the variable, starts the cipher, makes the folder and
 * installs the box responder and user hooks, whose captureless lambdas record into static members.
 */
#include "Tests/Support/UsersFixture.h"

#include <cstdlib>

#include "Engine/Core/EngEncryption.h"
#include "Platform/PlatMsgBox.h"
#include "Platform/PlatSettings.h"
#include "Services/PrefFolder.h"
#include "Services/Users.h"

namespace tess::test {

std::vector<std::string> UsersFolder::lastPlayers_;
int UsersFolder::mainScreens_ = 0;

void UsersFolder::SetUp() {
  const char* xdg = getenv("XDG_DATA_HOME");
  // Unset and empty are told apart, so TearDown removes a variable that was not there instead of
  // leaving it empty.
  hadXdg_ = xdg != nullptr;
  if (xdg) savedXdg_ = xdg;
  setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
  char password[64];
  ASSERT_TRUE(plat::SettingGet("PROFILE_PASSWORD", password, sizeof password));
  ASSERT_TRUE(EngEncryptionInit(password));
  PrefFolderSetup("Tessaron", 0, nullptr);
  // The boxes of files that cannot be made or saved are answered here: on a display they
  // would otherwise wait for a click.
  plat::test::SetMsgBoxResponder([](const plat::test::MsgBoxCall&) { return int{plat::IDOK}; });
  PrefFolderGetSubFolder("Users");
  // Static members outlive the fixture object, so the previous test's records must be dropped.
  lastPlayers_.clear();
  mainScreens_ = 0;
  UsersHooks hooks{[](const char* name) { lastPlayers_.push_back(name); }, [] { ++mainScreens_; }};
  UsersSetHooks(&hooks);
}

void UsersFolder::TearDown() {
  plat::test::SetMsgBoxResponder(nullptr);
  UsersSetHooks(nullptr);
  if (hadXdg_)
    setenv("XDG_DATA_HOME", savedXdg_.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

std::string UsersFolder::UserFile(const std::string& name) const {
  return home_.path() + "/Quorvane/Tessaron/Users/" + name + ".usr";
}

}  // namespace tess::test
