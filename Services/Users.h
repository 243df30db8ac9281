// Player profiles on disk: one encrypted file per player, "<name>.usr" in the per-user
// folder's "Users" sub folder, and the operations that load, check, create, save and delete
// them around the one current profile (Services/UserProfile.h).
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Services/UserProfile.h"

// The Users module's settings, copied in by UsersSetup.
struct UsersSetupBlock {
  u8 useTitlePicture;
  // The title picture keeps its own alpha channel only when both are non-zero.
  u8 titleAlphaA;
  u8 titleAlphaB;
  u8 pad3;
  // The title picture's rectangle in the 640 x 480 space; applied when w and h are above 0.
  f32 x, y, w, h;
  u8 splash;  // the Users screen plays the splash
  u8 reserved[19];
};
static_assert(sizeof(UsersSetupBlock) == 40);

// Item number -> file name: item 0 the title picture, item 1 the flag atlas.
using UsersItemFilenameCB = const char* (*)(i32 item);

// What a loaded or saved profile asks of the layers above: the start-up settings' last
// player is set to the name and the settings saved; a loaded player goes to the Main screen.
// Each slot starts at its empty answer (nothing happens).
struct UsersHooks {
  void (*lastPlayerChanged)(const char* name) = [](const char*) {};
  void (*gotoMainScreen)() = [] {};
};

bool UsersSetup(const UsersSetupBlock* block, UsersItemFilenameCB itemFilename);
// Replaces the module's table with a copy of hooks; nullptr restores the empty answers.
void UsersSetHooks(const UsersHooks* hooks);
bool UsersIsSetup();
const UsersSetupBlock* UsersGetSetupBlock();
// The file name of an item, or nullptr when the module has no callback or no such item.
const char* UsersGetItemFilename(i32 item);

// Builds the path of the named player's file (the current profile's name for nullptr) into
// the profile path buffer. False, with an empty path, when the name is empty, too long or
// would make a path outside the Users folder.
bool UserMakeFilename(const char* name);
const char* UserGetFilename();
// Loads a player's file into the current profile, or with checkOnly only tests that it is a
// valid profile (the checked record is then UserGetCheckedProfile()). A refused file is left
// on disk untouched. continueAtOnce, when given, receives the accepted record's byte.
bool UserLoad(const char* name, u8 checkOnly, u8* continueAtOnce);
// The record of the file the last UserLoad accepted (checked or loaded); nullptr when that
// call refused its file.
const UserProfileRecord* UserGetCheckedProfile();
// Every defaulted field except name, country and player id; the statistics cleared.
void UserSetDefaults();
// Saves the current profile when one is loaded; the old file stays when the save fails.
void UserSave();
bool UserDelete(const char* name);
// A new current profile (written by the next UserSave). A null name or country, a name over
// 16 or a country over 64 characters closes the program; a name of 16 characters or with a
// character other than a blank, a digit or a letter gives false.
bool UserNew(const char* name, const char* country);
