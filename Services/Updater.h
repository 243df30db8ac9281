// The update check and download: the maker's version-check script is asked whether a newer
// version exists, its answer is shown in native windows (SWin) before the main window exists,
// and when it names a download the installer is fetched (https only unless a setting allows
// plain http, certificates checked) into "Download.part" in the per-user folder with a
// progress line and a Cancel button, then moved to the desktop. It is never made executable
// nor run. The first-run internet test reads the same script once to see that the internet
// is reachable.
#pragma once
#include "Engine/Core/EngTypes.h"

class SWin;

constexpr u32 UPDATER_REPLY_SIZE = 2047;  // bytes of the script's answer read at most
constexpr i32 UPDATER_LINK_SIZE = 256;
constexpr i32 UPDATER_URL_SIZE = 512;
constexpr i32 UPDATER_ERROR_SIZE = 128;
constexpr i32 UPDATER_FILE_NAME_SIZE = 128;  // the download's name, cut to 127 characters
constexpr i32 UPDATER_STATUS_READ = 5000;    // status text read back before appending
constexpr i32 UPDATER_FIRST_PROGRAM = 1, UPDATER_LAST_PROGRAM = 15;
constexpr u32 UPDATER_PROGRAM_TESSARON = 8;
// The shortest text after the marker that can hold a link.
constexpr i32 UPDATER_MIN_MARKED = 10;

bool UpdaterBuildCheckURL(u32 programIndex, f32 version, u32 programType);
const char* UpdaterGetURL();
bool UpdaterReadURL(const char* url, u8 testOnly);
bool UpdaterInternetTest(char* out, i32 size);
// The whole check; true only when a download was made.
bool UpdaterCheckForUpdates(u32 programIndex, f32 version, u32 programType);
// The download window and the download; true when the file was placed on the desktop.
bool UpdaterStartDownload();
bool UpdaterDoDownload();

void UpdaterPumpMessages();
void UpdaterClearStatus();
void UpdaterAddStatusText(const char* text);
void UpdaterCloseCB(SWin* win);
void UpdaterDownloadCB(SWin* win);
void UpdaterCancelCB(SWin* win);

// The pieces of the check that read outside input, apart so that they are tested and fuzzed
// alone.
// "x.yyy" with a point whatever the locale.
void UpdaterFormatVersion(f32 version, char* out, i32 size);
// The script's answer in reply (terminated; cut where the download marker began) and the
// link it names (empty for none); false for an answer that reports an error.
bool UpdaterParseReply(char* reply, char* link, i32 linkSize);
// The download's file name from the link: its last segment without query or fragment, every
// character outside A-Z, a-z, 0-9, '.', '_', '-' made '_', cut to size - 1; false (out empty)
// for a link without '/' or a name that is empty or starts with '.' (a hidden file such as
// ".profile" is no installer).
bool UpdaterFileNameFromLink(const char* link, char* out, i32 size);

// The module's texts, for the callers that show them and for tests.
const char* UpdaterGetReply();
const char* UpdaterGetLink();
const char* UpdaterGetErrorText();
const char* UpdaterGetResultMessage();
