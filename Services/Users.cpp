#include "Services/Users.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngEncryption.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngRandom.h"
#include "Platform/PlatFileReplace.h"
#include "Platform/PlatFs.h"
#include "Services/PrefFolder.h"

namespace {
constexpr i32 kPathSize = 1024;
constexpr char kUsersFolder[] = "Users";
constexpr char kExtension[] = ".usr";

UsersSetupBlock g_block{};
UsersItemFilenameCB g_itemFilename = nullptr;
UsersHooks g_hooks{};

u8 g_loaded = 0;
char g_path[kPathSize] = "Unset.usr";
UserProfileRecord g_checked{};
bool g_checkedValid = false;
UserLoadProblem g_problem = USER_LOAD_OK;
// A failed save is told once while it lasts (the profile is saved at every player change and
// at the device's tear-down); another current profile's failure is told afresh.
bool g_saveFailureTold = false;

// The name part of a player's file must be one plain entry of the Users folder.
bool IsPlainEntry(const char* name, size_t len) {
  return len > 0 && memchr(name, plat::kSep, len) == nullptr;
}

// The accepted record of the file at g_path, or false with the file left as it is and the
// reason in g_problem.
bool ReadCheckedRecord(UserProfileRecord* record) {
  g_problem = USER_LOAD_MISSING;
  if (!plat::IsRegularFile(g_path)) return false;
  g_problem = USER_LOAD_UNREADABLE;
  EngFile file;
  if (!file.OpenForReadingIfExists(g_path, false)) return false;
  g_problem = USER_LOAD_DAMAGED;
  u8 bytes[USER_PROFILE_SIZE];
  if (!EngEncryptionIsOpenFileSizeOk(&file, USER_PROFILE_SIZE) ||
      !EngEncryptionReadFromOpenFileAndDecrypt(&file, bytes, USER_PROFILE_SIZE))
    return false;
  UserProfileFromBytes(bytes, record);
  if (!UserProfileIsValid(record)) return false;
  g_problem = USER_LOAD_OK;
  return true;
}

// A file where the profile is saved that holds no profile of this player's is kept aside
// under a name of its own, so that saving never destroys what may still be recovered.
void MoveDamagedFileAside() {
  UserProfileRecord record;
  if (!plat::IsRegularFile(g_path) ||
      (ReadCheckedRecord(&record) && strncmp(record.name, UserProfile.name, USER_NAME_SIZE) == 0))
    return;
  char aside[kPathSize + 16];
  snprintf(aside, sizeof aside, "%s.damaged", g_path);
  for (i32 n = 2; plat::IsRegularFile(aside) && n < 100; ++n)
    snprintf(aside, sizeof aside, "%s.damaged%d", g_path, n);
  if (rename(g_path, aside) == 0)
    DebugInfo("UserSave: the damaged profile <%s> is kept as <%s>", g_path, aside);
  else
    DebugError("UserSave", "Could not keep the damaged profile <%s> aside", g_path);
}

void TellSaveFailure(const char* title) {
  DebugError("UserSave", "%s", title);
  if (g_saveFailureTold) return;
  g_saveFailureTold = true;
  static constexpr char kFormat[] =
      "Could not save the player's profile to  %s  . \n\n The changes since it was last saved "
      "are kept only while the program runs. Ensure the disk is not full and has writing "
      "permission.";
  char text[kPathSize + sizeof kFormat];
  snprintf(text, sizeof text, kFormat, g_path);
  EngMiscNoticeBox(1, title, text);
}

// Replaces the profile's file through a uniquely named, flushed temporary file, so neither a
// failed save, a crash nor a second copy of the program saving at the same moment leaves the
// file empty or partial.
void WriteProfileFile() {
  // The continue-at-once byte serves the one start that reads it; this program writes 0.
  UserProfileRecord record = UserProfile;
  record.continueAtOnce = 0;
  u8 bytes[USER_PROFILE_SIZE];
  UserProfileToBytes(&record, bytes);
  u8* sealed = EngEncryptionEncrypt(bytes, USER_PROFILE_SIZE);
  if (!sealed) {
    TellSaveFailure("Problem Writing to User File");
    return;
  }
  MoveDamagedFileAside();
  plat::ReplaceResult result =
      plat::ReplaceFileDurably(g_path, sealed, USER_PROFILE_SIZE + ENG_ENCRYPTION_COUNTER_SIZE);
  free(sealed);
  if (result == plat::ReplaceResult::kCreateFailed)
    TellSaveFailure("Problem Creating User File");
  else if (result == plat::ReplaceResult::kWriteFailed)
    TellSaveFailure("Problem Writing to User File");
  else
    g_saveFailureTold = false;
}
}  // namespace

bool UsersSetup(const UsersSetupBlock* block, UsersItemFilenameCB itemFilename) {
  if (block) g_block = *block;
  g_itemFilename = itemFilename;
  return true;
}

void UsersSetHooks(const UsersHooks* hooks) { g_hooks = hooks ? *hooks : UsersHooks{}; }

bool UsersIsSetup() { return g_itemFilename != nullptr; }

const UsersSetupBlock* UsersGetSetupBlock() { return &g_block; }

const char* UsersGetItemFilename(i32 item) {
  return g_itemFilename ? g_itemFilename(item) : nullptr;
}

bool UserIsProfileLoaded() { return g_loaded != 0; }

const char* UserGetFilename() { return g_path; }

const UserProfileRecord* UserGetCheckedProfile() { return g_checkedValid ? &g_checked : nullptr; }

UserLoadProblem UserGetLoadProblem() { return g_problem; }

void UserDescribeLoadProblem(const char* name, UserLoadProblem problem, char* out, i32 size) {
  if (!out || size < 1) return;
  const char* reason = problem == USER_LOAD_UNREADABLE ? "its file cannot be read"
                       : problem == USER_LOAD_MISSING  ? "its file is missing"
                                                       : "its file is damaged";
  snprintf(out, static_cast<size_t>(size),
           "The profile of %.*s could not be loaded: %s. The file is kept as it is.",
           USER_NAME_SIZE, name ? name : "", reason);
}

bool UserMakeFilename(const char* name) {
  // The name may come from the start-up settings file or a deciphered record, so the check
  // is made here, on the path, and not only where a player types a name.
  const char* n = name ? name : UserProfile.name;
  size_t max = name ? kPathSize : USER_NAME_SIZE;
  size_t len = strnlen(n, max);
  const char* folder = PrefFolderGetSubFolder(kUsersFolder);
  int made = -1;
  if (len < max && IsPlainEntry(n, len))
    made = snprintf(g_path, sizeof g_path, "%s%c%.*s%s", folder, plat::kSep, static_cast<int>(len),
                    n, kExtension);
  if (made < 0 || made >= kPathSize) {
    g_path[0] = 0;
    return false;
  }
  return true;
}

bool UserLoad(const char* name, u8 checkOnly, u8* continueAtOnce) {
  g_loaded = 0;
  g_checkedValid = false;
  // A copy: the name may be the current profile's, which a successful load replaces.
  // An unterminated current name stays empty, which UserMakeFilename refuses.
  char fileName[kPathSize] = "";
  if (name)
    snprintf(fileName, sizeof fileName, "%s", name);
  else if (memchr(UserProfile.name, 0, sizeof UserProfile.name))
    snprintf(fileName, sizeof fileName, "%s", UserProfile.name);
  UserProfileRecord record;
  g_problem = USER_LOAD_MISSING;
  if (!UserMakeFilename(fileName) || !ReadCheckedRecord(&record)) {
    if (!checkOnly)
      DebugError("UserLoad", "Could not load user file <%s>", g_path[0] ? g_path : fileName);
    return false;
  }
  // Saving a record under another player's file name would overwrite that player's file.
  if (strncmp(record.name, fileName, USER_NAME_SIZE) != 0) {
    g_problem = USER_LOAD_DAMAGED;
    if (!checkOnly)
      DebugError("UserLoad", "User file <%s> holds another player <%.*s>", g_path, USER_NAME_SIZE,
                 record.name);
    return false;
  }
  g_checked = record;
  g_checkedValid = true;
  if (continueAtOnce) *continueAtOnce = record.continueAtOnce;
  if (checkOnly) return true;
  UserProfile = record;
  g_saveFailureTold = false;
  g_hooks.lastPlayerChanged(fileName);
  g_loaded = 1;
  g_hooks.gotoMainScreen();
  return true;
}

void UserSetDefaults() {
  UserProfileRecord& p = UserProfile;
  p.version = USER_PROFILE_VERSION;
  const f32 background[3] = {0.3f, 0.31f, 0.38f};
  const f32 ownChat[3] = {0.3f, 1.0f, 0.45f};
  const f32 opponentChat[3] = {1.0f, 0.45f, 0.3f};
  memcpy(p.backgroundColour, background, sizeof background);
  memcpy(p.ownChatColour, ownChat, sizeof ownChat);
  memcpy(p.opponentChatColour, opponentChat, sizeof opponentChat);
  memset(p.reserved124, 0, sizeof p.reserved124);
  p.soloGamesCompleted = 0;
  p.bestSoloScore = 0;
  p.internetGamesPlayed = 0;
  p.internetGamesWon = 0;
  p.bestInternetWin = UserResult{};
  p.worstInternetLoss = UserResult{};
  p.lanGamesPlayed = 0;
  p.lanGamesWon = 0;
  p.bestLanWin = UserResult{};
  p.worstLanLoss = UserResult{};
  memset(p.lobbyServerAddress, 0, sizeof p.lobbyServerAddress);
  p.port = 4088;
  memset(p.reserved520, 0, sizeof p.reserved520);
  strcpy(p.reserved520, "Player 1");
  memset(p.reserved539, 0, sizeof p.reserved539);
  strcpy(p.reserved539, "Unknown");
  p.reserved606 = -1;
  p.AutoLogin = 1;
  p.reserved608 = 0;
  p.ShowOnline = 1;
  p.ShowOffline = 1;
  p.ShowNumOnline = 1;
  p.Sounds = 1;
  memset(p.reserved613, 0, sizeof p.reserved613);
  p.sendRate = 50;
  p.continueAtOnce = 0;
  memset(p.padding, 0, sizeof p.padding);
  p.reserved672 = 0.5f;
  p.currentAdvertisement = 0;
}

void UserSave() {
  if (!g_loaded) return;
  if (!UserMakeFilename(nullptr)) {
    TellSaveFailure("Problem Creating User File");
    return;
  }
  g_hooks.lastPlayerChanged(UserProfile.name);
  WriteProfileFile();
}

bool UserDelete(const char* name) {
  if (!name || !UserMakeFilename(name) || !plat::IsRegularFile(g_path)) return false;
  EngFileDelete(g_path);
  return !plat::IsRegularFile(g_path);
}

bool UserNew(const char* name, const char* country) {
  if (!name || !country ||
      strnlen(name, USER_NAME_SIZE + 1) > static_cast<size_t>(USER_NAME_SIZE) ||
      strnlen(country, USER_COUNTRY_SIZE + 1) > static_cast<size_t>(USER_COUNTRY_SIZE)) {
    DebugError("UserNew", "Invlalid name or country");
    EngMiscCloseDown();
    return false;
  }
  // A country of 64 characters would leave the record's text unterminated.
  if (!UserIsNameValid(name) || strlen(country) >= static_cast<size_t>(USER_COUNTRY_SIZE))
    return false;
  UserProfile = UserProfileRecord{};
  memcpy(UserProfile.name, name, strlen(name));
  memcpy(UserProfile.country, country, strlen(country));
  UserProfile.playerId = static_cast<u32>(EngMiscRand() % 524272 + 1);
  UserSetDefaults();
  g_loaded = 1;
  g_saveFailureTold = false;
  return true;
}
