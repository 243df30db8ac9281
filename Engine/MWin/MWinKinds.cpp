#include "Engine/MWin/MWinKinds.h"

#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinKeys.h"
#include "Engine/MWin/MWinSound.h"
#include "Engine/Window/ComDxWin.h"

namespace {

constexpr i32 kKeyEnter = 13;
constexpr i32 kKeySpace = 32;

void NoSetup(MWinButton*) {}
void NoRelease(MWinButton*) {}
bool NoDoubleClick(MWinButton*) { return false; }
void NoCancel(MWinButton*) {}
// A kind without drags of its own just stops capturing.
void StopCapturing(MWinButton* b) { b->capturing = 0; }
bool NoWheel(MWinButton*, i32) { return false; }
bool NoKey(MWinButton*, i32) { return false; }
bool NotCapturing(MWinButton*) { return false; }
void NoReset(MWinButton*) {}
void NoStopEditing(MWinButton* b) { b->editing = 0; }
bool NoTick(MWinButton*) { return false; }
void NoDraw(MWinButton*, i32) {}
void NoDrawOpen(MWinButton*) {}
bool NoCreate(MWinButton*) { return true; }
void NoDestroy(MWinButton*) {}
void NoLayout(MWinButton*) {}

// A text button calls its callback on Enter or Space over it and leaves the key unhandled.
bool TextKeyDown(MWinButton* b, i32 key) {
  if (key == kKeySpace || (key == kKeyEnter && !b->mw->IsAnyTextEditEditing()))
    b->CallCallback(nullptr);
  return false;
}

}  // namespace

MWinKindOps MWinKindPlain(const char* name, i32 slot, u8 interactive, u8 keptInClient) {
  MWinKindOps ops;
  ops.name = name;
  ops.standardSlot = slot;
  ops.interactive = interactive;
  ops.keptInClient = keptInClient;
  ops.drawsOwnBackground = 0;
  ops.drawsOwnText = 0;
  ops.setup = NoSetup;
  ops.release = NoRelease;
  ops.press = MWinKindClickPress;
  ops.doubleClick = NoDoubleClick;
  ops.cancelPress = NoCancel;
  ops.mouseMove = StopCapturing;
  ops.mouseWheel = NoWheel;
  ops.keyDown = NoKey;
  ops.character = NoKey;
  ops.capturing = NotCapturing;
  ops.grabbingAll = NotCapturing;
  ops.reset = NoReset;
  ops.stopEditing = NoStopEditing;
  ops.tick = NoTick;
  ops.drawParts = NoDraw;
  ops.drawText = NoDraw;
  ops.drawOpen = NoDrawOpen;
  ops.createGraphics = NoCreate;
  ops.destroyGraphics = NoDestroy;
  ops.updateLayout = NoLayout;
  return ops;
}

namespace {

MWinKindOps TextKind() {
  MWinKindOps ops = MWinKindPlain("text", 3, 1, 1);
  ops.keyDown = TextKeyDown;
  return ops;
}

// Made on first use, after every file's statics.
const MWinKindOps* Table() {
  static const MWinKindOps kinds[MWIN_BUTTON_KINDS] = {
      MWinKindPlain("basic", 3, 1, 0),
      TextKind(),
      MWinTextEditKind(),
      MWinKindPlain("plain 3", 10, 0, 1),
      MWinKindPlain("plain 4", 12, 0, 1),
      MWinDropListKind(),
      MWinCheckBoxKind(),
      MWinChoiceKind(),
      MWinPanelKind(),
      MWinColourPickerKind(),
      MWinGaugeKind(),
      MWinKindPlain("plain 11", 3, 0, 1),
      MWinScriptKind(),
      MWinKindPlain("plain 13", 4, 0, 1),
      MWinSliderKind(),
  };
  return kinds;
}

}  // namespace

const MWinKindOps* MWinKindGetOps(i32 kind) {
  if (kind < 0 || kind >= MWIN_BUTTON_KINDS) return &Table()[3];
  return &Table()[kind];
}

bool MWinKindClickPress(MWinButton* b, i32 down, i32) {
  if (b->capturing) {
    if (down) {
      b->pressed = 1;
      return true;
    }
    b->capturing = 0;
    return false;
  }
  if (down) {
    b->pressed = 1;
    return true;
  }
  if (!b->pressed) return true;
  b->pressed = 0;
  if (b->callbackSet) MWinPlaySound(MWIN_SOUND_PRESSED);
  b->CallCallback(nullptr);
  return true;
}

bool MWinKeyHeld(i32 key) { return key >= 0 && key < 256 && EngKeyStateTable[key] > 1; }
