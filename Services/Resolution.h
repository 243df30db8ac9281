// The start-up settings: full screen or windowed, the display mode, anti-aliasing, the cursor
// type, the mouse synchronisation, the last player and the first-run state, kept in
// "Resolution.dat" in the per-user folder (344 bytes, plain, little-endian), chosen in the
// start-up dialog (Screens/Startup/ResolutionDialog.h) before the main window exists and applied to the engine's screen values
// and to the main window's default settings.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr u32 RESOLUTION_FILE_SIZE = 344;
constexpr i32 RESOLUTION_LANGUAGE_SIZE = 64;
constexpr i32 RESOLUTION_LAST_PLAYER_SIZE = 20;
constexpr u8 RESOLUTION_TEST_NOT_DONE = 0xFF;
constexpr u8 RESOLUTION_TEST_DONE = 1;

struct ResolutionSettings {
  f32 fileVersion;
  f32 programVersion;
  u8 versionCheckDue;
  u32 reserved12;
  u32 reserved16;
  u8 windowed;  // 0 full screen, 1 windowed
  i32 windowX;  // -1: the engine's placement
  i32 windowY;
  i32 windowedWidth;
  i32 windowedHeight;
  i32 windowedBitsPerPixel;
  i32 fullScreenWidth;
  i32 fullScreenHeight;
  i32 fullScreenBitsPerPixel;
  i32 fullScreenRefreshRate;
  i32 windowedMultisampleType;
  i32 windowedMultisampleQuality;
  i32 fullScreenMultisampleType;
  i32 fullScreenMultisampleQuality;
  u8 levelA;  // 0..2
  u8 levelB;  // 0..3
  char language[RESOLUTION_LANGUAGE_SIZE];
  u8 reserved142;
  i32 mouseSync;   // 0 off, 1 method 1, 2 method 2
  u8 cursorType;   // 0 the texture cursor, 1 the system's
  u8 sound;        // 0 off, 1 on
  u8 internetTest[2];  // by program type: [0] type 0, [1] the others
  u8 reserved314[2];
  char lastPlayer[RESOLUTION_LAST_PLAYER_SIZE];
  u32 reserved336;
  u8 reserved340;
};

// Code -> web address (1 home page, 2 forums, 4 the board game's site), or nullptr for none.
using ResolutionLinkCB = const char* (*)(i32 code);

bool ResolutionSetup(u32 updaterProgramIndex, u32 updaterProgramType, f32 programVersion,
                     f32 settingsFileVersion, ResolutionLinkCB link, u8 optional0,
                     u8 optional1032, u8 optional1033, u8 optional1038);
// True once ResolutionSetup has taken its values; otherwise logs "Module not setup" under where.
bool ResolutionIsSetup(const char* where);
// True when the file was used; otherwise the defaults stand (not applied).
bool ResolutionLoadSettings();
void ResolutionSaveSettings();
void ResolutionSetDefaults();
// The record into the engine's screen values, the GPU synchronisation and the main window's
// default settings; false ("Bad resolution values") for sizes or depths not above 0.
bool ResolutionSetSettings();
// The engine's current screen values (and the window's place) back into the record.
void ResolutionUpdateSettingsFromCurrent();
const char* ResolutionMakeFilename();

ResolutionSettings* ResolutionGet();
void ResolutionSetLastPlayer(const char* name);

// The record as the file holds it, and back; Read refuses a wrong size and any field out of
// its range (the record is then unchanged).
void ResolutionWrite(const ResolutionSettings& s, u8 out[RESOLUTION_FILE_SIZE]);
bool ResolutionRead(const u8* in, u32 size, ResolutionSettings* s);

// What the start-up dialog (Screens/Startup/ResolutionDialog.h) needs of the module.
struct ResolutionParams {
  u32 updaterProgramIndex;
  u32 updaterProgramType;
  f32 programVersion;
  f32 settingsFileVersion;
  ResolutionLinkCB link;
  u8 optional[4];
};
const ResolutionParams* ResolutionGetParams();
// The program version of the file the last load used (the running one for the defaults).
f32 ResolutionLoadedProgramVersion();
// Windowed size limited to the desktop work area, in the engine's screen values.
void ResolutionClampToWorkArea();
