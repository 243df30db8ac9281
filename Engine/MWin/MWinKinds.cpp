#include "Engine/MWin/MWinKinds.h"

#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinSound.h"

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

MWinKindOps Plain(const char* name, i32 slot, u8 interactive, u8 keptInClient, u8 built) {
  MWinKindOps ops;
  ops.name = name;
  ops.standardSlot = slot;
  ops.interactive = interactive;
  ops.keptInClient = keptInClient;
  ops.drawsOwnBackground = 0;
  ops.drawsOwnText = 0;
  ops.built = built;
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

MWinKindOps TextKind() {
  MWinKindOps ops = Plain("text", 3, 1, 1, 1);
  ops.keyDown = TextKeyDown;
  return ops;
}

// The kinds whose own code is not written yet behave as plain buttons with a look and a
// text; the interactive ones take clicks. Plain (name, standard slot, interactive, kept in the
// client area, built).
const MWinKindOps kKinds[MWIN_BUTTON_KINDS] = {
    Plain("basic", 3, 1, 0, 1),           // 0
    TextKind(),                           // 1
    Plain("text edit", 4, 0, 1, 0),       // 2
    Plain("plain 3", 10, 0, 1, 1),        // 3
    Plain("plain 4", 12, 0, 1, 1),        // 4
    Plain("drop-down list", 4, 0, 1, 0),  // 5
    Plain("check box", 3, 1, 1, 0),       // 6
    Plain("choice", 4, 0, 1, 0),          // 7
    Plain("panel", 4, 0, 1, 0),           // 8
    Plain("colour picker", 10, 1, 1, 0),  // 9
    Plain("gauge", 3, 0, 1, 0),           // 10
    Plain("plain 11", 3, 0, 1, 1),        // 11
    Plain("script", 3, 0, 1, 0),          // 12
    Plain("plain 13", 4, 0, 1, 1),        // 13
    Plain("range slider", 3, 0, 1, 0),    // 14
};

}  // namespace

const MWinKindOps* MWinKindGetOps(i32 kind) {
  if (kind < 0 || kind >= MWIN_BUTTON_KINDS) return &kKinds[3];
  return &kKinds[kind];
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
