// The toolkit's settings record and its per-layout metrics. Callers copy the record out,
// change it and copy it back (MWin::GetSettings, MWin::SetSettings).
#pragma once
#include "Engine/Core/EngTypes.h"

constexpr i32 MWIN_SCREEN_LAYOUTS = 5;
constexpr i32 MWIN_METRICS = 50;

// Indexes of the layout metrics the toolkit's core reads (the kinds read others).
enum : i32 {
  MWIN_METRIC_TITLE_HEIGHT = 0,
  MWIN_METRIC_TITLE_MARGIN = 1,
  MWIN_METRIC_DEFAULT_WIDTH = 2,
  MWIN_METRIC_DEFAULT_HEIGHT = 3,
  MWIN_METRIC_TEXT_SCALE_X = 4,
  MWIN_METRIC_TEXT_SCALE_Y = 5,
  MWIN_METRIC_TEXT_MARGIN = 6,
  MWIN_METRIC_TEXT_BUTTON_MARGIN = 7,  // a fraction of the width, for text buttons with a look
  MWIN_METRIC_TWO_LINE_GAP = 8,        // half the distance between the two lines
  MWIN_METRIC_PICKER_BORDER_X = 46,    // the two whole-number metrics
  MWIN_METRIC_PICKER_BORDER_Y = 47,
};

// Fifty numbers; 46 and 47 are whole numbers (texels) and are kept as i32.
struct MWinLayoutMetrics {
  f32 value[MWIN_METRICS];
  f32 Get(i32 index) const { return value[index]; }
  i32 GetInt(i32 index) const { return i32(value[index]); }
};

struct MWinSettings {
  u8 hoverActivatesCollection;
  u8 hoverActivatesWindow;
  i32 backgroundMode;  // 0 nothing, 1 clear, 2 clear with depth, 3 the background image
  char backgroundFile[256];
  u8 panelRowHoverLook;
  u8 panelBackground;
  u8 panelBackgroundHovered;
  f32 disabledTextAlpha;
  u8 fitTextToWidth;
  u8 choiceHoverMode;
  u8 gaugeArcOn;
  u8 gaugeFrontRingOn;
  u8 gaugeBackRingOn;
  i8 gaugeBlendingType;
  f32 gaugeArcColour[3];
  f32 gaugeFrontColour[3];
  f32 gaugeBackColour[3];
  f32 pickerBorderColour[3];
  MWinLayoutMetrics metrics[MWIN_SCREEN_LAYOUTS];
};

// The constructor's values.
void MWinSettingsSetDefaults(MWinSettings* settings);
