// The update check: the request, the answer, and the windows that show it.
#include "Services/Updater.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngClock.h"
#include "Engine/Core/EngInternet.h"
#include "Engine/Core/EngLanguages.h"
#include "Engine/MWin/SWin.h"
#include "Services/UpdaterState.h"
#include "Platform/PlatSettings.h"
#include "Platform/PlatTime.h"

// As a global, its text buffers start out zeroed, so the getters at the end give empty strings
// until a step has filled them. Only status needs its own start value, because 0 already counts as
// a control.
UpdaterState g_Updater;

namespace {
constexpr char kScriptPath[] = "/cgi-bin/common/updater/CheckVersionV2.cgi";
constexpr char kOutOfDate[] = "is out of date.";
constexpr i32 kReadTimeoutSeconds = 5;
constexpr f64 kFailureShownSeconds = 2.0;
constexpr u32 kLoopSleepUs = 10;

// The maker's programs by updater index (1 to 15).
const char* const kProgramNames[UPDATER_LAST_PROGRAM] = {
    "Solivane", "Mahjorva", "Backvane", "Govane",  "Reversa", "Checkvane", "Dominova", "Tessaron",
    "Chessova", "Hexvane",  "Ninevane", "Mancova", "Pentova", "Sudovane",  "Bridgova"};

// The edition words by program type: the own edition's is a setting.
void EditionWord(u32 type, char* out, i32 size) {
  // Only type 0 looks at the setting, with "full" when it is absent. The other words are fixed: 2
  // gives "demo", 3 gives "trial", and 1 or anything from 4 up gives "other".
  if (type == 0) {
    if (!plat::SettingGet("UPDATE_EDITION", out, size)) snprintf(out, size, "full");
    return;
  }
  snprintf(out, static_cast<size_t>(size), "%s", type == 2 ? "demo" : type == 3 ? "trial" : "other");
}

void ScriptAddress(char* out, i32 size) {
  char server[256];
  // Without the setting the buffer must still become a string, since it is printed next; the
  // address is then just the script's path.
  if (!plat::SettingGet("WEB_SERVER", server, sizeof server)) server[0] = 0;
  snprintf(out, static_cast<size_t>(size), "%s%s", server, kScriptPath);
}

// An empty translation counts as missing, just like a null one, so a control never ends up blank
// for want of a text.
const char* Text(const char* token, const char* fallback) {
  const char* text = EngLanguagesGetFirstString(token);
  return text && text[0] ? text : fallback;
}

void OpenWindow(i32 w, i32 h) {
  SWinInfo info{};
  info.x = info.y = -1;
  info.width = w;
  info.height = h;
  info.red = info.green = info.blue = 0.94f;
  g_SWin.CreateMainWindow(&info);
}

// The window may already be gone when this runs, hence the test. Resetting status makes later
// status calls return early instead of addressing a control of a destroyed window.
void CloseWindow() {
  if (g_SWin.IsCreated()) g_SWin.DestroyMainWindow();
  g_Updater.status = -1;
}

// Clearing comes first because UpdaterAddStatusText appends to what is shown. The messages are
// pumped so that the text can be painted before the caller goes on to a blocking request.
void ShowStatus(const char* text) {
  UpdaterClearStatus();
  UpdaterAddStatusText(text);
  UpdaterPumpMessages();
}

// The window stays painted and answers while the failure is read.
void ShowFor(f64 seconds) {
  // A return of 0 from the message call ends the wait early, so closing the window does not hold
  // the user for the full time.
  const f64 end = EngMiscUpdateTime() + seconds;
  while (EngMiscUpdateTime() < end && g_SWin.ProcessAnyWindowsMessages() != 0) plat::SleepMs(10);
}
}  // namespace

// Builds the address into g_Updater.url and returns false with a log entry when it cannot. The
// index counts from 1 and the name table from 0, so program 8 takes kProgramNames[7], "Tessaron";
// the range test has to come before that lookup.
bool UpdaterBuildCheckURL(u32 programIndex, f32 version, u32 programType) {
  if (programIndex < UPDATER_FIRST_PROGRAM || programIndex > UPDATER_LAST_PROGRAM) {
    DebugError("Updater", "Unknown program name");
    return false;
  }
  char script[UPDATER_URL_SIZE], platform[32], edition[32], number[32];
  ScriptAddress(script, sizeof script);
  if (!plat::SettingGet("UPDATE_PLATFORM", platform, sizeof platform)) snprintf(platform, 32, "PC");
  EditionWord(programType, edition, sizeof edition);
  UpdaterFormatVersion(version, number, sizeof number);
  const int n = snprintf(g_Updater.url, sizeof g_Updater.url,
                        "%s?platform=%s&program=%s&program_type=%s&version=%s", script, platform,
                        kProgramNames[programIndex - 1], edition, number);
  // snprintf returns the length it wanted, so 512 or more means the text was cut. The address is
  // then emptied, so that no request goes out with a shortened version or program name.
  if (n < 0 || n >= static_cast<int>(sizeof g_Updater.url)) {
    DebugError("Updater", "Check address too long");
    g_Updater.url[0] = 0;
    return false;
  }
  return true;
}

const char* UpdaterGetURL() { return g_Updater.url; }

bool UpdaterReadURL(const char* url, u8 testOnly) {
  // Both are emptied before anything can fail, so a failed read never leaves an earlier answer or
  // link behind. The error text is not cleared, so it is meaningful only after a false return.
  g_Updater.reply[0] = 0;
  g_Updater.link[0] = 0;
  if (!EngInternetIsAvailable()) {
    snprintf(g_Updater.error, sizeof g_Updater.error, "No connection to the internet found");
    return false;
  }
  u32 length = 0;
  // The limit is one less than the size of the reply buffer, which leaves a byte for the
  // terminator.
  if (!EngInternetConnectAndReadURL(url, g_Updater.reply, UPDATER_REPLY_SIZE, &length, nullptr,
                                    nullptr, kReadTimeoutSeconds)) {
    g_Updater.reply[0] = 0;
    snprintf(g_Updater.error, sizeof g_Updater.error, "Could not read result from the URL");
    return false;
  }
  // For the internet test an answer of any content is enough; it stays unparsed and the link stays
  // empty.
  if (testOnly) return true;
  // Parsing also shortens the reply in place, so what is shown later no longer contains the
  // download marker.
  if (!UpdaterParseReply(g_Updater.reply, g_Updater.link, sizeof g_Updater.link)) {
    snprintf(g_Updater.error, sizeof g_Updater.error, "Error returned from the URL");
    return false;
  }
  return true;
}

bool UpdaterInternetTest(char* out, i32 size) {
  char script[UPDATER_URL_SIZE];
  ScriptAddress(script, sizeof script);
  const bool ok = UpdaterReadURL(script, 1);
  if (ok && size > 32) snprintf(out, static_cast<size_t>(size), "Internet Test Ok");
  if (!ok && size > 0) snprintf(out, static_cast<size_t>(size), "%s", g_Updater.error);
  return ok;
}

// Runs in two windows, one after the other, because both use the single g_SWin: a small one for
// progress and failure, then a large one with the answer. It blocks until the user has closed them
// and any download has ended.
bool UpdaterCheckForUpdates(u32 programIndex, f32 version, u32 programType) {
  OpenWindow(400, 90);
  g_Updater.status = g_SWin.AddButtonToWindow(SWIN_STATIC_TEXT, 0, 22, g_SWin.GetWidth(), 20,
                                              "Updating");
  g_SWin.SetButtonTextAlign(g_Updater.status, SWIN_ALIGN_CENTRE);
  ShowStatus(Text("Updater_CheckingForUpdates", "Checking for updates ..."));
  // A failed build skips the request, and both kinds of failure show the same "Check Failed."
  // text.
  const bool read = UpdaterBuildCheckURL(programIndex, version, programType) &&
                    UpdaterReadURL(g_Updater.url, 0);
  // The phrase is searched in the reply after parsing, so only text before the download marker can
  // announce a new version.
  if (!read || !strstr(g_Updater.reply, kOutOfDate)) {
    ShowStatus(read ? Text("Updater_NoNewVersionExists", "No new version exists at this time.")
                    : Text("Updater_CheckFailed", "Check Failed."));
    ShowFor(kFailureShownSeconds);
    CloseWindow();
    return false;
  }
  CloseWindow();
  OpenWindow(640, 420);
  g_SWin.AddButtonToWindow(SWIN_EDIT, 20, 20, 600, 320, g_Updater.reply);
  g_SWin.AddPushButtonToWindow(480, 360, 140, 20, "Close", UpdaterCloseCB);
  g_SWin.AddPushButtonToWindow(20, 360, 140, 20, "Download", UpdaterDownloadCB);
  while (g_SWin.ProcessAnyWindowsMessages() != 0) plat::SleepUs(kLoopSleepUs);
  CloseWindow();
  // UpdaterDownloadCB set the flag while the loop above ran; closing the window any other way
  // leaves it 0. It is reset before the download so that the next check starts without a choice.
  if (!g_Updater.downloadChosen) return false;
  g_Updater.downloadChosen = 0;
  return UpdaterStartDownload();
}

// Each round drains the queue while the call returns 2, then sleeps 100 microseconds. With 100
// rounds, one call takes at least about 10 ms, which matters to code that calls it often, such as
// the download's progress callback.
void UpdaterPumpMessages() {
  for (i32 round = 0; round < 100; round++) {
    while (g_SWin.ProcessAnyWindowsMessages() == 2) {
    }
    plat::SleepUs(100);
  }
}

void UpdaterClearStatus() {
  if (g_Updater.status >= 0) g_SWin.SetButtonText(g_Updater.status, "");
}

// Reads the control's text back, appends and sets the whole again. At most 5000 characters are
// kept, so at least one byte is left for snprintf and an overlong text is cut at the end.
void UpdaterAddStatusText(const char* text) {
  if (g_Updater.status < 0) return;
  static char shown[UPDATER_STATUS_READ + 1];
  if (!g_SWin.GetButtonText(g_Updater.status, shown, sizeof shown)) shown[0] = 0;
  const size_t used = strlen(shown);
  snprintf(shown + used, sizeof shown - used, "%s", text);
  g_SWin.SetButtonText(g_Updater.status, shown);
}

void UpdaterCloseCB(SWin* win) { win->QuitWindowLoop(); }

// The flag is set before the loop is told to quit, because UpdaterCheckForUpdates reads it as soon
// as the loop has ended.
void UpdaterDownloadCB(SWin* win) {
  g_Updater.downloadChosen = 1;
  win->QuitWindowLoop();
}

// No window loop runs during a download; Progress finds the quit through IsQuit and stops the
// transfer.
void UpdaterCancelCB(SWin* win) { win->QuitWindowLoop(); }

const char* UpdaterGetReply() { return g_Updater.reply; }
const char* UpdaterGetLink() { return g_Updater.link; }
const char* UpdaterGetErrorText() { return g_Updater.error; }
const char* UpdaterGetResultMessage() { return g_Updater.result; }
