// The primary display's full-screen modes, the desktop's own mode, and the multisample
// counts the GL visual really offers, with Direct3D's format numbers.
#pragma once
#include <cstdint>
#include <vector>

namespace plat {

enum : uint32_t {
  kFmtR8G8B8 = 20,
  kFmtA8R8G8B8 = 21,
  kFmtX8R8G8B8 = 22,
  kFmtR5G6B5 = 23,
  kFmtX1R5G5B5 = 24,
  kFmtA1R5G5B5 = 25,
  kFmtA4R4G4B4 = 26,
  kFmtX4R4G4B4 = 30,
};

struct DisplayMode {
  int width = 0, height = 0, refresh = 0;
  uint32_t format = 0;
};

// Fills up to max modes; -1 when the display cannot be read.
int ListModes(DisplayMode* out, int max);
bool DesktopMode(DisplayMode* out);
// Quality levels of a multisample type (2..16 samples; 1 the non-maskable kind) on a format:
// 0 when unsupported. One level per supported count: GL has no qualities.
int MultisampleQualityLevels(uint32_t format, int type);

namespace test {
using MultisampleFn = int (*)(uint32_t format, int type);
// Scripted modes and multisampling; nullptr returns to the display's.
void SetModes(const std::vector<DisplayMode>* modes, const DisplayMode* desktop);
void SetMultisample(MultisampleFn fn);
}  // namespace test

}  // namespace plat
