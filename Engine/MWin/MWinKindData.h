// The per-kind data a button carries: one plain record per kind, all cleared at creation, and
// the variable of the caller's that a kind may be bound to.
#pragma once
#include "Engine/Core/EngTypes.h"

class EngTexture;
class EngTriangleList;

// The text of entry index of a list or panel.
using MWinStringsCallback = const char* (*)(i32 index);

enum : i32 {
  MWIN_VAR_NONE = 0,
  MWIN_VAR_I8 = 1,
  MWIN_VAR_I32 = 3,
  MWIN_VAR_THREE_F32 = 8,
  MWIN_VAR_STRING = 9,
};

struct MWinBoundVariable {
  i32 type;
  void* pointer;
  i32 size;        // a character buffer's size in bytes
  f32 multiplier;  // three floats: bound = value x multiplier + offset
  f32 offset;
};

enum : i32 {
  MWIN_INPUT_ANY = 0,
  MWIN_INPUT_NUMBER = 1,
  MWIN_INPUT_IP = 2,
};

struct MWinTextEditData {
  u8 caretVisible;
  char* buffer;  // maximum length + 3 bytes, only while editing
  i32 caret;
  i32 maxLength;
  i32 inputMode;
  u8 clearOnEdit;
};

struct MWinListData {
  i32 selected;
  i32 count;
  MWinStringsCallback entries;
  u8 open;
  i32 first, end;  // the entry rows shown: first .. end - 1
  i32 highlight;
  i32 base;  // the selection when the list opened
  f32 top, height;
  f32 topCapY, topCapH, bottomCapY, bottomCapH;
  f32 highlightY;
  u8 moreAbove, moreBelow;
  f32 upY, upH, downY, downH;
  i32 scrollOffset;
  i32 scrollDelayMs;
};

struct MWinCheckData {
  u8 checked;
};

struct MWinChoiceData {
  i32 selected;
  i32 count;
  const char** strings;  // the caller's array, or null with language entries
  u8 languageEntries;
};

struct MWinPanelData {
  i32 selected;
  u8* flags;  // one per entry plus one, only with multi-selection
  i32 count;
  i32 perPage;
  u8 multi;
  MWinStringsCallback entries;
  f32 scroll;  // the entry in the top row, fractional while the thumb is dragged
  f32 rowHeight;
  u8 barShown;
  f32 entryWidth;
  f32 barX, barY, barW, barH;  // relative to the window
  f32 thumbX, thumbW;
  f32 trackTop, trackBottom, trackLength;
  f32 thumbLength, thumbTop, thumbBottom;
};

struct MWinColourData {
  f32 rgb[3];
  u8 hueDrag, squareDrag;  // 0 none, 1 started, 2 moved
  f32 hue;                 // 0..255
  f32 squareX, squareY;    // 0..1
};

struct MWinPictureData {
  u8 mode;  // 0 none, else the blending type + 2
  EngTexture* texture;
};

constexpr i32 MWIN_GAUGE_RINGS = 3;  // back, front, arc
constexpr i32 MWIN_GAUGE_SEGMENTS = 64;

struct MWinGaugeData {
  f32 value;
  f32 maximum;
  f32 colours[MWIN_GAUGE_RINGS][3];
  EngTriangleList* rings[MWIN_GAUGE_RINGS];
};

struct MWinScriptParagraph {
  u8 style;  // 0 plain, 1 or 2 a heading
  u8 align;
  i32 start;  // offset of its text in the script's text
  i32 length;
  i32 lines;
  i32 firstLine;
};

struct MWinScriptData {
  char* text;
  char* split;  // the text with each paragraph ended, for measuring one alone
  MWinScriptParagraph* paragraphs;
  i32 paragraphCount;
  i32 firstLine;
  f32 styleColours[2][3];
  i32 perPage;
  i32 totalLines;
  u8 doesNotFit;
  u8 barShown;
  f32 barX, barY, barW, barH;
  f32 thumbX, thumbW, thumbTop, thumbLength;
  f32 textWidth;
};

constexpr u8 MWIN_SLIDER_RANGE = 0;
constexpr u8 MWIN_SLIDER_HIGH = 1;
constexpr u8 MWIN_SLIDER_LOW = 255;

struct MWinSliderData {
  f32 minimum, maximum;
  f32 low, high;
  f32 minWidth;
  u8 moved;
  u8 part;
  f32 grab;
};

// Indexes of the layout metrics the kinds read (MWinSettings.h has the core's).
enum : i32 {
  MWIN_METRIC_SLIDER_ARROW = 11,
  MWIN_METRIC_SLIDER_TRACK = 12,
  MWIN_METRIC_THUMB_WIDTH = 14,
  MWIN_METRIC_BAR_WIDTH = 16,
  MWIN_METRIC_MIN_THUMB = 17,
  MWIN_METRIC_TRACK_INSET = 19,
  MWIN_METRIC_LIST_ARROW_W = 20,
  MWIN_METRIC_LIST_ARROW_H = 21,
  MWIN_METRIC_LIST_ARROW_GAP = 22,
  MWIN_METRIC_CHECK_W = 23,
  MWIN_METRIC_CHECK_H = 24,
  MWIN_METRIC_CHECK_GAP = 26,
  MWIN_METRIC_SCRIPT_INSET_X = 27,
  MWIN_METRIC_SCRIPT_INSET_Y = 28,
  MWIN_METRIC_GAUGE_INSET = 33,
  MWIN_METRIC_GAUGE_ARC_INSET = 34,
  MWIN_METRIC_SLIDER_THUMB = 41,
  MWIN_METRIC_SLIDER_HIGH_OFFSET = 42,
  MWIN_METRIC_PICKER_MARGIN_X = 43,
  MWIN_METRIC_PICKER_MARGIN_Y = 44,
  MWIN_METRIC_PICKER_GAP = 45,
  MWIN_METRIC_PICKER_HUE_W = 48,
  MWIN_METRIC_PICKER_MARKER_H = 49,
};

// Standard texture-button slots the kinds draw with.
enum : i32 {
  MWIN_STD_LEFT_ARROW = 5,
  MWIN_STD_RIGHT_ARROW = 6,
  MWIN_STD_UP_ARROW = 7,
  MWIN_STD_DOWN_ARROW = 8,
  MWIN_STD_THUMB = 9,
  MWIN_STD_BAR_THUMB = 11,
  MWIN_STD_BAR_BACK = 12,
  MWIN_STD_LIST_BODY = 13,
  MWIN_STD_LIST_TOP = 14,
  MWIN_STD_LIST_BOTTOM = 15,
  MWIN_STD_LIST_SELECTED = 16,
  MWIN_STD_CHECKED = 17,
  MWIN_STD_UNCHECKED = 18,
};
