// The engine's program-wide screen values (mode, size, ratios, multisampling, the main window's
// default settings) kept for the life of the object and put back afterwards, for tests of
// modules that apply settings to them.
#pragma once
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Window/EngWindow.h"

namespace tess::test {

class ScreenGlobalsKept {
 public:
  ScreenGlobalsKept() = default;
  ~ScreenGlobalsKept() {
    g_EngScreenWindowed = windowed_;
    g_EngMiscScreenWidth = width_;
    g_EngMiscScreenHeight = height_;
    g_EngScreenBitsPerPixel = bitsPerPixel_;
    g_EngScreenRefreshRate = refreshRate_;
    EngWindowReapplyScreenGlobals();  // the ratios
    g_EngScreenMultisampleType = multisampleType_;
    g_EngScreenMultisampleQuality = multisampleQuality_;
    g_EngWindowDefaultSettings = defaults_;
  }
  ScreenGlobalsKept(const ScreenGlobalsKept&) = delete;
  ScreenGlobalsKept& operator=(const ScreenGlobalsKept&) = delete;

 private:
  u8 windowed_ = g_EngScreenWindowed;
  i32 width_ = g_EngMiscScreenWidth, height_ = g_EngMiscScreenHeight;
  i32 bitsPerPixel_ = g_EngScreenBitsPerPixel, refreshRate_ = g_EngScreenRefreshRate;
  i32 multisampleType_ = g_EngScreenMultisampleType;
  i32 multisampleQuality_ = g_EngScreenMultisampleQuality;
  EngWindowSettings defaults_ = g_EngWindowDefaultSettings;
};

}  // namespace tess::test
