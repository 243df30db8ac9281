// The start-up dialog: its controls, filled from the start-up settings and read back into them.
#include <cstdio>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngBoxes.h"
#include "Engine/Core/EngLanguages.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Window/EngProgram.h"
#include "Engine/Window/EngResModes.h"
#include "Platform/NativeUi/PlatDialog.h"
#include "Screens/Startup/ResolutionDialog.h"
#include "Services/Resolution.h"
#include "Services/Updater.h"
#include "Services/Various.h"

namespace {
using plat::Dialog;

// The items in kItems with bare numbers are the picture, groups and captions, which no code here
// addresses.
enum ControlId : int {
  ID_PLAY = 1000,
  ID_FULLSCREEN = 1001,
  ID_WINDOWED = 1002,
  ID_MODES = 1003,
  ID_ANTIALIASING = 1006,
  ID_ANTIALIASING_HELP = 1018,
  ID_VERSION = 1024,
  ID_MOUSE_SYNC = 1025,
  ID_CURSOR = 1027,
  ID_MOUSE_SYNC_HELP = 1029,
  ID_CURSOR_HELP = 1031,
  ID_CHECK_VERSION = 1034,
  ID_FORUMS = 1035,
  ID_BOARD_GAME_SITE = 1039,
  ID_HOME_PAGE = 1047,
};

// Codes passed one at a time to the link callback, which answers with the address to open.
constexpr i32 kLinkHomePage = 1, kLinkForums = 2, kLinkBoardGame = 4;

// Each item ends with left, top, width and height. PLAY at 7, 275 and 263 by 24 ends at 270 and
// 299, which leaves 7 to the right and below in the 277 by 306 dialog.
const plat::DlgItem kItems[] = {
    {3000, plat::kDlgPicture, "Data/1020.dat", 7, 7, 263, 64},
    {ID_VERSION, plat::kDlgTextCentred, "Version", 7, 74, 54, 16},
    {ID_CHECK_VERSION, plat::kDlgButton, "Check New Version", 67, 74, 80, 16},
    {ID_FORUMS, plat::kDlgButton, "Forums", 153, 74, 51, 16},
    {ID_HOME_PAGE, plat::kDlgButton, "Home Page", 210, 74, 60, 16},
    {1011, plat::kDlgGroup, "Video Settings", 19, 97, 238, 64},
    {1012, plat::kDlgText, "Display Mode", 52, 108, 86, 8},
    {ID_FULLSCREEN, plat::kDlgRadio, "Fullscreen", 51, 117, 86, 14},
    {ID_WINDOWED, plat::kDlgRadio, "Windowed", 139, 117, 86, 14},
    {1013, plat::kDlgText, "Resolution", 53, 134, 74, 8},
    {1016, plat::kDlgText, "Anti-Aliasing", 145, 134, 74, 8},
    {ID_ANTIALIASING_HELP, plat::kDlgButton, "?", 210, 144, 14, 13},
    {1015, plat::kDlgGroup, "Other Settings", 19, 171, 238, 47},
    {1048, plat::kDlgText, "Cursor Type", 46, 186, 72, 8},
    {ID_CURSOR_HELP, plat::kDlgButton, "?", 106, 195, 14, 13},
    {1046, plat::kDlgText, "Mouse Syncronisation", 152, 186, 82, 8},
    {ID_MOUSE_SYNC_HELP, plat::kDlgButton, "?", 216, 195, 14, 13},
    {1050, plat::kDlgTextCentred,
     "Tessaron began as a board game of tiles and stones.\nIts makers keep its rules and news.",
     41, 226, 194, 19},
    {ID_BOARD_GAME_SITE, plat::kDlgButton, "Visit the original board game web site", 57, 246, 170,
     16},
    {ID_PLAY, plat::kDlgDefaultButton, "&PLAY", 7, 275, 263, 24},
    // The lists last: a dropped list is drawn over what lies below it.
    {ID_CURSOR, plat::kDlgList, nullptr, 46, 195, 57, 59},
    {ID_MOUSE_SYNC, plat::kDlgList, nullptr, 152, 195, 62, 58},
    {ID_MODES, plat::kDlgList, nullptr, 52, 143, 78, 143},
    {ID_ANTIALIASING, plat::kDlgList, nullptr, 144, 143, 62, 143},
};
const plat::DlgTemplate kTemplate{"Tessaron", 277, 306, kItems,
                                  static_cast<int>(sizeof kItems / sizeof kItems[0])};

// The rows of the mode list: indices into the engine's display modes.
i32 g_modeRows[plat::kDlgMaxListRows];
// The display-mode row the dialog uses: a full-screen mode, or the desktop's for windowed.
const EngResModeRow* g_currentRow = nullptr;

// Returns the index with the smallest distance; the first wins a tie. Distances must not be
// negative, because -1 marks that none is held yet. A count of 0 gives 0, so callers rule out an
// empty list first. The plain function pointer takes lambdas without captures, hence their reads
// of globals.
i32 Nearest(i32 count, i32 (*distance)(i32 index)) {
  i32 best = 0, bestDistance = -1;
  for (i32 i = 0; i < count; i++) {
    const i32 d = distance(i);
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void FillModes(Dialog* d) {
  plat::DialogListReset(d, ID_MODES);
  i32 rows = 0;
  // The cap keeps the writes to g_modeRows inside its array; modes past it are not offered.
  for (i32 i = 0; i < g_EngResModeCount && rows < plat::kDlgMaxListRows; i++) {
    char text[48];
    const EngResModeRow& m = g_EngResModes[i];
    snprintf(text, sizeof text, "%d x %d x %d", m.width, m.height, m.bitsPerPixel);
    plat::DialogListAdd(d, ID_MODES, text);
    g_modeRows[rows++] = i;
  }
  const bool any = rows > 0;
  // Without a mode there is nothing to start full screen in, so PLAY is off until the player turns
  // to windowed, where FillControls enables it again.
  plat::DialogEnable(d, ID_PLAY, any);
  plat::DialogEnable(d, ID_MODES, any);
  // Cleared before the early return, so that FillAntiAliasing finds no row and disables its list
  // rather than showing the levels of an earlier mode.
  g_currentRow = nullptr;
  if (!any) return;
  const i32 pick = Nearest(rows, [](i32 r) {
    const ResolutionSettings& st = *ResolutionGet();
    const EngResModeRow& m = g_EngResModes[g_modeRows[r]];
    // One bit of colour depth weighs as much as ten pixels. With 1024 x 768 x 32 stored, 1024 x
    // 768 x 16 is 160 away and 1152 x 864 x 32 is 128 + 96 = 224, so the 16-bit mode is the
    // nearer.
    return EngMiscAbs(m.width - st.fullScreenWidth) + EngMiscAbs(m.height - st.fullScreenHeight) +
           10 * EngMiscAbs(m.bitsPerPixel - st.fullScreenBitsPerPixel);
  });
  plat::DialogListSelect(d, ID_MODES, pick);
  g_currentRow = &g_EngResModes[g_modeRows[pick]];
}

// Needs g_currentRow set for the mode in use, so it runs after the mode list is filled.
void FillAntiAliasing(Dialog* d) {
  plat::DialogListReset(d, ID_ANTIALIASING);
  const EngResModeRow* row = g_currentRow;
  if (!row || row->levelCount < 1) {
    plat::DialogEnable(d, ID_ANTIALIASING, false);
    return;
  }
  for (i32 i = 0; i < row->levelCount; i++) {
    const i32 level[2] = {row->levels[i].type, row->levels[i].quality};
    plat::DialogListAdd(d, ID_ANTIALIASING, EngResModesGetAntiAliasingText_DX9(level));
  }
  const i32 pick = Nearest(row->levelCount, [](i32 i) {
    const ResolutionSettings& s = *ResolutionGet();
    const EngResModeLevel& l = g_currentRow->levels[i];
    // Windowed and full screen keep separate levels. With type 4, quality 0 stored and just types
    // 0 and 2 offered at quality 0, the distances are 4 and 2, and type 2 is selected.
    const i32 type = s.windowed ? s.windowedMultisampleType : s.fullScreenMultisampleType;
    const i32 quality = s.windowed ? s.windowedMultisampleQuality : s.fullScreenMultisampleQuality;
    return EngMiscAbs(l.type - type) + EngMiscAbs(l.quality - quality);
  });
  plat::DialogListSelect(d, ID_ANTIALIASING, pick);
  plat::DialogEnable(d, ID_ANTIALIASING, true);
}

void FillList(Dialog* d, i32 id, const char* const* texts, i32 count, i32 selection) {
  plat::DialogListReset(d, id);
  for (i32 i = 0; i < count; i++) plat::DialogListAdd(d, id, texts[i]);
  plat::DialogListSelect(d, id, selection);
}

void FillControls(Dialog* d) {
  const ResolutionSettings& s = *ResolutionGet();
  plat::DialogCheck(d, ID_FULLSCREEN, !s.windowed);
  plat::DialogCheck(d, ID_WINDOWED, s.windowed != 0);
  static const char* const kCursors[] = {"Texture", "Windows"};
  // The stored cursor type is the row number itself: 0 for Texture, 1 for Windows. The mouse
  // synchronisation below works the same way, so the order of these texts must not change.
  FillList(d, ID_CURSOR, kCursors, 2, s.cursorType);
  static const char* const kSync[] = {"Off", "Method 1", "Method 2"};
  FillList(d, ID_MOUSE_SYNC, kSync, 3, s.mouseSync);
  if (!s.windowed) {
    FillModes(d);
  } else {
    plat::DialogListReset(d, ID_MODES);
    plat::DialogEnable(d, ID_MODES, false);
    plat::DialogEnable(d, ID_PLAY, true);
    g_currentRow = &g_EngResDesktopMode;
  }
  FillAntiAliasing(d);
}

// Takes the mode and level from the dialog into the settings, then applies and saves them. The
// cursor and mouse lists are not read here, as Proc stores those when they change.
void ReadControls(Dialog* d) {
  ResolutionSettings& s = *ResolutionGet();
  s.windowed = plat::DialogIsChecked(d, ID_FULLSCREEN) ? 0 : 1;
  if (!s.windowed) {
    const i32 row = plat::DialogListSelection(d, ID_MODES);
    if (row >= 0) {
      const EngResModeRow& m = g_EngResModes[g_modeRows[row]];
      s.fullScreenWidth = m.width;
      s.fullScreenHeight = m.height;
      s.fullScreenBitsPerPixel = m.bitsPerPixel;
      // Moved to the new mode before the level is read, so the level's index, which may come from
      // the previous mode's list, is checked against the new mode's count. Index 3 with two levels
      // falls back to type 0, quality 0.
      g_currentRow = &m;
    }
  }
  const i32 level = plat::DialogListSelection(d, ID_ANTIALIASING);
  EngResModeLevel pair{0, 0};
  if (level >= 0 && g_currentRow && level < g_currentRow->levelCount)
    pair = g_currentRow->levels[level];
  (s.windowed ? s.windowedMultisampleType : s.fullScreenMultisampleType) = pair.type;
  (s.windowed ? s.windowedMultisampleQuality : s.fullScreenMultisampleQuality) = pair.quality;
  ResolutionSetSettings();
  ResolutionSaveSettings();
}

void Help(const char* titleToken, const char* textToken) {
  EngMiscMessageBox(0, EngLanguagesGetFirstString(titleToken),
                    EngLanguagesGetFirstString(textToken));
}

void OpenLink(i32 code) {
  const ResolutionLinkCB link = ResolutionGetParams()->link;
  const char* url = link ? link(code) : nullptr;
  if (url && url[0]) VariousGoOnline(nullptr, url, 0, 0, 0, 0);
}

void Proc(Dialog* d, u32 msg, int id, void*) {
  ResolutionSettings& s = *ResolutionGet();
  if (msg == plat::WM_INITDIALOG) {
    FillControls(d);
    char version[32];
    snprintf(version, sizeof version, "Version %.2f",
             static_cast<f64>(ResolutionGetParams()->programVersion));
    plat::DialogSetText(d, ID_VERSION, version);
    return;
  }
  switch (id) {
    case ID_PLAY:
      ReadControls(d);
      plat::DialogEnd(d, 1);
      break;
    // Both end the dialog with -1 without reading the controls; PLAY alone ends it with 1.
    case plat::kDlgIdOk:
    case plat::kDlgIdCancel:
      plat::DialogEnd(d, -1);
      break;
    case ID_FULLSCREEN:
    case ID_WINDOWED:
      // Set directly rather than through ReadControls, which would store the level chosen for the
      // old mode under the new one.
      s.windowed = id == ID_WINDOWED ? 1 : 0;
      FillControls(d);
      break;
    case ID_MODES:
    case ID_ANTIALIASING:
      // The levels depend on the mode, so the choice is stored and the lists are then built anew
      // from it.
      ReadControls(d);
      FillControls(d);
      break;
    case ID_MOUSE_SYNC:
      s.mouseSync = plat::DialogListSelection(d, ID_MOUSE_SYNC);
      break;
    case ID_CURSOR:
      s.cursorType = static_cast<u8>(plat::DialogListSelection(d, ID_CURSOR));
      break;
    case ID_ANTIALIASING_HELP:
      Help("Startup_Antialiasing", "Startup_AntialiasingMessage");
      break;
    case ID_CURSOR_HELP:
      Help("Startup_CursorType", "Startup_CursorTypeMessage");
      break;
    case ID_MOUSE_SYNC_HELP:
      Help("Startup_MouseSync", "Startup_MouseSyncMessage");
      break;
    case ID_CHECK_VERSION: {
      const ResolutionParams& p = *ResolutionGetParams();
      UpdaterCheckForUpdates(p.updaterProgramIndex, p.programVersion, p.updaterProgramType);
      break;
    }
    case ID_HOME_PAGE:
      OpenLink(kLinkHomePage);
      break;
    case ID_FORUMS:
      OpenLink(kLinkForums);
      break;
    case ID_BOARD_GAME_SITE:
      OpenLink(kLinkBoardGame);
      break;
    default:
      break;
  }
}
}  // namespace

i8 ResolutionRunDialog() {
  if (!g_EngProgram) return 0;
  // Read before the dialog, since ReadControls saves the settings while it runs and the comparison
  // below needs the version they were loaded with.
  const f32 loadedVersion = ResolutionLoadedProgramVersion();
  const int result = plat::DialogRun(kTemplate, Proc, nullptr);
  if (result < 1) return static_cast<i8>(result < 0 ? -1 : 0);
  ResolutionSettings& s = *ResolutionGet();
  const ResolutionParams& p = *ResolutionGetParams();
  // Settings from another program version lose both test results, so the internet test is due
  // again.
  if (loadedVersion != p.programVersion) {
    s.internetTest[0] = s.internetTest[1] = RESOLUTION_TEST_NOT_DONE;
    s.reserved314[0] = s.reserved314[1] = 0;
  }
  // Type 0 uses the first slot and the other types the second, the same choice
  // ResolutionInternetTest makes when it marks the test done.
  if (s.internetTest[p.updaterProgramType == 0 ? 0 : 1] == RESOLUTION_TEST_NOT_DONE)
    ResolutionInternetTest();
  return 1;
}

i8 ResolutionDoDialog() {
  if (!ResolutionIsSetup("ResolutionDoDialog")) return 0;
  ResolutionLoadSettings();
  i8 result = ResolutionRunDialog();
  if (result >= 1) {
    // ReadControls saved before the internet test ran, so the test's result is saved by this
    // second call; without it the test would be due again at the next start.
    ResolutionSetSettings();
    ResolutionSaveSettings();
  }
  return result;
}
