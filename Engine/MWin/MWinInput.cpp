#include "Engine/Core/Debug.h"
#include "Engine/Core/EngScreenSize.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinDesktop.h"

namespace {

// The name each event's "No desktop" line is logged under.
const char* EventName(i32 event) {
  switch (event) {
    case MWIN_EVENT_MOUSE_MOVE:
      return "MWin::MouseMove";
    case MWIN_EVENT_MOUSE_BUTTON:
      return "MWin::ButtonPressed";
    case MWIN_EVENT_DOUBLE_CLICK:
      return "MWin::ButtonDoubleClicked";
    case MWIN_EVENT_WHEEL:
      return "MWin::MouseWheelMoved";
    case MWIN_EVENT_KEY_DOWN:
      return "MWin::KeyDown";
    case MWIN_EVENT_KEY_UP:
      return "MWin::KeyUp";
    default:
      return "MWin::KeyDownChar";
  }
}

}  // namespace

bool MWin::HandleInput(i32 event, i32 a, i32 b) {
  if (!on || event < MWIN_EVENT_MOUSE_MOVE || event > MWIN_EVENT_CHAR) return false;
  if (!desktop) {
    DebugError(EventName(event), "No desktop");
    return false;
  }
  MWinCallScope scope(this);
  if (event != MWIN_EVENT_MOUSE_MOVE) HoverFromRestingPointer();
  return DispatchInput(event, a, b);
}

void MWin::HoverFromRestingPointer() {
  if (!layoutChanged || !pointerKnown || !desktop) return;
  layoutChanged = 0;
  // Over no window a move would only take the activation of the window that has it, and a
  // popup opened away from the pointer would lose its Enter and Esc: the pointer left nothing.
  if (desktop->IsPointerOverAWindow()) desktop->HandleMouseMove();
}

bool MWin::DispatchInput(i32 event, i32 a, i32 b) {
  switch (event) {
    case MWIN_EVENT_MOUSE_MOVE:
      EngMiscScreenToRatioedPos(f32(a), f32(b), &mouseX, &mouseY);
      pointerKnown = 1;
      layoutChanged = 0;
      return desktop->HandleMouseMove();
    case MWIN_EVENT_MOUSE_BUTTON:
      return desktop->HandleMousePress(a, b, 0);
    case MWIN_EVENT_DOUBLE_CLICK:
      desktop->HandleDoubleClick(a);
      return true;
    case MWIN_EVENT_WHEEL:
      return desktop->HandleMouseWheel(a);
    case MWIN_EVENT_KEY_DOWN:
      return desktop->HandleKeyDown(a);
    case MWIN_EVENT_KEY_UP:
      return desktop->HandleKeyUp(a);
    default:
      return desktop->HandleChar(a);
  }
}
