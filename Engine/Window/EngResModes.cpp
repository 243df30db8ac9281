/*
 * Reads the platform's display modes into one sorted table and answers questions from it.
 * EngResModesGetModesAvailable comes first: for graphics type 1 it fills the table through
 * EngResModesGetList, and its success is what lets the closest-mode and windowed-mode queries
 * answer. The list, its count and the desktop row are shared globals, rebuilt together by each
 * successful read. The nearest-mode search scans that table, while the anti-aliasing text depends
 * only on its argument.
 */
#include "Engine/Window/EngResModes.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Engine/Core/Debug.h"
#include "Engine/Core/EngFolders.h"
#include "Engine/Core/EngMaths.h"
#include "Engine/Device/EngDeviceHost.h"
#include "Engine/Window/EngProgram.h"
#include "Platform/PlatModes.h"

EngResModeRow g_EngResModes[kEngResModesMax];
i32 g_EngResModeCount = 0;
EngResModeRow g_EngResDesktopMode;

namespace {
bool g_listed = false;
bool g_available = false;

struct Candidate {
  u32 format;
  i32 bits;
};
// The order is a preference: EngResModesGetList walks it from the top, so a size offered in both
// 32-bit formats is listed with the X8R8G8B8 one.
constexpr Candidate kCandidates[] = {
    {plat::kFmtX8R8G8B8, 32}, {plat::kFmtA8R8G8B8, 32}, {plat::kFmtR5G6B5, 16},
    {plat::kFmtX1R5G5B5, 16}, {plat::kFmtA1R5G5B5, 16}, {plat::kFmtX4R4G4B4, 16},
    {plat::kFmtA4R4G4B4, 16}, {plat::kFmtR8G8B8, 24},
};

i32 BitsOf(u32 format) {
  for (const Candidate& c : kCandidates)
    if (c.format == format) return c.bits;
  return 32;
}

// Adds one level per quality, from 0 up, and stops quietly when the row is full. Zero or negative
// qualities add nothing.
void AddLevels(EngResModeRow* row, i32 type, i32 qualities, i32* added) {
  for (i32 q = 0; q < qualities && row->levelCount < kEngResModeLevelsMax; q++) {
    row->levels[row->levelCount++] = EngResModeLevel{type, q};
    if (added) (*added)++;
  }
}

// Level 0 is written first, so even a format without multisampling has one level.
void FillLevels(EngResModeRow* row) {
  row->levelCount = 1;
  row->levels[0] = EngResModeLevel{0, 0};
  i32 added = 0;
  u32 format = static_cast<u32>(row->format);
  for (i32 type = 2; type <= 15; type++)
    AddLevels(row, type, plat::MultisampleQualityLevels(format, type), &added);
  i32 nonMaskable = plat::MultisampleQualityLevels(format, 1);
  // Type 1 is added only when it offers more qualities than all the other types together. With one
  // quality for type 2, two for type 4 and four for type 1, added is 3, so (1, 0) to (1, 3) follow
  // and the row ends with 8 levels.
  if (nonMaskable > 0 && added < nonMaskable) AddLevels(row, 1, nonMaskable, nullptr);
}

bool Listed(i32 width, i32 height, i32 bits) {
  for (i32 i = 0; i < g_EngResModeCount; i++) {
    const EngResModeRow& r = g_EngResModes[i];
    if (r.width == width && r.height == height && r.bitsPerPixel == bits) return true;
  }
  return false;
}
}  // namespace

bool EngResModesGetModesAvailable() {
  if (g_EngGraphicsType == 0) {
    DebugError("EngResModesGetModesAvailable", "Device type not set");
    return false;
  }
  if (g_EngGraphicsType == 1 && !EngResModesGetList(false)) return false;
  g_available = true;
  return true;
}

bool EngResModesGetList(bool) {
  std::vector<plat::DisplayMode> modes(4096);
  int n = plat::ListModes(modes.data(), static_cast<int>(modes.size()));
  // A failed read returns before the count is reset, so an earlier list stays usable.
  if (n < 0) {
    DebugError("EngResModesGetList", "Could not read the display modes");
    return false;
  }
  g_EngResModeCount = 0;
  // The first format that offers a size and depth wins; refresh rates play no part.
  for (const Candidate& c : kCandidates) {
    for (int i = 0; i < n; i++) {
      const plat::DisplayMode& m = modes[static_cast<size_t>(i)];
      if (m.format != c.format || Listed(m.width, m.height, c.bits)) continue;
      if (g_EngResModeCount >= kEngResModesMax) break;
      EngResModeRow& row = g_EngResModes[g_EngResModeCount++];
      row = EngResModeRow{m.width, m.height, c.bits, static_cast<i32>(m.format), 0, {}};
      FillLevels(&row);
    }
  }
  // Listed has kept out rows equal in all three keys, so the order is fully determined: 640x480 at
  // 16 bits comes before 320x200 at 32.
  std::stable_sort(g_EngResModes, g_EngResModes + g_EngResModeCount,
                   [](const EngResModeRow& a, const EngResModeRow& b) {
                     if (a.bitsPerPixel != b.bitsPerPixel) return a.bitsPerPixel < b.bitsPerPixel;
                     if (a.width != b.width) return a.width < b.width;
                     return a.height < b.height;
                   });
  plat::DisplayMode desktop;
  if (plat::DesktopMode(&desktop)) {
    g_EngResDesktopMode = EngResModeRow{desktop.width,
                                        desktop.height,
                                        BitsOf(desktop.format),
                                        static_cast<i32>(desktop.format),
                                        0,
                                        {}};
    FillLevels(&g_EngResDesktopMode);
  } else {
    // Without a desktop mode the row still holds a depth of 32 and one level, the zeroed (0, 0).
    g_EngResDesktopMode = EngResModeRow{0, 0, 32, 0, 1, {}};
  }
  g_listed = true;
  return true;
}

bool EngResModesGetClosestFullScreenModeToMode(i32* width, i32* height, i32* bits, i32* refresh) {
  if (!g_available) {
    DebugError("EngResModesGetClosestFullScreenModeToMode", "Modes not setup");
    return false;
  }
  if (refresh) *refresh = 0;
  return EngResModesGetClosestFullScreenModeToMode_DX9(width, height, bits);
}

// The three values are both the wish and the answer; they are overwritten only on success.
bool EngResModesGetClosestFullScreenModeToMode_DX9(i32* width, i32* height, i32* bits) {
  const char* where = "EngResModesGetClosestFullScreenModeToMode_DX9";
  if (!width || !height || !bits) {
    DebugError(where, "Invalid Parameters");
    return false;
  }
  if (!g_listed || g_EngResModeCount < 1) {
    DebugError(where, "Could not get closest mode");
    return false;
  }
  i32 best = 0;
  i64 bestScore = -1;
  for (i32 i = 0; i < g_EngResModeCount; i++) {
    const EngResModeRow& r = g_EngResModes[i];
    // Depth outweighs size. For a wanted 1280x720 at 32 bits, 1280x720 at 16 scores 160000 and
    // 1024x768 at 32 scores 256 + 48 = 304, so the latter wins.
    i64 score = 10000ll * EngMiscAbs(r.bitsPerPixel - *bits) + EngMiscAbs(r.width - *width) +
                EngMiscAbs(r.height - *height);
    // A negative bestScore means no row has been scored yet. The strict comparison gives a tie to
    // the earlier row: for 900x600, 800x600 beats 1000x600.
    if (bestScore < 0 || score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  *width = g_EngResModes[best].width;
  *height = g_EngResModes[best].height;
  *bits = g_EngResModes[best].bitsPerPixel;
  return true;
}

// Width and height receive the size of the desktop work area, and the depth is the desktop's.
// Callers may pass nullptr for refresh or bits.
bool EngResModesGetWindowedModeDetails(i32* width, i32* height, i32* bits, i32* refresh) {
  if (!g_available) {
    DebugError("EngResModesGetWindowedModeDetails", "Modes not setup");
    return false;
  }
  if (refresh) *refresh = 0;
  if (bits) *bits = g_EngResDesktopMode.bitsPerPixel;
  EngMiscGetDesktopWorkArea_PC(nullptr, nullptr, width, height);
  return true;
}

const char* EngResModesGetAntiAliasingText_DX9(const i32 level[2]) {
  static char text[64];
  if (!level) return "(error)";
  i32 type = level[0], quality = level[1];
  if (type == 0) {
    snprintf(text, sizeof text, "Off");
  } else if (type == 1) {
    // Qualities count from 0 but are shown from 1: {1, 0} gives "Level 1", {4, 2} gives "4x4 Level
    // 3" and {4, 0} plain "4x4".
    snprintf(text, sizeof text, "Level %d", quality + 1);
  } else if (type >= 2 && type <= 16) {
    if (quality > 0)
      snprintf(text, sizeof text, "%dx%d Level %d", type, type, quality + 1);
    else
      snprintf(text, sizeof text, "%dx%d", type, type);
  } else {
    snprintf(text, sizeof text, "?");
  }
  return text;
}
