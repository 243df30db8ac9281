/*
 * Routes mouse and keyboard input to a window's buttons. HandleMouseMove sets the hovered flag,
 * and presses, keys and the wheel then rely on it to find their button, so moves have to be
 * processed for the rest to work. A drag, or a button that captures input, takes precedence over
 * the ordinary search. A true result means the window used the event.
 */
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinSound.h"
#include "Engine/MWin/MWinWindow.h"
#include "Engine/Window/ComDxWin.h"
#include "Engine/Window/EngWindow.h"

namespace {

constexpr i32 kKeyTab = 9;
constexpr i32 kKeyEnter = 13;
constexpr i32 kKeyEscape = 27;
constexpr i32 kKeyShift = 0x10;
constexpr f32 kScreenW = 640;
constexpr f32 kScreenH = 480;

}  // namespace

bool MWinWindow::HandleMousePress(i32 button, i32 down, i32 value) {
  if (!visible) return false;
  // During a drag every button event is swallowed, and only the release of button 0 ends it.
  if (dragging) {
    if (button == 0 && !down) dragging = 0;
    return true;
  }
  MWinButton* hovered = GetHoveredButton();
  if (down && hovered && hovered->editing && !hovered->ContainsPointer()) {
    // A field that is editing keeps the hover while the pointer moves away, so a press beside
    // it would only end the editing and its release would go back to the field: the press on
    // Ok after typing a name would be lost. The editing ends here, the hover follows the
    // pointer, and the press goes on to the button under it.
    hovered->StopEditing();
    HandleMouseMove();
    hovered = GetHoveredButton();
  }
  // A release goes to the hovered button without a new search by position.
  if (!down && hovered) return hovered->HandleMousePress(button, down, value);
  if (hovered && hovered->IsCapturingInput()) return hovered->HandleMousePress(button, down, value);
  // The topmost shown button under the pointer takes the event. Fields passed on the way to it
  // stop editing; if no button is found, the whole list has been passed.
  for (MWinButton* b = last; b; b = b->prev) {
    if (b->shown && b->ContainsPointer()) return b->HandleMousePress(button, down, value);
    if (b->editing) b->StopEditing();
  }
  if (button == 0 && down &&
      (info.dragMode == MWIN_DRAG_ANYWHERE ||
       (info.dragMode == MWIN_DRAG_TITLE && IsPointerInTitle()))) {
    dragging = 1;
    // Pointer and window origin are both kept, so each move is computed from the start of the drag
    // and limits at the edges don't add up to a drift.
    dragStart[0] = mw->mouseX;
    dragStart[1] = mw->mouseY;
    dragStart[2] = rect[0];
    dragStart[3] = rect[1];
    return true;
  }
  return false;
}

bool MWinWindow::HandleMouseMove() {
  if (!visible) return false;
  if (dragging) {
    // A window at 100 that was grabbed with the pointer at 150 lands at 120 when the pointer
    // reaches 170.
    f32 nx = dragStart[2] + mw->mouseX - dragStart[0];
    f32 ny = dragStart[3] + mw->mouseY - dragStart[1];
    const f32 top = TitleHeight();
    if (nx + rect[2] > kScreenW) nx = kScreenW - rect[2];
    if (ny + rect[3] > kScreenH) ny = kScreenH - rect[3];
    if (nx < 0) nx = 0;
    // Applied after the bottom limit so that the title bar stays on the screen. With a bar of 20
    // and a body of 470, ny goes from 10 back to 20, the body would end at 490, and the test below
    // refuses the move.
    if (ny < top) ny = top;
    // A window that cannot fit at all stays where it is.
    if (nx + rect[2] <= kScreenW && ny + rect[3] <= kScreenH) SetPosition(nx, ny);
    return true;
  }
  MWinButton* hovered = GetHoveredButton();
  // While a button captures input, the hover stays with it wherever the pointer goes.
  if (hovered && hovered->IsCapturingInput()) {
    hovered->HandleMouseMove();
    return true;
  }
  MWinButton* found = nullptr;
  bool entered = false;
  for (MWinButton* b = last; b; b = b->prev) {
    if (!found && b->shown && b->ContainsPointer()) {
      found = b;
      if (!b->mouseOver) {
        b->SetMouseOver();
        entered = true;
        if (b->enabled && b->IsClickable()) MWinPlaySound(MWIN_SOUND_HIGHLIGHT);
      }
      continue;
    }
    // Every button except the found one loses its hover and pressed flags, so at most one stays
    // hovered after this loop.
    if (b->mouseOver) b->Reset();
    b->pressed = 0;
  }
  // The move that enters a button only sets its hover and returns false; later moves inside it are
  // passed on.
  if (entered || !found) return false;
  found->HandleMouseMove();
  return true;
}

// Moves the cursor itself to the centre of the next clickable button, and the hover follows from
// there. The loop steps before it tests and wraps at the ends, so the starting button is tried
// last. The list must not be empty; HandleKeyDown checks for a clickable button first.
void MWinWindow::MoveFocus(bool backwards) {
  MWinButton* start = GetHoveredButton();
  if (!start) start = backwards ? last : first;
  MWinButton* b = start;
  do {
    b = backwards ? (b->prev ? b->prev : last) : (b->next ? b->next : first);
  } while (b != start && !b->IsClickable());
  if (!b->IsClickable()) return;
  if (g_EngMainWindow) g_EngMainWindow->SetCursorPosRatioed(b->absX + b->w / 2, b->absY + b->h / 2);
}

bool MWinWindow::HandleKeyDown(i32 key) {
  if (!visible) return false;
  MWinButton* target = key == kKeyEscape ? escapeButton : key == kKeyEnter ? enterButton : nullptr;
  // Enter and Esc keep their ordinary meaning while text is being edited or the hovered button
  // grabs all input.
  if (target && !mw->IsAnyTextEditEditing()) {
    MWinButton* hovered = GetHoveredButton();
    if (!hovered || !hovered->IsGrabbingAllInput()) {
      SendButtonCallCallbackMessage(target);
      return true;
    }
  }
  if (key == kKeyTab) {
    bool any = false;
    for (MWinButton* b = first; b && !any; b = b->next) any = b->IsClickable();
    if (!any) return false;
    MoveFocus(EngKeyStateTable[kKeyShift] > 1);
    return true;
  }
  // A key handler may change the desktop, so the generation is taken first and checked after each
  // button; the return then comes before b->prev is read.
  u32 generation = mw->DesktopGeneration();
  for (MWinButton* b = last; b; b = b->prev) {
    if (!b->mouseOver) continue;
    if (b->HandleKeyDown(key) || mw->RoutingMustStop(generation)) return true;
  }
  return keyCallback ? keyCallback(key) : false;
}

// This and the three handlers below serve only the hovered button. An invisible window has no
// target and returns false.
bool MWinWindow::HandleDoubleClick(i32 button) {
  MWinButton* b = visible ? GetHoveredButton() : nullptr;
  return b ? b->HandleDoubleClick(button) : false;
}

bool MWinWindow::HandleMouseWheel(i32 amount) {
  MWinButton* b = visible ? GetHoveredButton() : nullptr;
  return b ? b->HandleMouseWheel(amount) : false;
}

bool MWinWindow::HandleChar(i32 character) {
  MWinButton* b = visible ? GetHoveredButton() : nullptr;
  return b ? b->HandleChar(character) : false;
}

bool MWinWindow::HandleKeyUp(i32 key) {
  MWinButton* b = visible ? GetHoveredButton() : nullptr;
  return b ? b->HandleKeyUp(key) : false;
}
