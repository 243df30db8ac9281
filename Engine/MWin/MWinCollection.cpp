/*
 * Owns the windows of a collection and passes ticks, drawing and input on to them. Mouse presses,
 * double clicks and the wheel go to the first active window of the list in force, keys to each
 * active one. Handlers may change the desktop, so the routing code notes the desktop generation
 * before a delivery and asks the toolkit afterwards whether to stop. Changing the layout swaps the
 * list, so the old list has to be deactivated first.
 */
#include "Engine/MWin/MWinCollection.h"

#include "Engine/Core/Debug.h"
#include "Engine/Device/EngDevice.h"
#include "Engine/MWin/MWin.h"
#include "Engine/MWin/MWinButton.h"
#include "Engine/MWin/MWinDesktop.h"
#include "Engine/MWin/MWinList.h"
#include "Engine/MWin/MWinWindow.h"

MWinCollection::MWinCollection(MWin* mw_, MWinDesktop* desktop_, const char* id_)
    : desktop(desktop_), mw(mw_) {
  DebugFatalExitIf(!mw, "MWinCollection::MWinCollection", "No mw");
  MWinCopyID(id, id_);
}

MWinCollection::~MWinCollection() {
  // Covers the lists of all layouts, not just the one in force.
  for (MWinWindow*& list : windows) {
    for (MWinWindow* w = list; w;) {
      // Read before the delete, since w is gone afterwards.
      MWinWindow* nextWindow = w->next;
      delete w;
      w = nextWindow;
    }
    list = nullptr;
  }
}

// Reads an invalid layout as 0 but, unlike CheckedLayout, neither logs nor repairs it.
i32 MWinCollection::GetScreenLayout() const {
  i32 layout = ownLayoutSet ? ownLayout : mw->GetScreenLayout();
  return layout >= 0 && layout < MWIN_SCREEN_LAYOUTS ? layout : 0;
}

i32 MWinCollection::CheckedLayout(const char* where) {
  i32 layout = ownLayoutSet ? ownLayout : mw->GetScreenLayout();
  if (layout >= 0 && layout < MWIN_SCREEN_LAYOUTS) return layout;
  DebugError(where, "Invalid screen layout %d", layout);
  // The repair goes to the value that was read; without an own layout that is the toolkit's, which
  // other collections read too.
  if (ownLayoutSet)
    ownLayout = 0;
  else
    mw->screenLayout = 0;
  return 0;
}

MWinWindow* MWinCollection::GetFirstWindow() { return windows[GetScreenLayout()]; }

MWinWindow* MWinCollection::AddWindow(const char* windowId, MWinWindowInfo* info) {
  MWinWindow*& list = windows[GetScreenLayout()];
  MWinWindow* tail = nullptr;
  // Deactivates the windows already there and finds the end in the same walk; tail stays null for
  // an empty list.
  for (MWinWindow* w = list; w; w = w->next) {
    w->Deactivate();
    tail = w;
  }
  MWinWindow* window = new MWinWindow(mw, windowId, this, info);
  MWinListAppend(list, tail, window);
  window->active = 1;
  mw->LayoutChanged();
  return window;
}

MWinWindow* MWinCollection::GetWindowFromID(const char* windowId, bool report) {
  if (MWinIsEmptyID(windowId)) {
    if (report) DebugError("MWinCollection::GetWindowFromID", "No Window ID");
    return nullptr;
  }
  for (MWinWindow* w = GetFirstWindow(); w; w = w->next)
    if (MWinIsSameID(w->id, windowId)) return w;
  if (report) DebugError("MWinCollection::GetWindowFromID", "ID <%s> not found", windowId);
  return nullptr;
}

// Hovering can make several overlapping windows active; the first in the list is the one found.
MWinWindow* MWinCollection::GetActiveWindow() {
  for (MWinWindow* w = GetFirstWindow(); w; w = w->next)
    if (w->active) return w;
  return nullptr;
}

void MWinCollection::Activate() {
  CheckedLayout("MWinCollection::Activate");
  // Walks both ways from this collection, so no other one in the chain stays active.
  for (MWinCollection* c = prev; c; c = c->prev)
    if (c->active) c->Deactivate();
  for (MWinCollection* c = next; c; c = c->next)
    if (c->active) c->Deactivate();
  if (!active) mw->LayoutChanged();
  active = 1;
}

void MWinCollection::Deactivate() {
  i32 layout = CheckedLayout("MWinCollection::Deactivate");
  for (MWinWindow* w = windows[layout]; w; w = w->next) w->Deactivate();
  if (active) mw->LayoutChanged();
  active = 0;
}

void MWinCollection::SetScreenLayout(i32 layout) {
  const bool wasActive = active != 0;
  // Deactivate must still see the old layout, or the windows of the old list would stay active.
  // Activate then checks the new one: 7 is logged and becomes 0. On an inactive collection 7 stays
  // stored and reads as 0 until the next check.
  if (wasActive) Deactivate();
  ownLayout = layout;
  ownLayoutSet = 1;
  if (wasActive) Activate();
}

bool MWinCollection::Tick() {
  bool activity = false;
  for (MWinWindow* w = GetFirstWindow(); w; w = w->next)
    if (w->active) activity = w->Tick() || activity;
  return activity;
}

void MWinCollection::Draw() {
  MWinWindow* list = GetFirstWindow();
  if (!g_EngDeviceCurrent || !list) return;
  // Active windows are left for the second pass, which puts them on top.
  for (MWinWindow* w = list; w; w = w->next)
    if (w->visible && !w->active) w->Draw();
  for (MWinWindow* w = list; w; w = w->next)
    if (w->active) w->Draw();
}

bool MWinCollection::CreateGraphicsObjects() {
  bool ok = true;
  // The call comes before ok, so one failure doesn't keep the remaining windows from creating
  // theirs.
  for (MWinWindow* w = GetFirstWindow(); w; w = w->next) ok = w->CreateGraphicsObjects() && ok;
  return ok;
}

void MWinCollection::DestroyGraphicsObjects() {
  for (MWinWindow* w = GetFirstWindow(); w; w = w->next) w->DestroyGraphicsObjects();
}

// Input -------------------------------------------------------------------------------------

bool MWinCollection::HandleMouseMove() {
  MWinWindow* before = GetActiveWindow();
  // A window being dragged keeps its activation even when the pointer runs ahead of it.
  if (mw->Settings().hoverActivatesWindow && !(before && before->dragging)) {
    for (MWinWindow* w = GetFirstWindow(); w; w = w->next) {
      const bool under = w->IsUnderPointer();
      if (under && w->visible)
        w->active = 1;
      else if (w->active && !under)
        w->Deactivate();
    }
  }
  MWinWindow* after = GetActiveWindow();
  // The window that lost the pointer must let go of its buttons, as it gets no further moves from
  // here.
  if (before && after != before) before->ReleaseButtons();
  return after ? after->HandleMouseMove() : false;
}

bool MWinCollection::HandleMousePress(i32 button, i32 down, i32 value) {
  MWinWindow* w = GetActiveWindow();
  if (w && w->IsUnderPointer()) {
    u32 generation = mw->DesktopGeneration();
    bool handled = w->HandleMousePress(button, down, value);
    // A stop counts as handled, and w isn't touched again after the delivery.
    return mw->RoutingMustStop(generation) || handled;
  }
  if (w) {
    // Any button event outside the dragged window ends the drag and is used up by it.
    if (w->dragging) {
      w->dragging = 0;
      return true;
    }
    w->ReleaseButtons();
  }
  if (button != 0 || !down) return false;
  for (MWinWindow* under = GetFirstWindow(); under; under = under->next) {
    if (!under->IsUnderPointer()) continue;
    // This press only switches the active window; the buttons of the new one don't receive it.
    if (w) w->Deactivate();
    under->active = 1;
    mw->LayoutChanged();
    return true;
  }
  return false;
}

bool MWinCollection::HandleDoubleClick(i32 button) {
  MWinWindow* w = GetActiveWindow();
  // Without an active window a double click counts as handled, while the wheel below does not.
  if (!w) return true;
  u32 generation = mw->DesktopGeneration();
  bool handled = w->HandleDoubleClick(button);
  return mw->RoutingMustStop(generation) || handled;
}

bool MWinCollection::HandleMouseWheel(i32 amount) {
  MWinWindow* w = GetActiveWindow();
  if (!w) return false;
  u32 generation = mw->DesktopGeneration();
  bool handled = w->HandleMouseWheel(amount);
  return mw->RoutingMustStop(generation) || handled;
}

template <typename Deliver>
bool MWinCollection::ToActiveWindows(Deliver deliver) {
  bool handled = false;
  const u32 generation = mw->DesktopGeneration();
  for (MWinWindow* w = GetFirstWindow(); w; w = w->next) {
    if (!w->active) continue;
    handled = deliver(w) || handled;
    // Tested before w->next is read, because the handler may have changed the list.
    if (mw->RoutingMustStop(generation)) return true;
  }
  return handled;
}

bool MWinCollection::HandleKeyDown(i32 key) {
  return ToActiveWindows([key](MWinWindow* w) { return w->HandleKeyDown(key); });
}

bool MWinCollection::HandleChar(i32 character) {
  return ToActiveWindows([character](MWinWindow* w) { return w->HandleChar(character); });
}

// Goes to the windows active now, which need not be those that got the key down.
bool MWinCollection::HandleKeyUp(i32 key) {
  return ToActiveWindows([key](MWinWindow* w) { return w->HandleKeyUp(key); });
}
