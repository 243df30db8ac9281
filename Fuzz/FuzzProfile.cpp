// A player's profile file. Byte 0 picks the form of the rest: bit 0 clear, the file as it lies
// on disk; set, the plain record, which is enciphered as the game writes it so that the
// record's own checks are reached. Bit 1 loads with checkOnly.
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/Core/EngEncryption.h"
#include "Fuzz/FuzzTarget.h"
#include "Platform/PlatSettings.h"
#include "Services/PrefFolder.h"
#include "Services/Users.h"

namespace {

constexpr const char* kName = "Fuzz";

void SetUp() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("XDG_DATA_HOME", FuzzTempFolder(), 1);
  char password[64];
  FUZZ_REQUIRE(plat::SettingGet("PROFILE_PASSWORD", password, sizeof password), "the password");
  FUZZ_REQUIRE(EngEncryptionInit(password), "the cipher");
  PrefFolderSetup("Tessaron", 0, nullptr);
  PrefFolderGetSubFolder("Users");
}

}  // namespace

TESS_FUZZ_TARGET(profile) {
  SetUp();
  FuzzLogRestart();
  if (size == 0) return 0;
  const u8 mode = data[0];
  const u8* body = data + 1;
  u32 length = static_cast<u32>(size - 1);
  u8* sealed = nullptr;
  if ((mode & 1) && length > 0) {
    sealed = EngEncryptionEncrypt(body, length);
    body = sealed;
    length += 16;
  }
  FUZZ_REQUIRE(UserMakeFilename(kName), "the file name");
  const std::string path = UserGetFilename();
  FuzzWriteFile(path.c_str(), body, body ? length : 0);
  free(sealed);
  u8 atOnce = 0;
  const bool checkOnly = (mode & 2) != 0;
  if (!UserLoad(kName, checkOnly ? 1 : 0, &atOnce)) {
    FUZZ_REQUIRE(!UserGetCheckedProfile(), "a refused file left a checked record");
    return 0;
  }
  const UserProfileRecord* checked = UserGetCheckedProfile();
  FUZZ_REQUIRE(checked && UserProfileIsValid(checked), "an accepted profile is not valid");
  if (checkOnly) return 0;
  // The loaded profile saves under its own name and loads back the same (the continue-at-once
  // byte serves the one start that read it: the game writes 0).
  UserProfileRecord loaded = *UserGetProfile();
  loaded.continueAtOnce = 0;
  UserSave();
  FUZZ_REQUIRE(UserLoad(loaded.name, 1, nullptr), "a saved profile does not load back");
  FUZZ_REQUIRE(memcmp(UserGetCheckedProfile(), &loaded, sizeof loaded) == 0,
               "a saved profile loads back different");
  UserDelete(loaded.name);
  return 0;
}
