// What sets the fifteen button kinds apart: their standard look, whether they take input
// from their creation on, and the operations that replace or extend the common behaviour of
// MWinButton. Every slot of a kind's record is filled; the plain kinds (0, 1, 3, 4, 11, 13)
// carry the common behaviour, the others have a file of their own.
#pragma once
#include "Engine/Core/EngTypes.h"

class MWinButton;

struct MWinKindOps {
  const char* name;
  i32 standardSlot;       // the standard texture button of "MWIN_TEXBUT_DEFAULT"
  u8 interactive;         // takes input from its creation on
  u8 keptInClient;        // its position is limited to the window's client area
  u8 drawsOwnBackground;  // lists, choices, panels, scripts
  u8 drawsOwnText;        // text edits, lists, choices, panels, colour pickers, scripts
  void (*setup)(MWinButton* b);
  void (*release)(MWinButton* b);
  // After the common gate of a left press over a hovered, enabled, shown button.
  bool (*press)(MWinButton* b, i32 down, i32 value);
  bool (*doubleClick)(MWinButton* b);
  void (*cancelPress)(MWinButton* b);
  // While capturing, or always for a kind that tracks the pointer.
  void (*mouseMove)(MWinButton* b);
  bool (*mouseWheel)(MWinButton* b, i32 amount);
  bool (*keyDown)(MWinButton* b, i32 key);
  bool (*character)(MWinButton* b, i32 character);
  bool (*capturing)(MWinButton* b);
  bool (*grabbingAll)(MWinButton* b);
  void (*reset)(MWinButton* b);
  void (*stopEditing)(MWinButton* b);
  bool (*tick)(MWinButton* b);
  void (*drawParts)(MWinButton* b, i32 state);  // after the background
  void (*drawText)(MWinButton* b, i32 state);   // for kinds that draw their own text
  void (*drawOpen)(MWinButton* b);              // an open list, over every button of its window
  bool (*createGraphics)(MWinButton* b);
  void (*destroyGraphics)(MWinButton* b);
  void (*updateLayout)(MWinButton* b);
};

// A record with the common behaviour in every slot, for a kind to change.
MWinKindOps MWinKindPlain(const char* name, i32 slot, u8 interactive, u8 keptInClient);
// The kind's record; kinds outside 0..14 get the plain record of kind 3.
const MWinKindOps* MWinKindGetOps(i32 kind);
// The press of kinds without a press of their own: a press and a release over the same
// button make a click, which plays the click sound and calls the callback.
bool MWinKindClickPress(MWinButton* b, i32 down, i32 value);

// The records of the kinds with code of their own (one file each).
MWinKindOps MWinTextEditKind();
MWinKindOps MWinDropListKind();
MWinKindOps MWinPanelKind();
MWinKindOps MWinCheckBoxKind();
MWinKindOps MWinChoiceKind();
MWinKindOps MWinSliderKind();
MWinKindOps MWinColourPickerKind();
MWinKindOps MWinGaugeKind();
MWinKindOps MWinScriptKind();
