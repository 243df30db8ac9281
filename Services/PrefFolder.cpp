#include "Services/PrefFolder.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngFolders.h"
#include "Platform/PlatFs.h"

namespace {
constexpr char kMaker[] = "Quorvane";

char g_folderName[PREFFOLDER_MAX_NAME + 1];
char g_main[PREFFOLDER_MAIN_SIZE];
char g_sub[PREFFOLDER_PATH_SIZE];
char g_subFile[PREFFOLDER_PATH_SIZE];
// The player is told once in a run that the per-user folder could not be made.
bool g_fallbackTold = false;
// The sub folders ("Users", "MpSavedGames") whose files the player has been told go to the
// main folder, each once in a run.
constexpr int kSubToldMax = 4;
char g_subTold[kSubToldMax][PREFFOLDER_MAX_NAME + 1];
int g_subToldCount = 0;

bool NameFits(const char* name, size_t max) {
  size_t len = name ? strnlen(name, max + 1) : 0;
  return len >= 1 && len <= max;
}

// Creates the folder when missing; false when it does not exist afterwards.
bool EnsureFolder(const char* path) {
  return EngFileDirectoryExists(path) || (plat::MakeDir(path) && EngFileDirectoryExists(path));
}

// parent, separator, child into out. Every path fits: the main folder is below 512
// characters and every child name at most 127.
void Join(char* out, size_t size, const char* parent, const char* child) {
  snprintf(out, size, "%s%c%s", parent, plat::kSep, child);
}

// The file in folder, built into out, for a name of 1 to 127 characters; otherwise one log
// line under where and the folder itself.
const char* FileIn(const char* where, const char* folder, const char* fileName, char* out,
                   size_t size) {
  if (!fileName || !fileName[0]) {
    DebugError(where, "No file specified");
    return folder;
  }
  if (!NameFits(fileName, PREFFOLDER_MAX_NAME)) {
    DebugError(where, "Filename too long");
    return folder;
  }
  Join(out, size, folder, fileName);
  return out;
}
// The profiles, the settings and the log then go to the program's own folder: the player
// hears where, and why, once.
void TellFallback() {
  if (g_fallbackTold) return;
  g_fallbackTold = true;
  char here[PREFFOLDER_MAIN_SIZE] = ".";
  if (!plat::CurrentDir(here, sizeof here)) snprintf(here, sizeof here, ".");
  char text[PREFFOLDER_MAIN_SIZE + 256];
  snprintf(text, sizeof text,
           "Could not create the folder for the player's files (%s%c%s in the application "
           "data). \n\n The profiles, the settings and the log go to  %s  instead.",
           kMaker, plat::kSep, g_folderName, here);
  EngMiscNoticeBox(1, "Problem Creating Folder", text);
}

// A sub folder that cannot be made (a file of its name in the way, say) sends its files to the
// main folder: the player hears both places, once for each sub folder.
void TellSubFallback(const char* subFolder, const char* path, const char* main) {
  for (int i = 0; i < g_subToldCount; ++i)
    if (strcmp(g_subTold[i], subFolder) == 0) return;
  if (g_subToldCount < kSubToldMax)
    snprintf(g_subTold[g_subToldCount++], sizeof g_subTold[0], "%s", subFolder);
  char text[2 * PREFFOLDER_PATH_SIZE + 256];
  snprintf(text, sizeof text,
           "Could not create the folder  %s  (is a file of that name in the way?). \n\n The "
           "files kept there go to  %s  instead.",
           path, main);
  EngMiscNoticeBox(1, "Problem Creating Folder", text);
}
}  // namespace

const char* PrefFolderSetup(const char* folderName, u8 setupLog, const char* logFileName) {
  g_fallbackTold = false;
  g_subToldCount = 0;
  if (NameFits(folderName, PREFFOLDER_MAX_NAME)) {
    snprintf(g_folderName, sizeof g_folderName, "%s", folderName);
  } else {
    DebugError("PrefFolderSetup", "Invalid folder name");
    g_folderName[0] = 0;
  }
  if (setupLog) PrefFolderSetLogFile(logFileName);
  return PrefFolderGetMainFolder();
}

const char* PrefFolderGetMainFolder() {
  if (!g_folderName[0]) {
    DebugError("PrefFolderGetMainFolder", "Folder name is empty");
    snprintf(g_main, sizeof g_main, ".");
  } else if (!EngMiscCreateUserApplicationDataSubSubDirectoryIfNeeded(kMaker, g_folderName, g_main,
                                                                      sizeof g_main)) {
    DebugError("PrefFolderGetMainFolder", "Could not create/get directory");
    TellFallback();
    snprintf(g_main, sizeof g_main, ".");
  }
  return g_main;
}

const char* PrefFolderGetFileInMainFolder(const char* fileName) {
  return FileIn("PrefFolderGetMainFolder", PrefFolderGetMainFolder(), fileName, g_sub,
                sizeof g_sub);
}

const char* PrefFolderGetSubFolder(const char* subFolder) {
  const char* main = PrefFolderGetMainFolder();
  if (!NameFits(subFolder, PREFFOLDER_MAX_NAME)) {
    DebugError("PrefFolderGetSubFolder", "Invalid sub folder name");
    return main;
  }
  Join(g_sub, sizeof g_sub, main, subFolder);
  if (!EnsureFolder(g_sub)) {
    DebugError("PrefFolderGetSubFolder", "Could not create directory <%s>", g_sub);
    TellSubFallback(subFolder, g_sub, main);
    return main;
  }
  return g_sub;
}

const char* PrefFolderGetSubFolder(const char* subFolder, const char* fileName) {
  return FileIn("PrefFolderGetSubFolder", PrefFolderGetSubFolder(subFolder), fileName, g_subFile,
                sizeof g_subFile);
}

const char* PrefFolderGetDesktopFolder() {
  if (!EngMiscGetDesktopDirectory(g_main, sizeof g_main)) {
    DebugError("PrefFolderGetDesktopFolder", "Could not get directory");
    snprintf(g_main, sizeof g_main, ".");
  }
  return g_main;
}

const char* PrefFolderGetDownloadFolder() {
  if (plat::DownloadDir(g_main, sizeof g_main)) return g_main;
  DebugInfo("PrefFolderGetDownloadFolder: no downloads folder, the per-user folder serves");
  return PrefFolderGetMainFolder();
}

void PrefFolderSetLogFile(const char* fileName) {
  char path[PREFFOLDER_PATH_SIZE];
  const char* main = PrefFolderGetMainFolder();
  Join(path, sizeof path, main, fileName && fileName[0] ? fileName : "LogFile.txt");
  DebugSetLogFilename(path, true);
}
