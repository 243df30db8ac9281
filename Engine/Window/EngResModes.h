// The full-screen display modes of the primary display with the anti-aliasing levels each
// supports, the desktop's own mode, the listed mode nearest a wanted one, and the names of
// anti-aliasing levels for the start-up dialog.
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 kEngResModesMax = 512;
constexpr i32 kEngResModeLevelsMax = 20;

struct EngResModeLevel {
  i32 type;  // multisample type; level 0 is always (0, 0), no anti-aliasing
  i32 quality;
};

struct EngResModeRow {
  i32 width;
  i32 height;
  i32 bitsPerPixel;
  i32 format;  // the Direct3D format the display reported
  i32 levelCount;
  EngResModeLevel levels[kEngResModeLevelsMax];
};

// Sorted by bits per pixel, then width, then height.
extern EngResModeRow g_EngResModes[kEngResModesMax];
extern i32 g_EngResModeCount;
extern EngResModeRow g_EngResDesktopMode;

bool EngResModesGetModesAvailable();
bool EngResModesGetList(bool unused);
bool EngResModesGetClosestFullScreenModeToMode(i32* width, i32* height, i32* bits, i32* refresh);
bool EngResModesGetClosestFullScreenModeToMode_DX9(i32* width, i32* height, i32* bits);
bool EngResModesGetWindowedModeDetails(i32* width, i32* height, i32* bits, i32* refresh);
// A static text, overwritten by the next call.
const char* EngResModesGetAntiAliasingText_DX9(const i32 level[2]);
