// The per-user folder: every file the program writes (the log, the start-up settings, the
// player profiles, saved network games, the update download) lives under
// <application data>/Quorvane/<folder name>, each level created when missing. When the
// folders cannot be made the working folder "." serves instead.
//
// Returned paths live in static buffers and stay valid until the next call of the same kind:
// the main folder (also the desktop and the downloads folder), sub folders and files of the
// main folder, files in sub folders.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 PREFFOLDER_MAX_NAME = 127;
constexpr i32 PREFFOLDER_MAIN_SIZE = 512;
constexpr i32 PREFFOLDER_PATH_SIZE = 1024;

// folderName: 1 to 127 characters (the product's name). With setupLog the log goes to
// logFileName in the main folder. Returns the main folder.
const char* PrefFolderSetup(const char* folderName, u8 setupLog, const char* logFileName);
const char* PrefFolderGetMainFolder();
const char* PrefFolderGetFileInMainFolder(const char* fileName);
// The named sub folder of the main folder, created when missing. One that cannot be made gives
// the main folder, and the player is told both places in a box once in the run.
const char* PrefFolderGetSubFolder(const char* subFolder);
// A file in that sub folder.
const char* PrefFolderGetSubFolder(const char* subFolder, const char* fileName);
// The desktop, or "." (and a log line) when there is none.
const char* PrefFolderGetDesktopFolder();
// Where a downloaded file goes when there is no desktop: the desktop's downloads folder, else
// the main folder. Never the home folder itself.
const char* PrefFolderGetDownloadFolder();
// The log becomes fileName (or "LogFile.txt") in the main folder; the old log is deleted.
void PrefFolderSetLogFile(const char* fileName);
