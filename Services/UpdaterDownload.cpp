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
constexpr i32 kShownNameLength = 63;

size_t WriteBlock(void* user, const void* data, size_t size) {
  auto* file = static_cast<EngFile*>(user);
  return file->Write(data, static_cast<u32>(size)) ? size : 0;
}

bool Progress(void*, uint64_t total, uint64_t received) {
  const i32 percent =
      total ? EngMiscRound(static_cast<f32>(static_cast<f64>(received) * 100.0 / static_cast<f64>(total)))
            : 0;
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
  o.allowHttp = plat::SettingGet("UPDATE_ALLOW_HTTP", allow, sizeof allow) && !strcmp(allow, "1");
  return o;
}

// The desktop's name for the download: its own, or "Latest_" before it when a file of that
// name is there already (an older "Latest_" one is replaced).
bool Destination(char* out, i32 size) {
  const char* desktop = PrefFolderGetDesktopFolder();
  if (snprintf(out, static_cast<size_t>(size), "%s/%s", desktop, g_Updater.fileName) >= size)
    return false;
  if (!EngFileExists(out)) return true;
  if (snprintf(out, static_cast<size_t>(size), "%s/Latest_%s", desktop, g_Updater.fileName) >= size)
    return false;
  if (EngFileExists(out)) EngFileDelete(out);
  return true;
}
}  // namespace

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
  UpdaterPumpMessages();
  const bool done = UpdaterDoDownload();
  if (g_SWin.IsCreated()) g_SWin.DestroyMainWindow();
  g_Updater.status = -1;
  if (done)
    EngMiscMessageBox(0, "Download Complete", g_Updater.result);
  else
    EngMiscMessageBox(1, "", "The download was not completed.");
  return done;
}

bool UpdaterDoDownload() {
  const char* link = g_Updater.link;
  if (!link[0] || strlen(link) >= static_cast<size_t>(UPDATER_LINK_SIZE)) return false;
  const char* part = PrefFolderGetFileInMainFolder(kPartFile);
  char partPath[PREFFOLDER_PATH_SIZE];
  snprintf(partPath, sizeof partPath, "%s", part);
  if (EngFileExists(partPath)) EngFileDelete(partPath);
  EngFile file;
  if (!file.CreateForWriting(partPath, false)) {
    DebugError("UpdaterDoDownload", "Could not create file for downloading <%s>", partPath);
    return false;
  }
  DebugInfo("Downloading <%s>", link);
  const plat::HttpDownloadResult r = plat::HttpDownload(link, Options(), WriteBlock, Progress, &file);
  file.Close();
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
  if (!Destination(target, sizeof target) || !EngFileMoveFile(partPath, target)) {
    EngFileDelete(partPath);
    DebugError("UpdaterDoDownload",
               "There was a problem moving the file to the desktop <%s> -> <%s>", partPath, target);
    return false;
  }
  snprintf(g_Updater.result, sizeof g_Updater.result,
           "The file \"%.*s\" has been placed on your Desktop.\n\nPlease remove any older "
           "versions of the program, then install the program as you did the previous version.",
           kShownNameLength, g_Updater.fileName);
  return true;
}
