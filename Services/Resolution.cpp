/*
 * Keeps the record of display, sound and player settings, moves it to and from a file of fixed
 * size, and applies it to the engine's screen globals. ResolutionSetup comes first, since the
 * defaults and the version check use the parameters it stores. ResolutionLoadSettings then reads,
 * checks and applies the file, or falls back to the defaults. Later
 * ResolutionUpdateSettingsFromCurrent copies the live screen state back into the record, and
 * ResolutionSaveSettings writes it out. They all work on one shared record, which ResolutionGet
 * hands out for direct changes.
 */
#include "Services/Resolution.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngBytes.h"
#include "Engine/Core/EngFile.h"
#include "Engine/Core/EngFolders.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngWindow.h"
#include "Platform/PlatFileReplace.h"
#include "Services/PrefFolder.h"

namespace {
// All zero until ResolutionSetup runs; IsSetup takes a zero updaterProgramIndex as the sign that
// it has not.
ResolutionParams g_params{};
ResolutionSettings g_settings{};
char g_path[PREFFOLDER_PATH_SIZE] = "Resolution.dat";
// The program version the loaded file was written by (the running one for the defaults).
f32 g_loadedProgramVersion = 0.0f;
// A save runs inside the device's tear-down and at every player change: while one runs, or
// once its failure was told and until a save succeeds again, no box repeats it.
bool g_saving = false;
bool g_saveFailureTold = false;

// What a stored field may hold; a file with a field outside is refused whole.
constexpr i32 kMaxSide = 16384;
constexpr i32 kMaxBits = 32;
constexpr i32 kMaxRefresh = 1000;
constexpr i32 kMaxMultisampleType = 16;
constexpr i32 kMaxMultisampleQuality = 255;
// Positions run from -32768 to 32767, the signed 16-bit range. Negative ones must pass, as the
// default position is -1.
constexpr i32 kMaxPosition = 32767;

bool IsSetup(const char* where) {
  if (g_params.updaterProgramIndex != 0) return true;
  DebugError(where, "Module not setup");
  return false;
}

bool InRange(i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi; }

// A stored text: ended within its field.
bool Terminated(const char* s, i32 size) { return memchr(s, 0, static_cast<size_t>(size)) != nullptr; }

// Only what a player's name may hold (letters, digits, blanks): the name becomes a file name.
bool PlayerNameIsSafe(const char* s) {
  for (; *s; s++) {
    const char c = *s;
    // Plain ASCII ranges keep the answer independent of the locale; accented letters, dots and
    // path separators are refused. An empty name passes, which is how a record without a last
    // player looks.
    if (!(c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
      return false;
  }
  return true;
}

bool FieldsInRange(const ResolutionSettings& s) {
  auto side = [](i32 v) { return InRange(v, 1, kMaxSide); };
  auto bits = [](i32 v) { return InRange(v, 1, kMaxBits); };
  auto position = [](i32 v) { return InRange(v, -kMaxPosition - 1, kMaxPosition); };
  auto test = [](u8 v) { return v == RESOLUTION_TEST_NOT_DONE || v == RESOLUTION_TEST_DONE; };
  // The order matters at the end: PlayerNameIsSafe walks to the terminating zero without a bound,
  // so Terminated has to prove first that there is one. The versions and the reserved fields are
  // not checked here.
  return s.versionCheckDue <= 1 && s.windowed <= 1 && position(s.windowX) &&
         position(s.windowY) && side(s.windowedWidth) && side(s.windowedHeight) &&
         bits(s.windowedBitsPerPixel) && side(s.fullScreenWidth) && side(s.fullScreenHeight) &&
         bits(s.fullScreenBitsPerPixel) && InRange(s.fullScreenRefreshRate, 0, kMaxRefresh) &&
         InRange(s.windowedMultisampleType, 0, kMaxMultisampleType) &&
         InRange(s.windowedMultisampleQuality, 0, kMaxMultisampleQuality) &&
         InRange(s.fullScreenMultisampleType, 0, kMaxMultisampleType) &&
         InRange(s.fullScreenMultisampleQuality, 0, kMaxMultisampleQuality) && s.levelA <= 2 &&
         s.levelB <= 3 && Terminated(s.language, RESOLUTION_LANGUAGE_SIZE) &&
         InRange(s.mouseSync, 0, 2) && s.cursorType <= 1 && s.sound <= 1 &&
         test(s.internetTest[0]) && test(s.internetTest[1]) &&
         Terminated(s.lastPlayer, RESOLUTION_LAST_PLAYER_SIZE) && PlayerNameIsSafe(s.lastPlayer);
}

// One walk over the fields in file order for both directions, so the two cannot disagree.
template <typename Io>
void Walk(Io& io, ResolutionSettings& s) {
  io.F32(s.fileVersion);
  io.F32(s.programVersion);
  io.U8(s.versionCheckDue);
  // The two versions fill bytes 0 to 7 and the flag byte 8, so three filler bytes bring the next
  // field to offset 12. Changing any step here moves all later fields and makes existing files
  // unreadable, unless the settings file version changes too.
  io.Pad(3);
  io.U32(s.reserved12);
  io.U32(s.reserved16);
  io.U8(s.windowed);
  io.Pad(3);
  // Thirteen values of four bytes, at offsets 24 to 75. The list order is the file order, not just
  // a convenience.
  for (i32* v : {&s.windowX, &s.windowY, &s.windowedWidth, &s.windowedHeight,
                 &s.windowedBitsPerPixel, &s.fullScreenWidth, &s.fullScreenHeight,
                 &s.fullScreenBitsPerPixel, &s.fullScreenRefreshRate, &s.windowedMultisampleType,
                 &s.windowedMultisampleQuality, &s.fullScreenMultisampleType,
                 &s.fullScreenMultisampleQuality})
    io.I32(*v);
  io.U8(s.levelA);
  io.U8(s.levelB);
  io.Bytes(s.language, RESOLUTION_LANGUAGE_SIZE);
  io.U8(s.reserved142);
  io.Pad(1);
  io.I32(s.mouseSync);
  io.U8(s.cursorType);
  io.U8(s.sound);
  // Filler is written as zeros and skipped on reading, so whatever a file holds here is lost at
  // the next save.
  io.Pad(162);
  io.U8(s.internetTest[0]);
  io.U8(s.internetTest[1]);
  io.U8(s.reserved314[0]);
  io.U8(s.reserved314[1]);
  io.Bytes(s.lastPlayer, RESOLUTION_LAST_PLAYER_SIZE);
  io.U32(s.reserved336);
  io.U8(s.reserved340);
  io.Pad(3);
}

// Has the same method names and reference parameters as Reader, because Walk is compiled against
// either. That is why even the writing side takes non-const references.
struct Writer {
  EngByteWriter w;
  void F32(f32& v) { w.F32LE(v); }
  void U8(u8& v) { w.U8(v); }
  void U32(u32& v) { w.U32LE(v); }
  // The cast keeps the bit pattern: -1 is stored as four FF bytes, and Reader's opposite cast
  // turns them back into -1.
  void I32(i32& v) { w.U32LE(static_cast<u32>(v)); }
  void Bytes(char* v, u32 n) { w.Bytes(v, n); }
  void Pad(u32 n) {
    for (u32 i = 0; i < n; i++) w.U8(0);
  }
};

// Its methods report no failure themselves; ResolutionRead asks the byte reader once, after the
// whole walk.
struct Reader {
  EngByteReader r;
  void F32(f32& v) { v = r.F32LE(); }
  void U8(u8& v) { v = r.U8(); }
  void U32(u32& v) { v = r.U32LE(); }
  void I32(i32& v) { v = static_cast<i32>(r.U32LE()); }
  void Bytes(char* v, u32 n) { r.Bytes(v, n); }
  void Pad(u32 n) {
    for (u32 i = 0; i < n; i++) r.U8();
  }
};

// Both sides start at zero, and callers take a side below 1 to mean that the work area is unknown.
void WorkAreaSize(i32* width, i32* height) {
  *width = 0;
  *height = 0;
  EngMiscGetDesktopWorkArea(nullptr, nullptr, width, height);
}
}  // namespace

// Stores the parameters and fills the defaults but does not touch the file; ResolutionLoadSettings
// does that afterwards. The result is true in every case.
bool ResolutionSetup(u32 updaterProgramIndex, u32 updaterProgramType, f32 programVersion,
                     f32 settingsFileVersion, ResolutionLinkCB link, u8 optional0,
                     u8 optional1032, u8 optional1033, u8 optional1038) {
  g_params = ResolutionParams{updaterProgramIndex, updaterProgramType, programVersion,
                              settingsFileVersion, link,
                              {optional0, optional1032, optional1033, optional1038}};
  g_saveFailureTold = false;
  // Must follow the assignment of g_params, from which the defaults copy both version numbers.
  ResolutionSetDefaults();
  return true;
}

const ResolutionParams* ResolutionGetParams() { return &g_params; }
ResolutionSettings* ResolutionGet() { return &g_settings; }

void ResolutionSetLastPlayer(const char* name) {
  // The name may be the record's own (the Users screen continues with it).
  char copy[RESOLUTION_LAST_PLAYER_SIZE];
  // A null name becomes an empty one, and a name too long for the field is cut to fit with its
  // terminating zero.
  snprintf(copy, sizeof copy, "%s", name ? name : "");
  memcpy(g_settings.lastPlayer, copy, sizeof copy);
}

// The array size in the parameter is not enforced by the language: out is a plain pointer and must
// have room for RESOLUTION_FILE_SIZE bytes.
void ResolutionWrite(const ResolutionSettings& s, u8 out[RESOLUTION_FILE_SIZE]) {
  // Walk needs a record it could change, so it gets a copy and the caller's stays const.
  ResolutionSettings copy = s;
  Writer io{EngByteWriter(out, RESOLUTION_FILE_SIZE)};
  Walk(io, copy);
}

bool ResolutionRead(const u8* in, u32 size, ResolutionSettings* s) {
  if (!in || !s || size != RESOLUTION_FILE_SIZE) return false;
  // Decoding goes into a local record, so *s is untouched unless every check passes.
  ResolutionSettings read{};
  Reader io{EngByteReader(in, size)};
  Walk(io, read);
  if (!io.r.ok() || !FieldsInRange(read)) return false;
  *s = read;
  return true;
}

const char* ResolutionMakeFilename() {
  // The path is copied because the folder module's buffer is overwritten by its next call for a
  // sub folder or a main folder file.
  snprintf(g_path, sizeof g_path, "%s", PrefFolderGetFileInMainFolder("Resolution.dat"));
  return g_path;
}

void ResolutionSetDefaults() {
  ResolutionSettings& s = g_settings;
  s = ResolutionSettings{};
  s.fileVersion = g_params.settingsFileVersion;
  s.programVersion = g_params.programVersion;
  s.versionCheckDue = 1;
  s.windowed = 0;
  s.windowX = -1;
  s.windowY = -1;
  s.windowedWidth = 1024;
  s.windowedHeight = 768;
  s.windowedBitsPerPixel = 32;
  // Full screen starts at the desktop's work area; 1024 by 768 serves when that is unknown.
  WorkAreaSize(&s.fullScreenWidth, &s.fullScreenHeight);
  if (s.fullScreenWidth < 1 || s.fullScreenHeight < 1) {
    s.fullScreenWidth = 1024;
    s.fullScreenHeight = 768;
  }
  s.fullScreenBitsPerPixel = 32;
  s.fullScreenRefreshRate = 60;
  s.levelA = 1;
  s.levelB = 1;
  snprintf(s.language, sizeof s.language, "English");
  s.reserved142 = 1;
  s.mouseSync = 2;
  s.cursorType = 1;
  s.sound = 1;
  s.internetTest[0] = s.internetTest[1] = RESOLUTION_TEST_NOT_DONE;
  // With no file behind the record, the running version counts as the loaded one.
  g_loadedProgramVersion = g_params.programVersion;
}

// True means a file was read and applied. On false the record holds the defaults, but they have
// not been passed to the screen globals.
bool ResolutionLoadSettings() {
  if (!IsSetup("ResolutionLoadSettings")) return false;
  const char* path = ResolutionMakeFilename();
  u8 buffer[RESOLUTION_FILE_SIZE];
  bool used = false;
  EngFile file;
  // Any size but the exact one is refused before reading, so the buffer is either filled whole or
  // not used.
  if (EngFileExists(path) && file.OpenForReading(path, false) &&
      file.GetSize() == static_cast<i32>(RESOLUTION_FILE_SIZE) &&
      file.Read(buffer, RESOLUTION_FILE_SIZE)) {
    file.Close();
    ResolutionSettings read{};
    // Reads just the first field, ahead of the full decoding. Comparing floats exactly works here
    // because the value is stored bit for bit.
    EngByteReader version(buffer, RESOLUTION_FILE_SIZE);
    if (version.F32LE() != g_params.settingsFileVersion) {
      // Another version's file: its layout is not ours to read.
    } else if (!ResolutionRead(buffer, RESOLUTION_FILE_SIZE, &read)) {
      DebugError("ResolutionLoadSettings", "Bad resolution values");
    } else {
      // The record must be replaced before the call below, since ResolutionSetSettings takes its
      // values from g_settings.
      g_settings = read;
      g_loadedProgramVersion = read.programVersion;
      used = ResolutionSetSettings();
    }
  }
  if (!used) ResolutionSetDefaults();
  return used;
}

// Sizes are only ever reduced. With an unknown work area nothing changes.
void ResolutionClampToWorkArea() {
  i32 width = 0, height = 0;
  WorkAreaSize(&width, &height);
  if (width < 1 || height < 1) return;
  if (g_EngScreenWindowed) {
    // Each side is judged alone: a 1280 by 1024 window on a 1280 by 984 work area passes -1 for
    // the width and 984 for the height.
    EngWindowSetScreenGlobals(-1, g_EngMiscScreenWidth > width ? width : -1,
                              g_EngMiscScreenHeight > height ? height : -1, -1, -1);
  }
  // The stored window size is limited in full screen too, so that a later switch to a window
  // starts from one that fits.
  if (g_settings.windowedWidth > width) g_settings.windowedWidth = width;
  if (g_settings.windowedHeight > height) g_settings.windowedHeight = height;
}

void ResolutionSaveSettings() {
  if (g_saving) return;
  g_saving = true;
  // The file gets the running version, while g_loadedProgramVersion keeps the one found at
  // loading, so ResolutionLoadedProgramVersion still answers correctly after a save.
  g_settings.programVersion = g_params.programVersion;
  const char* path = ResolutionMakeFilename();
  ResolutionClampToWorkArea();
  u8 buffer[RESOLUTION_FILE_SIZE];
  ResolutionWrite(g_settings, buffer);
  // The new content replaces the old in one step: a failed save leaves the last good file.
  plat::ReplaceResult result = plat::ReplaceFileDurably(path, buffer, sizeof buffer);
  // Worked out before the flag below is updated. For the results fail, fail, success, fail, a box
  // appears at the first and the last.
  const bool tell = result != plat::ReplaceResult::kOk && !g_saveFailureTold;
  g_saveFailureTold = result != plat::ReplaceResult::kOk;
  char text[PREFFOLDER_PATH_SIZE + 128];
  if (tell && result == plat::ReplaceResult::kCreateFailed) {
    snprintf(text, sizeof text,
             "Could not create file  %s  . \n\n Ensure the disk is not full and has writing "
             "permission.",
             path);
    EngMiscNoticeBox(1, "Problem Creating to Resolution File", text);
  } else if (tell) {
    snprintf(text, sizeof text, "Could not write to file  %s  .", path);
    EngMiscNoticeBox(1, "Problem Writing to Resolution File", text);
  }
  // Cleared only after the boxes, so a save started while one is showing returns at once.
  g_saving = false;
}

// Pushes the record to the screen globals, the sync method and the window defaults, in that order.
// Bad sizes are refused before anything is changed; a missing program is only logged, and the rest
// is still applied.
bool ResolutionSetSettings() {
  const ResolutionSettings& s = g_settings;
  if (s.windowedWidth <= 0 || s.windowedHeight <= 0 || s.windowedBitsPerPixel <= 0 ||
      s.fullScreenWidth <= 0 || s.fullScreenHeight <= 0 || s.fullScreenBitsPerPixel <= 0) {
    DebugError("ResolutionSetSettings", "Bad resolution values");
    return false;
  }
  if (s.windowed) {
    EngWindowSetScreenGlobals(1, s.windowedWidth, s.windowedHeight, s.windowedBitsPerPixel, -1);
    g_EngScreenMultisampleType = s.windowedMultisampleType;
    g_EngScreenMultisampleQuality = s.windowedMultisampleQuality;
  } else {
    EngWindowSetScreenGlobals(0, s.fullScreenWidth, s.fullScreenHeight, s.fullScreenBitsPerPixel,
                              s.fullScreenRefreshRate);
    g_EngScreenMultisampleType = s.fullScreenMultisampleType;
    g_EngScreenMultisampleQuality = s.fullScreenMultisampleQuality;
  }
  // Has to come between setting the globals and copying them into the window defaults, or the
  // window would be created with the unreduced size.
  ResolutionClampToWorkArea();
  // mouseSync holds the method number plus one, with 0 for off: 0 passes false and -1, 1 passes
  // true and 0, 2 passes true and 1.
  if (g_EngProgram)
    g_EngProgram->SetGpuSyncMethod(s.mouseSync != 0, s.mouseSync - 1, true);
  else
    DebugError("ResolutionSetSettings", "No main program");
  EngWindowSettings& w = g_EngWindowDefaultSettings;
  w.windowed = s.windowed;
  if (s.windowed) {
    w.x = s.windowX;
    w.y = s.windowY;
  }
  // Taken from the globals and not from the record, because the limiting above may have made the
  // window smaller.
  w.width = g_EngMiscScreenWidth;
  w.height = g_EngMiscScreenHeight;
  w.bitsPerPixel = g_EngScreenBitsPerPixel;
  w.refreshRate = g_EngScreenRefreshRate;
  w.multisampleType = g_EngScreenMultisampleType;
  w.multisampleQuality = g_EngScreenMultisampleQuality;
  return true;
}

// The reverse of ResolutionSetSettings. It updates just the half of the record for the current
// mode, so the other mode's size and multisampling survive a switch.
void ResolutionUpdateSettingsFromCurrent() {
  ResolutionClampToWorkArea();
  ResolutionSettings& s = g_settings;
  // Reduced to 0 or 1, as FieldsInRange would refuse a file with any other value.
  s.windowed = g_EngScreenWindowed ? 1 : 0;
  if (s.windowed) {
    i32 x = 0, y = 0;
    // Without a window, or when its position cannot be read, the last known position stays.
    if (g_EngMainWindow && g_EngMainWindow->GetWindowPos(&x, &y)) {
      s.windowX = x;
      s.windowY = y;
    }
    s.windowedWidth = g_EngMiscScreenWidth;
    s.windowedHeight = g_EngMiscScreenHeight;
    s.windowedBitsPerPixel = g_EngScreenBitsPerPixel;
    s.windowedMultisampleType = g_EngScreenMultisampleType;
    s.windowedMultisampleQuality = g_EngScreenMultisampleQuality;
  } else {
    s.fullScreenWidth = g_EngMiscScreenWidth;
    s.fullScreenHeight = g_EngMiscScreenHeight;
    s.fullScreenBitsPerPixel = g_EngScreenBitsPerPixel;
    s.fullScreenRefreshRate = g_EngScreenRefreshRate;
    s.fullScreenMultisampleType = g_EngScreenMultisampleType;
    s.fullScreenMultisampleQuality = g_EngScreenMultisampleQuality;
  }
  // Adding one undoes the subtraction in ResolutionSetSettings: method 1 is stored as 2, and -1 as
  // 0 for off.
  if (g_EngProgram)
    s.mouseSync = g_EngProgram->GetGpuSyncMethod() + 1;
  else
    DebugError("ResolutionUpdateSettingsFromCurrent", "No main program");
}

f32 ResolutionLoadedProgramVersion() { return g_loadedProgramVersion; }

// Opens the file-local check to other modules; the log line carries the caller's name from where.
bool ResolutionIsSetup(const char* where) { return IsSetup(where); }
