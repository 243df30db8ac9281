// The download of the new installer: into "Download.part" in the per-user folder with a
// progress line and a Cancel button, then onto the desktop.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/MWin/SWin.h"
#include "Services/PrefFolder.h"
#include "Services/UpdaterState.h"
#include "Platform/PlatHttp.h"
#include "Platform/PlatSettings.h"

namespace {
constexpr char kPartFile[] = "Download.part";
// Shortens the name in the closing message only; the file itself keeps its full name.
constexpr i32 kShownNameLength = 63;
// The downloads kept beside one another under "Latest" names before a new one is refused.
constexpr i32 kLatestMax = 99;

// All or nothing: a failed write, such as on a full disk, reports 0 bytes taken and not a partial
// count.
size_t WriteBlock(void* user, const void* data, size_t size) {
  auto* file = static_cast<EngFile*>(user);
  return file->Write(data, static_cast<u32>(size)) ? size : 0;
}

// Called during the transfer to show the percentage and to give the window its only chance to
// handle input. Returning false is how a cancelled or closed window stops the download.
bool Progress(void*, uint64_t total, uint64_t received) {
  // A total of 0 means the length is not known; it shows 0% and avoids a division by zero. With
  // 512,000 of 2,048,000 bytes received the result is 25.
  const i32 percent =
      total ? EngMiscRound(static_cast<f32>(static_cast<f64>(received) * 100.0 / static_cast<f64>(total)))
            : 0;
  // Checked before the control is touched, because the messages pumped in the previous call may
  // have closed the window or pressed Cancel.
  if (!g_SWin.IsCreated() || g_SWin.IsQuit() || g_Updater.status < 0) return false;
  char text[UPDATER_FILE_NAME_SIZE + 48];
  if (g_Updater.fileName[0])
    snprintf(text, sizeof text, "Downloading %s (%d%%) ...", g_Updater.fileName, percent);
  else
    snprintf(text, sizeof text, "Downloading (%d%%) ...", percent);
  g_SWin.SetButtonText(g_Updater.status, text);
  UpdaterPumpMessages();
  return true;
}

plat::HttpDownloadOptions Options() {
  plat::HttpDownloadOptions o;
  char allow[8];
  // Only the exact text "1" allows plain http; a missing setting or a word such as "true" leaves
  // it refused.
  o.allowHttp = plat::SettingGet("UPDATE_ALLOW_HTTP", allow, sizeof allow) && !strcmp(allow, "1");
  return o;
}

// Where the download goes: the desktop, or without one the downloads folder (else the
// per-user folder), never the home itself. A file of its name already there is kept: the
// download is "Latest_" before the name, or "Latest2_", "Latest3_" ... while those are taken.
bool Destination(char* out, i32 size, bool* onDesktop) {
  // The folder call answers "." when there is no desktop, and that is what selects the downloads
  // folder.
  const char* desktop = PrefFolderGetDesktopFolder();
  *onDesktop = strcmp(desktop, ".") != 0;
  char folder[PREFFOLDER_PATH_SIZE];
  snprintf(folder, sizeof folder, "%s", *onDesktop ? desktop : PrefFolderGetDownloadFolder());
  const char* name = g_Updater.fileName;
  // A result of size or more means the path was cut. It is refused, because a shortened path would
  // name a different file.
  if (snprintf(out, static_cast<size_t>(size), "%s/%s", folder, name) >= size) return false;
  // Each turn tests the name made by the turn before. With "setup.exe" and "Latest_setup.exe" both
  // present, n = 1 makes the second name, n = 2 makes "Latest2_setup.exe", and the loop ends as
  // that is free. If "Latest99_" is taken too, n reaches 100 and the download is refused.
  for (i32 n = 1; EngFileExists(out); n++) {
    if (n > kLatestMax) return false;
    const int made = n == 1 ? snprintf(out, static_cast<size_t>(size), "%s/Latest_%s", folder, name)
                            : snprintf(out, static_cast<size_t>(size), "%s/Latest%d_%s", folder,
                                       n, name);
    if (made >= size) return false;
  }
  return true;
}

}  // namespace

// Needs the link left in g_Updater by a successful UpdaterReadURL. The file name is derived before
// any window opens, since both the progress line and the destination use it.
bool UpdaterStartDownload() {
  if (!UpdaterFileNameFromLink(g_Updater.link, g_Updater.fileName, sizeof g_Updater.fileName)) {
    EngMiscMessageBox(1, "", "Internal Error 3.");
    DebugError("UpdaterStartDownload", "Invalid link name");
    return false;
  }
  SWinInfo info{};
  info.x = info.y = -1;
  info.width = 450;
  info.height = 90;
  info.red = info.green = info.blue = 0.94f;
  g_SWin.CreateMainWindow(&info);
  g_Updater.status = g_SWin.AddButtonToWindow(SWIN_STATIC_TEXT, 10, 22, 330, 20, "Downloading...");
  g_SWin.AddPushButtonToWindow(360, 20, 80, 20, "Cancel", UpdaterCancelCB);
  // Lets the window be painted before the transfer starts to block this thread.
  UpdaterPumpMessages();
  const bool done = UpdaterDoDownload();
  // The window goes before the message box appears, and status is reset with it so that no later
  // call uses the old control.
  if (g_SWin.IsCreated()) g_SWin.DestroyMainWindow();
  g_Updater.status = -1;
  if (done)
    EngMiscMessageBox(0, "Download Complete", g_Updater.result);
  else
    EngMiscMessageBox(1, "", "The download was not completed.");
  return done;
}

// Downloads to the part file and moves it to its final name only once the transfer has succeeded.
// Every failure after the part file is created deletes it again.
bool UpdaterDoDownload() {
  const char* link = g_Updater.link;
  if (!link[0] || strlen(link) >= static_cast<size_t>(UPDATER_LINK_SIZE)) return false;
  const char* part = PrefFolderGetFileInMainFolder(kPartFile);
  char partPath[PREFFOLDER_PATH_SIZE];
  // The path is copied because later steps call the folder functions again, and it is still needed
  // for the move or the deletion.
  snprintf(partPath, sizeof partPath, "%s", part);
  // A part file left by an interrupted run is removed, so the new download starts from nothing.
  if (EngFileExists(partPath)) EngFileDelete(partPath);
  EngFile file;
  if (!file.CreateForWriting(partPath, false)) {
    DebugError("UpdaterDoDownload", "Could not create file for downloading <%s>", partPath);
    return false;
  }
  DebugInfo("Downloading <%s>", link);
  const plat::HttpDownloadResult r = plat::HttpDownload(link, Options(), WriteBlock, Progress, &file);
  // Closed before the result is looked at, because every path from here deletes or moves the file,
  // and Windows normally refuses that for an open one.
  file.Close();
  // A cancel is the user's choice, so it is cleaned up like a failure but not logged as an error.
  if (r.code == plat::kHttpAbortedByCallback) {
    EngFileDelete(partPath);
    return false;
  }
  if (r.code != 0) {
    EngFileDelete(partPath);
    DebugError("UpdaterDoDownload", "Problem (from: %d  error: %d)", r.step, r.code);
    return false;
  }
  if (!g_Updater.fileName[0]) {
    EngFileDelete(partPath);
    DebugError("UpdaterDoDownload", "Internal Error 1 <%s>", link);
    return false;
  }
  char target[PREFFOLDER_PATH_SIZE];
  bool onDesktop = true;
  // The move is tried only when a free name was found; if either step fails, the part file is
  // removed.
  if (!Destination(target, sizeof target, &onDesktop) || !EngFileMoveFile(partPath, target)) {
    EngFileDelete(partPath);
    DebugError("UpdaterDoDownload",
               "There was a problem moving the file to the desktop <%s> -> <%s>", partPath, target);
    return false;
  }
  constexpr char kInstall[] =
      "\n\nPlease remove any older versions of the program, then install the program as you "
      "did the previous version.";
  // In the other branch the stored path is split at its last '/': the name follows it and the
  // folder is what comes before. Destination puts a '/' before the name in every path it makes, so
  // strrchr finds one.
  if (onDesktop)
    snprintf(g_Updater.result, sizeof g_Updater.result,
             "The file \"%.*s\" has been placed on your Desktop.%s", kShownNameLength,
             g_Updater.fileName, kInstall);
  else  // the name as it is stored there, and its folder
    snprintf(g_Updater.result, sizeof g_Updater.result,
             "The file \"%.*s\" has been placed in  %.*s  .%s", kShownNameLength,
             strrchr(target, '/') + 1, static_cast<int>(strrchr(target, '/') - target), target,
             kInstall);
  return true;
}
