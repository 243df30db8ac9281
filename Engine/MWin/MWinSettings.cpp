/*
 * Fills a settings record with its starting values, whatever it held before, including one set of
 * metrics for each screen layout.
 */
#include "Engine/MWin/MWinSettings.h"

#include <cstring>

namespace {

// Every layout starts from these; only the title-bar height differs between layouts.
constexpr f32 kMetricDefaults[MWIN_METRICS] = {
    30, 3,  60, 20, 0,     0,  3,  0, 10, 12,  //
    12, 3,  12, 24, 12,    24, 15, 3, 3,  3,   //
    12, 12, 3,  12, 12,    3,  3,  5, 5,  20,  //
    2,  0,  0,  0,  0.05f, 0,  4,  2, 2,  8,   //
    8,  8,  24, 0,  0,     1,  4,  4, 12, 4,   //
};
constexpr f32 kTitleHeights[MWIN_SCREEN_LAYOUTS] = {30, 40, 50, 30, 30};

}  // namespace

void MWinSettingsSetDefaults(MWinSettings* s) {
  // Fields not set below stay zero, among them the background mode, which then draws nothing, and
  // the background file name, which is empty.
  memset(s, 0, sizeof(*s));
  s->hoverActivatesCollection = 1;
  s->hoverActivatesWindow = 1;
  s->disabledTextAlpha = 1.0f;
  s->fitTextToWidth = 1;
  s->gaugeArcOn = s->gaugeFrontRingOn = s->gaugeBackRingOn = 1;
  s->gaugeBlendingType = -1;
  const f32 arc[3] = {0.8f, 0.298f, 0.298f};
  const f32 front[3] = {0.298f, 0.8f, 0.298f};
  memcpy(s->gaugeArcColour, arc, sizeof(arc));
  memcpy(s->gaugeFrontColour, front, sizeof(front));
  for (i32 layout = 0; layout < MWIN_SCREEN_LAYOUTS; ++layout) {
    memcpy(s->metrics[layout].value, kMetricDefaults, sizeof(kMetricDefaults));
    // Must follow the copy, which would otherwise overwrite the layout's own height: layout 2 ends
    // with 50 instead of 30.
    s->metrics[layout].value[MWIN_METRIC_TITLE_HEIGHT] = kTitleHeights[layout];
  }
}
