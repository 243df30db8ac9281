// Folder listings: the player list, the saved network games and the language files.
//
// Two independent iterators over plain names: the main one (DirList...) and a second one
// (DirListUnicode..., used by the language loader) that also hands out each entry's find
// record. The sequence is open, prepare, next until an empty text, clean up, close. Names
// come in the platform's listing order; "." and ".." are never returned. The returned names
// stay valid until the iterator's next call.
#pragma once
#include "Engine/Core/EngTypes.h"
#include "Platform/PlatFs.h"

constexpr i32 DIRLIST_MAX_PATH = 1024;

// (count of names returned so far, name, folder) -> keep the name.
using DirListFilterCB = bool (*)(u32 index, const char* name, const char* folder);

bool DirListOpenDir(const char* folder, DirListFilterCB filter);
bool DirListPrepareToGetFilenamesInDir();
const char* DirListGetNextFilenameInDir();
// The folder, a separator and the name.
const char* DirListGetFilenameWithPath(const char* name);
void DirListCleanupAfterGettingFilenamesInDir();
void DirListCloseDir();

bool DirListUnicodeOpenDir(const char* folder, DirListFilterCB filter);
bool DirListUnicodePrepareToGetFilenamesInDir();
// out, when given, receives the returned entry's find record (zeroed at the end).
const char* DirListUnicodeGetNextFilenameInDir(plat::FindData* out);
void DirListUnicodeCleanupAfterGettingFilenamesInDir();
void DirListUnicodeCloseDir();
