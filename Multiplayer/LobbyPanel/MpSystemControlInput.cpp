// The lobby panel's mouse: hovering lights Accept, Reject, Cancel and the menu rows; a press
// over a control is taken, and the action comes with the release.
#include "Engine/Core/EngScreenSize.h"
#include "Engine/Window/EngWindow.h"
#include "Engine/MWin/MWin.h"
#include "Multiplayer/LobbyPanel/MpSystemControlInternal.h"

namespace {
// The three rows must stay consecutive and in this order: Under and Hover reach them by adding to
// or subtracting ROW0.
enum Target : i32 { NONE, ACCEPT, REJECT, CANCEL, BOX, ROW0, ROW1, ROW2, BAR };

bool InputPossible() {
  const MpscState& m = Mpsc();
  return m.settings && g_EngMainWindow && g_EngMiscScreenWidth > 0 && g_EngMiscScreenHeight > 0 &&
         !m.messageShown && !MpscPopupOpen();
}

// The order of the tests decides overlaps. The buttons lie inside the request box, so they come
// before it, and the box comes before the menu rows, which rise from the same corner.
Target Under(f32 x, f32 y) {
  const MpscState& m = Mpsc();
  const MpscLayout& l = m.layout;
  if (m.state == MPSC_ASKING) {
    if (l.accept.Contains(x, y)) return ACCEPT;
    if (l.reject.Contains(x, y)) return REJECT;
    if (l.request.Contains(x, y)) return BOX;
  } else if (m.state == MPSC_REQUESTING) {
    if (l.cancel.Contains(x, y)) return CANCEL;
    if (l.request.Contains(x, y)) return BOX;
  }
  if (m.menuOpen) {
    for (i32 i = 0; i < 3; ++i)
      if (l.menuRows[i].Contains(x, y)) return static_cast<Target>(ROW0 + i);
  }
  return l.bar.Contains(x, y) ? BAR : NONE;
}

bool Hover(i32 px, i32 py) {
  MpscState& m = Mpsc();
  f32 x = -1, y = -1;
  EngMiscScreenToRatioedPos(static_cast<f32>(px), static_cast<f32>(py), &x, &y);
  // Stored before the input test, because Click and MpscIsMouseOnBar use the last position even if
  // this move is not acted on.
  m.mouseX = x;
  m.mouseY = y;
  if (!InputPossible()) return false;
  // All lights go out first, so at most one control is lit after a move.
  for (bool& h : m.hover) h = false;
  const Target t = Under(x, y);
  switch (t) {
    case ACCEPT: m.hover[MPSC_HOVER_ACCEPT] = true; break;
    case REJECT: m.hover[MPSC_HOVER_REJECT] = true; break;
    case CANCEL: m.hover[MPSC_HOVER_CANCEL] = true; break;
    case BOX: m.hover[MPSC_HOVER_BOX] = true; return true;
    case ROW0: case ROW1: case ROW2: m.hover[MPSC_HOVER_ROW0 + (t - ROW0)] = true; break;
    default: {
      // Row 2 is the topmost, so its corner is the top left of the whole menu. Moving left of it
      // or above it closes the menu; moving down onto the bar keeps it open.
      const MpscRect& top = m.layout.menuRows[2];
      if (m.menuOpen && (x < top.x || y < top.y)) m.menuOpen = false;
      return false;
    }
  }
  MpscFadeIn();
  return true;
}

// Acts on the control under the pointer at the release; where the press began is not remembered.
// The result tells whether the event was taken.
bool Release(Target t) {
  MpscState& m = Mpsc();
  switch (t) {
    case ACCEPT: MpscAcceptRequest(); return true;
    case REJECT: MpscRejectRequest(); return true;
    case CANCEL: MpscCancelOwnRequests(); return true;
    case BOX: return true;
    case ROW0:
      // The menu is closed before the callback runs, so the callback finds it closed.
      m.menuOpen = false;
      if (m.settings->gotoList) m.settings->gotoList();
      return true;
    case ROW1:
      m.menuOpen = false;
      if (m.settings->gotoOptions) m.settings->gotoOptions();
      return true;
    case ROW2:
      m.menuOpen = false;
      MpSystemControlShutdown();
      MpSystemControlUpdatePlayersList();
      return true;
    case BAR: m.menuOpen = !m.menuOpen; return true;
    // A release away from the panel closes the menu but is not taken, so it can still serve what
    // lies below.
    default: m.menuOpen = false; return false;
  }
}

bool Click(bool pressed) {
  if (!InputPossible()) return false;
  // The button event's own position is not used; the target comes from the last mouse move that
  // Hover stored.
  const Target t = Under(Mpsc().mouseX, Mpsc().mouseY);
  if (pressed) return t != NONE;
  return Release(t);
}
}  // namespace

bool MpSystemControlInput(i32 eventType, i32 a, i32 b) {
  const MpscState& m = Mpsc();
  // While offline, not laid out or under a popup, moves are not passed to Hover, so the stored
  // position stays as it was.
  if (m.state == MPSC_OFFLINE || !m.laidOut || MpscPopupOpen()) return false;
  if (eventType == MWIN_EVENT_MOUSE_MOVE) return Hover(a, b);
  if (eventType == MWIN_EVENT_MOUSE_BUTTON) return Click(b == 1);
  return false;
}
